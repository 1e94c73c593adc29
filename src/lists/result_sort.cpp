#include "lists/result_sort.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <string>
#include <unordered_map>

#include "framework/core/canonical_text.h"
#include "framework/core/cell_compare.h"
#include "framework/core/text_conversion.h"
#include "framework/objects/select_result.h"
#include "shell/collation_ranks.h"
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

// The text of a row's cell at the column: a value kept in a byte per
// character is widened into the buffer.
std::u16string_view CellText(const TSelectRecord* record, int column, WideString& buffer) {
    return record->ValueAt(column, buffer);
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
            return CollatedOrder(
                rows.size(),
                [&](uint32_t i, WideString& buffer) { return CellText(rows[i], column, buffer); },
                ascending);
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

std::vector<uint32_t> CollatedOrder(size_t count, const TIndexedText& textOf, bool ascending,
                                    std::vector<uint8_t>* tiedWithPrevious) {
    const TCollationRanks& ranks = TCollationRanks::Current();
    // The rank strings of every text, one after another. Room for the
    // longest is reserved at once: only what is written takes memory, and
    // the bytes are never copied to a larger block.
    std::string bytes;
    bytes.reserve(count * (TCollationRanks::kMaxRanks + 1));
    std::vector<uint32_t> starts(count + 1, 0);
    WideString buffer;
    for (size_t i = 0; i < count; ++i) {
        starts[i] = static_cast<uint32_t>(bytes.size());
        ranks.AppendRanks(textOf(static_cast<uint32_t>(i), buffer), bytes);
    }
    starts[count] = static_cast<uint32_t>(bytes.size());
    const auto ranksOf = [&](uint32_t i) {
        return std::string_view(bytes).substr(starts[i], starts[i + 1] - starts[i]);
    };
    // The collator's keys, made for the texts the ranks leave undecided.
    std::unordered_map<uint32_t, QCollatorSortKey> keys;
    const QCollator& collator = InterfaceCollator();
    const auto keyOf = [&](uint32_t i) -> const QCollatorSortKey& {
        auto found = keys.find(i);
        if (found == keys.end()) {
            const std::u16string_view text = textOf(i, buffer);
            found = keys.emplace(
                            i, collator.sortKey(QString(reinterpret_cast<const QChar*>(text.data()),
                                                        static_cast<qsizetype>(text.size()))))
                        .first;
        }
        return found->second;
    };
    std::vector<uint32_t> order = MergeSorted(count, [&](uint32_t a, uint32_t b) {
        int r = TCollationRanks::Compare(ranksOf(a), ranksOf(b));
        if (r == 0)
            r = keyOf(a).compare(keyOf(b));
        return ascending ? r < 0 : r > 0;
    });
    if (tiedWithPrevious != nullptr) {
        tiedWithPrevious->assign(count, 0);
        for (size_t i = 1; i < count; ++i) {
            (*tiedWithPrevious)[i] =
                TCollationRanks::Compare(ranksOf(order[i - 1]), ranksOf(order[i])) == 0 ? 1 : 0;
        }
    }
    return order;
}
