#pragma once

// TSelectResultFrame: the panel every list window shows. It displays the
// result of its window's select query as a virtual list (texts are made
// only for the rows the view draws), formats every cell for display by its
// column type once per show, sorts the shown rows, keeps a sums row under
// the list, tracks the selection, writes the rows as CSV and keeps the
// column layout (width ratios, alignments, decimals, shown columns).
//
// The list's cursor is its selection (lists/cursor_selection.h): every key
// that moves the cursor selects the row it comes to, Enter opens the row the
// cursor is on, and whenever the rows change under a list that has rows
// (Refresh, RefreshRows, RefreshIfStale, Refilter) one row comes back
// selected and current: the one the cursor was on, else the one now at its
// place (the nearest to it), so that Down goes on from there and the sums
// row adds up a row.
//
// The window sets Query and the public settings and hooks, runs the query and
// calls ShowResult (or Refresh, which runs the query itself). Between shows
// the frame holds pointers into the query's current result: after every run
// of the query the window calls ShowResult before the list is drawn again.
//
// The frame changes nothing in the database. In memory it rewrites the cells'
// display texts, and the value texts of null dates and midnight times (to "").
// GUI thread only.
//
// Operations never throw on their own; exceptions of the query run, of the
// result or of a hook pass to the caller. The frame's own event handlers
// (clicks, keys, header clicks, timers) catch them and show them in a message
// box.

#include <QString>
#include <QStyle>
#include <QWidget>
#include <bitset>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/common_container.h"
#include "framework/core/money.h"
#include "framework/core/money_total.h"
#include "framework/core/wide_string.h"
#include "framework/network/query_request.h"
#include "framework/objects/select_result.h"
#include "lists/field_id_set.h"
#include "lists/folded_texts.h"
#include "lists/list_filter.h"

class QFrame;
class QLabel;
class QMenu;
class QPainter;
class QTableView;
class QTimer;
class TListSearch;
class TListSearchFrame;
class TSelectField;
class TSelectQuery;
class TSelectRecord;
class TSelectResult;
class TSelectResultModel;

// Alignment of a list column.
enum TAlignment : uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

// The options of one CSV write (WriteCsv).
struct TSelectResultFrameCsvSettings {
    // Only the selected rows.
    bool SelectedOnly = false;
    // The result columns written; empty: every column of the result (hidden
    // ones and the id column included).
    TFieldIdSet Columns;
    char Separator = ';';
    // Written in place of the point of numbers.
    char DecimalSeparator = ',';
    // Pattern of date, date-and-time and time cells (Dataexchange::
    // FormatDateTimePattern: yyyy, mm, dd, hh, nn, ss ...).
    std::string DateFormat = "yyyy-mm-dd";
    // Code page of the written bytes (1..27, 12 UTF-8; platform/textconv/codepages.h).
    uint8_t Charset = 12;
    // A first line of column captions.
    bool Heading = true;
    // Whether a row's cell of a field is written empty (no function: none).
    std::function<bool(const TSelectRecord& record, uint32_t fieldId)> LeaveEmpty;
    // At least this many decimals in a money column's amounts ("37" as
    // "37,00"); never fewer digits than the amount has. 0: as stored.
    int MinMoneyDecimals = 0;
    // Lines written after the rows, one per entry: the value of each field
    // it names in that field's column (a number column's value canonical,
    // as a result cell holds it; a text that is no number, such as a
    // caption, written as text), every other column empty.
    std::vector<std::vector<std::pair<uint32_t, WideString>>> ExtraRows;
};

class TSelectResultFrame : public QWidget {
    Q_OBJECT

  public:
    // One cell of the sums row: a label under the column of FieldId.
    struct TSumCell {
        QLabel* Panel = nullptr;  // child of SumPanel
        uint32_t FieldId = 0;
        int ColumnType = 0;
        // The column's values per entry of Rows, read once after the rows
        // change, so that summing a selection reads no cells: a money column
        // (type 5) in whole grosze (Cents) while every amount is one that 32
        // bits hold, else exactly (MoneyValues); any other column in
        // NumberValues. The other vectors stay empty.
        std::vector<int32_t> Cents;
        std::vector<Money> MoneyValues;
        std::vector<double> NumberValues;
        // Per entry of Rows, whether its money cell is empty: an amount the
        // list could not compute (one beyond the largest kept), which no
        // sum may take as 0. Empty while no row has such a cell.
        std::vector<bool> Unknown;
        bool IsMoney() const { return ColumnType == 5; }
        bool UnknownAt(size_t i) const { return i < Unknown.size() && Unknown[i]; }
        size_t ValueCount() const {
            return !IsMoney()            ? NumberValues.size()
                   : MoneyValues.empty() ? Cents.size()
                                         : MoneyValues.size();
        }
        Money MoneyAt(size_t i) const {
            return MoneyValues.empty() ? Money{Cents[i]} * (kMoneyPerUnit / 100) : MoneyValues[i];
        }
        // Writes the amount of entry i of a money column.
        void SetMoneyAt(size_t i, Money amount);
    };

    explicit TSelectResultFrame(QWidget* parent = nullptr);
    ~TSelectResultFrame() override;

    // --- Hooks (unassigned ones are skipped) ---
    // Double click or Enter on the list while a row is selected.
    std::function<void(TSelectResultFrame&)> OnOpen;
    // After a click / key release in the list, after the sums and OnSelectionChanged.
    std::function<void(QObject* sender, TSelectResultFrame&)> OnClick;
    std::function<void(QObject* sender, int key, Qt::KeyboardModifiers shift)> OnKeyUp;
    // After every show, click, key release and change of the selection.
    std::function<void(TSelectResultFrame&)> OnSelectionChanged;
    // After every show and every re-filtering.
    std::function<void(TSelectResultFrame&)> OnListChanged;
    // Before a shown cell's display text is made (record and column positions
    // in the result); clearing `format` leaves the cell as it is.
    std::function<void(TSelectResultFrame&, TSelectResult&, int record, int column, bool& format)>
        OnFormatCell;
    // Replaces the comparison of two rows in a local sort (the frame still
    // applies the direction). It may answer inconsistently without harm.
    std::function<void(const TSelectRecord*, const TSelectRecord*, int& result)> OnCompare;
    // Owner drawing of one cell (see SetDrawCellHandler): the row's cell for
    // the column (a null handle when the record has none), the shown text, the cell
    // rectangle, the item's state and the painter (its pen is the text
    // colour, the rectangle is already filled). Setting drawText asks the
    // frame to draw the text with the painter's pen.
    using TDrawCellHandler = std::function<void(
        TSelectResultFrame&, const TSelectField& cell, const QString& text, const QRect& rect,
        QStyle::State state, QPainter& painter, bool& drawText)>;
    TDrawCellHandler OnDrawCell;  // assign through SetDrawCellHandler
    // Clearing `allowed` shows "-" in every sum cell.
    std::function<void(TSelectResultFrame&, bool& allowed)> OnSumsAllowed;
    // Clearing `allowed` shows "-" in the column's sum cell.
    std::function<void(TSelectResultFrame&, uint32_t fieldId, bool& allowed)> OnSumColumn;
    // Clearing `include` leaves the row out of the column's sum.
    std::function<void(TSelectResultFrame&, const TSelectField& cell, bool& include)> OnSumRow;
    // When set, the sums row asks this once per pass instead of OnSumRow for
    // every cell: `include` comes sized to `rows` (positions in Rows, in the
    // order they are summed) and all set; clearing include[i] leaves rows[i]
    // out of every column's sum. It must answer as OnSumRow would for each
    // column after OnSumColumn; the frame asks OnSumRow instead while a row
    // lacks a cell of a summed column. Sums outside the sums row
    // (SumMoneyColumn) always ask OnSumRow.
    std::function<void(TSelectResultFrame&, const std::vector<int>& rows,
                       std::vector<char>& include)>
        OnSumRows;
    // After a local sort moved the rows: the row now at position i was at
    // order[i] before. What a window keeps by row position follows the rows
    // through it instead of being made again from every row.
    std::function<void(TSelectResultFrame&, const std::vector<uint32_t>& order)> OnRowsReordered;

    // --- Public settings, written by the window ---
    TSelectQuery* Query = nullptr;  // not owned
    uint32_t IdField = 0;           // the column holding object ids; 0 none
    bool ShowIdColumn = false;      // the id column is shown like any other
    bool SortLocally = false;       // the frame sorts the rows itself
    bool AutoAlign = false;         // alignments from the column types at every show
    bool ShowSums = false;          // the sums row is shown
    bool RowNumbers = false;        // a shown id column shows row numbers instead
    TFieldIdSet HiddenColumns;      // never shown (SetShownColumns)
    std::bitset<13> SummedTypes = std::bitset<13>(1u << 5);  // money
    TFieldIdSet SummedColumns = {0};                         // 0: every column of a summed type
    bool HeaderFiltersEnabled = false;                       // shown columns carry header filters
    TFieldIdSet HeaderFilterExcluded;  // columns that never get a header filter
    // Text columns kept as wide as their widest value beyond those every
    // list keeps so (IsIdentifierColumn: numbers, dates, NIPs, document
    // numbers and the like).
    TFieldIdSet WholeValueColumns;

    // --- State ---
    std::vector<TSelectRecord*> Rows;      // shown records, display order; not owned
    std::vector<uint32_t> ColumnFieldIds;  // field id per list column
    uint32_t SortField = 0;                // 0 none
    int SortColumn = -1;                   // result position of SortField
    bool SortAscending = true;
    TListSearchFrame* SearchFrame = nullptr;
    bool SearchEnabled = false;
    std::vector<double> WidthRatios;
    std::vector<TAlignment> Alignments;
    std::vector<int> Decimals;  // per shown column; -1: as many as the value has
    std::vector<std::unique_ptr<TSumCell>> SumCells;
    // The column filters in the order they were added. The frame frees the
    // filters, and the windows of header filters; other windows belong to
    // the list window.
    CommonContainer<TListFilter> Filters;
    bool Populating = false;
    bool ResizePending = false;
    int ResizeStartWidth = 0;

    // --- Components ---
    QTableView* List = nullptr;
    QFrame* SumPanel = nullptr;
    // The sums row's caption at its left, up to the first sum cell: the sums
    // are those of the selected rows ("-" while none is selected).
    QLabel* SumsCaption = nullptr;
    QTimer* ResizeTimer = nullptr;  // 400 ms, single shot
    std::unique_ptr<TListSearch> Search;

    // --- Selection ---
    // Number of selected rows.
    int GetSelCount() const;
    // Record of the n-th selected row in list order; null when n is not below
    // GetSelCount.
    TSelectRecord* GetSelectedRecord(int n) const;
    // IdField value of the n-th selected row (text that is not a number reads
    // as 0); 0 when n is out of range or IdField is 0.
    uint32_t GetSelectedId(int n) const;
    // The selected rows' positions in Rows, ascending; one pass over the
    // selection.
    std::vector<int> GetSelectedIndexes() const;
    // Selects every row, then UpdateSums.
    void SelectAll();
    // Unselects everything and drops the focus row; the sums stay.
    void ClearSelection();
    // Make that row (the first with the id, the record's row, the row at the
    // position) the only selected one and the current one, scrolled into view,
    // then UpdateSums. SelectId and SelectIndex do nothing for a row that is
    // not there; SelectRecord of a record not shown leaves nothing selected.
    void SelectId(uint32_t id);
    void SelectRecord(const TSelectRecord* record);
    void SelectIndex(int index);
    // Add that row to the selection (not made current), then UpdateSums;
    // nothing when it is not there.
    void AddSelectedRecord(const TSelectRecord* record);
    void AddSelectedIndex(int index);
    bool IsIndexSelected(int index) const;

    // --- Rows and columns ---
    // The texts of a row's list columns; empty for a position outside Rows.
    QStringList FillItem(int row) const;
    // Rebuilds the list columns from the result's shown columns; keeps the
    // current widths when the column count is unchanged, else applies
    // WidthRatios when it has one entry per column.
    void BuildColumns();
    // Rows := the result's records that pass the active filters, in result
    // order: every required filter matches, at least one any-of filter
    // matches (when any is active), exactly one exactly-one filter matches
    // (when any is active). Inactive filters are skipped.
    void FillRows();
    // FillRows and SortRows again without re-reading the result, then
    // WriteRowNumbers; the row the cursor was on stays selected and current
    // when it still passes, else the row now at its place; then ListChanged,
    // UpdateSums and SelectionChanged.
    void Refilter();
    bool GetMultiSelect() const;
    void SetMultiSelect(bool multiSelect);
    void SetPopupMenu(QMenu* menu);
    QMenu* GetPopupMenu() const { return FPopupMenu; }
    int GetRowCount() const { return static_cast<int>(Rows.size()); }
    // Field id of a list column; 0 for a position outside the columns.
    uint32_t GetColumnFieldId(int column) const;
    void SetColumnClick(bool columnClick);
    // Number of the result's columns that are shown.
    int GetShownColumnCount() const;
    // Position of the record in Rows; -1 when not shown.
    int IndexOfRecord(const TSelectRecord* record) const;
    // The record at a position of Rows (null outside).
    TSelectRecord* GetRecord(int index) const;
    // A shown result column: its field id is not hidden, and it is not the id
    // column unless ShowIdColumn is set.
    bool IsColumnShown(uint32_t fieldId) const;

    // --- Showing ---
    // Shows the query's current result: display texts, search bar columns,
    // alignments, columns, rows, the query's sort column, local sort, row
    // numbers, sums; then ListChanged and SelectionChanged. Nothing is
    // selected afterwards.
    void ShowResult();
    // Runs the query again (unless reuseResult), shows the result and makes
    // the first row with the id of the row the cursor was on selected and
    // current; when that row is gone (deleted, or no longer passing the
    // query's conditions), the row now at its place (the last when the list
    // got shorter), unless the window selected a row itself as the list
    // changed (OnListChanged); without a cursor before, the first row. Then
    // UpdateSums.
    void Refresh(bool reuseResult = false);
    // When the result's rows are read from stored objects that have gone
    // from their stores wholesale since the query ran (an import, a restore,
    // a load; TSelectResult::CellsCurrent), runs the query again and shows
    // it with the row at the cursor's place selected (never found by its old
    // id, which may name another object now) and answers true; otherwise
    // changes nothing and answers false. The list does this by itself when
    // it is painted.
    bool RefreshIfStale();
    // As Refresh, after a change of the given stored objects alone: the
    // query re-reads their rows only (TSelectQuery::RefreshRows, the object
    // types in the column of `typeField`, the ids in IdField's), the new
    // rows get their display texts, and the rows, their order, the filters
    // and the sums are made again from the result as ShowResult makes them.
    // False, nothing changed, when the query cannot do so (the caller then
    // refreshes the whole list).
    bool RefreshRows(const std::vector<TObjectKey>& objects, uint32_t typeField);
    // Display texts of every shown cell of the result by column type.
    void FormatDisplayTexts();
    // A canonical number text in the list's number format (grouped; decimals
    // < 0: as many as the text has).
    WideString FormatNumberText(const WideString& numberText, int decimals) const;
    // Row numbering is on: RowNumbers set and the first list column is the id
    // column.
    bool RowNumbersShown() const;
    // Writes 1, 2, ... as the display texts of the id cells, in row order.
    void WriteRowNumbers();
    void SelectionChanged();
    void ListChanged();
    // Connects the search bar (both ways); `enabled`: it gets the columns on
    // every show.
    void SetSearchFrame(TListSearchFrame* bar, bool enabled);

    // --- Sorting ---
    // The key that sorts the list by the column the cursor stands in, as a
    // click on the column's heading does (while headings sort): F6.
    static constexpr int kSortByColumnKey = Qt::Key_F6;
    // Sorts by the column: the same column again reverses the direction;
    // without SortLocally a new column re-runs the query sorted by it.
    void SortByColumn(uint32_t fieldId);
    void SortBy(uint32_t fieldId) { SortByColumn(fieldId); }
    // With SortLocally: orders Rows by SortColumn in the direction (OnCompare
    // when assigned); equal rows keep their order; the selection and the
    // current row stay on their records.
    void SortRows();
    // The header's sort arrow on the column the rows are sorted by (up for
    // ascending); none without a sort column among the shown ones.
    void ShowSortIndicator();
    // Compares two rows in the sort column (leaves `result` alone while
    // populating, without a local sort or sort column, or for one record).
    void CompareRows(QObject* sender, const TSelectRecord* r1, const TSelectRecord* r2,
                     int& result) const;

    // --- Filters ---
    // Adds a filter of the column joined to the window (not owned) and links
    // the window back: its Filter, its Frame and OnChange := Refilter. The
    // column index is that of the current result (-1 without one).
    TListFilter* AddFilter(uint32_t fieldId, int32_t valueType, TListFilterBaseFrame* window,
                           TFilterMode mode);
    // Removes every filter joined to the window (a window that goes away
    // calls it); the window is not freed.
    void DetachWindow(TListFilterBaseFrame* window);
    // The filter's window is a header multi-value filter.
    static bool IsHeaderFilter(const TListFilter* filter);
    bool HasHeaderFilter(uint32_t fieldId) const { return GetHeaderFilter(fieldId) != nullptr; }
    TListFilter* GetHeaderFilter(uint32_t fieldId) const;
    // How many header filters there are, and the n-th in filter order (null
    // outside). For tests and benchmarks: they check which header filters
    // the shown columns made, and reach each one's window, which the program
    // itself only reaches through the column's header.
    int GetHeaderFilterCount() const;
    TListFilter* GetHeaderFilterAt(int n) const;
    // Header filters are enabled and the column is shown and not excluded.
    bool WantsHeaderFilter(uint32_t fieldId) const;
    // Adds a header filter (a new header window owned by the frame) for the column.
    void CreateHeaderFilter(uint32_t fieldId);
    // Frees the filter and, when it has one, its window; Filters is untouched.
    static void DestroyFilter(TListFilter* filter);
    // Creates the header filters the result's columns want; destroys the
    // header filters whose column is gone or no longer wanted.
    void SyncHeaderFilters();
    // Puts each header filter window into its column's header section, 1
    // pixel from its left edge, centred vertically (only while enabled).
    void PlaceHeaderFilters();
    // Relayed to the windows; none of these re-filters the list.
    void DeactivateFilters();
    void ClearFilterValues();
    // Every filter of the column is set (in)active; when active, its value
    // is set to the text.
    void SetFilterValue(uint32_t fieldId, const WideString& text, bool active);
    void EnableFilter(uint32_t fieldId, bool locked);

    // --- Sums ---
    // Sum of a money column's values over the shown (or selected) rows, rows
    // that OnSumRow leaves out skipped, summed exactly, at any size. 0 when
    // the result has no such column or it holds no money; none when a row
    // summed has an empty cell there (an amount the list could not compute).
    std::optional<TMoneyTotal> SumMoneyColumn(uint32_t fieldId, bool selectedOnly) const;
    // One sum cell per shown column of a summed type and column.
    void BuildSumsRow();
    // The width the cell's sum text needs at most, whatever rows are
    // selected (its values read).
    int WidestSumTextWidth(const TSumCell& cell) const;
    // Puts each sum cell under its column (also after resizing, moving and
    // horizontal scrolling); SumPanel shows only while the list has rows.
    void LayoutSumsRow();
    // Sums of the selected rows into the sum cells, then LayoutSumsRow.
    void UpdateSums();
    void RefreshSums() { UpdateSums(); }

    // --- Drawing ---
    // Assigns OnDrawCell; owner drawing is on exactly while one is assigned.
    void SetDrawCellHandler(TDrawCellHandler handler);
    // The colour without its alpha.
    static QColor ToTextColor(const QColor& color);

    // --- CSV ---
    // Appends the rows (all or the selected ones, list order) as CSV lines in
    // the settings' code page. Throws std::invalid_argument for a code page
    // outside 1..27.
    void WriteCsv(std::vector<std::string>& lines,
                  const TSelectResultFrameCsvSettings& settings) const;
    static std::string FloatToCsvText(double value, char decimalSeparator);

    // --- Column layout ---
    // WidthRatios := each column's width in the list's printed reports / the
    // usable list width. The reports keep the widths the list had before it
    // kept its identifier columns whole on the screen: a report column is as
    // wide as the list column, but for that widening (ReportWidths).
    void StoreWidthRatios();
    // Sizes the columns from WidthRatios (equal widths when the count differs
    // or a ratio is 0), each at least as wide as its caption needs; the
    // other columns give way; the widths are rounded to whole pixels.
    void ApplyWidthRatios();
    // The width each column needs: its header's to show the caption whole,
    // and an identifier column's (IsIdentifierColumn, WholeValueColumns) at
    // least the width of its widest value as measured when the list was
    // filled. For the printed reports (`report`), only the amount columns'
    // and WholeValueColumns' values count.
    std::vector<int> CaptionWidths(bool report = false) const;
    void SetWidthRatios(const std::vector<double>& ratios);
    void GetWidthRatios(std::vector<double>& out);
    void StoreAlignments();
    // Takes Alignments when it has one entry per list column.
    void ApplyAlignments();
    void SetAlignments(const std::vector<TAlignment>& alignments);
    void GetAlignments(std::vector<TAlignment>& out);
    void SetDecimals(const std::vector<int>& decimals) { Decimals = decimals; }
    void FillDecimals(int value, int count);
    void GetDecimals(std::vector<int>& out) const { out = Decimals; }
    // Hides every id 1..4095 not in the set (0 and 4096 keep their state);
    // takes effect at the next ShowResult.
    void SetShownColumns(const TFieldIdSet& shown);
    // The list's width less a vertical scroll bar and the frame's borders.
    int UsableListWidth() const;
    // Scales every column by the frame's width / ResizeStartWidth, none below
    // its caption's width.
    void RescaleColumnWidths();
    void StopResizeTimer();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Event handlers of the list and the timer.
    void ListColumnClick(int column);
    void ListClick();
    void ListDblClick();
    void ListKeyDown(int key);
    void ListKeyUp(int key, Qt::KeyboardModifiers modifiers);
    void ListSelectItem();
    void FrameCanResize(const QSize& oldSize, const QSize& newSize);
    void ResizeTimerTimer();

    TSelectResult* Result() const;
    // Where the cursor stands before the rows change: the current row when
    // it is selected, else the first selected row, else the current row
    // (Position -1 without any), with its record and its IdField value.
    struct TCursorPlace {
        int Position = -1;
        const TSelectRecord* Record = nullptr;
        uint32_t Id = 0;
    };
    TCursorPlace CursorPlace() const;
    // After the rows changed: the row of `found` (-1: not there) is made
    // selected and current; else, while no row is selected (a window's own
    // OnListChanged may have chosen one), the row at the place's position
    // (the last when fewer), or the first without a place. Nothing in an
    // empty list.
    void PlaceCursor(const TCursorPlace& place, int found);
    // Refresh from the given place; `byId` finds its row by its id.
    void RefreshAt(const TCursorPlace& place, bool reuseResult, bool byId);
    // A read again after a stale paint is queued.
    bool FStaleRefreshQueued = false;
    // While set, FormatDisplayTexts formats these rows only (ascending
    // addresses), the others keeping the texts an earlier show gave them.
    const std::vector<TSelectRecord*>* FFormatOnly = nullptr;
    int ResultColumnOfList(int column) const;
    int IdColumnIndex() const;
    int FindIdRow(uint32_t id) const;
    // Selects exactly these positions of Rows (ascending), as few ranges as
    // they form.
    void SelectRows(const std::vector<int>& rows);
    std::vector<int> ColumnWidths() const;
    // Sets the list's column widths, and the reports' when given (else they
    // stay as they are).
    void SetColumnWidths(const std::vector<int>& widths,
                         const std::vector<int>* reportWidths = nullptr);
    // The reports' column widths: ReportWidths when it has one per list
    // column, else the list's.
    std::vector<int> ReportColumnWidths() const;
    // Rows := `rows` inside a model reset that keeps the column widths.
    void ReplaceRows(std::vector<TSelectRecord*> rows);
    struct TColumnSum {
        TMoneyTotal MoneySum;
        double Sum = 0;
        bool Unknown = false;  // a row's money cell was empty
    };
    TColumnSum SumOf(int resultColumn, const std::vector<int>* rows) const;
    // Reads the sum cells' values when the rows changed since the last read.
    // Reads the summed columns' values of every row into the sum cells, for
    // a large selection; a small one is summed from its cells.
    void ReadSumValues();
    bool FSumValuesRead = false;
    // Forgets the values read and whether every row has every summed cell
    // (the rows changed).
    void ForgetSumValues();
    // Whether every row has every summed cell, found once after the rows
    // change.
    bool SumCellsComplete();
    bool FSumCellsChecked = false;
    // A selection of more rows than this is summed from the values read
    // once; a smaller one from its cells, which keeps no value per row.
    static constexpr size_t kSummedFromCells = 2048;
    // The row numbers kept in the result (WriteRowNumbers), by position.
    std::vector<TSelectText> FRowNumberTexts;
    // Every entry of Rows had a cell in every summed column at the last read.
    bool FSumCellsComplete = false;

    friend class TSelectResultModel;
    friend class TResultCellDelegate;
    TSelectResultModel* FModel = nullptr;
    std::vector<int> FShownColumns;  // result position per list column
    std::vector<TAlignment> FColumnAlignments;
    QMenu* FPopupMenu = nullptr;
    // Leading spaces of each list column's caption (room for its header filter).
    std::vector<QString> FCaptionPadding;
    // Per list column: the width its widest value needs (identifier columns,
    // IsIdentifierColumn, and WholeValueColumns), else 0; measured by
    // MeasureValueWidths.
    std::vector<int> FValueWidths;
    // The same for the printed reports: the amount columns and
    // WholeValueColumns only, else 0.
    std::vector<int> FReportValueWidths;
    // Per result column: the places of the number format FormatDisplayTexts
    // gave it (below 0: as many as the value has), kNoNumberFormat for a
    // column without one; made for the result's reading FNumberFormatReading.
    static constexpr int kNoNumberFormat = std::numeric_limits<int>::min();
    std::vector<int> FNumberFormatPlaces;
    uint64_t FNumberFormatReading = 0;
    // Per list column: its width in the printed reports (StoreWidthRatios),
    // laid out as the list's own but for the identifier columns' widening;
    // a column the user resizes takes its new width in both. Set while the
    // frame sizes the columns itself.
    std::vector<int> FReportWidths;
    bool FSizingColumns = false;
    // Measures those columns' values into FValueWidths: the texts of the
    // most characters are measured, not every cell; a column with a sum
    // cell is as wide as the widest sum a selection can give (the sums row
    // built first).
    void MeasureValueWidths();
    // Whether the list column is too narrow to show the text whole (the
    // list then cuts it with an ellipsis, and its tooltip shows it whole).
    bool CutsText(int listColumn, const QString& text) const;
    // Widens every column narrower than CaptionWidths asks; the others give
    // way in proportion to their widths.
    void FitNarrowColumns();
    // Binds every filter to the current result: column index, values, caption.
    void BindFilters();

    // Every record of the result in the order of the local sort, kept from
    // the last sort of all of them, so that a refilter walks them in that
    // order and sorts nothing (a pick window narrowed at every key). Valid
    // while the sort field and direction are those noted and the result is
    // unchanged; emptied when the rows are read again or one is removed.
    std::vector<TSelectRecord*> FSortedRecords;
    uint32_t FSortedField = 0;
    bool FSortedAscending = true;
    uint64_t FSortedReading = 0;  // the result's ReadingId when noted
    // The active filters and their values as the last FillRows used them,
    // valid while Rows are what it kept (in FSortedRecords' order): a text
    // typed on keeps a subset of them, so only they are tested again.
    struct TFilterValues {
        const TListFilter* Filter = nullptr;
        std::vector<WideString> Values;    // the accepted values, lower-cased
        std::vector<WideString> Excluded;  // the excluded values
        bool Noted = true;                 // false: too many values to note
    };
    static constexpr int kNotedValues = 16;
    std::vector<TFilterValues> FFilteredBy;
    bool FRowsFiltered = false;
    // Whether FSortedRecords holds the result's records in the order SortRows
    // would give now.
    bool SortedRecordsValid(const TSelectResult* result) const;
    // Forgets FSortedRecords and what the rows were filtered by.
    void ForgetSortedRecords();
    // The texts of a column as the filters that test texts only compare
    // them (TPreparedListFilter::RecordText), in the order of
    // FSortedRecords: made by a pass of FillRows over all of them, or after
    // a show for a type-ahead window (TypesAhead), so that a key typed
    // tests each row by a search in its kept text. Forgotten with
    // FSortedRecords or when it is sorted again.
    struct TFoldedColumn {
        int32_t Column = -1;
        TFoldedTexts Texts;
    };
    // Each apart, so that the texts of one stay where they are while
    // another column's are added.
    std::vector<std::unique_ptr<TFoldedColumn>> FFoldedColumns;
    // While the last FillRows took the rows in the order of FSortedRecords
    // and tested kept texts: each row's position in FSortedRecords.
    std::vector<uint32_t> FRowPositions;
    bool FFoldQueued = false;
    // The kept texts of the result's column; null when none are kept.
    const TFoldedTexts* FoldedColumn(int32_t column) const;
    // Whether a column's texts may be kept: not the id column, whose
    // texts become row numbers that change with the rows shown.
    bool MayFoldColumn(int32_t column) const;
    // Keeps the texts of the filter's column, read from FSortedRecords
    // (valid); null when they are too many to keep.
    const TFoldedTexts* FoldColumn(const TPreparedListFilter& filter, int32_t column);
    // After a show, once the events waiting are handled: keeps the texts of
    // the columns of the type-ahead windows.
    void QueueTypeAheadFolding();
    void FoldTypeAheadColumns();
};
