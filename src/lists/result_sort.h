#pragma once

// The order of a result list's rows by one column. Both forms answer a
// permutation: entry i is the position in `rows` of the row that comes i-th.
// The sort is stable (rows that compare equal keep their order) and never
// reads outside the rows, whatever the comparison answers: a comparison that
// contradicts itself gives some order, never a fault.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/wide_string.h"

class TSelectRecord;

// Compares the value texts of the cells at column position `column` by the
// column type, as CompareCellTexts does (numbers and dates by value, texts by
// the interface collator, InterfaceCollator(), a null date first); descending
// reverses it.
// Each cell is read once per call. A row without a cell at the position reads
// as an empty text.
std::vector<uint32_t> SortedRowOrder(const std::vector<TSelectRecord*>& rows, int column,
                                     int columnType, bool ascending);

// Negative, 0 or positive as the first record goes before, with or after the
// second.
using TRecordCompare = std::function<int(const TSelectRecord*, const TSelectRecord*)>;

// The same with the caller's comparison (descending negates its answer).
std::vector<uint32_t> SortedRowOrder(const std::vector<TSelectRecord*>& rows,
                                     const TRecordCompare& compare, bool ascending);

// The text of position `index`; the view may lie in `buffer`, and stays valid
// until the next call.
using TIndexedText = std::function<std::u16string_view(uint32_t index, WideString& buffer)>;

// The positions 0 to count - 1 in the interface collator's order of their
// texts (descending reverses it), stable. Most comparisons are made on the
// texts' collation ranks (shell/toolkit/collation_ranks.h); the collator's sort key
// of a text is made only when the ranks cannot decide, so a text may be read
// again then. With `tiedWithPrevious`, entry i of it is set to 1 where the
// ranks of the i-th text in the order do not tell it apart from the one
// before it (the texts may then be equal), else 0.
std::vector<uint32_t> CollatedOrder(size_t count, const TIndexedText& textOf, bool ascending,
                                    std::vector<uint8_t>* tiedWithPrevious = nullptr);

// Texts kept coded one after another (narrowtext::AppendCoded): a byte for
// each character of ASCII, Latin-1 or Polish, three for any other UTF-16
// unit.
struct TCodedTexts {
    std::string Bytes;
    std::vector<uint32_t> Ends;  // where text i ends in Bytes
    std::string_view Text(size_t i) const {
        const uint32_t from = i == 0 ? 0 : Ends[i - 1];
        return std::string_view(Bytes).substr(from, Ends[i] - from);
    }
};

// The distinct texts of positions 0 to count - 1, compared lower-cased: of
// each group of texts equal when lower-cased the first position, in the
// order CollatedOrder gives the lower-cased texts (ascending). Each text is
// read once, through textOf, and kept coded in `texts` (text i that of
// position i), where the answer's positions find them. The ranks are read
// from the coded texts; the collator's key is made only for texts that the
// ranks cannot order and that differ.
std::vector<uint32_t> CollatedDistinct(size_t count, const TIndexedText& textOf,
                                       TCodedTexts& texts);
