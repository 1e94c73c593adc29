#pragma once

// Walking the cells of many rows of a query result is bound by memory
// latency: each record, its array of cells and each cell are heap blocks of
// their own, reached one from the other. Asking for them some rows ahead, in
// stages (the record, then its cell array, then the cells, then their texts),
// lets the loads of several rows overlap. Only a hint: nothing is changed,
// and a row or column out of range is passed over.

#include <cstddef>
#include <vector>

#include "framework/objects/select_result.h"

// Call at row `i` of a walk over `rows` that reads the cells of `columns`.
inline void PrefetchRowCells(const std::vector<TSelectRecord*>& rows, size_t i,
                             const std::vector<int>& columns) {
    constexpr size_t kRecord = 24;
    constexpr size_t kCellArray = 16;
    constexpr size_t kCells = 8;
    constexpr size_t kTexts = 4;
    const size_t count = rows.size();
    if (i + kRecord < count)
        __builtin_prefetch(rows[i + kRecord]);
    if (i + kCellArray < count)
        __builtin_prefetch(rows[i + kCellArray]->Items.data());
    if (i + kCells < count) {
        const std::vector<TSelectField*>& cells = rows[i + kCells]->Items;
        for (const int column : columns) {
            if (column >= 0 && static_cast<size_t>(column) < cells.size())
                __builtin_prefetch(cells[static_cast<size_t>(column)]);
        }
    }
    if (i + kTexts < count) {
        const std::vector<TSelectField*>& cells = rows[i + kTexts]->Items;
        for (const int column : columns) {
            if (column >= 0 && static_cast<size_t>(column) < cells.size() &&
                cells[static_cast<size_t>(column)] != nullptr)
                __builtin_prefetch(cells[static_cast<size_t>(column)]->Value.data());
        }
    }
}
