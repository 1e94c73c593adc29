#pragma once

// TSmartListView: the program's editable row grid. Every row holds one value
// per column; every (row, column) pair is a typed cell (smart_list_cell.h)
// that shows its value as text and edits it with an editor suited to the
// column's data type.
//
// Two navigation modes: in nmControls every editable cell carries a visible
// editor at all times and the keyboard focus moves between them; in nmGrid
// cells are painted as text, one cell is selected, the keys and the mouse move
// the selection, and an in-place one-line editor shows only while the selected
// cell is edited (Enter, F2, typing, a click on the selected cell or a
// double-click start it; Enter, Tab, Esc (restoring the old text), a new
// selection or the grid losing the focus end it). Values are written at
// every keystroke.
//
// The view holds a header (one user-resizable section per column, following
// the horizontal scroll) above a scrolling board on which every row is a bar
// widget that paints its cells; in nmGrid only the bars of the rows in sight
// and of the selected row are shown (ShowRowsInView). Row and column indexes given to the accessors
// are checked: out of range throws std::out_of_range. Events are plain
// functions; the "var" parameters of vetoes and hooks are references that
// enter true (DefaultDraw of OnDrawCell enters false). GUI thread only.

#include <QColor>
#include <QFrame>
#include <QIcon>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/core/number_field.h"
#include "framework/core/smart_list_dictionary.h"
#include "lists/grid/smart_list_value.h"

class QHeaderView;
class QScrollArea;
class QStandardItemModel;
class TSmartListView;
class TSmartListItems;
class TSmartListItem;
class TSmartListColumns;
class TSmartListColumn;
class TSmartListBar;
class TSmartListCell;
class TSmartListCalendars;
class TSmartListEditDialog;
class TClock;

// Glyphs of the cell buttons, by picture index.
using TSmartListImages = std::vector<QIcon>;

// What a cell paints with while its row paints; a row's GetCanvas() gives it
// (null outside painting). An OnDrawCell handler fills the background with
// FillRect and sets the colours the grid then uses for the text (FontColor)
// and the grid lines (PenColor).
struct TSmartListCanvas {
    QPainter* Painter = nullptr;
    QColor FontColor;
    QColor PenColor;
    QColor BrushColor;
    // Fills the rectangle with BrushColor.
    void FillRect(const QRect& rect) const { Painter->fillRect(rect, BrushColor); }
};

using TOnSmartListItemMove =
    std::function<void(TSmartListItems* ASender, TSmartListItem* AItem, int AMove, bool& AAllow)>;
using TOnSmartListItemDelete =
    std::function<void(TSmartListItems* ASender, TSmartListItem* AItem, bool& AAllow)>;
using TOnSmartListValueChanged =
    std::function<void(TSmartListView* ASender, TSmartListItem* AItem, int AIndex)>;
using TOnSmartListDrawCell =
    std::function<void(TSmartListView* ASender, TSmartListItem* AItem, int AColumnIndex,
                       const QString& Text, const QRect& Rect, bool& DefaultDraw)>;
// A character typed in a row; setting Key to the null character swallows it.
using TOnSmartListItemKeyPress =
    std::function<void(TSmartListView* ASender, TSmartListItem* AItem, int AIndex, QChar& Key)>;
// A key (Qt::Key) pressed or released in a row; setting Key to 0 swallows it.
using TOnSmartListItemKeyEvent =
    std::function<void(TSmartListView* ASender, TSmartListItem* AItem, int AIndex, int& Key,
                       Qt::KeyboardModifiers Shift)>;
using TOnSmartListNotify = std::function<void(TSmartListView* ASender)>;
using TOnSmartListCellNotify = std::function<void(TSmartListCell* ASender)>;
// Tab past the last cell of a row: true when the host took the focus out of
// the grid (the row is done with), false to go on to the next row.
using TOnSmartListRowTabOut = std::function<bool(TSmartListView* ASender, TSmartListItem* ARow)>;

class TSmartListColumn {
  public:
    explicit TSmartListColumn(TSmartListColumns* owner);
    TSmartListColumn(const TSmartListColumn&) = delete;
    TSmartListColumn& operator=(const TSmartListColumn&) = delete;

    // Defaults copied into each cell when it is made; later changes here do
    // not reach existing cells (they have their own setters).
    TEditMode EditMode = emEdit;
    int Digits = 2;  // decimals of dtFloat and dtCurr; negative keeps all
    bool Editable = true;
    bool ShowEditButton = false;
    TSmartListEditDialog* EditDialog = nullptr;  // not owned
    int EditButtonPicture = -1;
    // Ids and captions of dtInt and dtBitSet cells.
    TSmartListDictionary Dictionary;
    // What a number typed into the column's cells is (number_field.h). A
    // column of numbers (this set, or a dtFloat or dtCurr column) has each
    // text typed into a cell read by its description alone, once, into a
    // TSmartListNumber: the number or the refusal. Without it a dtFloat
    // column takes any number of Digits places (15 for negative Digits) and
    // a dtCurr column an amount of Money's range of Digits places (at most
    // four): more places are refused, never rounded.
    std::optional<TNumberField> NumberField;
    // The UTF-8 bytes the store keeps of what is typed into the column's
    // text cells (none: no limit). Typing and pasting stop there, with a
    // tip beside the cell, so that no text is cut when the row is saved.
    std::optional<size_t> TextBytes;

    // Whether the cells hold numbers read by GetNumberField.
    bool IsNumberColumn() const;
    // NumberField, or the description of a dtFloat or dtCurr column without
    // one; any number for other columns.
    TNumberField GetNumberField() const;

    TDataType GetDataType() const { return FDataType; }
    // Stores the type; dtBitSet also makes the defaults read-only, with
    // picture 3.
    void SetDataType(TDataType type);
    int GetWidth() const { return FWidth; }
    // Stores the width (also on the header) and lays every row out again.
    void SetWidth(int width);
    Qt::Alignment GetAlignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment alignment);
    QString GetCaption() const { return FCaption; }
    void SetCaption(const QString& caption);
    // Stores a width the user dragged on the header (nothing else).
    void DoColumnResized(int width) { FWidth = width; }

    int GetIndex() const;
    // The sum of the widths of the columns before it.
    int GetLeft() const;
    // Whether it lies wholly within the horizontally scrolled board.
    bool GetIsInView() const;
    void ScrollIntoView();
    // Removes and destroys the column (Columns->Delete).
    void Delete();
    TSmartListColumns* Owner() const { return FOwner; }

  private:
    TSmartListColumns* FOwner;
    TDataType FDataType = dtStr;
    int FWidth = 50;
    Qt::Alignment FAlignment = Qt::AlignLeft;
    QString FCaption;
};

class TSmartListColumns {
  public:
    explicit TSmartListColumns(TSmartListView* view);
    ~TSmartListColumns();
    TSmartListColumns(const TSmartListColumns&) = delete;
    TSmartListColumns& operator=(const TSmartListColumns&) = delete;

    int GetCount() const { return static_cast<int>(FList.size()); }
    // Throws std::out_of_range.
    TSmartListColumn* GetColumns(int index) const;
    // -1 when the column is not in the list.
    int GetColumnIndex(const TSmartListColumn* column) const;
    int GetTotalWidth() const;
    // The header's height; 0 without a header.
    int GetHeaderHeight() const;
    // Appends a column; every row gets an empty value and a new cell for it.
    TSmartListColumn* Add();
    // Destroys the column; every row drops its value and cell.
    void Delete(TSmartListColumn* column);
    // Clears the rows, then destroys every column.
    void Clear();
    // Builds the header when ShowColumnHeaders is set and there is none;
    // removes it when there is one.
    void SetupHeader();
    QHeaderView* Header() const { return FHeader; }
    TSmartListView* View() const { return FView; }

    // Internal: the view tells the header to follow.
    void DoListResized();
    void DoScrolled(int horizontal);
    void SyncSection(int index);

  private:
    void OnHeaderResize(int section, int newSize);

    TSmartListView* FView;
    std::vector<std::unique_ptr<TSmartListColumn>> FList;
    QHeaderView* FHeader = nullptr;
    QStandardItemModel* FHeaderModel = nullptr;
    bool FSyncing = false;
};

class TSmartListItem {
  public:
    ~TSmartListItem();
    TSmartListItem(const TSmartListItem&) = delete;
    TSmartListItem& operator=(const TSmartListItem&) = delete;

    // The host's reference (the business object of the row); not owned.
    void* Data = nullptr;
    // The selected cell of this row (nmGrid), or null.
    TSmartListCell* SelectedCell = nullptr;

    // A copy of the value in the column. Throws std::out_of_range.
    TSmartListValue GetValues(int index) const;
    // The value in the column, as long as the row and its value last.
    // Throws std::out_of_range.
    const TSmartListValue& Value(int index) const;
    // Stores the value, refreshes the cell and raises OnValueChanged; a value
    // equal to the stored one while the cell's editor has the focus changes
    // nothing (the text under the caret stays). Throws std::out_of_range.
    void SetValues(int index, const TSmartListValue& value);
    // Stores the value and raises OnValueChanged without refreshing the cell
    // (the cells' editors call it while the user types).
    void DoValueChanged(const TSmartListValue& value, int index);

    int GetIndex() const;
    int GetCellCount() const;
    // Throws std::out_of_range.
    TSmartListCell* GetCell(int index) const;
    bool GetEnabled() const { return FEnabled; }
    // Enables or disables the row and its editors (a disabled row paints grey).
    void SetEnabled(bool enabled);
    // The canvas while the row paints; null otherwise.
    TSmartListCanvas* GetCanvas() const;
    int GetHeight() const;
    // The row's top within the scrolling board's content.
    int GetTop() const;
    void SetTop(int top);
    int GetLeft() const;
    // Whether the keyboard focus is on the row or one of its editors.
    bool GetFocused() const;
    // The first cell whose editor has the focus; null when none has.
    TSmartListCell* GetFocusedCell() const;
    // Whether the row lies wholly within the board's visible area.
    bool GetIsInView() const;
    void ScrollIntoView();

    void Delete();
    void Up();
    void Down();
    // Focuses the first editable column's editor that can take the focus.
    void SetFocus();
    // Focuses the editor of the cell in the column (visible, enabled rows).
    void SetFocus(int columnIndex);
    void Select(int columnIndex);
    bool IsSelected() const;

    TSmartListItems* Owner() const { return FOwner; }
    TSmartListView* View() const;
    TSmartListBar* Bar() const { return FBar; }

    // Raise the view's row key events (the row bar and the cells' editors
    // call them); AIndex is the column of the row's focused cell, or the
    // given column when it is not negative.
    void OnItemKeyDown(int& key, Qt::KeyboardModifiers shift, int column = -1);
    void OnItemKeyUp(int& key, Qt::KeyboardModifiers shift, int column = -1);
    void OnItemKeyPress(QChar& key, int column = -1);

    // Internal, called by the collections.
    void DoColumnAdded(int index);
    void DoColumnDeleted(int index);
    void DoArrangementChanged();
    void DoFontChanged();

  private:
    friend class TSmartListItems;
    explicit TSmartListItem(TSmartListItems* owner);
    int FocusedColumn() const;

    TSmartListItems* FOwner;
    std::vector<TSmartListValue> FValues;
    TSmartListBar* FBar = nullptr;  // a child widget of the board; destroyed with the row
    bool FEnabled = true;
};

class TSmartListItems {
  public:
    explicit TSmartListItems(TSmartListView* view);
    ~TSmartListItems();
    TSmartListItems(const TSmartListItems&) = delete;
    TSmartListItems& operator=(const TSmartListItems&) = delete;

    // Throws std::out_of_range.
    TSmartListItem* GetItems(int index) const;
    int GetCount() const { return static_cast<int>(FList.size()); }
    // -1 when the row is not in the list.
    int GetItemIndex(const TSmartListItem* item) const;
    // The first row that has the keyboard focus; null when none has.
    TSmartListItem* GetFocused() const;
    // The selected row (nmGrid), or null.
    TSmartListItem* GetSelected() const { return FSelected; }
    TSmartListCell* GetSelectedCell() const;
    // nmGrid: the selected cell while it is edited; nmControls: the focused
    // row's focused cell; else null.
    // Tests follow the cell being edited through it.
    TSmartListCell* GetEditedCell() const;

    // Appends a row with one empty value and one cell per column.
    TSmartListItem* Add();
    // Asks OnItemDelete (a false answer keeps the row), then destroys it.
    void Delete(TSmartListItem* item);
    // Moves the row one place towards the top / the bottom after asking
    // OnItemMove; nothing at the ends.
    void Up(TSmartListItem* item);
    void Down(TSmartListItem* item);
    // Exchanges the two rows' places.
    void Swap(TSmartListItem* a, TSmartListItem* b);
    void Clear();
    // nmGrid only: clears the selection, raising OnSelectionChanged when a
    // cell was selected.
    void ClearSelection();
    // nmGrid only: selects the row's cell (a visible, enabled row and an
    // editable cell, or with `readOnlyToo` any cell but the row buttons');
    // raises OnSelectionChanged when the selection changed.
    void Select(TSmartListItem* item, int columnIndex, bool readOnlyToo = false);

    TSmartListView* View() const { return FView; }

    // Internal.
    void DoClearSelection();
    void DoColumnAdded(int index);
    void DoColumnDeleted(int index);
    void DoArrangementChanged();
    // A destroyed cell or row that was selected: forget it.
    void ForgetSelectedCell(TSmartListCell* cell);

  private:
    TSmartListView* FView;
    std::vector<std::unique_ptr<TSmartListItem>> FList;
    TSmartListItem* FSelected = nullptr;
};

class TSmartListView : public QFrame {
  public:
    // `clock` (not owned, outliving the grid) gives the day its date editors
    // start at: the clock of the window the grid is in.
    explicit TSmartListView(const TClock& clock, QWidget* parent = nullptr);
    ~TSmartListView() override;
    TSmartListView(const TSmartListView&) = delete;
    TSmartListView& operator=(const TSmartListView&) = delete;

    std::unique_ptr<TSmartListItems> Items;
    std::unique_ptr<TSmartListColumns> Columns;

    // The calendar windows the date editors of this grid open.
    TSmartListCalendars& Calendars() const { return *FCalendars; }
    // The clock the grid was made with.
    const TClock& Clock() const { return FClock; }

    bool ShowCheckBoxes = false;  // has no effect
    int UpButtonPicture = 0;
    int DownButtonPicture = 1;
    int DeleteButtonPicture = 2;
    bool ShowUpButton = true;
    bool ShowDownButton = true;
    bool ShowDeleteButton = true;
    // The delete button asks "Na pewno usunąć rekord?" first.
    bool ConfirmDelete = false;
    // Source of every cell button's glyph; not owned.
    const TSmartListImages* Images = nullptr;
    // Rows are laid out again after every change of the row list, a row's
    // visibility, the row order and the font. A host filling many rows turns
    // it off, fills, turns it on and calls Arrange once.
    bool AutoArrange = true;

    TOnSmartListItemMove OnItemMove;
    TOnSmartListItemDelete OnItemDelete;
    TOnSmartListValueChanged OnValueChanged;
    TOnSmartListDrawCell OnDrawCell;
    TOnSmartListItemKeyPress OnRowKeyPress;
    TOnSmartListItemKeyEvent OnRowKeyDown;
    TOnSmartListItemKeyEvent OnRowKeyUp;
    // Tab past the last cell of a row (before OnTabOut and before the next
    // row's first cell).
    TOnSmartListRowTabOut OnRowTabOut;
    // Tab past the last cell of the last row.
    TOnSmartListNotify OnTabOut;
    TOnSmartListNotify OnCtrlTab;
    // Shift+Tab before the first cell of the first row; without a handler
    // the focus goes to the control before the grid.
    TOnSmartListNotify OnBackTabOut;
    // A character typed on a read-only cell; without a handler it beeps.
    TOnSmartListCellNotify OnReadOnlyTyped;
    TOnSmartListNotify OnSelectionChanged;
    TOnSmartListCellNotify OnStartEditing;
    TOnSmartListCellNotify OnEndEditing;
    TOnSmartListCellNotify OnCancelEditing;

    TNavigationMode GetNavigationMode() const { return FNavigationMode; }
    // Switches the mode; existing cells make their editors anew.
    void SetNavigationMode(TNavigationMode mode);
    bool GetShowColumnHeaders() const { return FShowColumnHeaders; }
    void SetShowColumnHeaders(bool show);
    void SetShowCheckBoxes(bool show) { ShowCheckBoxes = show; }
    // True between BeginUpdate and EndUpdate; cells then paint no content.
    bool GetUpdating() const { return FUpdating; }

    int GetCount() const { return Items->GetCount(); }
    void Clear() { Items->Clear(); }
    // Stops redrawing and sets Updating; not counted: the first EndUpdate
    // ends any number of BeginUpdate calls.
    void BeginUpdate();
    void EndUpdate();
    // Lays the boards and the rows out.
    void Arrange();
    // Places the visible rows one under the other.
    void ArrangeBars();
    // nmGrid: shows the bars of the rows that reach into the board's visible
    // area and of the selected row, and hides every other one; nmControls:
    // shows every bar (each row's editors take the focus by Tab). Qt walks
    // a widget's shown children at every repaint of any of them (and again
    // whenever a cell editor shows or hides), so that with a bar shown for
    // every row an edit would cost as many widgets as the invoice has lines.
    // Runs after the rows were placed, scrolled or resized.
    void ShowRowsInView();
    // The same for one row (a row selected, or the row the selection left).
    void ShowRowIfInView(const TSmartListItem* item);
    // Places the header and the board.
    void ArrangeBoards();
    // -1 without rows, else how many rows of the first row's height fit in
    // the board.
    int GetItemsPerPage() const;
    // nmGrid: the selected cell is edited; nmControls: a focused row has a
    // focused cell.
    bool GetEditing() const;
    // Whether the grid, or a cell's editor in it, holds its window's focus.
    // The selected cell shows as the place typing goes only then: a grid
    // without the focus marks it faintly, so that it never looks focused.
    bool HoldsFocus() const;
    // The fill of the selected cell whose fill with the focus is `focused`:
    // that colour while the grid holds the focus, a faint one of it else.
    QColor SelectedCellFill(const QColor& focused) const;
    // The text colour of the selected cell: `focused` while the grid holds
    // the focus, `plain` (the cell's colour unselected) else.
    QColor SelectedCellText(const QColor& focused, const QColor& plain) const;
    // nmGrid, before a save: the edited cell's edit ends as Enter ends it
    // (TSmartListCell::EndEditing). True when no cell edits or its value
    // was taken; false when the cell edits a refused value again: its
    // refusal is shown, unless the press that started the save brought it
    // already (RefusalJustShown).
    bool EndEditingForSave();
    // The next cell of the same row / column in that direction whose cell is
    // editable (skipping dtActions columns); null when there is none.
    TSmartListCell* FindNextEditableRightwards(TSmartListCell* cell) const;
    TSmartListCell* FindNextEditableLeftwards(TSmartListCell* cell) const;
    TSmartListCell* FindNextEditableUpwards(TSmartListCell* cell) const;
    TSmartListCell* FindNextEditableDownwards(TSmartListCell* cell) const;
    // nmGrid: selects the first row's first cell when nothing is selected;
    // then takes the focus. nmControls: the first visible, enabled row takes
    // it.
    void SetFocus();
    // Repaints the control and every widget inside it.
    void InvalidateAll(QWidget* control);

    // The board (scroll area) and its content widget, parent of the rows.
    QScrollArea* BarBoard() const { return FBoard; }
    QWidget* BarBoardContent() const { return FContent; }
    int HorizontalScroll() const;
    int VerticalScroll() const;
    void SetHorizontalScroll(int value);
    void SetVerticalScroll(int value);

    // Internal: heights the cells need (editor and text heights, cached per
    // font), and the notifications of the collections.
    int EditorHeight() const;
    int TextHeight() const;
    int ButtonSize() const;
    void DoItemsListChanged();
    void DoColumnAdded(int index);
    void DoColumnDeleted(int index);
    void DoArrangementChanged();
    void DoScrolled(int horizontal, int vertical);
    void RaiseSelectionChanged();
    bool Destroying() const { return FDestroying; }
    // The focus to the control before the grid in the window's focus chain
    // (the grid's own cells left out); nothing when there is none.
    void FocusBeforeGrid();
    // The key handling of nmGrid (the table of keys); true when handled.
    bool HandleGridKey(int key, Qt::KeyboardModifiers modifiers);
    // A wheel step (positive: away from the user) in nmGrid. `stamp`: the
    // window system's time of the wheel event in milliseconds; a step less
    // than 50 ms after the last one that moved the selection is dropped.
    // A step without a stamp (0: made by the program) always moves.
    void DoMouseWheel(int delta, uint64_t stamp);

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The focus coming to the grid or leaving it repaints the frame and the
    // selected row, not every cell: the focus goes from a cell's editor to
    // the grid and back at every edit, and nothing else in sight changes
    // with it (a focus entering or leaving the grid as a whole repaints the
    // rows, see the constructor).
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void RepaintForFocus();
    void GridKeyPress(QKeyEvent* event);
    void SelectAndScroll(TSmartListCell* cell, bool scroll = true);
    void DoExit();
    void OnFontChange();

    QScrollArea* FBoard = nullptr;
    QWidget* FContent = nullptr;
    TNavigationMode FNavigationMode = nmControls;
    bool FShowColumnHeaders = true;
    bool FUpdating = false;
    bool FDestroying = false;
    mutable int FEditorHeight = -1;
    mutable int FTextHeight = -1;
    QMetaObject::Connection FFocusConnection;
    const TClock& FClock;
    std::unique_ptr<TSmartListCalendars> FCalendars;
    // The window system's time of the last wheel step that moved the
    // selection; 0 before any.
    uint64_t FLastWheelStamp = 0;
};
