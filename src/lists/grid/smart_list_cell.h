#pragma once

// The cells and rows of the editable grid (smart_list_view.h): a cell keeps
// its own settings (copied from its column when made), makes the editor that
// suits its data type, turns what is typed or picked into the row's value and
// the value into the text shown, and in nmGrid runs in-place editing. A cell
// of a number column reads what is typed by the column's description alone
// (ReadNumber), once for each text; its value is then the number or the
// refusal, which the end of the edit shows.

#include <QDialog>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "lists/grid/smart_list_view.h"
#include "shell/toolkit/base_form.h"

// The one-line editor of the grid, with its alignment.
class TSmartListEdit : public QLineEdit {
  public:
    explicit TSmartListEdit(QWidget* parent) : QLineEdit(parent) {}
    void SetAlignment(Qt::Alignment alignment) { setAlignment(alignment | Qt::AlignVCenter); }
};

// A modal dialog that a cell's edit button opens for its row and column.
class TSmartListEditDialog : public QDialog, public TBaseForm {
  public:
    explicit TSmartListEditDialog(QWidget* parent = nullptr);
    // The row and the column of the cell that opened it.
    TSmartListItem* Item = nullptr;
    TSmartListColumn* Column = nullptr;
};

class TCellPressWatch;

class TSmartListCell {
  public:
    TSmartListCell(TSmartListColumn* column, TSmartListBar* bar);
    ~TSmartListCell();
    TSmartListCell(const TSmartListCell&) = delete;
    TSmartListCell& operator=(const TSmartListCell&) = delete;

    // The horizontal offset inside the row (widths of the columns before it).
    int Left = 0;

    bool GetEditable() const { return FEditable; }
    TEditMode GetEditMode() const { return FEditMode; }
    bool GetShowEditButton() const { return FShowEditButton; }
    TSmartListEditDialog* GetEditDialog() const { return FEditDialog; }
    int GetEditButtonPicture() const { return FEditButtonPicture; }
    int GetDigits() const { return FDigits; }
    // Makes the editor anew and shows the value; nothing when the value does
    // not change.
    void SetEditable(bool editable);

    TSmartListColumn* Column() const { return FColumn; }
    TSmartListBar* Bar() const { return FBar; }
    TSmartListItem* GetItem() const;
    TSmartListView* View() const;
    int GetIndex() const;
    // Editable and not in a dtActions column.
    bool GetCanSelect() const;
    // Whether the cell has an editor (in nmGrid the one-line editor is made
    // when first needed).
    bool HasEditor() const;
    // The editor widget; null when there is none (yet).
    QWidget* Editor() const { return FEditor; }
    QToolButton* EditButton() const { return FEditButton; }
    QToolButton* UpButton() const { return FUpButton; }
    QToolButton* DownButton() const { return FDownButton; }
    QToolButton* DeleteButton() const { return FDeleteButton; }

    // The text the cell shows for the row's value.
    QString BuildValueStr() const;
    // The column width at which the cell shows that text whole (its margins
    // and edit button included), in the row's font.
    int WidthShowingWhole() const;
    int GetMinHeight() const;
    void Draw(TSmartListCanvas& canvas);
    void PositionControls();
    void DoArrangementChanged();
    // Shows the row's value in the editor, or repaints.
    void DoValueChanged();
    void DoFontChanged();
    // Makes the editor again (after a change of navigation mode), positions
    // it and shows the value.
    void RecreateControl();

    bool CanFocus() const;
    void SetFocus();
    bool GetFocused() const;
    // The editor has the focus, or (nmGrid) the cell is being edited.
    bool GetEditing() const;
    void Select();
    bool IsSelected() const;
    void ScrollIntoView();
    // nmGrid: saves the text, shows and focuses the editor with the value's
    // text wholly selected, raises OnStartEditing. Nothing when already
    // editing or without an editor.
    void StartEditing();
    // nmGrid: true for the first mouse press on the editor of an edit that
    // began with the whole text selected, while that text is still wholly
    // selected; the press then keeps the selection (typing replaces the
    // value), later presses place the cursor as usual.
    bool TakeSelectingClick();
    // nmGrid: hides the editor, gives the focus back to the view (unless
    // `giveFocusBack` is false: the focus has gone elsewhere), raises
    // OnEndEditing. The value is already stored; a number cell's is the
    // editor's text as read. A number its column refused ends the edit as
    // Escape does (OnCancelEditing, or the value from before the edit), the
    // cell edits the refused text again (KeepEditing) and the refusal is
    // shown (ShowRefusal); OnEndEditing is not raised. False when the value
    // was refused, here or by OnEndEditing, and the cell edits again: what
    // ended the edit (Tab, a click on another cell, a save) must not go on.
    bool EndEditing(bool giveFocusBack = true);
    // nmGrid, after a refusal: while the cell is still the selected one it
    // edits again, showing `text` wholly selected with the focus in it, so
    // that the correction typed next replaces it; `text` is the cell's
    // value meanwhile, read as typed.
    void KeepEditing(const QString& text);
    // Shows `message` (unless empty) in an error box, for the value the
    // cell edits again; until the next key or mouse press after the box
    // RefusalJustShown is true.
    void ShowRefusal(const QString& message);
    // The cell edits a refused value whose refusal was shown after the last
    // key or mouse press: the press on a save button took the focus and
    // brought the refusal, and the save it then starts is not told again.
    bool RefusalJustShown() const;
    // nmGrid, Escape: abandons the edit whatever was typed, nothing read or
    // refused; hides the editor, gives the focus back to the view and
    // raises OnCancelEditing, whose owner puts back what the values taken
    // while typing changed. Without that handler the cell's saved value is
    // stored again (RestoreValue).
    void CancelEditing();
    void BackupValue();
    // Stores the value saved when the edit began through the row's
    // SetValues.
    void RestoreValue();
    QString GetBackupText() const { return FBackupText; }

    // The column's one read of a text typed into the cell (number columns):
    // a typed TSmartListNumber holding the number or the refusal, its text
    // `text`. Never throws.
    TSmartListNumber ReadNumber(const QString& text) const;
    // What a text typed into the cell's one-line editor makes of the value:
    // a number column's ReadNumber, a dtInt cell's ReadInteger, else the
    // text.
    TSmartListValue TypedValue(const QString& text) const;

    // Editor handlers.
    void OnEditChanged(const QString& text);
    void OnMemoChanged(const QString& text);
    void OnCheckBoxClicked(bool checked);
    void OnComboSelected(int index);
    void OnDateChanged(TDateTime date);
    void OnDateTimeChanged(TDateTime dateTime);
    void OnEditButtonClicked();

    // The user locale's decimal separator decides: digits are kept, the
    // first separator (unless integerOnly) and a "-" only as the first
    // character; everything else goes. Empty gives "0".
    static QString FilterNumberString(const QString& text, bool integerOnly);
    // A text typed into a dtInt cell (an id or a count) read by the
    // typed-number rule as a whole number of 32 bits (kCellIntegerField):
    // the number, or a typed TSmartListNumber holding the refusal of a text
    // that is no such number (letters, a fraction, past 32 bits), which the
    // end of the edit reports. An empty text is 0.
    static TSmartListValue ReadInteger(const QString& text);
    // Every CR LF (and lone CR or LF) becomes one space.
    static QString MakeSingleLine(const QString& text);

  private:
    void CreateControl();
    void CreateEditButton();
    QToolButton* CreateButton(int picture);
    void CreateActionButtons();
    void EnsureGridEditor();
    void WriteEditorText(QLineEdit* edit, const QString& text);
    void BindEditor(QWidget* editor);
    // Limits a line editor to the bytes the column's store keeps.
    void LimitTextOf(QLineEdit* edit) const;
    void ReleaseWidget(QWidget* widget);
    template <class TWidget>
    void DestroyWidget(TWidget*& widget) {
        ReleaseWidget(widget);
        widget = nullptr;
    }
    TSmartListValue Value() const;

    TSmartListBar* FBar;
    TSmartListColumn* FColumn;
    QWidget* FEditor = nullptr;
    QToolButton* FDeleteButton = nullptr;
    QToolButton* FEditButton = nullptr;
    QToolButton* FUpButton = nullptr;
    QToolButton* FDownButton = nullptr;
    TEditMode FEditMode;
    bool FEditable;
    bool FShowEditButton;
    TSmartListEditDialog* FEditDialog;
    int FEditButtonPicture;
    int FDigits;
    bool FEditing = false;
    bool FWritingEditor = false;
    // The edit began with its text selected and no mouse press came since.
    bool FSelectingClick = false;
    QString FBackupText;
    // The value when editing started: a refused typed number goes back to it.
    TSmartListValue FBackupValue;
    std::vector<QMetaObject::Connection> FEditorConnections;
    // Armed by ShowRefusal until the next key or mouse press.
    std::unique_ptr<TCellPressWatch> FPressWatch;
};

// One row on the board: paints its cells, holds their editors and buttons,
// previews their keys and turns clicks into selection and editing.
class TSmartListBar : public QWidget {
  public:
    TSmartListBar(TSmartListItem* item, QWidget* board);
    ~TSmartListBar() override;
    // Makes one cell per column, sizes the bar and shows it.
    void CreateCells();

    TSmartListItem* Item() const { return FItem; }
    int GetCellCount() const { return static_cast<int>(FCells.size()); }
    // Throws std::out_of_range.
    TSmartListCell* GetCell(int index) const;
    // The cell under the horizontal position; null beyond the last column.
    TSmartListCell* FindPointedCell(int x) const;
    TSmartListCanvas* Canvas() const { return FCanvas; }

    // The bar's height becomes the largest minimum height of its cells.
    void CalculateHeight();
    void DoArrangementChanged();
    void DoColumnAdded(int index);
    void DoColumnDeleted(int index);
    void DoColumnChanged() { CalculateHeight(); }
    void DoFontChanged();
    void DoValueChanged(int index);
    void OnDeleteClick();
    void OnUpClick();
    void OnDownClick();
    // Focuses the editor of the cell at the index.
    void SetFocus(int columnIndex);
    // Destroys the cells at once and detaches from the row (the widget itself
    // is deleted later, as a button of it may be running its click).
    void Release();
    // Called by the cells' editors' event filter.
    bool eventFilter(QObject* watched, QEvent* event) override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    bool PreviewKey(QWidget* editor, QKeyEvent* event);
    void Click(QMouseEvent* event);
    void DblClick(QMouseEvent* event);

    TSmartListItem* FItem;
    std::vector<std::unique_ptr<TSmartListCell>> FCells;
    TSmartListCanvas* FCanvas = nullptr;
    bool FPressed = false;
    bool FRedelivering = false;
};
