/*
 * Implements a list whose rows are widgets stacked in a scroll area, with an optional column
 * header above them. A change to a column is pushed from the column list to the header, to the
 * rows' values and bars, and to the width of the scrolled content. The current cell is kept in two
 * places that must agree: the selected row in the row list and SelectedCell in that row. In nmGrid
 * the view itself takes keys and wheel, looks for a target cell, selects it and scrolls to it;
 * otherwise the cell that has the focus counts as the one being edited. Adding or deleting rows
 * and columns ends in a new layout, which places the bars again when AutoArrange is set.
 */
#include "lists/grid/smart_list_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QWheelEvent>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "lists/grid/smart_list_calendar_wnd.h"
#include "lists/grid/smart_list_cell.h"
#include "lists/grid/smart_list_date_frames.h"
#include "shell/toolkit/guarded.h"

namespace {

// Serves both as the fixed height given to the header and as the height of the strip DoListResized
// places it in, so the two cannot differ.
constexpr int kHeaderHeight = 25;
// The shortest pause between two wheel steps that move the selection, in
// milliseconds of the window system's clock: a notch of the wheel sends
// several events, which would move by several rows.
constexpr uint64_t kWheelStepMs = 50;

// Index 5 of 3 columns reads "column index 5 outside 0..2"; with an empty list the range reads
// 0..-1.
[[noreturn]] void ThrowIndex(const char* what, int index, int count) {
    throw std::out_of_range(std::string(what) + " index " + std::to_string(index) + " outside 0.." +
                            std::to_string(count - 1));
}

// The ancestor counts as inside itself, which isAncestorOf alone would deny. A null widget, as
// when nothing has the focus, is inside nothing, and so is a widget in a separate window.
bool IsInside(const QWidget* widget, const QWidget* ancestor) {
    return widget != nullptr && (widget == ancestor || ancestor->isAncestorOf(widget));
}

}  // namespace

// ---------------------------------------------------------------------------
// Columns

TSmartListColumn::TSmartListColumn(TSmartListColumns* owner) : FOwner(owner) {}

// Choosing dtBitSet overrides Editable and the button picture, so a caller that wants other values
// must set them after the type. Switching to another type later does not bring the earlier values
// back.
void TSmartListColumn::SetDataType(TDataType type) {
    FDataType = type;
    if (type == dtBitSet) {
        Editable = false;
        EditButtonPicture = 3;
    }
}

// An explicit NumberField makes a column numeric whatever its data type is.
bool TSmartListColumn::IsNumberColumn() const {
    return NumberField.has_value() || FDataType == dtFloat || FDataType == dtCurr;
}

// An explicit NumberField wins; otherwise the field is derived from the data type and Digits,
// where a negative Digits means that none were given.
TNumberField TSmartListColumn::GetNumberField() const {
    if (NumberField)
        return *NumberField;
    // The largest count of ten-thousandths Money holds, in units.
    constexpr double kMoneyUnits = 922337203685477.5807;
    switch (FDataType) {
        // Money holds four decimals, so Digits 2 stays 2, while -1 or 6 becomes 4.
        case dtCurr:
            return TNumberField{-kMoneyUnits, kMoneyUnits, Digits < 0 || Digits > 4 ? 4 : Digits,
                                TNumberUnit::Plain, TEmptyNumber::Zero};
        case dtFloat:
            return TNumberField{-1e300, 1e300, Digits < 0 ? 15 : Digits, TNumberUnit::Plain,
                                TEmptyNumber::Zero};
        default:
            return TNumberField{-1e300, 1e300, 15, TNumberUnit::Plain, TEmptyNumber::Zero};
    }
}

// The width is stored first, because the header section, the rows' bars and the content width are
// each brought up to date from it.
void TSmartListColumn::SetWidth(int width) {
    FWidth = width;
    FOwner->SyncSection(GetIndex());
    FOwner->View()->Items->DoArrangementChanged();
    FOwner->DoListResized();
}

void TSmartListColumn::SetAlignment(Qt::Alignment alignment) {
    FAlignment = alignment;
    FOwner->SyncSection(GetIndex());
    FOwner->View()->Items->DoArrangementChanged();
}

void TSmartListColumn::SetCaption(const QString& caption) {
    FCaption = caption;
    FOwner->SyncSection(GetIndex());
}

// Gives -1 for a column that is not in its owner's list; SyncSection ignores that index.
int TSmartListColumn::GetIndex() const {
    return FOwner->GetColumnIndex(this);
}

// Summed from the columns before this one on each call, so it needs no upkeep when widths change.
// Widths 50, 80 and 30 put the third column at 130.
int TSmartListColumn::GetLeft() const {
    int left = 0;
    const int index = GetIndex();
    for (int i = 0; i < index; ++i) {
        left += FOwner->GetColumns(i)->GetWidth();
    }
    return left;
}

// The whole column must fit between the scroll position and the right edge of the viewport, so a
// column wider than the viewport never counts as in view.
bool TSmartListColumn::GetIsInView() const {
    const TSmartListView* view = FOwner->View();
    const int left = GetLeft();
    const int scroll = view->HorizontalScroll();
    return left >= scroll && left + FWidth <= scroll + view->BarBoard()->viewport()->width();
}

// Scrolls no further than needed: a column cut off on the left is aligned to the left edge, any
// other to the right edge. With left 100, width 50 and a viewport of 140 at scroll 0, the new
// scroll is 150 - 140 = 10.
void TSmartListColumn::ScrollIntoView() {
    if (GetIsInView()) {
        return;
    }
    TSmartListView* view = FOwner->View();
    const int left = GetLeft();
    if (left < view->HorizontalScroll()) {
        view->SetHorizontalScroll(left);
    } else {
        view->SetHorizontalScroll(left + FWidth - view->BarBoard()->viewport()->width());
    }
}

void TSmartListColumn::Delete() {
    FOwner->Delete(this);
}

TSmartListColumns::TSmartListColumns(TSmartListView* view) : FView(view) {}

TSmartListColumns::~TSmartListColumns() = default;

// The column list keeps ownership; the pointer is good until Delete or Clear removes the column.
TSmartListColumn* TSmartListColumns::GetColumns(int index) const {
    if (index < 0 || index >= GetCount()) {
        ThrowIndex("column", index, GetCount());
    }
    return FList[static_cast<size_t>(index)].get();
}

int TSmartListColumns::GetColumnIndex(const TSmartListColumn* column) const {
    for (size_t i = 0; i < FList.size(); ++i) {
        if (FList[i].get() == column) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int TSmartListColumns::GetTotalWidth() const {
    int total = 0;
    for (const auto& column : FList) {
        total += column->GetWidth();
    }
    return total;
}

int TSmartListColumns::GetHeaderHeight() const {
    return FHeader != nullptr ? FHeader->height() : 0;
}

// The column enters the list before the header and the rows hear of it, since both look it up by
// its index. Each row then gets an empty value at that index.
TSmartListColumn* TSmartListColumns::Add() {
    FList.push_back(std::make_unique<TSmartListColumn>(this));
    const int index = GetCount() - 1;
    if (FHeaderModel != nullptr) {
        // Changing the model can make the header report section sizes. FSyncing makes
        // OnHeaderResize ignore them, so they do not overwrite the widths the columns hold.
        FSyncing = true;
        FHeaderModel->insertColumn(index);
        FSyncing = false;
        SyncSection(index);
    }
    FView->DoColumnAdded(index);
    DoListResized();
    return FList.back().get();
}

// A column that is not in the list is ignored. On return the column has been destroyed, and the
// caller's pointer with it.
void TSmartListColumns::Delete(TSmartListColumn* column) {
    const int index = GetColumnIndex(column);
    if (index < 0) {
        return;
    }
    if (FHeaderModel != nullptr) {
        FSyncing = true;
        FHeaderModel->removeColumn(index);
        FSyncing = false;
    }
    // The rows are told while the column still exists and still has its index, because their cells
    // reach it through Column(). Erasing it first would leave them with a dangling pointer during
    // the update.
    FView->DoColumnDeleted(index);
    FList.erase(FList.begin() + index);
    FView->DoArrangementChanged();
    DoListResized();
}

// The rows go first, so no cell is left that refers to a column about to be destroyed.
void TSmartListColumns::Clear() {
    FView->Items->Clear();
    const bool hadHeader = FHeader != nullptr;
    if (hadHeader) {
        // SetupHeader works as a switch: the first call takes the header down, and the second one
        // below builds it again from the emptied list.
        SetupHeader();  // removes it
    }
    FList.clear();
    if (hadHeader) {
        SetupHeader();
    }
    DoListResized();
}

// Removes an existing header, or builds one when there is none and the view wants headers. A
// caller that changes the view's flag must do so before this call.
void TSmartListColumns::SetupHeader() {
    if (FHeader != nullptr) {
        // The header goes before the model it shows, so it never looks at a deleted model.
        delete FHeader;
        FHeader = nullptr;
        delete FHeaderModel;
        FHeaderModel = nullptr;
        return;
    }
    if (!FView->GetShowColumnHeaders()) {
        return;
    }
    // The model has no rows: it exists to carry the captions and alignments of the header
    // sections.
    FHeaderModel = new QStandardItemModel(0, GetCount(), FView);
    FHeader = new QHeaderView(Qt::Horizontal, FView);
    FHeader->setObjectName(QStringLiteral("HeaderControl"));
    FHeader->setModel(FHeaderModel);
    FHeader->setSectionResizeMode(QHeaderView::Interactive);
    FHeader->setStretchLastSection(false);
    FHeader->setSectionsClickable(false);
    FHeader->setHighlightSections(false);
    // With no minimum, the user can drag a column completely shut.
    FHeader->setMinimumSectionSize(0);
    FHeader->setFixedHeight(kHeaderHeight);
    // The header is also the context of the connection, so deleting it in SetupHeader drops the
    // connection along with it.
    QObject::connect(FHeader, &QHeaderView::sectionResized, FHeader,
                     [this](int section, int, int newSize) {
                         Guarded([&] { OnHeaderResize(section, newSize); });
                     });
    for (int i = 0; i < GetCount(); ++i) {
        SyncSection(i);
    }
    // A view with neither a parent nor a visible window keeps its header hidden for now;
    // DoListResized shows it once there is a parent.
    if (FView->parentWidget() != nullptr || FView->isVisible()) {
        FHeader->show();
    }
}

// Copies caption, alignment and width from the column to its header section; the column is the
// master here. Without a header, or with an index out of range, there is nothing to copy to.
void TSmartListColumns::SyncSection(int index) {
    if (FHeader == nullptr || index < 0 || index >= GetCount()) {
        return;
    }
    const TSmartListColumn* column = GetColumns(index);
    // resizeSection emits sectionResized, which would come back through OnHeaderResize as though
    // the user had dragged the section.
    FSyncing = true;
    FHeaderModel->setHeaderData(index, Qt::Horizontal, column->GetCaption());
    FHeaderModel->setHeaderData(index, Qt::Horizontal,
                                QVariant::fromValue(column->GetAlignment() | Qt::AlignVCenter),
                                Qt::TextAlignmentRole);
    FHeader->resizeSection(index, column->GetWidth());
    FSyncing = false;
}

// The way back from header to columns, for a drag by the user. Changes made by the code itself are
// kept out by FSyncing.
void TSmartListColumns::OnHeaderResize(int section, int newSize) {
    if (FSyncing || section < 0 || section >= GetCount()) {
        return;
    }
    // The other sections are read back as well, so that all columns agree with what the header
    // shows after the drag.
    for (int i = 0; i < GetCount(); ++i) {
        GetColumns(i)->DoColumnResized(i == section ? newSize : FHeader->sectionSize(i));
    }
    // The rows lay out their cells before the content takes its new width. The header offset is
    // set again after that, since a narrower content can change the scroll position.
    FView->Items->DoArrangementChanged();
    FView->DoArrangementChanged();
    DoScrolled(FView->HorizontalScroll());
    DoListResized();
}

// Fits the content to the total column width and lays the header across the top of the frame's
// contents; ArrangeBoards leaves that strip free.
void TSmartListColumns::DoListResized() {
    FView->DoArrangementChanged();
    if (FHeader != nullptr) {
        FHeader->setGeometry(FView->contentsRect().left(), FView->contentsRect().top(),
                             FView->contentsRect().width(), kHeaderHeight);
        if (FHeader->isHidden() && FView->parentWidget() != nullptr) {
            FHeader->show();
        }
    }
}

void TSmartListColumns::DoScrolled(int horizontal) {
    if (FHeader != nullptr) {
        // The header lies outside the scroll area and does not scroll with it, so it is shifted by
        // hand to stay above its columns.
        FHeader->setOffset(horizontal);
    }
}

// ---------------------------------------------------------------------------
// Rows

TSmartListItem::TSmartListItem(TSmartListItems* owner) : FOwner(owner) {
    // The values are sized before the cells are made, so each cell finds one for its index. The
    // row enters the owner's list after this constructor, so GetIndex gives -1 while it runs.
    const int columns = View()->Columns->GetCount();
    FValues.resize(static_cast<size_t>(columns));
    FBar = new TSmartListBar(this, View()->BarBoardContent());
    FBar->CreateCells();
}

TSmartListItem::~TSmartListItem() {
    if (FBar != nullptr) {
        FBar->Release();
        FBar = nullptr;
    }
}

TSmartListView* TSmartListItem::View() const {
    return FOwner->View();
}

TSmartListValue TSmartListItem::GetValues(int index) const {
    return Value(index);
}

// Returns a reference into the row's values, which adding or deleting a column can invalidate.
const TSmartListValue& TSmartListItem::Value(int index) const {
    if (index < 0 || index >= static_cast<int>(FValues.size())) {
        ThrowIndex("value", index, static_cast<int>(FValues.size()));
    }
    return FValues[static_cast<size_t>(index)];
}

// The path for values set by code: it stores the value, has the bar show it, then tells the host.
void TSmartListItem::SetValues(int index, const TSmartListValue& value) {
    if (index < 0 || index >= static_cast<int>(FValues.size())) {
        ThrowIndex("value", index, static_cast<int>(FValues.size()));
    }
    TSmartListCell* cell = GetCell(index);
    // An equal value is dropped only while its cell has the focus. In other cells it is still
    // passed to the bar and OnValueChanged still fires.
    if (FValues[static_cast<size_t>(index)] == value && cell->GetFocused()) {
        return;
    }
    FValues[static_cast<size_t>(index)] = value;
    FBar->DoValueChanged(index);
    if (View()->OnValueChanged) {
        View()->OnValueChanged(View(), this, index);
    }
}

// Stores and reports like SetValues but does not go back to the bar, so what the cell shows is
// left alone.
void TSmartListItem::DoValueChanged(const TSmartListValue& value, int index) {
    if (index < 0 || index >= static_cast<int>(FValues.size())) {
        ThrowIndex("value", index, static_cast<int>(FValues.size()));
    }
    FValues[static_cast<size_t>(index)] = value;
    if (View()->OnValueChanged) {
        View()->OnValueChanged(View(), this, index);
    }
}

int TSmartListItem::GetIndex() const {
    return FOwner->GetItemIndex(this);
}

int TSmartListItem::GetCellCount() const {
    return FBar->GetCellCount();
}

TSmartListCell* TSmartListItem::GetCell(int index) const {
    return FBar->GetCell(index);
}

void TSmartListItem::SetEnabled(bool enabled) {
    if (FEnabled == enabled) {
        return;
    }
    FEnabled = enabled;
    FBar->setEnabled(enabled);
    FBar->update();
}

TSmartListCanvas* TSmartListItem::GetCanvas() const {
    return FBar->Canvas();
}

int TSmartListItem::GetHeight() const {
    return FBar->height();
}

int TSmartListItem::GetTop() const {
    return FBar->y();
}

void TSmartListItem::SetTop(int top) {
    FBar->move(FBar->x(), top);
    FBar->update();
}

int TSmartListItem::GetLeft() const {
    return FBar->x();
}

// True too when the focus is in a child of the bar, such as a cell's editor.
bool TSmartListItem::GetFocused() const {
    return IsInside(QApplication::focusWidget(), FBar);
}

TSmartListCell* TSmartListItem::GetFocusedCell() const {
    for (int i = 0; i < GetCellCount(); ++i) {
        if (GetCell(i)->GetFocused()) {
            return GetCell(i);
        }
    }
    return nullptr;
}

// Gives -1 when no cell of the row has the focus.
int TSmartListItem::FocusedColumn() const {
    const TSmartListCell* cell = GetFocusedCell();
    return cell != nullptr ? cell->GetIndex() : -1;
}

// The whole row must be visible; a row partly cut off at either edge is not in view, and neither
// is one taller than the viewport.
bool TSmartListItem::GetIsInView() const {
    const TSmartListView* view = View();
    const int top = GetTop() - view->VerticalScroll();
    return top >= 0 && top + GetHeight() <= view->BarBoard()->viewport()->height();
}

// Moves by the least amount. A row at 200 with height 20, in a viewport of 150 at scroll 0, gives
// 200 + 20 - 150 = 70, which puts its lower edge at the bottom.
void TSmartListItem::ScrollIntoView() {
    if (GetIsInView()) {
        return;
    }
    TSmartListView* view = View();
    if (GetTop() < view->VerticalScroll()) {
        view->SetVerticalScroll(GetTop());
    } else {
        view->SetVerticalScroll(GetTop() + GetHeight() - view->BarBoard()->viewport()->height());
    }
}

void TSmartListItem::Delete() {
    FOwner->Delete(this);
}

void TSmartListItem::Up() {
    FOwner->Up(this);
}

void TSmartListItem::Down() {
    FOwner->Down(this);
}

// Goes to the first cell that has an editable column and can take the focus; if there is none, the
// focus stays where it was.
void TSmartListItem::SetFocus() {
    for (int i = 0; i < GetCellCount(); ++i) {
        TSmartListCell* cell = GetCell(i);
        if (cell->Column()->Editable && cell->CanFocus()) {
            cell->SetFocus();
            return;
        }
    }
}

// A disabled row or a column index out of range is ignored rather than reported as an error.
void TSmartListItem::SetFocus(int columnIndex) {
    if (FEnabled && columnIndex >= 0 && columnIndex < GetCellCount()) {
        GetCell(columnIndex)->SetFocus();
    }
}

void TSmartListItem::Select(int columnIndex) {
    FOwner->Select(this, columnIndex);
}

bool TSmartListItem::IsSelected() const {
    return FOwner->GetSelected() == this;
}

// A negative column stands for the one that has the focus. The key is held by reference all the
// way, so a handler that takes it so can change it for the caller.
void TSmartListItem::OnItemKeyDown(int& key, Qt::KeyboardModifiers shift, int column) {
    TSmartListView* view = View();
    if (view->OnRowKeyDown) {
        view->OnRowKeyDown(view, this, column >= 0 ? column : FocusedColumn(), key, shift);
    }
}

void TSmartListItem::OnItemKeyUp(int& key, Qt::KeyboardModifiers shift, int column) {
    TSmartListView* view = View();
    if (view->OnRowKeyUp) {
        view->OnRowKeyUp(view, this, column >= 0 ? column : FocusedColumn(), key, shift);
    }
}

void TSmartListItem::OnItemKeyPress(QChar& key, int column) {
    TSmartListView* view = View();
    if (view->OnRowKeyPress) {
        view->OnRowKeyPress(view, this, column >= 0 ? column : FocusedColumn(), key);
    }
}

// The value is inserted before the bar hears of the column, so a cell made for it finds its value
// and the later values have already moved up by one.
void TSmartListItem::DoColumnAdded(int index) {
    FValues.insert(FValues.begin() + index, TSmartListValue());
    FBar->DoColumnAdded(index);
}

// The reverse order of DoColumnAdded: the bar is told while the value is still there, so its cells
// never outnumber the values.
void TSmartListItem::DoColumnDeleted(int index) {
    FBar->DoColumnDeleted(index);
    FValues.erase(FValues.begin() + index);
}

void TSmartListItem::DoArrangementChanged() {
    FBar->DoArrangementChanged();
}

void TSmartListItem::DoFontChanged() {
    FBar->DoFontChanged();
}

TSmartListItems::TSmartListItems(TSmartListView* view) : FView(view) {}

TSmartListItems::~TSmartListItems() {
    // Cleared before the rows are destroyed, so that a call to ForgetSelectedCell on the way finds
    // no selection to report.
    FSelected = nullptr;
    FList.clear();
}

TSmartListItem* TSmartListItems::GetItems(int index) const {
    if (index < 0 || index >= GetCount()) {
        ThrowIndex("row", index, GetCount());
    }
    return FList[static_cast<size_t>(index)].get();
}

int TSmartListItems::GetItemIndex(const TSmartListItem* item) const {
    for (size_t i = 0; i < FList.size(); ++i) {
        if (FList[i].get() == item) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TSmartListItem* TSmartListItems::GetFocused() const {
    for (const auto& item : FList) {
        if (item->GetFocused()) {
            return item.get();
        }
    }
    return nullptr;
}

TSmartListCell* TSmartListItems::GetSelectedCell() const {
    return FSelected != nullptr ? FSelected->SelectedCell : nullptr;
}

// In nmGrid the current cell counts only while it is really editing; in other modes having the
// focus is enough.
TSmartListCell* TSmartListItems::GetEditedCell() const {
    if (FView->GetNavigationMode() == nmGrid) {
        TSmartListCell* cell = GetSelectedCell();
        return cell != nullptr && cell->GetEditing() ? cell : nullptr;
    }
    const TSmartListItem* focused = GetFocused();
    return focused != nullptr ? focused->GetFocusedCell() : nullptr;
}

// The new row goes to the end and belongs to the list. Its bar is placed below the others only
// when AutoArrange is set; otherwise the caller has to position it.
TSmartListItem* TSmartListItems::Add() {
    FList.push_back(std::unique_ptr<TSmartListItem>(new TSmartListItem(this)));
    TSmartListItem* item = FList.back().get();
    FView->DoItemsListChanged();
    FView->Columns->DoListResized();
    return item;
}

// The host can veto the deletion through OnItemDelete. A row that is not in the list is ignored.
void TSmartListItems::Delete(TSmartListItem* item) {
    const int index = GetItemIndex(item);
    if (index < 0) {
        return;
    }
    if (FView->OnItemDelete) {
        bool allow = true;
        FView->OnItemDelete(this, item, allow);
        if (!allow) {
            return;
        }
    }
    // The handler may have changed the list.
    const int now = GetItemIndex(item);
    if (now < 0) {
        return;
    }
    const bool wasSelected = FSelected == item;
    if (wasSelected) {
        FSelected = nullptr;
    }
    // The row is taken out of the list before it is destroyed, so code that runs during its
    // destruction no longer finds it there.
    std::unique_ptr<TSmartListItem> doomed = std::move(FList[static_cast<size_t>(now)]);
    FList.erase(FList.begin() + now);
    doomed.reset();
    FView->DoItemsListChanged();
    FView->Columns->DoListResized();
    if (wasSelected) {
        // Raised last, when the row is gone and the layout is done, so the handler sees the list
        // in its final state.
        FView->RaiseSelectionChanged();
    }
}

// Moves the row one place towards the start unless the host refuses; the first row stays put.
// OnItemMove gets 1 for up and -1 for down.
void TSmartListItems::Up(TSmartListItem* item) {
    const int index = GetItemIndex(item);
    if (index < 1) {
        return;
    }
    if (FView->OnItemMove) {
        bool allow = true;
        FView->OnItemMove(this, item, 1, allow);
        if (!allow) {
            return;
        }
    }
    std::swap(FList[static_cast<size_t>(index)], FList[static_cast<size_t>(index - 1)]);
    // Without AutoArrange only the order in the list changes, and the bars stay where they are on
    // screen.
    if (FView->AutoArrange) {
        FView->ArrangeBars();
    }
}

void TSmartListItems::Down(TSmartListItem* item) {
    const int index = GetItemIndex(item);
    if (index < 0 || index >= GetCount() - 1) {
        return;
    }
    if (FView->OnItemMove) {
        bool allow = true;
        FView->OnItemMove(this, item, -1, allow);
        if (!allow) {
            return;
        }
    }
    std::swap(FList[static_cast<size_t>(index)], FList[static_cast<size_t>(index + 1)]);
    if (FView->AutoArrange) {
        FView->ArrangeBars();
    }
}

// Exchanges two rows in the list and on screen without asking OnItemMove and without a full
// layout, so it also works with AutoArrange off.
void TSmartListItems::Swap(TSmartListItem* a, TSmartListItem* b) {
    const int ia = GetItemIndex(a);
    const int ib = GetItemIndex(b);
    if (ia < 0 || ib < 0 || ia == ib) {
        return;
    }
    std::swap(FList[static_cast<size_t>(ia)], FList[static_cast<size_t>(ib)]);
    // The upper row now starts where the upper one did; the lower one
    // follows it.
    TSmartListItem* upper = ia < ib ? b : a;
    TSmartListItem* lower = ia < ib ? a : b;
    const int upperTop = std::min(a->GetTop(), b->GetTop());
    // Rows may differ in height. With a at 0 and 20 high, and b at 20 and 30 high, the bottom is
    // 50: b moves to 0 and a to 50 - 20 = 30, so they still fill 0 to 50.
    const int lowerBottom = std::max(a->GetTop() + a->GetHeight(), b->GetTop() + b->GetHeight());
    upper->SetTop(upperTop);
    lower->SetTop(lowerBottom - lower->GetHeight());
    FView->ShowRowIfInView(a);
    FView->ShowRowIfInView(b);
}

// Removes all rows without asking OnItemDelete. Whether a cell was selected is noted first, as the
// row that knows it is about to be destroyed.
void TSmartListItems::Clear() {
    const bool hadSelection = FSelected != nullptr && FSelected->SelectedCell != nullptr;
    FSelected = nullptr;
    FList.clear();
    FView->DoItemsListChanged();
    FView->Columns->DoListResized();
    if (hadSelection) {
        FView->RaiseSelectionChanged();
    }
}

// Drops the selection and ends its edit without raising OnSelectionChanged, which is left to the
// callers: Select, for one, clears and sets again and must report a single change.
void TSmartListItems::DoClearSelection() {
    if (FSelected == nullptr) {
        return;
    }
    TSmartListItem* row = FSelected;
    TSmartListCell* cell = row->SelectedCell;
    // Deselected first: a value refused at the end of the edit cannot keep
    // the cursor in a cell that is no longer current.
    row->SelectedCell = nullptr;
    FSelected = nullptr;
    if (cell != nullptr && cell->GetEditing()) {
        cell->EndEditing();
    }
    if (cell != nullptr) {
        row->Bar()->update();
    }
}

void TSmartListItems::ClearSelection() {
    if (FView->GetNavigationMode() != nmGrid) {
        return;
    }
    const bool had = GetSelectedCell() != nullptr;
    DoClearSelection();
    if (had) {
        FView->RaiseSelectionChanged();
    }
}

// Makes one cell current, in nmGrid only. Cells of disabled rows and of dtActions columns are
// refused, and cells that cannot be edited too unless readOnlyToo is set. A refused call leaves
// the old selection as it was.
void TSmartListItems::Select(TSmartListItem* item, int columnIndex, bool readOnlyToo) {
    if (FView->GetNavigationMode() != nmGrid || item == nullptr || !item->GetEnabled() ||
        columnIndex < 0 || columnIndex >= item->GetCellCount()) {
        return;
    }
    TSmartListCell* cell = item->GetCell(columnIndex);
    if (cell->Column()->GetDataType() == dtActions || (!readOnlyToo && !cell->GetEditable())) {
        return;
    }
    // Remembered before the selection is cleared, to tell at the end whether the current cell
    // really changed and which row has to be repainted.
    TSmartListCell* previous = GetSelectedCell();
    TSmartListItem* previousRow = FSelected;
    // The cell being edited, selected again, goes on editing what it shows.
    if (previous == cell && cell->GetEditing()) {
        return;
    }
    // A value refused at the end of the edit keeps the cursor in its cell.
    if (previous != nullptr && previous != cell && previous->GetEditing() &&
        !previous->EndEditing()) {
        return;
    }
    DoClearSelection();
    FSelected = item;
    item->SelectedCell = cell;
    // The selected row's bar shows wherever the row is, so that its cell
    // can edit (its editor is the bar's child) before it is scrolled to; the
    // row left hides when it is out of sight.
    FView->ShowRowIfInView(item);
    // Ending the edit may run host code that deletes the old row. GetItemIndex compares pointers
    // without following them, so it can be asked about a row that may be gone.
    if (previousRow != nullptr && previousRow != item && GetItemIndex(previousRow) >= 0)
        FView->ShowRowIfInView(previousRow);
    item->SetFocus();
    if (previousRow != nullptr && previousRow != item && GetItemIndex(previousRow) >= 0) {
        previousRow->Bar()->update();
    }
    item->Bar()->update();
    // Selecting the current cell again goes through the steps above but is not reported as a
    // change.
    if (previous != cell) {
        FView->RaiseSelectionChanged();
    }
}

void TSmartListItems::DoColumnAdded(int index) {
    for (auto& item : FList) {
        item->DoColumnAdded(index);
    }
}

void TSmartListItems::DoColumnDeleted(int index) {
    for (auto& item : FList) {
        item->DoColumnDeleted(index);
    }
}

void TSmartListItems::DoArrangementChanged() {
    for (auto& item : FList) {
        item->DoArrangementChanged();
    }
}

// Drops the selection if it is this cell. Unlike DoClearSelection it neither ends an edit nor
// touches the row's bar, and it raises the change itself.
void TSmartListItems::ForgetSelectedCell(TSmartListCell* cell) {
    if (FSelected != nullptr && FSelected->SelectedCell == cell) {
        FSelected->SelectedCell = nullptr;
        FSelected = nullptr;
        FView->RaiseSelectionChanged();
    }
}

// ---------------------------------------------------------------------------
// View

TSmartListView::TSmartListView(const TClock& clock, QWidget* parent)
    : QFrame(parent), FClock(clock), FCalendars(std::make_unique<TSmartListCalendars>()) {
    setObjectName(QStringLiteral("SmartListView"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // Both lists must exist before SetupHeader and ArrangeBoards run further down, since those
    // read the columns and the content.
    Items = std::make_unique<TSmartListItems>(this);
    Columns = std::make_unique<TSmartListColumns>(this);
    FBoard = new QScrollArea(this);
    FBoard->setObjectName(QStringLiteral("BarBoard"));
    FBoard->setFrameShape(QFrame::NoFrame);
    FBoard->setFocusPolicy(Qt::NoFocus);
    // The content is sized by ArrangeBars and DoArrangementChanged, so the scroll area must not
    // stretch it to the viewport.
    FBoard->setWidgetResizable(false);
    FBoard->setBackgroundRole(QPalette::Base);
    FContent = new QWidget;
    FContent->setObjectName(QStringLiteral("BarBoardContent"));
    FContent->setBackgroundRole(QPalette::Base);
    FContent->setAutoFillBackground(true);
    FBoard->setWidget(FContent);
    // Wheel and resize events of the scroll area go to its viewport, not to this widget;
    // eventFilter picks them up there.
    FBoard->viewport()->installEventFilter(this);
    // Horizontal scrolling only has to shift the header. Vertical scrolling decides anew which
    // bars are shown.
    QObject::connect(FBoard->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                     [this](int value) { DoScrolled(value, 0); });
    QObject::connect(FBoard->verticalScrollBar(), &QScrollBar::valueChanged, this,
                     [this](int) { Guarded([this] { ShowRowsInView(); }); });
    Columns->SetupHeader();
    // The signal reports focus changes of the whole application, so both ends are tested. The edit
    // ends only when the focus goes from the list to another widget of the same window; losing it
    // to another window, or to nothing, leaves the edit open.
    FFocusConnection = QObject::connect(qApp, &QApplication::focusChanged, this,
                                        [this](QWidget* old, QWidget* now) {
                                            if (IsInside(old, this) && now != nullptr &&
                                                !IsInside(now, this) && now->window() == window()) {
                                                Guarded([this] { DoExit(); });
                                            }
                                            // The selected cell's look follows the focus.
                                            if (IsInside(old, this) != IsInside(now, this))
                                                InvalidateAll(FContent);
                                        });
    ArrangeBoards();
}

TSmartListView::~TSmartListView() {
    // Set first, so that no OnSelectionChanged handler is called with a view that is being taken
    // apart.
    FDestroying = true;
    QObject::disconnect(FFocusConnection);
    // Rows go before columns, because their cells refer to the columns. Both go before the base
    // class deletes the child widgets.
    Items.reset();
    Columns.reset();
}

void TSmartListView::SetNavigationMode(TNavigationMode mode) {
    if (mode == FNavigationMode) {
        return;
    }
    // Cleared while the old mode still applies, so an open edit ends with the controls it was
    // started in. No selection change is raised here.
    Items->DoClearSelection();
    FNavigationMode = mode;
    for (int i = 0; i < Items->GetCount(); ++i) {
        TSmartListBar* bar = Items->GetItems(i)->Bar();
        for (int c = 0; c < bar->GetCellCount(); ++c) {
            // The controls in the cells depend on the mode, so they are all rebuilt, and the row's
            // height is worked out afterwards from the new ones.
            bar->GetCell(c)->RecreateControl();
        }
        bar->CalculateHeight();
    }
    if (AutoArrange) {
        ArrangeBars();
    } else {
        // Even when the bars stay in place, the mode decides whether rows out of sight are hidden;
        // ArrangeBars does this step itself.
        ShowRowsInView();
    }
}

void TSmartListView::SetShowColumnHeaders(bool show) {
    if (show == FShowColumnHeaders) {
        return;
    }
    // Must be set before SetupHeader, which reads it to decide whether to build a header.
    // ArrangeBoards then gives the header's strip to the rows or takes it back.
    FShowColumnHeaders = show;
    Columns->SetupHeader();
    if (AutoArrange) {
        ArrangeBars();
    }
    ArrangeBoards();
}

// Stops painting of the rows and the header until EndUpdate. The calls are not counted: the first
// EndUpdate turns painting on again, however many BeginUpdate calls came before.
void TSmartListView::BeginUpdate() {
    FBoard->setUpdatesEnabled(false);
    if (Columns->Header() != nullptr) {
        Columns->Header()->setUpdatesEnabled(false);
    }
    FUpdating = true;
}

void TSmartListView::EndUpdate() {
    FBoard->setUpdatesEnabled(true);
    if (Columns->Header() != nullptr) {
        Columns->Header()->setUpdatesEnabled(true);
    }
    FUpdating = false;
    InvalidateAll(this);
    DoScrolled(0, 0);
}

void TSmartListView::Arrange() {
    InvalidateAll(this);
    ArrangeBoards();
    ArrangeBars();
}

// Stacks the bars in list order without gaps, each as wide as all columns together. Heights of 20,
// 20 and 30 give tops 0, 20 and 40 and a content height of 70.
void TSmartListView::ArrangeBars() {
    int top = 0;
    const int width = Columns->GetTotalWidth();
    for (int i = 0; i < Items->GetCount(); ++i) {
        TSmartListBar* bar = Items->GetItems(i)->Bar();
        // Bars already in place are left alone, which saves a layout of their cells.
        if (bar->x() != 0 || bar->y() != top || bar->width() != width) {
            bar->setGeometry(0, top, width, bar->height());
        }
        top += bar->height();
    }
    FContent->resize(width, top);
    DoScrolled(0, 0);
    // Needed after moving the bars, since a row may have come into view or left it.
    ShowRowsInView();
}

void TSmartListView::ShowRowsInView() {
    for (int i = 0; i < Items->GetCount(); ++i) {
        ShowRowIfInView(Items->GetItems(i));
    }
}

// In nmGrid only the selected row and rows that overlap the viewport are shown; in other modes all
// are. At scroll 100 a bar from 80 to 100 is hidden, as it merely touches the edge, while one from
// 90 to 110 is shown.
void TSmartListView::ShowRowIfInView(const TSmartListItem* item) {
    TSmartListBar* bar = item->Bar();
    const int first = VerticalScroll();
    const bool shown =
        FNavigationMode != nmGrid || item == Items->GetSelected() ||
        (bar->y() < first + FBoard->viewport()->height() && bar->y() + bar->height() > first);
    // isHidden tells the bar's own state even while the whole view is not visible, where isVisible
    // would be false for each bar.
    if (bar->isHidden() == shown)
        bar->setVisible(shown);
}

// Divides the frame's contents between header and rows. Without a header its height is 0 and the
// rows get everything; a view lower than the header gives them 0 rather than a negative height.
void TSmartListView::ArrangeBoards() {
    const QRect area = contentsRect();
    const int header = Columns->GetHeaderHeight();
    FBoard->setGeometry(area.left(), area.top() + header, area.width(),
                        std::max(0, area.height() - header));
    Columns->DoListResized();
}

// Takes the first row's height for all: a viewport of 250 with rows of 20 gives 12. Gives -1 when
// there is nothing to measure, and 0 when not even one row fits.
int TSmartListView::GetItemsPerPage() const {
    if (Items->GetCount() == 0) {
        return -1;
    }
    const int height = Items->GetItems(0)->GetHeight();
    if (height <= 0) {
        return -1;
    }
    return FBoard->viewport()->height() / height;
}

bool TSmartListView::GetEditing() const {
    if (FNavigationMode == nmGrid) {
        const TSmartListCell* cell = Items->GetSelectedCell();
        return cell != nullptr && cell->GetEditing();
    }
    const TSmartListItem* focused = Items->GetFocused();
    return focused != nullptr && focused->GetFocusedCell() != nullptr;
}

// Searches the rest of the same row and gives null at its end. It changes no selection, so callers
// also use it just to ask whether there is such a cell.
TSmartListCell* TSmartListView::FindNextEditableRightwards(TSmartListCell* cell) const {
    TSmartListItem* row = cell->GetItem();
    for (int i = cell->GetIndex() + 1; i < row->GetCellCount(); ++i) {
        TSmartListCell* next = row->GetCell(i);
        if (next->Column()->GetDataType() != dtActions && next->GetEditable()) {
            return next;
        }
    }
    return nullptr;
}

TSmartListCell* TSmartListView::FindNextEditableLeftwards(TSmartListCell* cell) const {
    TSmartListItem* row = cell->GetItem();
    for (int i = cell->GetIndex() - 1; i >= 0; --i) {
        TSmartListCell* next = row->GetCell(i);
        if (next->Column()->GetDataType() != dtActions && next->GetEditable()) {
            return next;
        }
    }
    return nullptr;
}

// Keeps to the column and skips rows whose cell cannot be edited. There is no test for dtActions
// here, as the column does not change and Select refuses cells of such columns.
TSmartListCell* TSmartListView::FindNextEditableUpwards(TSmartListCell* cell) const {
    const int column = cell->GetIndex();
    for (int i = cell->GetItem()->GetIndex() - 1; i >= 0; --i) {
        TSmartListCell* next = Items->GetItems(i)->GetCell(column);
        if (next->GetEditable()) {
            return next;
        }
    }
    return nullptr;
}

TSmartListCell* TSmartListView::FindNextEditableDownwards(TSmartListCell* cell) const {
    const int column = cell->GetIndex();
    for (int i = cell->GetItem()->GetIndex() + 1; i < Items->GetCount(); ++i) {
        TSmartListCell* next = Items->GetItems(i)->GetCell(column);
        if (next->GetEditable()) {
            return next;
        }
    }
    return nullptr;
}

// In nmGrid a selection is kept if there is one, otherwise the first cell is tried. The focus then
// goes to the view itself, as its key handling moves the current cell.
void TSmartListView::SetFocus() {
    if (FNavigationMode == nmGrid) {
        if (Items->GetSelectedCell() == nullptr && Items->GetCount() > 0 &&
            Columns->GetCount() > 0) {
            Items->Select(Items->GetItems(0), 0);
        }
        setFocus(Qt::OtherFocusReason);
        return;
    }
    for (int i = 0; i < Items->GetCount(); ++i) {
        TSmartListItem* item = Items->GetItems(i);
        if (item->GetEnabled()) {
            item->SetFocus();
            return;
        }
    }
    setFocus(Qt::OtherFocusReason);
}

// Asks the window for its focus widget, not the application. The window remembers it while
// inactive, so the selected cell keeps its look when the user switches to another window.
bool TSmartListView::HoldsFocus() const {
    const QWidget* focused = window() != nullptr ? window()->focusWidget() : nullptr;
    return IsInside(focused, this);
}

QColor TSmartListView::SelectedCellFill(const QColor& focused) const {
    if (HoldsFocus())
        return focused;
    // A fifth of the colour over the cells' ground.
    const QColor ground = palette().color(QPalette::Active, QPalette::Base);
    // One part focus colour to four parts ground: a channel of 0 over a ground of 255 gives 1020 /
    // 5 = 204.
    return QColor((focused.red() + 4 * ground.red()) / 5,
                  (focused.green() + 4 * ground.green()) / 5,
                  (focused.blue() + 4 * ground.blue()) / 5);
}

QColor TSmartListView::SelectedCellText(const QColor& focused, const QColor& plain) const {
    // On the pale fill used without the focus, the ordinary text colour is the readable one.
    return HoldsFocus() ? focused : plain;
}

// Goes down the whole tree of child widgets. children() also holds objects that are not widgets,
// such as layouts, hence the cast.
void TSmartListView::InvalidateAll(QWidget* control) {
    control->update();
    for (QObject* child : control->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            InvalidateAll(widget);
        }
    }
}

int TSmartListView::HorizontalScroll() const {
    return FBoard->horizontalScrollBar()->value();
}

int TSmartListView::VerticalScroll() const {
    return FBoard->verticalScrollBar()->value();
}

void TSmartListView::SetHorizontalScroll(int value) {
    FBoard->horizontalScrollBar()->setValue(value);
}

void TSmartListView::SetVerticalScroll(int value) {
    // The range follows the content's new size only once the scroll area
    // has processed the resize; bring it up to date first.
    QScrollBar* bar = FBoard->verticalScrollBar();
    // A content of 1000 in a viewport of 300 needs a range up to 700. With a stale, smaller
    // maximum, setValue would stop short and the row wanted would stay out of sight.
    const int needed = FContent->height() - FBoard->viewport()->height();
    if (bar->maximum() < needed) {
        bar->setRange(0, needed);
    }
    bar->setValue(value);
}

// Measured once with an unshown line edit and then kept; a negative value means not measured yet.
// OnFontChange resets it. The probe has no parent, so it must be given the view's font.
int TSmartListView::EditorHeight() const {
    if (FEditorHeight < 0) {
        QLineEdit probe;
        probe.setFont(font());
        FEditorHeight = probe.sizeHint().height();
    }
    return FEditorHeight;
}

int TSmartListView::TextHeight() const {
    if (FTextHeight < 0) {
        FTextHeight = QFontMetrics(font()).boundingRect(QStringLiteral("XYZ")).height();
    }
    return FTextHeight;
}

int TSmartListView::ButtonSize() const {
    return SmartListButtonSize();
}

void TSmartListView::DoItemsListChanged() {
    if (AutoArrange) {
        ArrangeBars();
    }
}

void TSmartListView::DoColumnAdded(int index) {
    Items->DoColumnAdded(index);
}

void TSmartListView::DoColumnDeleted(int index) {
    Items->DoColumnDeleted(index);
}

// Adjusts the width only; the content's height is set by ArrangeBars from the rows.
void TSmartListView::DoArrangementChanged() {
    const int width = Columns->GetTotalWidth();
    if (FContent->width() != width) {
        FContent->resize(width, FContent->height());
    }
}

// A horizontal value of 0 means to take the scroll bar's present position, so DoScrolled(0, 0)
// brings the header back in line after a layout. A real scroll to 0 comes out the same, as the bar
// then stands at 0.
void TSmartListView::DoScrolled(int horizontal, int /*vertical*/) {
    Columns->DoScrolled(horizontal != 0 ? horizontal : HorizontalScroll());
}

void TSmartListView::RaiseSelectionChanged() {
    if (!FDestroying && OnSelectionChanged) {
        OnSelectionChanged(this);
    }
}

// A null cell is the normal answer of a search that found nothing, so the key handlers pass
// results straight in and the selection stays put.
void TSmartListView::SelectAndScroll(TSmartListCell* cell, bool scroll) {
    if (cell == nullptr) {
        return;
    }
    cell->Select();
    if (scroll) {
        cell->ScrollIntoView();
    }
}

// Carries out the moving and editing keys for the current cell. True means that the key belongs to
// the grid, even when there was nowhere to go; false means another key or no current cell.
bool TSmartListView::HandleGridKey(int key, Qt::KeyboardModifiers modifiers) {
    TSmartListCell* cell = Items->GetSelectedCell();
    if (cell == nullptr) {
        return false;
    }
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    TSmartListItem* row = cell->GetItem();
    auto firstOf = [this](TSmartListItem* item) -> TSmartListCell* {
        if (item->GetCellCount() == 0) {
            return nullptr;
        }
        TSmartListCell* first = item->GetCell(0);
        return first->GetCanSelect() ? first : FindNextEditableRightwards(first);
    };
    auto lastOf = [this](TSmartListItem* item) -> TSmartListCell* {
        if (item->GetCellCount() == 0) {
            return nullptr;
        }
        TSmartListCell* last = item->GetCell(item->GetCellCount() - 1);
        return last->GetCanSelect() ? last : FindNextEditableLeftwards(last);
    };
    // Stays in the same column when that cell can be selected; otherwise takes the nearest
    // editable cell to the left, then to the right.
    auto pageTo = [this, cell](int target) {
        TSmartListItem* item = Items->GetItems(target);
        TSmartListCell* same = item->GetCell(cell->GetIndex());
        TSmartListCell* found = same;
        if (!same->GetCanSelect()) {
            found = FindNextEditableLeftwards(same);
            if (found == nullptr) {
                found = FindNextEditableRightwards(same);
            }
        }
        SelectAndScroll(found);
    };
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            cell->StartEditing();
            return true;
        case Qt::Key_F2:
            // F2 edits the text as it stands, the cursor after it, as in a
            // spreadsheet; the other ways in select it to be typed over.
            cell->StartEditing();
            if (auto* edit = qobject_cast<QLineEdit*>(cell->Editor()); edit && cell->GetEditing())
                edit->end(false);
            return true;
        case Qt::Key_Right:
            SelectAndScroll(FindNextEditableRightwards(cell));
            return true;
        case Qt::Key_Left:
            SelectAndScroll(FindNextEditableLeftwards(cell));
            return true;
        case Qt::Key_Down:
            SelectAndScroll(FindNextEditableDownwards(cell));
            return true;
        case Qt::Key_Up:
            SelectAndScroll(FindNextEditableUpwards(cell));
            return true;
        case Qt::Key_Home:
            if (ctrl) {
                SelectAndScroll(firstOf(Items->GetItems(0)));
            } else if (FindNextEditableLeftwards(cell) != nullptr) {
                SelectAndScroll(firstOf(row));
            }
            return true;
        case Qt::Key_End:
            if (ctrl) {
                SelectAndScroll(lastOf(Items->GetItems(Items->GetCount() - 1)));
            } else if (FindNextEditableRightwards(cell) != nullptr) {
                SelectAndScroll(lastOf(row));
            }
            return true;
        case Qt::Key_PageDown: {
            const int index = row->GetIndex();
            const int last = Items->GetCount() - 1;
            const int perPage = GetItemsPerPage();
            if (index < last && perPage >= 0) {
                // From row 5 with 10 to a page and 12 rows, min(15, 11) goes to row 11, the last.
                // A page size of -1, meaning rows without a height, was ruled out above.
                pageTo(ctrl ? last : std::min(index + perPage, last));
            }
            return true;
        }
        case Qt::Key_PageUp: {
            const int index = row->GetIndex();
            const int perPage = GetItemsPerPage();
            if (index > 0 && perPage >= 0) {
                // From row 5 with 10 to a page, max(-5, 0) goes to row 0.
                pageTo(ctrl ? 0 : std::max(index - perPage, 0));
            }
            return true;
        }
        case Qt::Key_Tab:
            if (ctrl) {
                // Ctrl+Tab is for the host alone. It counts as handled even without a handler, so
                // it never moves between cells.
                if (OnCtrlTab) {
                    OnCtrlTab(this);
                }
                return true;
            }
            if (modifiers.testFlag(Qt::ShiftModifier)) {
                return HandleGridKey(Qt::Key_Backtab, modifiers);
            }
            // Tab tries in turn the next editable cell in the row, the host through OnRowTabOut,
            // the first cell of the next row and, on the last row, OnTabOut. A host that returns
            // true from OnRowTabOut has dealt with the key.
            if (TSmartListCell* next = FindNextEditableRightwards(cell)) {
                SelectAndScroll(next);
            } else if (OnRowTabOut && OnRowTabOut(this, row)) {
                // The host took the focus out of the grid.
            } else {
                const int index = row->GetIndex();
                if (index < Items->GetCount() - 1) {
                    SelectAndScroll(firstOf(Items->GetItems(index + 1)));
                } else if (OnTabOut) {
                    OnTabOut(this);
                }
            }
            return true;
        case Qt::Key_Backtab:
            // Back cell by cell as Tab goes forward: the previous editable
            // cell, the previous row's last one, then out of the grid.
            if (TSmartListCell* previous = FindNextEditableLeftwards(cell)) {
                SelectAndScroll(previous);
            } else if (const int index = row->GetIndex(); index > 0) {
                SelectAndScroll(lastOf(Items->GetItems(index - 1)));
            } else if (OnBackTabOut) {
                OnBackTabOut(this);
            } else {
                FocusBeforeGrid();
            }
            return true;
        default:
            return false;
    }
}

// Gives the focus to the control before the grid when the host has no OnBackTabOut. If the walk
// comes round to the grid without finding one, the focus stays here.
void TSmartListView::FocusBeforeGrid() {
    // The grid's own cell editors stand in the focus chain too: the control
    // before the grid is the first one back that lies outside it.
    for (QWidget* widget = previousInFocusChain(); widget != nullptr && widget != this;
         widget = widget->previousInFocusChain()) {
        if (isAncestorOf(widget) || !widget->isVisible() || !widget->isEnabled() ||
            (widget->focusPolicy() & Qt::TabFocus) == 0 || widget->focusProxy() != nullptr)
            continue;
        // The reason tells the control that it was reached backwards by keyboard, so a line edit,
        // for example, selects its text.
        widget->setFocus(Qt::BacktabFocusReason);
        return;
    }
}

bool TSmartListView::event(QEvent* event) {
    // In nmGrid Tab moves between cells instead of to the next control.
    if (FNavigationMode == nmGrid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QFrame::event(event);
}

void TSmartListView::keyPressEvent(QKeyEvent* event) {
    if (FNavigationMode != nmGrid) {
        QFrame::keyPressEvent(event);
        return;
    }
    Guarded([&] { GridKeyPress(event); });
    // The grid keeps Enter, Esc, Tab and the moving keys from the window.
    event->accept();
}

void TSmartListView::GridKeyPress(QKeyEvent* event) {
    const int key = event->key();
    // Runs before the typing check, and the current cell is read after it, because the key may
    // have moved the selection or started an edit. Its result is not needed.
    HandleGridKey(key, event->modifiers());
    // Typing on a selected cell starts editing; one typed character (not a
    // blank) replaces the cell's text.
    TSmartListCell* cell = Items->GetSelectedCell();
    const QString text = event->text();
    const bool control = key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter ||
                         key == Qt::Key_Escape || key == Qt::Key_Backtab;
    if (cell != nullptr && !cell->GetEditing() && !control && !text.isEmpty() &&
        text.at(0).isPrint() && !event->modifiers().testFlag(Qt::ControlModifier)) {
        if (!cell->HasEditor()) {
            // A read-only cell (made current by a click) takes no typing;
            // the user is told instead of the text landing elsewhere.
            if (OnReadOnlyTyped) {
                OnReadOnlyTyped(cell);
            } else {
                QApplication::beep();
            }
            return;
        }
        cell->StartEditing();
        auto* editor = dynamic_cast<QLineEdit*>(cell->Editor());
        // Typing 7 opens the editor and replaces the text with 7. A blank also opens it, but trims
        // to nothing, so the cell's text stays. Editors that are not line edits are just opened.
        if (cell->GetEditing() && editor != nullptr && text.trimmed().size() == 1) {
            editor->setText(text);
            // Puts the cursor after the character, so that the next one typed follows it.
            editor->setCursorPosition(static_cast<int>(text.size()));
        }
    }
}

void TSmartListView::wheelEvent(QWheelEvent* event) {
    if (FNavigationMode == nmGrid) {
        Guarded([&] { DoMouseWheel(event->angleDelta().y(), event->timestamp()); });
        event->accept();
        return;
    }
    QFrame::wheelEvent(event);
}

// Turns the wheel into moves of the current cell, a negative delta meaning down. Without a current
// cell nothing happens.
void TSmartListView::DoMouseWheel(int delta, uint64_t stamp) {
    if (FNavigationMode != nmGrid || delta == 0) {
        return;
    }
    TSmartListCell* cell = Items->GetSelectedCell();
    if (cell == nullptr) {
        return;
    }
    // A stamp before the last comes from a clock that started over (the
    // window system's 32-bit milliseconds wrap): it is no pause.
    if (stamp != 0 && FLastWheelStamp != 0 && stamp >= FLastWheelStamp &&
        stamp - FLastWheelStamp < kWheelStepMs) {
        return;
    }
    SelectAndScroll(delta < 0 ? FindNextEditableDownwards(cell) : FindNextEditableUpwards(cell));
    // Kept only for steps that got this far. With events at 1000, 1020 and 1060, the first moves,
    // the second is dropped, and the third moves because it is 60 after the first.
    FLastWheelStamp = stamp;
}

bool TSmartListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FBoard->viewport()) {
        if (event->type() == QEvent::Wheel && FNavigationMode == nmGrid) {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            Guarded([&] { DoMouseWheel(wheel->angleDelta().y(), wheel->timestamp()); });
            // Swallowed in nmGrid, or the scroll area would scroll as well as the selection
            // moving.
            return true;
        }
        // A new viewport size can bring rows into view or push them out, and can shift the
        // horizontal position. The event is still passed on.
        if (event->type() == QEvent::Resize) {
            DoScrolled(0, 0);
            ShowRowsInView();
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TSmartListView::focusInEvent(QFocusEvent* /*event*/) {
    RepaintForFocus();
}

void TSmartListView::focusOutEvent(QFocusEvent* /*event*/) {
    RepaintForFocus();
}

// Repaints just what depends on the focus: the ring between the outer edge and the contents, where
// the frame is, and the selected row. Items is null once the destructor has reset it.
void TSmartListView::RepaintForFocus() {
    update(QRegion(rect()) - QRegion(contentsRect()));
    if (const TSmartListItem* selected = Items != nullptr ? Items->GetSelected() : nullptr)
        selected->Bar()->update();
}

void TSmartListView::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    ArrangeBoards();
}

void TSmartListView::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        OnFontChange();
    } else if (event->type() == QEvent::ParentChange) {
        ArrangeBoards();
    }
}

// Drops the measured heights before the rows are told, so that rows asking for EditorHeight or
// TextHeight get those of the new font. The bars are stacked again afterwards, since their heights
// may have changed.
void TSmartListView::OnFontChange() {
    FEditorHeight = -1;
    FTextHeight = -1;
    if (Items == nullptr) {
        return;
    }
    for (int i = 0; i < Items->GetCount(); ++i) {
        Items->GetItems(i)->DoFontChanged();
    }
    if (AutoArrange) {
        ArrangeBars();
    }
}

// Tells whether a save may go ahead: true when no cell is being edited in nmGrid or the edit
// ended, false when the cell refused its value.
bool TSmartListView::EndEditingForSave() {
    if (FNavigationMode != nmGrid) {
        return true;
    }
    TSmartListCell* cell = Items->GetSelectedCell();
    if (cell == nullptr || !cell->GetEditing()) {
        return true;
    }
    // After a refusal that was just shown, the answer is no at once, without a second attempt to
    // end the edit.
    if (cell->RefusalJustShown()) {
        return false;
    }
    return cell->EndEditing();
}

// Runs when the focus has already gone to another control of the window, so the result of
// EndEditing is not used: there is no move left to hold back.
void TSmartListView::DoExit() {
    if (FNavigationMode != nmGrid) {
        return;
    }
    TSmartListCell* cell = Items->GetSelectedCell();
    if (cell != nullptr && cell->GetEditing()) {
        cell->EndEditing(false);
    }
}
