#pragma once

// The flat table a select query gets back: per-column field id, caption and
// type code, and rows of text cells. The result owns its rows and each row
// owns its cells; pointers to either die with the next read or the result.
//
// Column type codes: 0 none given, 1 boolean, 2 signed integer, 3 id or other
// unsigned integer, 4 floating-point number, 5 money, 6 short text, 7 date and
// time, 8 date, 9 time of day, 10 long text, 12 coded text (a dictionary
// value). Cells hold the canonical value text.

#include <cstdint>
#include <utility>
#include <vector>

#include "framework/core/canonical_text.h"
#include "framework/core/common_container.h"
#include "framework/core/stream.h"
#include "framework/core/wide_string.h"

class TSelectRecord;
class TSelectResult;
struct TQueryRequest;

// Column type codes the readers treat apart.
namespace SelectColumnType {
inline constexpr uint32_t kShortText = 6;
inline constexpr uint32_t kLongText = 10;
}  // namespace SelectColumnType

// One cell. Value is the canonical value text as the query gave it; the typed
// readers read it and never throw: text that is not a number reads as 0, text
// that is not a date as the null date. Money cells have no reader of their
// own: callers convert Value themselves. DisplayText is the text a list shows
// for the cell (a formatted number or date, a translated yes or no); it is
// empty unless someone set it. Sorting, filtering and sums read Value.
// A result holds one cell object per cell, so the class has no virtual
// functions (no table pointer in each of a million cells) and is not meant
// to be derived from.
class TSelectField final {
  public:
    TSelectField(TSelectRecord* record, WideString value)
        : Value(std::move(value)), Record(record) {}

    int32_t GetAsInteger() const;
    uint32_t GetAsUnsigned() const;  // the same 32 bits as GetAsInteger
    double GetAsFloat() const;
    bool GetAsBoolean() const;  // the integer reading is not 0
    TDateTime GetAsDate() const;
    TDateTime GetAsTime() const;
    TDateTime GetAsDateTime() const;

    // The field id, type code and caption of the cell's column (by the cell's
    // position in its row); 0, 0 and empty when that position has no column.
    uint32_t GetColumn() const;
    uint32_t GetColumnType() const;
    WideString GetAlias() const;

    // DisplayText when it is not empty, otherwise Value: the text a list, a
    // CSV text column and the search show.
    const WideString& ShownText() const { return DisplayText.empty() ? Value : DisplayText; }

    WideString Value;
    WideString DisplayText;
    TSelectRecord* const Record;
};

// One row: its cells in column order.
class TSelectRecord : public CommonContainer<TSelectField> {
  public:
    explicit TSelectRecord(TSelectResult* result) : Result(result) {}

    // Null when the position is not below the row's count.
    virtual TSelectField* GetField(int32_t position) const;
    // The row's position in its result; -1 when the result does not hold it.
    virtual int32_t GetIndex() const;
    // The cell of the first column whose caption equals the text ignoring
    // case (Unicode simple case mapping); null when none.
    virtual TSelectField* FieldByAlias(const WideString& alias) const;
    // The cell of the first column with the field id; null when none.
    virtual TSelectField* FieldByColumn(uint32_t fieldId) const;
    virtual int32_t IndexOfField(const TSelectField* field) const;
    // Appends a new cell holding the text and answers it.
    virtual TSelectField* AddField(const WideString& value);

    TSelectResult* const Result;
};

class TSelectResult : public CommonContainer<TSelectRecord> {
  public:
    TSelectResult() = default;

    // Destroys the rows and empties the three column vectors.
    void Clear() override;

    virtual int32_t GetRecordCount() const;
    virtual int32_t GetColumnCount() const;
    // Out-of-range positions answer null, 0 or an empty text.
    virtual TSelectRecord* GetRecord(int32_t position) const;
    virtual uint32_t GetColumn(int32_t position) const;
    virtual uint32_t GetColumnType(int32_t position) const;
    virtual WideString GetColumnAlias(int32_t position) const;
    // Overwrite one entry; a position outside the vector changes nothing.
    virtual void SetColumn(int32_t position, uint32_t fieldId);
    virtual void SetColumnType(int32_t position, uint32_t typeCode);
    virtual void SetColumnAlias(int32_t position, const WideString& alias);
    // -1 when not found.
    virtual int32_t IndexOfColumn(uint32_t fieldId) const;
    virtual int32_t IndexOfRecord(const TSelectRecord* record) const;
    // The first row whose cell in the field's column equals the text exactly
    // (case matters); null when no column has the field id or no row matches.
    virtual TSelectRecord* FindRecord(uint32_t fieldId, const WideString& value) const;
    // Appends a new empty row and answers it.
    virtual TSelectRecord* AddRecord();
    // The row at `from` ends just before the row that stood at `to`.
    virtual bool MoveRecord(int32_t from, int32_t to);

    // Builds the table from the XML answer to a select request sent as text:
    // a root element holding a `columns` element of `column` elements
    // (attributes symbol, alias and optional type) and `record` elements of
    // `fld` elements (attribute value). The whole stream is read, whatever its
    // position. Throws EDatabaseError with the malformed-reply text for text
    // that is not XML, a column without symbol or alias, a cell without value,
    // a row whose cell count differs from the column count, or no columns; the
    // table then holds what was read before the fault. Cells are taken as they
    // stand (no line-break normalisation).
    virtual void ReadXmlAnswer(TStream& answer);

    // Builds the table from the lists the catalogue executor filled. All four
    // lists are checked first: the caption and type lists must be as long as
    // the id list, there must be at least one column, and the values must
    // fill whole rows; otherwise EDatabaseError with the malformed-reply text
    // is thrown and the table stays as it was. Cells of short- and long-text
    // columns get every line break written as CR LF.
    virtual void ReadQueryLists(const TQueryRequest& request);

    // Parallel per-column vectors, of equal length after either reader.
    std::vector<uint32_t> ColumnIds;
    std::vector<WideString> ColumnAliases;
    std::vector<uint32_t> ColumnTypes;
};
