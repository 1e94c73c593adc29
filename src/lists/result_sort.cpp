#include "lists/result_sort.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "framework/core/canonical_text.h"
#include "framework/core/cell_compare.h"
#include "framework/core/money.h"
#include "framework/core/text_conversion.h"
#include "framework/objects/select_result.h"
#include "lists/narrow_text.h"
#include "lists/row_cell_prefetch.h"
#include "platform/textconv/case_mapping.h"
#include "shell/toolkit/collation_ranks.h"
#include "shell/toolkit/interface_locale.h"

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
    const std::vector<int> columns = {column};
    for (size_t i = 0; i < rows.size(); ++i) {
        // Rows sorted before lie apart in memory: their cells are asked for
        // ahead.
        PrefetchRowCells(rows, i, columns);
        // A value kept in a byte per character is widened into the buffer,
        // one kept in UTF-16 copied there.
        const std::u16string_view value = rows[i]->ValueAt(column, text);
        if (value.data() != text.data() || value.size() != text.size())
            text.assign(value);
        keys.push_back(read(text));
    }
    return MergeSorted(rows.size(), [&](uint32_t a, uint32_t b) {
        const int r = compare(keys[a], keys[b]);
        return ascending ? r < 0 : r > 0;
    });
}

// The positions in the order of whole-number keys (descending reverses it),
// equal keys in their positions' order: the keys sorted together with their
// positions, which lie side by side, instead of positions compared through
// keys that lie apart.
std::vector<uint32_t> SortedByIntegerKeys(const std::vector<int64_t>& keys, bool ascending) {
    std::vector<std::pair<int64_t, uint32_t>> pairs(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        pairs[i] = {keys[i], static_cast<uint32_t>(i)};
    if (ascending)
        std::sort(pairs.begin(), pairs.end());
    else
        std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
    std::vector<uint32_t> order(keys.size());
    for (size_t i = 0; i < pairs.size(); ++i)
        order[i] = pairs[i].second;
    return order;
}

// The order of an amount column when every cell holds an amount as the
// results write it (digits, at most four decimals, within Money's range):
// by the amounts, which is what CompareAmountCellKeys answers for such
// cells. Nothing when a cell holds anything else (an empty text, an
// exponent, a sum past Money's range): those compare through the general
// keys.
std::optional<std::vector<uint32_t>> SortedByAmounts(const std::vector<TSelectRecord*>& rows,
                                                     int column, bool ascending) {
    std::vector<int64_t> keys(rows.size());
    WideString text;
    const std::vector<int> columns = {column};
    for (size_t i = 0; i < rows.size(); ++i) {
        PrefetchRowCells(rows, i, columns);
        const std::u16string_view value = rows[i]->ValueAt(column, text);
        // A text without a digit ("", ".") reads as 0 here but is no exact
        // amount to the general keys.
        Money amount = 0;
        if (value.empty() || (value.size() == 1 && (value[0] < u'0' || value[0] > u'9')) ||
            !ParseCanonicalMoney(value, amount))
            return std::nullopt;
        keys[i] = amount;
    }
    return SortedByIntegerKeys(keys, ascending);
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
        case 3: {
            std::vector<int64_t> keys(rows.size());
            WideString text;
            const std::vector<int> columns = {column};
            for (size_t i = 0; i < rows.size(); ++i) {
                PrefetchRowCells(rows, i, columns);
                const std::u16string_view value = rows[i]->ValueAt(column, text);
                if (value.data() != text.data() || value.size() != text.size())
                    text.assign(value);
                keys[i] = SafeStrToInt(text);
            }
            return SortedByIntegerKeys(keys, ascending);
        }
        case 4:
            return SortByKeys<double>(rows, column, ascending, NumberOf, Order<double>);
        case 5:
            if (std::optional<std::vector<uint32_t>> order =
                    SortedByAmounts(rows, column, ascending))
                return std::move(*order);
            return SortByKeys<TAmountCellKey>(rows, column, ascending, AmountCellKeyOf,
                                              CompareAmountCellKeys);
        case 6:
        case 10:
        case 12: {
            // The texts are read in row order once (then again only where
            // the ranks cannot decide).
            const std::vector<int> columns = {column};
            return CollatedOrder(
                rows.size(),
                [&](uint32_t i, WideString& buffer) {
                    PrefetchRowCells(rows, i, columns);
                    return CellText(rows[i], column, buffer);
                },
                ascending);
        }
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

namespace {

QCollatorSortKey SortKeyOf(const QCollator& collator, std::u16string_view text) {
    return collator.sortKey(
        QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size())));
}

// The ranks of lower-cased texts read from the texts coded: the rank of
// each byte is that of its character's lower case.
class TCodedRanks {
  public:
    explicit TCodedRanks(const TCollationRanks& ranks) {
        WideString lower;
        for (unsigned b = 0; b < narrowtext::kWideMark; ++b) {
            const char16_t c = narrowtext::CharOf(static_cast<unsigned char>(b));
            if (c == 0)
                continue;
            textconv::LowerCaseUtf16(std::u16string_view(&c, 1), lower);
            FRank[b] = lower.size() == 1 ? ranks.RankOf(lower[0]) : 0;
        }
    }

    unsigned char Rank(char byte) const { return FRank[static_cast<unsigned char>(byte)]; }

    // How many characters at the start of the coded text are ranked, at
    // most TCollationRanks::kMaxRanks: the length of its rank string but
    // for the unranked mark.
    uint8_t RankedLength(std::string_view text) const {
        const size_t limit = std::min(text.size(), TCollationRanks::kMaxRanks);
        size_t n = 0;
        while (n < limit && FRank[static_cast<unsigned char>(text[n])] != 0)
            ++n;
        return static_cast<uint8_t>(n);
    }

    // TCollationRanks::Compare of the two texts' rank strings, given their
    // ranked lengths.
    int Compare(std::string_view a, size_t rankedA, std::string_view b, size_t rankedB) const {
        const size_t m = std::min(rankedA, rankedB);
        size_t i = 0;
        while (i < m) {
            // Equal bytes are equal characters, whose ranks are equal.
            if (i + 8 <= m) {
                uint64_t x = 0;
                uint64_t y = 0;
                std::memcpy(&x, a.data() + i, 8);
                std::memcpy(&y, b.data() + i, 8);
                if (x == y) {
                    i += 8;
                    continue;
                }
            }
            const unsigned char p = FRank[static_cast<unsigned char>(a[i])];
            const unsigned char q = FRank[static_cast<unsigned char>(b[i])];
            if (p != q)
                return p < q ? -1 : 1;
            ++i;
        }
        // Beyond kMaxRanks characters both count as unranked.
        if (m == TCollationRanks::kMaxRanks)
            return 0;
        const bool endA = a.size() == m;
        const bool endB = b.size() == m;
        // One text ended: it goes first unless the other goes on with an
        // unranked character; an unranked character decides nothing.
        if (endA && !endB)
            return rankedB > m ? -1 : 0;
        if (endB && !endA)
            return rankedA > m ? 1 : 0;
        return 0;
    }

  private:
    std::array<unsigned char, 256> FRank{};  // 0: not ranked
};

}  // namespace

std::vector<uint32_t> CollatedDistinct(size_t count, const TIndexedText& textOf,
                                       TCodedTexts& texts) {
    const TCodedRanks ranks(TCollationRanks::Current());
    texts.Bytes.clear();
    texts.Ends.clear();
    // Room for names of average length at once (untouched room takes no
    // memory); longer ones grow it.
    texts.Bytes.reserve(count * 32);
    texts.Ends.reserve(count);
    WideString buffer;
    // The ranks every text begins with (up to kMaxRanks): compared by the
    // keys below from there on.
    size_t common = TCollationRanks::kMaxRanks;
    for (size_t i = 0; i < count; ++i) {
        const size_t from = texts.Bytes.size();
        narrowtext::AppendCoded(textOf(static_cast<uint32_t>(i), buffer), texts.Bytes);
        texts.Ends.push_back(static_cast<uint32_t>(texts.Bytes.size()));
        const std::string_view text = std::string_view(texts.Bytes).substr(from);
        const std::string_view first = texts.Text(0);
        size_t n = 0;
        while (n < common && n < text.size() && ranks.Rank(text[n]) != 0 &&
               ranks.Rank(text[n]) == ranks.Rank(first[n]))
            ++n;
        common = n;
    }
    // Each text's rank string from there on, eight bytes of it, the first
    // in the highest byte: a rank, 0 where the text ends and 255 where an
    // unranked character comes (or the ranks end), 0 after that. Most
    // comparisons are decided by these keys alone, which lie together,
    // instead of by the texts, which lie apart.
    std::vector<uint64_t> keys(count);
    for (size_t i = 0; i < count; ++i) {
        const std::string_view text = texts.Text(i);
        uint64_t key = 0;
        for (size_t k = 0; k < 8; ++k) {
            const size_t p = common + k;
            unsigned char byte = 0;
            if (p < TCollationRanks::kMaxRanks && p < text.size())
                byte = ranks.Rank(text[p]);
            if (byte == 0)
                byte = p < TCollationRanks::kMaxRanks && p == text.size()
                           ? 0
                           : TCollationRanks::kUnranked;
            key |= static_cast<uint64_t>(byte) << (56 - 8 * k);
            if (byte == 0 || byte == TCollationRanks::kUnranked)
                break;
        }
        keys[i] = key;
    }
    // -1 or 1 where the keys decide; 0 where only the texts can.
    const auto compareKeys = [&](uint32_t a, uint32_t b) {
        const uint64_t x = keys[a];
        const uint64_t y = keys[b];
        if (x == y)
            return 0;
        const int shift = 56 - (std::countl_zero(x ^ y) & ~7);
        const auto p = static_cast<unsigned char>(x >> shift);
        const auto q = static_cast<unsigned char>(y >> shift);
        if (p == TCollationRanks::kUnranked || q == TCollationRanks::kUnranked)
            return 0;
        return p < q ? -1 : 1;
    };
    const auto compareRanks = [&](uint32_t a, uint32_t b) {
        const int r = compareKeys(a, b);
        if (r != 0)
            return r;
        const std::string_view x = texts.Text(a);
        const std::string_view y = texts.Text(b);
        return ranks.Compare(x, ranks.RankedLength(x), y, ranks.RankedLength(y));
    };
    // The lower-cased text of a position, into `out`.
    WideString decoded;
    const auto lowerOf = [&](uint32_t i, WideString& out) {
        narrowtext::DecodeCoded(texts.Text(i), decoded);
        textconv::LowerCaseUtf16(decoded, out);
    };
    // The collator's keys, made for the texts the ranks leave undecided.
    std::unordered_map<uint32_t, QCollatorSortKey> sortKeys;
    const QCollator& collator = InterfaceCollator();
    WideString lower;
    const auto keyOf = [&](uint32_t i) -> const QCollatorSortKey& {
        auto found = sortKeys.find(i);
        if (found == sortKeys.end()) {
            lowerOf(i, lower);
            found = sortKeys.emplace(i, SortKeyOf(collator, lower)).first;
        }
        return found->second;
    };
    std::vector<uint32_t> order = MergeSorted(count, [&](uint32_t a, uint32_t b) {
        int r = compareRanks(a, b);
        // The same text weighs the same.
        if (r == 0 && texts.Text(a) != texts.Text(b))
            r = keyOf(a).compare(keyOf(b));
        return r < 0;
    });
    std::unordered_map<uint32_t, QCollatorSortKey>().swap(sortKeys);
    // Texts equal when lower-cased lie together; the first of each run is
    // kept, in place.
    WideString previous;
    WideString current;
    size_t kept = 0;
    uint32_t last = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        const uint32_t i = order[k];
        if (k > 0 && compareRanks(last, i) == 0) {
            if (texts.Text(last) == texts.Text(i))
                continue;
            lowerOf(last, previous);
            lowerOf(i, current);
            if (previous == current)
                continue;
        }
        order[kept++] = i;
        last = i;
    }
    order.resize(kept);
    return order;
}
