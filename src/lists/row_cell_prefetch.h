#pragma once

// Walking the cells of many rows of a query result is bound by memory
// latency: each record is a heap block of its own, and its cells and their
// texts lie in the result's blocks, reached through it. Asking for them some
// rows ahead, in stages (the record, then its cells, then their texts), lets
// the loads of several rows overlap. Only a hint: nothing is changed, and a
// row or column out of range is passed over.

#include <cstddef>
#include <vector>

#include "framework/objects/select_result.h"

// Call at row `i` of a walk over `rows` that reads the cells of `columns`.
inline void PrefetchRowCells(const std::vector<TSelectRecord*>& rows, size_t i,
                             const std::vector<int>& columns) {
    constexpr size_t kRecord = 16;
    constexpr size_t kCells = 8;
    constexpr size_t kTexts = 4;
    const size_t count = rows.size();
    if (i + kRecord < count)
        __builtin_prefetch(rows[i + kRecord]);
    if (i + kCells < count) {
        const TSelectRecord* record = rows[i + kCells];
        for (const int column : columns)
            record->PrefetchCell(column);
    }
    if (i + kTexts < count) {
        const TSelectRecord* record = rows[i + kTexts];
        for (const int column : columns)
            record->PrefetchValue(column);
    }
}
