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
//
// A caller that can ask for cells as it reads them sets CellsOnDemand. A kind
// that lists one row per stored object may then answer a cell source and
// leave the cells of the columns it gives empty, but for the key column,
// whose cells hold each row's key: a list of a million customers then never
// lies copied in memory. Any other caller gets every cell written.

#include <cstddef>
#include <cstdint>
#include <memory>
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

// The cells of the columns a query left to be read when they are wanted.
// A cell reads as the query would write it when it is read: a row of an
// object changed since shows its new values, a row of an object no longer
// stored reads empty in those columns.
class TQueryCellSource {
  public:
    virtual ~TQueryCellSource() = default;
    // The column whose cells hold the rows' keys (decimal numbers); the
    // source gives it too.
    virtual size_t KeyColumn() const = 0;
    // Whether the source gives the column's cells; the query left them
    // empty.
    virtual bool Gives(size_t column) const = 0;
    // The cell of the column in the row of the key, in the canonical UTF-8
    // form, replacing `text`; for a column it gives, `column` below the
    // column count. Never throws for a key nothing is stored under.
    virtual void ReadCell(uint32_t key, size_t column, std::string& text) const = 0;
    // False once the objects the keys were read from went from their stores
    // wholesale (a load, an import, a restore, a start with no data): a key
    // may then name another object or none, and the query must run again
    // before its rows are shown, written or opened. True here.
    virtual bool Current() const { return true; }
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
    // The caller reads CellSource when it is set (see above).
    bool CellsOnDemand = false;
    // Out.
    // The kind listed OnlyObjects alone.
    bool OnlyObjectsHonoured = false;
    std::vector<std::string> IdList;
    std::vector<std::string> CaptionList;
    std::vector<std::string> TypeList;
    TQueryCells ValueList;
    // Set, before any value, only when CellsOnDemand was.
    std::shared_ptr<const TQueryCellSource> CellSource;
};
