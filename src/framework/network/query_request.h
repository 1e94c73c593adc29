#pragma once

// The record a select query hands to the server's direct query entry and that
// the catalogue executor fills. It lives on the caller's stack for one call.
//
// The executor reads Kind and Params only. It appends, per result column in
// order, the decimal field id to IdList, the UTF-8 caption to CaptionList and
// the decimal type code to TypeList, all columns before any row; then the
// cells row after row to ValueList (row r, column c is entry r * columns + c),
// each a UTF-8 text in the canonical value form, kept compactly (query_cells.h).
//
// A list that shows one row per stored document may be asked for the rows of
// some documents only (OnlyObjects): a kind that can list them so sets
// OnlyObjectsHonoured and gives exactly the rows a full run gives for those
// documents, in the same order; any other kind ignores the set and lists
// everything, leaving the flag clear.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/network/query_cells.h"

// A stored object: its type code and id.
struct TObjectKey {
    int32_t Type = 0;
    uint32_t Id = 0;
    bool operator==(const TObjectKey&) const = default;
};

struct TQueryRequest {
    // In.
    int32_t Kind = 0;
    bool Ascending = true;  // carried, never read by the executor
    int32_t OptionA = 0;    // carried, never read by the executor
    int32_t OptionB = 0;    // carried, never read by the executor
    std::vector<std::string> Params;
    // When set, the rows of these stored objects only (see above).
    std::optional<std::vector<TObjectKey>> OnlyObjects;
    // Out.
    // The kind listed OnlyObjects alone.
    bool OnlyObjectsHonoured = false;
    std::vector<std::string> IdList;
    std::vector<std::string> CaptionList;
    std::vector<std::string> TypeList;
    TQueryCells ValueList;
};
