#include "lists/result_sort.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "framework/core/canonical_text.h"
#include "framework/core/cell_compare.h"
#include "framework/core/text_conversion.h"
#include "framework/objects/select_result.h"
#include "shell/interface_locale.h"

namespace {

// A bottom-up merge sort of positions. Every loop is bounded by the ranges it
// merges, so an inconsistent `less` cannot lead it astray; taking the left
// element unless the right one is strictly less keeps equal rows in order.
template <typename Less>
std::vector<uint32_t> MergeSorted(size_t count, Less less) {
    std::vector<uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    std::vector<uint32_t> buffer(count);
    for (size_t width = 1; width < count; width *= 2) {
        for (size_t lo = 0; lo < count; lo += 2 * width) {
            const size_t mid = std::min(lo + width, count);
            const size_t hi = std::min(lo + 2 * width, count);
            size_t i = lo, j = mid, out = lo;
            while (i < mid && j < hi)
                buffer[out++] = less(order[j], order[i]) ? order[j++] : order[i++];
            while (i < mid)
                buffer[out++] = order[i++];
            while (j < hi)
                buffer[out++] = order[j++];
        }
        order.swap(buffer);
    }
    return order;
}

template <typename Key, typename Read, typename Compare>
std::vector<uint32_t> SortByKeys(const std::vector<TSelectRecord*>& rows, int column,
                                 bool ascending, Read read, Compare compare) {
    std::vector<Key> keys;
    keys.reserve(rows.size());
    WideString text;  // one buffer for every cell
    for (const TSelectRecord* record : rows) {
        // A value kept in a byte per character is widened into the buffer,
        // one kept in UTF-16 copied there.
        const std::u16string_view value = record->ValueAt(column, text);
        if (value.data() != text.data() || value.size() != text.size())
            text.assign(value);
        keys.push_back(read(text));
    }
    return MergeSorted(rows.size(), [&](uint32_t a, uint32_t b) {
        const int r = compare(keys[a], keys[b]);
        return ascending ? r < 0 : r > 0;
    });
}

template <typename T>
int Order(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The interface collator's key of a text: made once per row, so that a
// comparison while sorting is a comparison of keys.
QCollatorSortKey CollationKey(const WideString& text) {
    return InterfaceCollator().sortKey(
        QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size())));
}

int CompareKeys(const QCollatorSortKey& a, const QCollatorSortKey& b) {
    const int r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

double NumberOf(const WideString& text) {
    return CanonicalTextToFloat(UnicodeToUTF8_2(text));
}

}  // namespace

std::vector<uint32_t> SortedRowOrder(const std::vector<TSelectRecord*>& rows, int column,
                                     int columnType, bool ascending) {
    switch (columnType) {
        case 1:
        case 2:
        case 3:
            return SortByKeys<int32_t>(
                rows, column, ascending, [](const WideString& t) { return SafeStrToInt(t); },
                Order<int32_t>);
        case 4:
        case 5:
            return SortByKeys<double>(rows, column, ascending, NumberOf, Order<double>);
        case 6:
        case 10:
        case 12:
            return SortByKeys<QCollatorSortKey>(rows, column, ascending, CollationKey, CompareKeys);
        case 7:
            return SortByKeys<double>(
                rows, column, ascending,
                [](const WideString& t) { return ISOTextToDateTime(UnicodeToUTF8_2(t)); },
                Order<double>);
        case 8:
            return SortByKeys<std::string>(rows, column, ascending, UnicodeToUTF8_2,
                                           CompareISODateTexts);
        case 9:
            return SortByKeys<double>(
                rows, column, ascending,
                [](const WideString& t) { return TextToTime(UnicodeToUTF8_2(t)); }, Order<double>);
        default:
            return MergeSorted(rows.size(), [](uint32_t, uint32_t) { return false; });
    }
}

std::vector<uint32_t> SortedRowOrder(const std::vector<TSelectRecord*>& rows,
                                     const TRecordCompare& compare, bool ascending) {
    return MergeSorted(rows.size(), [&](uint32_t a, uint32_t b) {
        const int r = compare(rows[a], rows[b]);
        return ascending ? r < 0 : r > 0;
    });
}
