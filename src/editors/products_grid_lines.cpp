// The item grid's lines: adding, picking, deleting, moving and sorting
// them, the buttons that open the discount, remarks and funds windows, what
// the editor tells the grid, and leaving the grid.

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <utility>
#include <vector>

#include "database/run_database.h"
#include "editors/discount_wnd.h"
#include "editors/invoice_remarks_wnd.h"
#include "editors/products_grid_cells.h"
#include "editors/products_grid_editing.h"
#include "editors/products_grid_frame.h"
#include "editors/rr_dialogs.h"
#include "framework/core/wait_cursor.h"
#include "framework/objects/object_factory.h"
#include "lists/pick/products_pick_wnd.h"
#include "lists/select_result_frame.h"
#include "model/correction_invoice.h"
#include "model/derived_amounts.h"
#include "model/item_line.h"
#include "model/margin_invoice.h"
#include "model/number_fields.h"
#include "model/receipt.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"
#include "platform/translation/lookup.h"
#include "shell/info/hints.h"
#include "shell/services/sale_documents.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/focus_chain.h"
#include "shell/toolkit/guarded.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/interface_locale.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/services_window.h"
#include "shell/toolkit/window_registry.h"

namespace {

using namespace products_grid;

// Finds the quantity through three unrelated record classes, since the item kinds share no
// accessor for it. An object of another kind, or null, gives nullptr, which IsBlankItem takes as
// "not blank", so such a row is never dropped as an empty one.
TProductQuantity* QuantityOf(TBasicDataObject* object) {
    if (auto* line = dynamic_cast<TRegInvoiceRecordBase*>(object))
        return line->GetQuantity();
    if (auto* line = dynamic_cast<TGrossPricedRecord*>(object))
        return line->GetQuantity();
    if (auto* state = dynamic_cast<TCrtSubrecord*>(object))
        return state->GetQuantity();
    return nullptr;
}

// Text made of spaces alone counts as blank, so a name in which only the space bar was pressed
// does not keep a line alive.
bool Blank(const std::u16string& text) {
    return QString::fromStdU16String(text).trimmed().isEmpty();
}

}  // namespace

// --- Adding ---

bool TProductsGridFrame::AcceptNewItem(TBasicDataObject*) {
    return true;
}

// Makes an item of the type the list holds and throws instead of returning null, so callers use
// the result unchecked. The item is not in the list yet: the caller owns it, either to hand over
// through Objects->AddItem or to use as a scratch copy, as SwapItems and the sort do.
std::unique_ptr<TBasicDataObject> TProductsGridFrame::NewItem() const {
    if (Objects == nullptr)
        throw std::logic_error("The item grid has no list.");
    std::unique_ptr<TBasicDataObject> item = CreateDataObject(Objects->TypeId, false);
    if (!item)
        throw std::logic_error("No item of type " + std::to_string(Objects->TypeId) +
                               " can be made.");
    return item;
}

// Picks the initialiser by the item's class. A null product means an empty line, as in ItemAdded;
// a picked product comes from AddPickedProducts. An item of none of the four classes is left as it
// is.
void TProductsGridFrame::InitItem(TBasicDataObject& item, const TProduct* product) {
    const TMySettings& settings = FSettings;
    if (auto* line = dynamic_cast<TRegInvoiceRecordBase*>(&item)) {
        // An invoice line is initialised from its document, which is passed by reference, so a
        // missing document has to stop here. The receipt and margin branches do without one.
        if (FDocument == nullptr)
            throw std::logic_error("The item grid has no document.");
        InitInvoiceRecord(settings, *line, product, *FDocument);
    } else if (auto* receipt = dynamic_cast<TReceiptRecord*>(&item)) {
        InitReceiptRecord(settings, *receipt, product);
    } else if (auto* margin = dynamic_cast<TMarginInvoiceRecord*>(&item)) {
        InitMarginInvoiceRecord(settings, *margin, product);
    } else if (auto* correction = dynamic_cast<TCrtInvoiceRecord*>(&item)) {
        // The cast gives null when the document is not a correction invoice, and that null is
        // passed on.
        InitCrtInvoiceRecord(settings, *correction, product, dynamic_cast<TCrtInvoice*>(FDocument));
    }
}

// The item is initialised and its rows filled before the base class handles the addition, so the
// base works with a finished item.
void TProductsGridFrame::DoObjectAdded(TBasicDataObject* object) {
    ItemAdded(object);
    TObjectsFrame::DoObjectAdded(object);
}

// Gives an item added without a product its starting values, then refills its rows. The summary
// comes after the block, once Updating is released and the values are in place.
void TProductsGridFrame::ItemAdded(TBasicDataObject* item) {
    if (item == nullptr)
        return;
    {
        TFlagHold busy(Updating);
        InitItem(*item, nullptr);
        // Only the new item's rows changed.
        const int first = RowOfItem(item);
        // The rows of one item stand together, so the walk stops at the first row of another. A
        // correction item whose first row is 4 has rows 4 and 5 filled and the walk ends at 6. An
        // item without a row gives first = -1, and the loop never starts.
        for (int i = std::max(0, first); first >= 0 && i < List->Items->GetCount(); ++i) {
            TSmartListItem* row = List->Items->GetItems(i);
            if (ItemOfRow(row) != item)
                break;
            FillRow(row);
        }
    }
    UpdateSummary();
}

void TProductsGridFrame::BAddEmptyClick() {
    Guarded([this] {
        TWaitCursor wait;
        AddNew();
        UpdateControls();
    });
}

// Does the work of BAddEmptyClick without Guarded, so an exception reaches the caller, such as
// EndSave.
void TProductsGridFrame::AppendItem() {
    TWaitCursor wait;
    AddNew();
    UpdateControls();
}

// --- Picking ---

bool TProductsGridFrame::IsUntouched() const {
    const int rows = List->Items->GetCount();
    // One untouched item takes two rows in a correction, before and after, and one row in the
    // other modes. Any other row count means there is more, or less, than a lone placeholder.
    if (rows != (FMode == gmCorrection ? 2 : 1))
        return false;
    return IsBlankItem(static_cast<TBasicDataObject*>(List->Items->GetItems(0)->Data));
}

// Tells whether a line still holds nothing but its starting values: blank texts, zero prices and a
// quantity of exactly 1. A quantity changed to 2 is enough to make the line count as used, even
// with no name.
bool TProductsGridFrame::IsBlankItem(TBasicDataObject* object) const {
    TProduct* product = ProductOf(object);
    TProductQuantity* quantity = QuantityOf(object);
    if (product == nullptr || quantity == nullptr || quantity->Quantity.GetValue() != 1.0)
        return false;
    switch (FMode) {
        case gmVat:
            // A column index below zero means that the grid does not show the column. Its price is
            // then left out of the test, because a value the user cannot see must not keep the
            // line.
            return Blank(product->Name.GetValue()) && Blank(product->StatSymbol.GetValue()) &&
                   (ColNetPrice < 0 || product->NetPrice.GetValue() == 0) &&
                   (ColGrossPrice < 0 || product->GrossPrice.GetValue() == 0);
        case gmReceipt:
            return Blank(product->Name.GetValue()) && product->GrossPrice.GetValue() == 0;
        case gmMargin:
            return Blank(product->Name.GetValue()) && Blank(product->StatSymbol.GetValue()) &&
                   product->GrossPrice.GetValue() == 0;
        case gmCorrection: {
            auto* state = dynamic_cast<TCrtSubrecord*>(object);
            TCrtInvoiceRecord* item = state != nullptr ? state->GetRecord() : nullptr;
            TCrtSubrecord* after = item != nullptr ? item->GetAfter() : nullptr;
            // Only the "before" state can answer for a correction item, and it answers for both
            // states. Asked about the "after" row, the method returns false even when the whole
            // item is empty, which suits IsUntouched, as that passes row 0.
            if (item == nullptr || state != item->GetBefore() || after == nullptr ||
                after->GetProduct() == nullptr || after->GetQuantity() == nullptr)
                return false;
            const TProduct& later = *after->GetProduct();
            return Blank(item->Name.GetValue()) && product->NetPrice.GetValue() == 0 &&
                   (ColNetValue < 0 || state->NetAmount.GetValue() == 0) &&
                   (ColTaxValue < 0 || state->TaxAmount.GetValue() == 0) &&
                   (ColGrossValue < 0 || state->GrossAmount.GetValue() == 0) &&
                   (ColNetPrice < 0 || later.NetPrice.GetValue() == 0) &&
                   (ColGrossPrice < 0 || later.GrossPrice.GetValue() == 0) &&
                   after->GetQuantity()->Quantity.GetValue() == 1.0;
        }
    }
    return false;
}

void TProductsGridFrame::ReadOnlyTyped(TSmartListCell* cell) {
    if (cell == nullptr)
        return;
    // Said beside the cell, without a box that the next typed keys could
    // answer; the cell stays as it was.
    QApplication::beep();
    // The tip hangs under the cell: on the bar that holds its editor if there is one, else on the
    // row's own bar. With neither, it falls back to the top left corner of the grid.
    const QWidget* bar = cell->Editor() != nullptr ? cell->Editor()->parentWidget() : nullptr;
    TSmartListItem* row = cell->GetItem();
    if (bar == nullptr && row != nullptr)
        bar = row->Bar();
    const QPoint at = bar != nullptr ? bar->mapToGlobal(QPoint(cell->Left, bar->height()))
                                     : List->mapToGlobal(QPoint(0, 0));
    QToolTip::showText(at, Text("ReadOnlyCell"), List);
}

// Removes the lone blank line so that a picked product takes its place instead of standing below
// it. In a correction, deleting row 0 takes the second row along through DeleteRow.
void TProductsGridFrame::DropPlaceholder() {
    if (IsUntouched())
        List->Items->Delete(List->Items->GetItems(0));
}

// Returns true once the window is accepted, even if nothing was selected, and false when it is
// cancelled or cannot be offered. The ids are collected from the frame before any line is added.
bool TProductsGridFrame::PickFromDictionary() {
    if (Objects == nullptr || FDocument == nullptr)
        return false;
    auto* window = GetWindowAs<TProductsPickWnd>("TProductsPickWnd", ServicesOfWindow(*this));
    if (window == nullptr)
        throw std::logic_error("The product pick window is of another class.");
    // The kind has to be set before RunQuery, so that the query runs with the current document's
    // kind and not with one left from an earlier use of the window.
    window->DocumentKind = FDocument->GetKind();
    window->RunQuery();
    window->ShowQueryResult();
    TSelectResultFrame* frame = window->SelectResultFrame;
    if (frame != nullptr)
        frame->SetMultiSelect(true);
    if (ExecOver(*window, FindParentForm()) != QDialog::Accepted || frame == nullptr) {
        UpdateSummary();
        return false;
    }
    std::vector<uint32_t> ids;
    for (int n = 0; n < frame->GetSelCount(); ++n)
        ids.push_back(frame->GetSelectedId(n));
    AddPickedProducts(ids);
    return true;
}

// Adds one line for each id, in the order given. If one product fails, the lines added before it
// stay, the summary is brought up to date for them and the exception goes on to the caller.
void TProductsGridFrame::AddPickedProducts(const std::vector<uint32_t>& ids) {
    if (Objects == nullptr || ids.empty())
        return;
    TWaitCursor wait;
    TSmartListItem* last = nullptr;
    try {
        // The bracket lives only inside the try block, so it is closed both before FocusRow
        // scrolls to the last row and before the handler updates the summary.
        TUpdateBracket bracket(*List, true);
        for (const uint32_t id : ids) {
            TProduct product;
            product.Id = id;
            product.LoadFrom(FServer, 0);
            // Called after the product has loaded, so a failed load leaves the placeholder in the
            // grid. It stands in the loop but acts only while the grid holds nothing but one blank
            // item.
            DropPlaceholder();
            std::unique_ptr<TBasicDataObject> owned = NewItem();
            TBasicDataObject* item = owned.get();
            // Until AddItem succeeds the unique_ptr is the owner, so a refused item is destroyed
            // when the exception leaves. Releasing it any earlier would leak it on that path.
            if (!Objects->AddItem(item))
                throw std::logic_error("The item does not fit the list.");
            owned.release();  // the list owns it now
            {
                TFlagHold busy(Updating);
                InitItem(*item, &product);
            }
            item->IsNew = true;
            last = AddRow(item);
            // The base version is called by name on purpose: this class's own DoObjectAdded would
            // run InitItem a second time, with no product, on the line just filled from the picked
            // one.
            TObjectsFrame::DoObjectAdded(item);
        }
    } catch (...) {
        UpdateSummary();
        throw;
    }
    // The rows are laid out now: the last one can be scrolled to.
    if (last != nullptr)
        FocusRow(last);
    UpdateSummary();
}

void TProductsGridFrame::BAddFromListClick() {
    Guarded([this] {
        // The controls are refreshed on both paths, since a pick that fails half way may already
        // have added lines. The exception is then passed on to Guarded.
        try {
            PickFromDictionary();
        } catch (...) {
            UpdateControls();
            throw;
        }
        UpdateControls();
    });
}

// --- Deleting ---

void TProductsGridFrame::DeleteRow(TSmartListItem* row, bool& allow) {
    // Only a correction needs its own handling, because there one item owns two rows and deleting
    // either must remove the other as well. The other modes leave it all to the base class.
    if (FMode != gmCorrection) {
        TObjectsFrame::DeleteRow(row, allow);
        return;
    }
    // Deleting the partner row below comes back here with Updating set. Returning at once keeps
    // the item from being asked about, and removed, twice.
    if (Updating)
        return;
    auto* state = static_cast<TBasicDataObject*>(row->Data);
    auto* subrecord = dynamic_cast<TCrtSubrecord*>(state);
    TCrtInvoiceRecord* item = subrecord != nullptr ? subrecord->GetRecord() : nullptr;
    if (item == nullptr)
        return;
    // Asked once for the item, before anything has changed, so a refusal leaves both rows and the
    // item in place.
    if (OnDeleting) {
        bool allowed = true;
        OnDeleting(*this, item, allowed);
        if (!allowed) {
            allow = false;
            return;
        }
    }
    {
        TFlagHold busy(Updating);
        const int index = row->GetIndex();
        // The "before" row stands directly above its "after" row. Deleting row 4 takes row 5
        // along, and deleting row 5 takes row 4.
        const int partner = subrecord == item->GetBefore() ? index + 1 : index - 1;
        if (partner >= 0 && partner < List->Items->GetCount())
            List->Items->Delete(List->Items->GetItems(partner));
    }
    // The item goes only after the partner row, because both rows point to states that belong to
    // it.
    if (Objects != nullptr)
        Objects->Remove(item);
    DoListChanged();
}

void TProductsGridFrame::BDeleteClick() {
    Guarded([this] {
        TSmartListCell* cell = List->Items->GetSelectedCell();
        TSmartListItem* current = List->Items->GetSelected();
        if (cell == nullptr || current == nullptr)
            return;
        // Editing is ended while the row still exists, so no open editor is left on a row about to
        // be deleted.
        if (cell->GetEditing())
            cell->EndEditing();
        // Both positions are read now because the row and its cell must not be used after the
        // deletion.
        int index = current->GetIndex();
        const int column = cell->GetIndex();
        const bool pairs = FMode == gmCorrection;
        // The last item cannot be deleted here: a correction needs at least three rows, that is
        // more than one pair, and the other modes at least two.
        if (List->Items->GetCount() < (pairs ? 3 : 2)) {
            ErrorMsg(Text("ErrorOneProduct"));
            return;
        }
        List->Items->Delete(current);
        const int count = List->Items->GetCount();
        // Past the end, the selection moves to the new last item and keeps to the same state in a
        // correction. With six rows, deleting row 5 leaves four, and 5 - 2 = 3 is again an "after"
        // row; deleting row 4 gives 2, a "before" row. In the other modes the new last row is
        // taken.
        if (index >= count)
            index = pairs ? index - 2 : count - 1;
        if (index >= 0 && index < count)
            List->Items->Select(List->Items->GetItems(index), column);
        UpdateSummary();
        UpdateControls();
    });
}

// --- Moving ---

TBasicDataObject* TProductsGridFrame::ItemOfRow(const TSmartListItem* row) const {
    auto* object = row != nullptr ? static_cast<TBasicDataObject*>(row->Data) : nullptr;
    if (auto* state = dynamic_cast<TCrtSubrecord*>(object))
        return state->GetRecord();
    return object;
}

// Returns the item's first row, which in a correction is the "before" one, or -1. Pointers are
// only compared, so the item is not read.
int TProductsGridFrame::RowOfItem(const TBasicDataObject* item) const {
    for (int i = 0; i < List->Items->GetCount(); ++i) {
        if (ItemOfRow(List->Items->GetItems(i)) == item)
            return i;
    }
    return -1;
}

// Describes a cell by its item and not by a row number. The row is looked up when the stored
// function runs, so it is still right after lines were moved or deleted, and nothing happens if
// the item has no row by then. A `below` of 1 means the second row of a correction item.
TFieldPlace TProductsGridFrame::CellPlace(const TBasicDataObject* item, int column,
                                          int below) const {
    TSmartListView* grid = List;
    return TFieldPlace(grid, [this, grid, item, column, below] {
        const int row = RowOfItem(item);
        if (row < 0 || column < 0 || row + below >= grid->Items->GetCount())
            return;
        grid->setFocus(Qt::TabFocusReason);
        grid->Items->Select(grid->Items->GetItems(row + below), column);
    });
}

// Exchanges the values and leaves both objects at their places in the list. Rows keep pointing to
// the same objects and only have to be refilled, which MoveCurrent does.
void TProductsGridFrame::SwapItems(int32_t first, int32_t second) {
    if (Objects == nullptr)
        return;
    TBasicDataObject* a = Objects->GetItem(first);
    TBasicDataObject* b = Objects->GetItem(second);
    if (a == nullptr || b == nullptr || a == b)
        return;
    std::unique_ptr<TBasicDataObject> temporary = NewItem();
    temporary->CopyValues(*a, false, false);
    a->CopyValues(*b, false, false);
    b->CopyValues(*temporary, false, false);
}

// Moves the current item by `step` places, -1 for up and 1 for down, by swapping values with its
// neighbour. At either end of the list it does nothing.
void TProductsGridFrame::MoveCurrent(int step) {
    TSmartListCell* cell = List->Items->GetSelectedCell();
    TSmartListItem* current = List->Items->GetSelected();
    if (cell == nullptr || current == nullptr || Objects == nullptr)
        return;
    if (cell->GetEditing())
        cell->EndEditing();
    const int rowsPerItem = FMode == gmCorrection ? 2 : 1;
    const int count = List->Items->GetCount();
    // The integer division rounds down to the item's first row. In a correction, row 5 gives 5 / 2
    // * 2 = 4, and a step of -1 makes the other item start at row 2, so rows 2 to 5 take part.
    // With six rows, a step of 1 gives 6, which is past the end.
    const int first = current->GetIndex() / rowsPerItem * rowsPerItem;
    const int other = first + step * rowsPerItem;
    if (other < 0 || other + rowsPerItem > count)
        return;
    const int column = cell->GetIndex();
    const int top = std::min(first, other);
    std::vector<TSmartListItem*> rows;
    for (int i = top; i < top + 2 * rowsPerItem; ++i)
        rows.push_back(List->Items->GetItems(i));
    // What the cells show has to reach the items before the swap. Otherwise the refill below would
    // overwrite it with older values.
    for (TSmartListItem* row : rows)
        ReadRow(row);
    SwapItems(Objects->IndexOfItem(ItemOfRow(List->Items->GetItems(first))),
              Objects->IndexOfItem(ItemOfRow(List->Items->GetItems(other))));
    // The row objects stay put while the values move, so the selection has to follow them. Adding
    // whole items keeps the state: row 5 moved up becomes row 3, still an "after" row.
    List->Items->Select(List->Items->GetItems(current->GetIndex() + step * rowsPerItem), column);
    TFlagHold busy(Updating);
    for (TSmartListItem* row : rows)
        FillRow(row);
}

void TProductsGridFrame::BUpClick() {
    Guarded([this] { MoveCurrent(-1); });
}

void TProductsGridFrame::BDownClick() {
    Guarded([this] { MoveCurrent(1); });
}

// --- Sorting ---

QString TProductsGridFrame::SortName(const TBasicDataObject& item) const {
    if (const auto* correction = dynamic_cast<const TCrtInvoiceRecord*>(&item))
        return QString::fromStdU16String(correction->Name.GetValue());
    const TProduct* product = ProductOf(const_cast<TBasicDataObject*>(&item));
    return product != nullptr ? QString::fromStdU16String(product->Name.GetValue()) : QString();
}

void TProductsGridFrame::BSortClick() {
    Guarded([this] {
        if (Objects == nullptr)
            return;
        TWaitCursor wait;
        TFlagHold busy(Updating);
        // The rows stay where they are: only their texts change.
        TUpdateBracket bracket(*List, false);
        // Takes over what the cells show before the values are rearranged. With `false` the blank
        // lines stay and the amounts are not checked, as nothing is being saved.
        StoreRows(false);
        TSmartListCell* cell = List->Items->GetSelectedCell();
        const int column = cell != nullptr ? cell->GetIndex() : -1;
        TSmartListItem* current = List->Items->GetSelected();
        TBasicDataObject* currentItem = ItemOfRow(current);
        // Remembers which state of a correction item was selected, even rows being "before", so
        // that the same one can be selected after the sort.
        const bool currentBefore = current != nullptr &&
                                   dynamic_cast<TCrtSubrecord*>(
                                       static_cast<TBasicDataObject*>(current->Data)) != nullptr &&
                                   current->GetIndex() % 2 == 0;

        // The positions of the items that take part, and their names.
        std::vector<int32_t> positions;
        std::vector<QString> names;
        for (int32_t i = 0; i < Objects->GetCount(); ++i) {
            const TBasicDataObject* item = Objects->GetItem(i);
            // Deleted items keep their places in the list. Leaving them out of `positions` means
            // that values move only among the live slots.
            if (item == nullptr || item->IsDeleted)
                continue;
            positions.push_back(i);
            names.push_back(SortName(*item));
        }
        // In the order of every list: the interface collator's key of each
        // name made once.
        std::vector<QCollatorSortKey> keys;
        keys.reserve(names.size());
        for (const QString& name : names)
            keys.push_back(InterfaceCollator().sortKey(name));
        std::vector<size_t> order(positions.size());
        std::iota(order.begin(), order.end(), size_t{0});
        // The sort is stable, so lines with equal names keep their order and sorting twice changes
        // nothing.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return keys[a].compare(keys[b]) < 0; });

        // Slot t takes the values of slot order[t]: one walk per cycle of
        // the permutation, with one spare item.
        std::unique_ptr<TBasicDataObject> spare;
        std::vector<bool> done(order.size(), false);
        TBasicDataObject* followed = nullptr;
        for (size_t start = 0; start < order.size(); ++start) {
            // A slot that already holds its own value, or that an earlier cycle has filled, must
            // be skipped: walking a cycle again would rotate its values once more.
            if (done[start] || order[start] == start) {
                done[start] = true;
                continue;
            }
            if (!spare)
                spare = NewItem();
            spare->CopyValues(*Objects->GetItem(positions[start]), false, false);
            size_t slot = start;
            // Names C, A, B give order 1, 2, 0. C goes to the spare, slot 0 takes A from slot 1,
            // slot 1 takes B from slot 2, and slot 2, whose source is the start, takes C from the
            // spare. Without the spare, C would be lost at the first copy.
            while (true) {
                done[slot] = true;
                const size_t source = order[slot];
                TBasicDataObject* target = Objects->GetItem(positions[slot]);
                if (source == start) {
                    target->CopyValues(*spare, false, false);
                    break;
                }
                target->CopyValues(*Objects->GetItem(positions[source]), false, false);
                slot = source;
            }
        }
        // The current item's values now stand in the slot whose source it
        // was.
        for (size_t slot = 0; slot < order.size() && currentItem != nullptr; ++slot) {
            // In the same example, if C was current in slot 0, slot 2 has source 0, so the
            // selection goes to the item in slot 2.
            if (Objects->GetItem(positions[order[slot]]) == currentItem) {
                followed = Objects->GetItem(positions[slot]);
                break;
            }
        }
        for (int i = 0; i < List->Items->GetCount(); ++i)
            FillRow(List->Items->GetItems(i));
        if (followed != nullptr && column >= 0) {
            const int row = RowOfItem(followed);
            const int target = row + (FMode == gmCorrection && !currentBefore ? 1 : 0);
            if (row >= 0 && target < List->Items->GetCount())
                List->Items->Select(List->Items->GetItems(target), column);
        }
    });
}

void TProductsGridFrame::RefillRows() {
    {
        TFlagHold busy(Updating);
        for (int i = 0; i < List->Items->GetCount(); ++i)
            FillRow(List->Items->GetItems(i));
    }
    // The widths are fitted only after all rows have their new texts.
    FitColumnsToValues();
}

// --- Windows of the buttons ---

void TProductsGridFrame::BDiscountsClick() {
    Guarded([this] {
        if (FDocument == nullptr)
            return;
        auto* window = GetWindowAs<TDiscountWnd>("TDiscountWnd");
        if (window == nullptr)
            throw std::logic_error("The discount window is of another class.");
        TDiscountKinds kinds = DiscountKindBit(dkPerItem) | DiscountKindBit(dkAllItems);
        // A daily report is not offered the customer discount; the other document kinds may use
        // all three.
        if (FDocument->GetKind() != kDocDailyReport)
            kinds |= DiscountKindBit(dkCustomer);
        window->SetAllowedKinds(kinds);
        window->FDocument = FDocument;
        window->LoadFromDocument();
        if (ExecOver(*window, FindParentForm()) != QDialog::Accepted)
            return;
        window->StoreToDocument();
        // The order matters: correction records are recalculated from the discounts just stored,
        // and the grid is rebuilt from the results. A cancelled window returns before any of it.
        if (FCorrectionRecords != nullptr)
            FCorrectionRecords->RecalculateAll();
        Rebuild();
    });
}

void TProductsGridFrame::BCommentClick() {
    Guarded([this] {
        TBasicDocumentData* data = FDocument != nullptr ? FDocument->GetData() : nullptr;
        if (data == nullptr)
            return;
        auto* window =
            GetWindowAs<TInvoiceRemarksWnd>("TInvoiceRemarksWnd", ServicesOfWindow(*this));
        if (window == nullptr)
            throw std::logic_error("The remarks window is of another class.");
        try {
            window->LoadPhrases();
            window->SetText(QString::fromStdU16String(data->Remarks.GetValue()));
            // The document's remarks and the phrases are written only on acceptance; cancelling
            // leaves both alone.
            if (ExecOver(*window, FindParentForm()) == QDialog::Accepted) {
                data->Remarks = window->GetText().toStdU16String();
                window->SavePhrases();
            }
        } catch (...) {
            UpdateControls();
            throw;
        }
        UpdateControls();
    });
}

void TProductsGridFrame::BFundsClick() {
    Guarded([this] {
        // The button acts only on a TRRInvoice; for any other document, or none, the cast gives
        // null and the click does nothing.
        auto* invoice = dynamic_cast<TRRInvoice*>(FDocument);
        if (invoice == nullptr)
            return;
        auto* window = GetWindowAs<TFundsWnd>("TFundsWnd");
        if (window == nullptr)
            throw std::logic_error("The funds window is of another class.");
        window->Invoice = invoice;
        window->LoadFunds();
        if (ExecOver(*window, FindParentForm()) == QDialog::Accepted)
            window->StoreFunds();
    });
}

void TProductsGridFrame::CBFlagZeroRateClick() {
    auto* margin = dynamic_cast<TMarginInvoice*>(FDocument);
    // The flag is put into the document first, so that the summary is computed with the new
    // setting.
    if (margin != nullptr && margin->GetMarginData() != nullptr)
        margin->GetMarginData()->ZeroRateSummary = CBFlagZeroRate->isChecked();
    UpdateSummary();
}

// --- What the editor tells the grid ---

void TProductsGridFrame::RefreshDiscounts() {
    if (DiscountType() != kDiscountCustomer || ColDiscount < 0)
        return;
    {
        TFlagHold busy(Updating);
        for (int i = 0; i < List->Items->GetCount(); ++i) {
            TSmartListItem* row = List->Items->GetItems(i);
            auto* object = static_cast<TBasicDataObject*>(row->Data);
            if (auto* line = dynamic_cast<TRegInvoiceRecordBase*>(object))
                SetCell(row, ColDiscount, Percent(line->GetDiscount()));
            else if (auto* line = dynamic_cast<TGrossPricedRecord*>(object))
                SetCell(row, ColDiscount, Percent(line->GetDiscount()));
            else if (auto* state = dynamic_cast<TCrtSubrecord*>(object))
                SetCell(row, ColDiscount, Percent(state->GetDiscount()));
        }
    }
    UpdateSummary();
}

void TProductsGridFrame::TerritorialityChanged() {
    if (ColRate < 0 || (FMode != gmVat && FMode != gmCorrection))
        return;
    const TBasicInvoiceData* data = FDocument != nullptr ? FDocument->GetInvoiceData() : nullptr;
    // Acts only when the value is other than zero. Going back to zero does not restore the rates
    // that were there before, since they have been overwritten.
    if (data == nullptr || data->Territoriality.GetValue() == 0)
        return;
    if (FVatRecords != nullptr) {
        for (int32_t i = 0; i < FVatRecords->GetCount(); ++i) {
            TRegInvoiceRecordBase* line = FVatRecords->GetRecordIncludingDeleted(i);
            if (line == nullptr || line->IsDeleted || line->GetProduct() == nullptr)
                continue;
            // The rate must be set before the other price is computed, because the price is to
            // follow from the new rate. Deleted records are counted by this index and so have to
            // be skipped here.
            line->GetProduct()->TaxRate = 0.0;
            line->GetProduct()->ComputeOtherPrice();
        }
    }
    RefillRows();
    UpdateSummary();
}

void TProductsGridFrame::GridEntered() {
    if (FEntries->FirstEntry())
        OfferGridNavigationHint(FSettings, this);
}

// Returns true when Tab has been dealt with by leaving the grid, and false to let the grid go on
// as usual.
bool TProductsGridFrame::RowTabOut(TSmartListItem* row) {
    auto* object = row != nullptr ? static_cast<TBasicDataObject*>(row->Data) : nullptr;
    if (object == nullptr)
        return false;
    QString name;
    if (auto* state = dynamic_cast<TCrtSubrecord*>(object); state != nullptr) {
        TCrtInvoiceRecord* item = state->GetRecord();
        if (item == nullptr)
            return false;
        // Each row of a correction item is judged by its own text: the "before" row by the item's
        // name, the "after" row by its title.
        name = QString::fromStdU16String(state == item->GetBefore() ? item->Name.GetValue()
                                                                    : item->Title.GetValue());
    } else if (TProduct* product = ProductOf(object)) {
        name = QString::fromStdU16String(product->Name.GetValue());
    } else {
        return false;
    }
    // A line without a product ends the typing of lines: Tab goes on to the
    // controls after the grid instead of adding yet another line.
    if (!name.trimmed().isEmpty())
        return false;
    // Leaving drops blank lines, and that can include this very row, so `row` and its object must
    // not be used after the call.
    LeaveGrid();
    return true;
}

void TProductsGridFrame::DropBlankRows() {
    // One line stays, blank or not, for the next entry.
    DropBlankItems(1);
}

// Brings the cells' values into the items. With `accepting` it also prepares a save: it closes the
// open edit, drops blank lines and checks the amounts, and false means that the save must stop.
bool TProductsGridFrame::StoreRows(bool accepting) {
    // A save takes what the edited cell shows, as Enter would, or stops at
    // its refusal: a refused value is never replaced by the one before it.
    if (accepting && !List->EndEditingForSave())
        return false;
    try {
        if (!TObjectsFrame::StoreRows(accepting))
            return false;
    } catch (const ETypedNumber&) {
        // A cell edits a value it refused: nothing of it is taken.
        return false;
    }
    // A line left blank (the one Tab past the last cell adds) is never
    // stored or printed: the save drops it before anything is checked.
    if (accepting)
        FBlankDroppedForSave = DropBlankItems(0);
    if (!accepting)
        return true;
    // Every cell refuses a value that makes amounts too large when its edit
    // ends; this is the last guard, so that no such document is ever
    // stored: every line is walked for it.
    FKeptTotals.Forget();
    const TAmountsFault fault = CheckAmounts();
    if (fault == TAmountsFault::None)
        return true;
    ErrorMsg(Text(fault == TAmountsFault::Total ? "TotalsTooLarge" : "LinesTooLarge")
                 .arg(LargestAmountText()));
    return false;
}

// Ends what StoreRows(true) began. If blank lines were dropped and the save did not succeed, one
// empty line is added again, one even if three were dropped. The exchange clears the count in
// either case, so a second call adds nothing.
void TProductsGridFrame::EndSave(bool stored) {
    if (std::exchange(FBlankDroppedForSave, 0) > 0 && !stored)
        AppendItem();
}

// Deletes blank lines and returns how many. Corrections are left alone and give 0. `keep` counts
// all rows, not just blank ones: with one filled and two blank lines and a keep of 1, both blank
// ones go; with three blank lines, the first stays.
int TProductsGridFrame::DropBlankItems(int keep) {
    if (FMode == gmCorrection || Objects == nullptr)
        return 0;
    TSmartListItems* rows = List->Items.get();
    // Back to front, while more than `keep` rows are left.
    int dropped = 0;
    // Going from the end keeps the indexes of the rows not yet visited valid after each deletion.
    for (int i = rows->GetCount() - 1; i >= 0 && rows->GetCount() > keep; --i) {
        TSmartListItem* row = rows->GetItems(i);
        auto* object = static_cast<TBasicDataObject*>(row->Data);
        if (object != nullptr && IsBlankItem(object)) {
            rows->Delete(row);
            ++dropped;
        }
    }
    if (dropped > 0) {
        UpdateControls();
        UpdateSummary();
    }
    return dropped;
}

// Sets the focus on the nearest usable control before the grid in the window's tab order, going
// round to the end of the chain if the grid comes first. If there is none, the list itself
// decides.
void TProductsGridFrame::LeaveGridBackwards() {
    // The window's reading order decides where the grid was entered from;
    // the grid's own cell editors count as the grid.
    QWidget* form = window();
    const std::vector<QWidget*> stops = TabChainOf(form);
    const auto inGrid = [this](QWidget* stop) { return stop == List || List->isAncestorOf(stop); };
    const auto first = std::find_if(stops.begin(), stops.end(), inGrid);
    if (first != stops.end()) {
        for (size_t step = 1; step < stops.size(); ++step) {
            // Adding the size before subtracting keeps the unsigned sum from going below zero.
            // With five stops and the grid first at 0, step 1 gives (0 + 5 - 1) % 5 = 4, the last
            // stop.
            const size_t at =
                (static_cast<size_t>(first - stops.begin()) + stops.size() - step) % stops.size();
            QWidget* stop = stops[at];
            if (!inGrid(stop) && stop->isVisibleTo(form) && stop->isEnabled()) {
                stop->setFocus(Qt::BacktabFocusReason);
                return;
            }
        }
    }
    List->FocusBeforeGrid();
}

void TProductsGridFrame::LeaveGrid() {
    // Lines added and left blank are not left behind.
    DropBlankRows();
    // The check box is the next stop only if it can really take the focus; otherwise the focus
    // would stay in the grid, so the add button gets it.
    if (!CBFlagZeroRate->isHidden() && CBFlagZeroRate->isEnabled() &&
        CBFlagZeroRate->focusPolicy() != Qt::NoFocus)
        CBFlagZeroRate->setFocus(Qt::TabFocusReason);
    else
        BAddEmpty->setFocus(Qt::TabFocusReason);
}
