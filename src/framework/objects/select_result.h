#pragma once

// The flat table a select query gets back: per-column field id, caption and
// type code, and rows of text cells. The result owns its rows and keeps every
// cell's texts in its own large blocks: a cell is a handle (row and position),
// not an object of its own. Row pointers die with the next read or the
// result; a cell's views into the result stay valid until the result is
// cleared or read again. A text that Latin-2 holds is kept in a byte per
// character, so its readers widen it into a buffer they are lent.
//
// A query may leave some columns' cells to be read when they are wanted
// (TQueryCellSource): the table then keeps only each row's key, and the
// readers of those cells get them from the source, in their buffers, as
// they are now; a cell written keeps what was written.
//
// Column type codes: 0 none given, 1 boolean, 2 signed integer, 3 id or other
// unsigned integer, 4 floating-point number, 5 money, 6 short text, 7 date and
// time, 8 date, 9 time of day, 10 long text, 12 coded text (a dictionary
// value). Cells hold the canonical value text.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/canonical_text.h"
#include "framework/core/common_container.h"
#include "framework/core/stream.h"
#include "framework/core/wide_string.h"

class TSelectRecord;
class TQueryCells;
class TQueryCellSource;
class TSelectResult;
struct TQueryRequest;

// A text a result keeps once (TSelectResult::KeepText) for many cells to
// show: a repeated date, a yes or no, a row number. It belongs to the reading
// of the result it was kept in: after the result is cleared or read again it
// is stale, and giving it to a cell changes nothing.
struct TSelectText {
    uint32_t Begin = 0;
    uint32_t Length = 0;
    uint64_t Reading = 0;  // the result's reading it belongs to; 0 for none
};

// Column type codes the readers treat apart.
namespace SelectColumnType {
inline constexpr uint32_t kShortText = 6;
inline constexpr uint32_t kLongText = 10;
}  // namespace SelectColumnType

// One cell: a handle naming a row and a position in it, cheap to copy. A
// default-made handle (and one a reader answers for a missing cell) is null:
// it tests false, its texts are empty and writing through it changes nothing.
//
// Value is the canonical value text as the query gave it; the typed readers
// read it and never throw: text that is not a number reads as 0, text that is
// not a date as the null date. Money cells have no reader of their own:
// callers convert Value themselves. DisplayText is the text a list shows for
// the cell (a formatted number or date, a translated yes or no); it is empty
// unless someone set it. Sorting, filtering and sums read Value. Every reader
// of a text lends a buffer: the text is widened into it when the result keeps
// it in a byte per character, and a display text can be made from the value
// when it is read (SetColumnDisplayFormat). The view answered lies in the result
// or in the buffer; in the result it stays valid, with its text, until the
// result is cleared or read again, even when cells are written after; in the
// buffer while the buffer is not changed. A view kept while another cell is
// read needs a buffer of its own.
class TSelectField {
  public:
    TSelectField() = default;
    TSelectField(TSelectRecord* record, int32_t position) : FRecord(record), FPosition(position) {}

    explicit operator bool() const { return FRecord != nullptr; }
    // Two handles are equal when they name the same cell (or are both null).
    friend bool operator==(const TSelectField& a, const TSelectField& b) {
        return a.FRecord == b.FRecord && (a.FRecord == nullptr || a.FPosition == b.FPosition);
    }
    friend bool operator==(const TSelectField& a, std::nullptr_t) { return a.FRecord == nullptr; }

    std::u16string_view Value(WideString& buffer) const;
    std::u16string_view DisplayText(WideString& buffer) const;
    // DisplayText when it is not empty, otherwise Value: the text a list, a
    // CSV text column and the search show. The view lies as DisplayText's.
    std::u16string_view ShownText(WideString& buffer) const;
    // The same three as texts of their own.
    WideString ValueString() const;
    // DisplayString: tests read a cell's display text through it.
    WideString DisplayString() const;
    WideString ShownString() const;
    // Replace the texts; the text may be a view of any cell of the result.
    // A display text made from the value stays what it was when the value is
    // replaced.
    void SetValue(std::u16string_view value) const;
    void SetDisplayText(std::u16string_view text) const;
    // Gives this cell, as its display text, a text its result kept, without
    // writing it again.
    void ShowKeptText(const TSelectText& text) const;
    // Keeps a cell without a display text of its own out of its column's
    // display format: unless a display text is set after, it has none, and
    // lists show its value. A display text it has stays.
    void LeaveUnformatted() const;
    // Whether the cell shows what its column's display format makes of its
    // value: the column has a format and the cell no display text of its
    // own, nor was it left unformatted.
    bool ShownThroughColumnFormat() const;

    int32_t GetAsInteger() const;
    uint32_t GetAsUnsigned() const;  // the same 32 bits as GetAsInteger
    double GetAsFloat() const;
    bool GetAsBoolean() const;  // the integer reading is not 0
    TDateTime GetAsDate() const;

    // The field id and type code of the cell's column (by the cell's
    // position in its row); 0 when that position has no column.
    uint32_t GetColumn() const;
    uint32_t GetColumnType() const;

    // Null for a null handle.
    TSelectRecord* Record() const { return FRecord; }
    int32_t Position() const { return FPosition; }

  private:
    std::string ValueUtf8() const;

    TSelectRecord* FRecord = nullptr;
    int32_t FPosition = 0;
};

// One row: its cells in column order, kept by its result.
class TSelectRecord final {
  public:
    // A row lives only in its table's blocks, where it finds its table: a
    // copy elsewhere would not.
    TSelectRecord(const TSelectRecord&) = delete;
    TSelectRecord& operator=(const TSelectRecord&) = delete;

    int32_t Count() const { return static_cast<int32_t>(FCount & ~kInColumns); }
    // A null handle when the position is not below the row's count.
    TSelectField GetField(int32_t position) const;
    // The cell's value text; empty when the position is not below the count.
    // The view lies as TSelectField::Value's.
    std::u16string_view ValueAt(int32_t position, WideString& buffer) const;
    // A hint that the cell at the position is read soon; nothing changes, and
    // a position out of range is passed over.
    void PrefetchCell(int32_t position) const;
    // A hint that the value text of the cell at the position is read soon
    // (its cell should have been asked for earlier); nothing changes, and a
    // position out of range is passed over.
    void PrefetchValue(int32_t position) const;
    // The row's position in its result; -1 when the result does not hold it.
    int32_t GetIndex() const;
    // The cell of the first column with the field id; null when none.
    TSelectField FieldByColumn(uint32_t fieldId) const;
    // Appends a new cell holding the text and answers it.
    // Tests and benchmarks build results cell by cell with it; the program
    // reads whole results from a query's lists (TakeQueryLists).
    TSelectField AddField(std::u16string_view value);

    // The table that holds the row.
    TSelectResult* Result() const;

  private:
    friend class TSelectResult;
    friend class TSelectField;
    // Only a table makes rows, in its blocks (TSelectResult::AddRecord).
    TSelectRecord() = default;
    // Set in FCount for a row kept in its result's column cells (a row read
    // from the query's lists, not grown since): FFirst is then its row there.
    static constexpr uint32_t kInColumns = 0x80000000u;
    uint32_t CellCount() const { return FCount & ~kInColumns; }
    bool InColumns() const { return (FCount & kInColumns) != 0; }
    uint32_t FFirst = 0;  // the row's first cell in its result's cells
    uint32_t FCount = 0;
};

class TSelectResult : public CommonContainer<TSelectRecord> {
  public:
    TSelectResult();
    ~TSelectResult() override;

    // Destroys the rows and their cells and empties the three column vectors.
    void Clear() override;
    // Text cells are read with every line break made CR LF, as the windows
    // show them; an export that writes texts back as they were stored sets
    // this before the query runs, and a lone CR or LF then stays.
    bool KeepLineBreaks = false;
    // The rows are kept together in the result's own blocks and freed with
    // them when the result is cleared or destroyed, never one by one: a row
    // taken out (Delete, Remove) stays valid until then. The container does
    // not own its items, and this cannot be changed.
    void SetOwnsItems(bool) override {}

    virtual int32_t GetRecordCount() const;
    virtual int32_t GetColumnCount() const;
    // Out-of-range positions answer null, 0 or an empty text.
    virtual TSelectRecord* GetRecord(int32_t position) const;
    virtual uint32_t GetColumn(int32_t position) const;
    virtual uint32_t GetColumnType(int32_t position) const;
    virtual WideString GetColumnAlias(int32_t position) const;
    // -1 when not found.
    virtual int32_t IndexOfColumn(uint32_t fieldId) const;
    virtual int32_t IndexOfRecord(const TSelectRecord* record) const;
    // Appends a new empty row and answers it.
    virtual TSelectRecord* AddRecord();
    // A new row holding the value texts of `row` (a row of another result),
    // put in place of the row at `position` (which is taken out, valid until
    // the result is read again) when `replace` is set, else before it, or at
    // the end for a position not below the row count; answers the new row.
    // 0 <= position, and position < GetRecordCount() when replacing.
    TSelectRecord* PutCopyOf(const TSelectRecord& row, int32_t position, bool replace);

    // Builds the table from the lists the catalogue executor filled, with
    // the cells of its cell source when it set one. All four lists are
    // checked first: the caption and type lists must be as long as
    // the id list, there must be at least one column, and the values must
    // fill whole rows; otherwise EDatabaseError with the malformed-reply text
    // is thrown and the table stays as it was; so it is when a cell source
    // names a key column it does not give or beyond the columns. Cells of
    // short- and long-text columns get every line break written as CR LF.
    // ReadQueryLists: tests fill results with it from lists they keep; the program takes the lists
    // (TakeQueryLists).
    virtual void ReadQueryLists(const TQueryRequest& request);
    // The same, giving the values' memory back as they are read: afterwards
    // the request's values are empty, its other lists as they were. When the
    // lists are malformed nothing changes; when the memory runs out while
    // reading, the table and the values are left partly read.
    void TakeQueryLists(TQueryRequest& request);

  private:
    class TListReading;
    struct TContent;

  public:
    // Reads a query's answer into the table while the query writes it, so
    // that the answer never lies whole in memory beside the table: set as
    // the reader of the request's values (TQueryCells::SetReader, Read), it
    // takes the rows written so far and gives their memory back; Finish
    // reads the rest and checks the lists as TakeQueryLists does. Until
    // Finish has succeeded the table keeps its previous rows aside: an error
    // of the query, a malformed answer or a reader dropped unfinished gives
    // them back as they were. The query must write its column lists before
    // its values are read (until then nothing is read) and no reader of the
    // table may run meanwhile.
    class TAnswerReader {
      public:
        explicit TAnswerReader(TSelectResult& result);
        ~TAnswerReader();
        TAnswerReader(const TAnswerReader&) = delete;
        TAnswerReader& operator=(const TAnswerReader&) = delete;

        void Read(TQueryRequest& request);
        // Throws EDatabaseError with the malformed-reply text for lists
        // TakeQueryLists refuses, or column lists changed after rows were
        // read; the table then has its previous rows.
        void Finish(TQueryRequest& request);

      private:
        void GiveBack();
        TSelectResult& FResult;
        std::unique_ptr<TListReading> FReading;  // under way
        std::unique_ptr<TContent> FKept;         // the table's previous rows meanwhile
    };

    // Makes the display texts of a column from its values as they are read,
    // for every cell of the column whose own display text was never set: a
    // column of a million amounts then keeps no display text per cell. The
    // format writes the display text of a value, the empty value too, into
    // the buffer (an empty text for none). A cell's display text set later
    // (SetDisplayText, ShowKeptText) holds over the format, and
    // LeaveUnformatted keeps a cell out of it. The formats go with the
    // result's reading: clearing or reading the result again drops them.
    using TDisplayFormat = std::function<void(std::u16string_view value, WideString& display)>;
    void SetColumnDisplayFormat(int32_t position, TDisplayFormat format);
    bool HasColumnDisplayFormat(int32_t position) const {
        return InFormats(position) && FColumnFormats[static_cast<size_t>(position)] != nullptr;
    }

    // Keeps the text for SetDisplayText of many cells. Throws
    // std::length_error when the result's texts would pass 32 bits.
    TSelectText KeepText(std::u16string_view text);
    // Whether the text was kept in this result's present reading.
    bool Keeps(const TSelectText& text) const { return text.Reading == FReading; }
    // Tells the present reading from every other: it changes whenever the
    // rows are cleared (read again), and never repeats.
    uint64_t ReadingId() const { return FReading; }

    // False when the rows' cells are read from stored objects that have gone
    // from their stores wholesale since the query ran (TQueryCellSource::
    // Current): the rows must be read again before they are shown, written
    // or opened. True for a result whose cells are all its own.
    bool CellsCurrent() const;

    // Bytes the cells take (their texts' blocks and the cell table), for
    // measuring.
    // Tests and benchmarks read it to show how little repeated texts take.
    size_t CellBytes() const;

    // Parallel per-column vectors, of equal length after either reader.
    std::vector<uint32_t> ColumnIds;
    std::vector<WideString> ColumnAliases;
    std::vector<uint32_t> ColumnTypes;

  private:
    friend class TSelectRecord;
    friend class TSelectField;
    class TCellTexts;
    // Exchanges everything read (rows, columns, cells, texts, formats) with
    // the content; the rows keep pointing at this table.
    void SwapContent(TContent& content);
    // Where a cell's texts lie in the result's texts; 0 is the empty text
    // (a display text not set), kGiven as a value one the cell source gives.
    struct TCell {
        uint32_t Value = 0;
        uint32_t Display = 0;
    };
    static constexpr uint32_t kGiven = 1;
    // As a display text: none, whatever the column's display format.
    static constexpr uint32_t kUnformatted = 2;
    // Values this long or shorter are given to a display format without a
    // buffer from the heap.
    static constexpr size_t kShortValue = 64;
    // The cells of the rows read from the query's lists, column by column: a
    // column's positions are made when one of its cells first gets a text,
    // so a column empty in every row takes nothing.
    // A column of few distinct texts (a kind, a currency, a yes or no) in a
    // large result keeps a byte per row instead of a position: the byte is
    // the index of the row's position among Coded (at most 256, the first
    // the empty text). A column has Values or Codes, never both; a write
    // gives a coded column positions. A column the cell source gives keeps
    // nothing until a cell is written: it then gets positions, kGiven in
    // every row not written.
    struct TColumnCells {
        std::vector<uint32_t> Values;
        std::vector<uint8_t> Codes;
        std::vector<uint32_t> Coded;
        std::vector<uint32_t> Displays;
        bool Given = false;

        uint32_t ValueAt(uint32_t row) const {
            return !Values.empty()  ? Values[row]
                   : !Codes.empty() ? Coded[Codes[row]]
                   : Given          ? kGiven
                                    : 0;
        }
        // Gives a coded column its positions.
        void Decode();
    };

    TCell CellOf(const TSelectRecord& record, int32_t position) const;
    // Where the cell's value or display text position is kept, made for a
    // column of column cells that had none.
    uint32_t& ValueSlot(const TSelectRecord& record, int32_t position);
    uint32_t& DisplaySlot(const TSelectRecord& record, int32_t position);
    void SetCellValue(const TSelectRecord& record, int32_t position, uint32_t begin);
    void SetCellDisplay(const TSelectRecord& record, int32_t position, uint32_t begin);
    // The cell's value; `record` and `position` name the cell.
    std::u16string_view ValueOf(const TSelectRecord& record, int32_t position, const TCell& cell,
                                WideString& buffer) const;
    // The value the cell source gives a cell whose value is kGiven, with
    // its line breaks as a reading of the lists writes them, into the
    // buffer.
    std::u16string_view GivenValue(const TSelectRecord& record, int32_t position,
                                   WideString& buffer) const;
    // Where the text at the position starts, its length not read.
    const void* TextAddress(uint32_t begin) const;
    // The cell's display text; `position` is its column, for the column's
    // display format.
    std::u16string_view DisplayOf(const TSelectRecord& record, int32_t position, const TCell& cell,
                                  WideString& buffer) const;
    bool InFormats(int32_t position) const {
        return position >= 0 && static_cast<size_t>(position) < FColumnFormats.size();
    }
    void AppendCell(TSelectRecord& record, std::u16string_view value);
    // Writes the UTF-8 text into the texts; answers its position.
    uint32_t AppendUtf8Text(std::string_view value);
    void ReadLists(const TQueryRequest& request, TQueryCells* release);
    void AddCellOf(TSelectRecord& record, const TCell& cell);

    // The cells of the rows added one by one (and of read rows that grew),
    // row after row; a row that grew after another row was given cells has
    // had its cells moved to the end.
    std::vector<TCell> FCells;
    std::vector<TColumnCells> FColumnCells;
    uint32_t FColumnRows = 0;  // the rows the column cells have room for
    std::unique_ptr<TCellTexts> FTexts;
    std::vector<TDisplayFormat> FColumnFormats;  // by column; empty for none
    // The cell source of the reading and the key of every row read from the
    // lists; null when the query set no source.
    struct TGivenCells;
    std::unique_ptr<TGivenCells> FGiven;
    // The rows, kRecordsPerBlock to a block. A block is as aligned as it is
    // large and starts with the table's address, so that a row of eight
    // bytes finds its table from its own address.
    static constexpr size_t kRecordBlockBytes = size_t{1} << 16;
    static constexpr size_t kRecordsPerBlock = kRecordBlockBytes / sizeof(TSelectRecord) - 1;
    struct TRecordBlockFree {
        void operator()(unsigned char* block) const;
    };
    using TRecordBlock = std::unique_ptr<unsigned char, TRecordBlockFree>;
    std::vector<TRecordBlock> FRecordBlocks;
    size_t FRecordsInBlock = kRecordsPerBlock;  // rows made in the last block
    uint64_t FReading;                          // changes with every clearing, never repeats
};

inline TSelectResult* TSelectRecord::Result() const {
    const uintptr_t block =
        reinterpret_cast<uintptr_t>(this) & ~(uintptr_t{TSelectResult::kRecordBlockBytes} - 1);
    return *reinterpret_cast<TSelectResult* const*>(block);
}
