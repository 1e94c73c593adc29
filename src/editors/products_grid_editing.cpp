// The item grid's editing: reading typed rows back into the items, deriving
// prices and values, adding, picking, deleting, moving and sorting items,
// and the buttons that open the discount, remarks and funds windows.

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
#include "editors/products_grid_frame.h"

#include <QResizeEvent>
#include <QScrollArea>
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

// Sets a flag for its lifetime and puts back the value it had, on every way
// out.
class TFlagHold {
  public:
    explicit TFlagHold(bool& flag) : FFlag(flag), FSaved(flag) { FFlag = true; }
    ~TFlagHold() { FFlag = FSaved; }
    TFlagHold(const TFlagHold&) = delete;
    TFlagHold& operator=(const TFlagHold&) = delete;

  private:
    bool& FFlag;
    bool FSaved;
};

// One update bracket of the grid control, closed on every way out; with
// `rowsChange` the rows are laid out once at its end instead of after each
// added or deleted row.
class TUpdateBracket {
  public:
    TUpdateBracket(TSmartListView& view, bool rowsChange) : FView(view), FArrange(rowsChange) {
        FView.BeginUpdate();
        if (FArrange)
            FView.AutoArrange = false;
    }
    ~TUpdateBracket() {
        if (FArrange) {
            FView.AutoArrange = true;
            FView.Arrange();
        }
        FView.EndUpdate();
    }
    TUpdateBracket(const TUpdateBracket&) = delete;
    TUpdateBracket& operator=(const TUpdateBracket&) = delete;

  private:
    TSmartListView& FView;
    bool FArrange;
};

TProduct* ProductOf(TBasicDataObject* object) {
    if (auto* line = dynamic_cast<TRegInvoiceRecordBase*>(object))
        return line->GetProduct();
    if (auto* line = dynamic_cast<TGrossPricedRecord*>(object))
        return line->GetProduct();
    if (auto* state = dynamic_cast<TCrtSubrecord*>(object))
        return state->GetProduct();
    return nullptr;
}

// A price's decimals as typed (more than two: four) or written.
int PriceDecimals(const TFieldNumber& price) {
    return price.TypedDecimals > 2 ? 4 : 2;
}

// Whether the rate is one of the program's rates: those the product window
// offers, the default rate and the RR invoice rate of the settings.
bool IsListedRate(const TMySettings& settings, double rate) {
    if (rate == settings.TaxRate || rate == settings.TaxRateRR)
        return true;
    const QStringList listed =
        QString::fromStdU16String(GLS_LngStrW("PRODUCTWND", "CBTaxRate")).split(';');
    for (const QString& item : listed) {
        if (item.trimmed().isEmpty())
            continue;
        try {
            if (TextToTaxRate(item.trimmed().toStdString()) == rate)
                return true;
        } catch (const ETypedNumber&) {
            // A list entry the language cannot read offers nothing.
        }
    }
    return false;
}

// The program's rates as the product window lists them, for a question.
QString ListedRatesText() {
    QStringList listed =
        QString::fromStdU16String(GLS_LngStrW("PRODUCTWND", "CBTaxRate")).split(';');
    listed.removeAll(QString());
    return listed.join(", ");
}

TProductQuantity* QuantityOf(TBasicDataObject* object) {
    if (auto* line = dynamic_cast<TRegInvoiceRecordBase*>(object))
        return line->GetQuantity();
    if (auto* line = dynamic_cast<TGrossPricedRecord*>(object))
        return line->GetQuantity();
    if (auto* state = dynamic_cast<TCrtSubrecord*>(object))
        return state->GetQuantity();
    return nullptr;
}

bool Blank(const std::u16string& text) {
    return QString::fromStdU16String(text).trimmed().isEmpty();
}

}  // namespace

void TProductsGridFrame::ConnectEditing() {
    auto click = [this](QAbstractButton* button, void (TProductsGridFrame::*handler)()) {
        connect(button, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    click(BAddEmpty, &TProductsGridFrame::BAddEmptyClick);
    click(BAddFromList, &TProductsGridFrame::BAddFromListClick);
    click(BDelete, &TProductsGridFrame::BDeleteClick);
    click(BUp, &TProductsGridFrame::BUpClick);
    click(BDown, &TProductsGridFrame::BDownClick);
    click(BSort, &TProductsGridFrame::BSortClick);
    click(BDiscounts, &TProductsGridFrame::BDiscountsClick);
    click(BComment, &TProductsGridFrame::BCommentClick);
    click(BFunds, &TProductsGridFrame::BFundsClick);

    OnObjectCreated = [this](TObjectsFrame&, TBasicDataObject* item, bool& allow) {
        allow = AcceptNewItem(item);
    };
    List->OnRowKeyPress = [this](TSmartListView*, TSmartListItem* row, int column, QChar& key) {
        ItemKeyPress(row, key, column);
    };
    List->OnStartEditing = [this](TSmartListCell* cell) { CellEditingStarted(cell); };
    List->OnEndEditing = [this](TSmartListCell* cell) { CellEditingEnded(cell); };
    List->OnCancelEditing = [this](TSmartListCell* cell) { CellEditingCancelled(cell); };
    List->OnTabOut = [this](TSmartListView*) { AppendItem(); };
    List->OnRowTabOut = [this](TSmartListView*, TSmartListItem* row) { return RowTabOut(row); };
    List->OnReadOnlyTyped = [this](TSmartListCell* cell) { ReadOnlyTyped(cell); };
    List->OnBackTabOut = [this](TSmartListView*) { LeaveGridBackwards(); };
    List->OnCtrlTab = [this](TSmartListView*) { LeaveGrid(); };
    List->installEventFilter(this);
    List->BarBoard()->viewport()->installEventFilter(this);
}

bool TProductsGridFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == List && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool byKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        Guarded([this, byKeyboard] {
            // A grid entered by the keyboard shows where it is: without a
            // selected cell its first selectable cell is selected.
            TSmartListItems* rows = List->Items.get();
            if (byKeyboard && rows->GetSelectedCell() == nullptr && rows->GetCount() > 0) {
                TSmartListItem* first = rows->GetItems(0);
                for (int i = 0; i < first->GetCellCount(); ++i)
                    if (first->GetCell(i)->GetCanSelect()) {
                        rows->Select(first, i);
                        break;
                    }
            }
            GridEntered();
        });
    }
    // The width the rows are shown in changed (the window was resized, shown
    // for the first time, or a vertical scroll bar came or went).
    if (watched == List->BarBoard()->viewport() && event->type() == QEvent::Resize &&
        static_cast<QResizeEvent*>(event)->size().width() != FSpreadWidth)
        Guarded([this] { SpreadColumns(); });
    return TObjectsFrame::eventFilter(watched, event);
}

// --- Reading rows back ---

bool TProductsGridFrame::StoreRow(TSmartListItem* row, bool) {
    return ReadRow(row);
}

bool TProductsGridFrame::ReadRow(TSmartListItem* row) {
    if (row == nullptr || row->Data == nullptr)
        return false;
    switch (FMode) {
        case gmVat:
            ReadVatRow(row);
            break;
        case gmReceipt:
        case gmMargin:
            ReadGrossPricedRow(row);
            break;
        case gmCorrection:
            ReadCorrectionRow(row);
            break;
    }
    return true;
}

void TProductsGridFrame::ReadVatRow(TSmartListItem* row) {
    auto* item = dynamic_cast<TRegInvoiceRecordBase*>(static_cast<TBasicDataObject*>(row->Data));
    if (item == nullptr || item->GetProduct() == nullptr || item->GetQuantity() == nullptr)
        return;
    TProduct& product = *item->GetProduct();
    if (ColName >= 0)
        product.Name = CellWide(row, ColName);
    if (ColSymbol >= 0)
        product.StatSymbol = CellWide(row, ColSymbol);
    if (ColUnit >= 0)
        product.Unit = CellWide(row, ColUnit);
    ReadQuantity(row, *item->GetQuantity());
    ReadPricesAndRate(row, product, true, true);
    if (ColDiscount >= 0 && row->GetCell(ColDiscount)->GetEditable())
        if (const std::optional<TFieldNumber> discount = TypedNumber(row, ColDiscount))
            item->SetDiscount(discount->Value);
}

void TProductsGridFrame::ReadQuantity(TSmartListItem* row, TProductQuantity& quantity) {
    // A cell that holds what the grid wrote keeps the quantity exactly as it
    // is: read again, its text could be refused ("1,000" where a point
    // separates the decimals) or stand for a rounded value.
    if (const std::optional<TFieldNumber> typed = TypedNumber(row, ColQuantity)) {
        quantity.Quantity = typed->Value;
        quantity.Decimal = !typed->Hours;
    }
}

void TProductsGridFrame::ReadPricesAndRate(TSmartListItem* row, TProduct& product, bool readGross,
                                           bool grossDecides) {
    int decimals = product.PriceDecimals.GetValue() == 4 ? 4 : 2;
    int netDecimals = decimals;
    int grossDecimals = decimals;
    // A price cell that holds the price as the grid wrote it keeps the price
    // and its decimals exactly; only a typed price is taken.
    if (ColNetPrice >= 0) {
        if (const std::optional<TFieldNumber> net = TypedNumber(row, ColNetPrice)) {
            product.NetPrice = net->Amount;
            netDecimals = PriceDecimals(*net);
        }
        decimals = netDecimals;
    }
    if (ColGrossPrice >= 0 && readGross) {
        if (const std::optional<TFieldNumber> gross = TypedNumber(row, ColGrossPrice)) {
            product.GrossPrice = gross->Amount;
            grossDecimals = PriceDecimals(*gross);
        }
        if (grossDecides)
            decimals = grossDecimals;
    }
    // A typed price keeps the precision it was typed with, whatever the
    // other price column shows.
    if (FPriceEditActive && FEditedColumn >= 0)
        decimals = FEditedColumn == ColNetPrice ? netDecimals : grossDecimals;
    product.PriceDecimals = static_cast<uint8_t>(decimals);
    if (const std::optional<TFieldNumber> rate = TypedNumber(row, ColRate))
        product.TaxRate = rate->Value;
}

void TProductsGridFrame::ReadGrossPricedRow(TSmartListItem* row) {
    auto* item = dynamic_cast<TGrossPricedRecord*>(static_cast<TBasicDataObject*>(row->Data));
    if (item == nullptr || item->GetProduct() == nullptr || item->GetQuantity() == nullptr)
        return;
    TProduct& product = *item->GetProduct();
    if (ColName >= 0)
        product.Name = CellWide(row, ColName);
    if (FMode == gmMargin && ColSymbol >= 0)
        product.StatSymbol = CellWide(row, ColSymbol);
    if (ColUnit >= 0)
        product.Unit = CellWide(row, ColUnit);
    ReadQuantity(row, *item->GetQuantity());
    // The rate first: the price derives the net price with it.
    if (FMode == gmMargin)
        if (const std::optional<TFieldNumber> rate = TypedNumber(row, ColRate))
            product.TaxRate = rate->Value;
    const int priceColumn = FMode == gmReceipt ? ColGrossPrice : ColNetPrice;
    if (priceColumn >= 0) {
        if (const std::optional<TFieldNumber> price = TypedNumber(row, priceColumn)) {
            product.PriceDecimals = static_cast<uint8_t>(PriceDecimals(*price));
            item->SetPrice(price->Amount);
        } else {
            item->SetPrice(product.GrossPrice.GetValue());
        }
    }
    if (ColDiscount >= 0 && row->GetCell(ColDiscount)->GetEditable())
        if (const std::optional<TFieldNumber> discount = TypedNumber(row, ColDiscount))
            item->SetDiscount(discount->Value);
}

void TProductsGridFrame::ReadCorrectionRow(TSmartListItem* row) {
    auto* state = dynamic_cast<TCrtSubrecord*>(static_cast<TBasicDataObject*>(row->Data));
    TCrtInvoiceRecord* item = state != nullptr ? state->GetRecord() : nullptr;
    if (item == nullptr || state->GetProduct() == nullptr || state->GetQuantity() == nullptr)
        return;
    const bool before = state == item->GetBefore();
    const TCalcMode mode = CalcMode();
    TProduct& product = *state->GetProduct();
    if (ColName >= 0) {
        if (before)
            item->Name = CellWide(row, ColName);
        else
            item->Title = CellWide(row, ColName);
    }
    if (ColUnit >= 0)
        product.Unit = CellWide(row, ColUnit);
    ReadQuantity(row, *state->GetQuantity());
    if (ColDiscount >= 0 && row->GetCell(ColDiscount)->GetEditable())
        if (const std::optional<TFieldNumber> discount = TypedNumber(row, ColDiscount))
            state->SetDiscount(discount->Value);
    // A before row shows its gross price only under gross calculation (the
    // empty cell must not wipe the corrected invoice's price), and under
    // mixed calculation its gross price never decides the decimals.
    const bool readGross = !before || mode == kCalcGross;
    ReadPricesAndRate(row, product, readGross, !(before && mode == kCalcMixed));
    if (before && ColDiscount >= 0)
        KeepBeforePrices(row, *state, readGross);
    if (before) {
        if (const std::optional<TFieldNumber> net = TypedNumber(row, ColNetValue))
            state->NetAmount = net->Amount;
        if (const std::optional<TFieldNumber> tax = TypedNumber(row, ColTaxValue))
            state->TaxAmount = tax->Amount;
        if (const std::optional<TFieldNumber> gross = TypedNumber(row, ColGrossValue))
            state->GrossAmount = gross->Amount;
    } else {
        state->Recalculate();
    }
}

void TProductsGridFrame::KeepBeforePrices(TSmartListItem* row, TCrtSubrecord& state,
                                          bool readGross) {
    // Nothing typed: what the corrected invoice computed stays exactly as
    // it was.
    if (!IsTyped(row, ColNetPrice) && !IsTyped(row, ColGrossPrice) && !IsTyped(row, ColDiscount))
        return;
    // The prices the row shows, typed or not, are before the discount.
    if (const std::optional<TFieldNumber> net = ShownNumber(row, ColNetPrice))
        state.SetUndiscountedPrice(net->Amount, true);
    if (readGross)
        if (const std::optional<TFieldNumber> gross = ShownNumber(row, ColGrossPrice))
            state.SetUndiscountedPrice(gross->Amount, false);
}

// --- Typed values ---

void TProductsGridFrame::ValueChanged(TSmartListItem* row, int column) {
    if (Updating || row == nullptr || row->Data == nullptr || column < 0)
        return;
    // A name, symbol or unit changes no amount: nothing is computed again.
    const bool number = List->Columns->GetColumns(column)->IsNumberColumn();
    {
        TFlagHold busy(Updating);
        const bool pricing = (FMode == gmVat || FMode == gmCorrection) &&
                             (column == ColNetPrice || column == ColGrossPrice) &&
                             CalcMode() == kCalcMixed;
        if (pricing) {
            FPriceEditActive = true;
            FEditedColumn = column;
        }
        try {
            ReadRow(row);
        } catch (const ETypedNumber&) {
            // Text typed so far that does not read (yet) changes nothing; the
            // end of editing reports it.
            FPriceEditActive = false;
            FEditedColumn = -1;
            return;
        } catch (const EMathError&) {
            FPriceEditActive = false;
            FEditedColumn = -1;
            ShowLineBeforeEdit(row, column);
            return;
        } catch (...) {
            FPriceEditActive = false;
            FEditedColumn = -1;
            throw;
        }
        FPriceEditActive = false;
        FEditedColumn = -1;
        if (number) {
            try {
                Recompute(row, column);
                const TTotals totals = ComputeTotals();
                if (!WithinLargestAmount(totals))
                    throw EMathError("overflow: total beyond the largest amount kept");
                ShowSummary(totals);
            } catch (const EMathError&) {
                // The text typed so far makes amounts the program cannot
                // keep. The user may still be typing it, so nothing is said
                // yet: the line and totals show what they were before the
                // edit, and the end of the edit refuses the value if it
                // stays.
                ShowLineBeforeEdit(row, column);
                return;
            }
        }
    }
    DoObjectChanged(static_cast<TBasicDataObject*>(row->Data), column);
}

void TProductsGridFrame::Recompute(TSmartListItem* row, int column) {
    switch (FMode) {
        case gmVat:
            VatValueChanged(row, column);
            break;
        case gmReceipt:
        case gmMargin:
            GrossPricedValueChanged(row, column);
            break;
        case gmCorrection:
            CorrectionValueChanged(row, column);
            break;
    }
}

void TProductsGridFrame::WritePriceCells(TSmartListItem* row, const TProduct& product) {
    const int decimals = product.PriceDecimals.GetValue();
    SetCell(row, ColNetPrice, Price(product.NetPrice.GetValue(), decimals));
    SetCell(row, ColGrossPrice, Price(product.GrossPrice.GetValue(), decimals));
}

void TProductsGridFrame::VatValueChanged(TSmartListItem* row, int column) {
    auto* item = dynamic_cast<TRegInvoiceRecordBase*>(static_cast<TBasicDataObject*>(row->Data));
    if (item == nullptr || item->GetProduct() == nullptr)
        return;
    TProduct& product = *item->GetProduct();
    const int decimals = product.PriceDecimals.GetValue();
    if (column == ColNetPrice) {
        item->SetCalcBasis(kBasisNet);
        SetCell(row, ColGrossPrice, Price(product.GrossPrice.GetValue(), decimals));
    } else if (column == ColGrossPrice) {
        item->SetCalcBasis(kBasisGross);
        SetCell(row, ColNetPrice, Price(product.NetPrice.GetValue(), decimals));
    } else if (column == ColRate || column == ColDiscount) {
        product.ComputeOtherPrice();
        WritePriceCells(row, product);
    }
    const TLineAmounts amounts =
        item->ComputeAmounts(TLineCalcContext::Of(item->GetInvoice()), false);
    SetCell(row, ColGrossValue, Value(amounts.Gross));
    SetCell(row, ColNetValue, Value(amounts.Net));
}

void TProductsGridFrame::GrossPricedValueChanged(TSmartListItem* row, int column) {
    auto* item = dynamic_cast<TGrossPricedRecord*>(static_cast<TBasicDataObject*>(row->Data));
    if (item == nullptr || item->GetProduct() == nullptr)
        return;
    TProduct& product = *item->GetProduct();
    const int priceColumn = FMode == gmReceipt ? ColGrossPrice : ColNetPrice;
    // A typed price was made the gross base by the read-back.
    if (column == ColDiscount || (FMode == gmMargin && column == ColRate)) {
        product.ComputeOtherPrice();
        SetCell(row, priceColumn,
                Price(product.GrossPrice.GetValue(), product.PriceDecimals.GetValue()));
    }
    SetCell(row, ColGrossValue, Value(item->GetAmount()));
}

void TProductsGridFrame::CorrectionValueChanged(TSmartListItem* row, int column) {
    auto* state = dynamic_cast<TCrtSubrecord*>(static_cast<TBasicDataObject*>(row->Data));
    TCrtInvoiceRecord* item = state != nullptr ? state->GetRecord() : nullptr;
    // The before row holds what the corrected invoice says, as typed.
    if (item == nullptr || state == item->GetBefore() || state->GetProduct() == nullptr)
        return;
    TProduct& product = *state->GetProduct();
    if (column == ColNetPrice || column == ColGrossPrice) {
        product.CalcBy = column == ColNetPrice ? kBasisNet : kBasisGross;
        product.ComputeOtherPrice();
        // Only the other price: the typed one stays as it is being typed,
        // or the decimals typed next would land after a rewritten text.
        const int decimals = product.PriceDecimals.GetValue();
        if (column == ColNetPrice)
            SetCell(row, ColGrossPrice, Price(product.GrossPrice.GetValue(), decimals));
        else
            SetCell(row, ColNetPrice, Price(product.NetPrice.GetValue(), decimals));
    } else if (column == ColRate || column == ColDiscount) {
        product.ComputeOtherPrice();
        WritePriceCells(row, product);
    }
    state->Recalculate();
    SetCell(row, ColNetValue, Value(state->NetAmount.GetValue()));
    SetCell(row, ColTaxValue, Value(state->TaxAmount.GetValue()));
    SetCell(row, ColGrossValue, Value(state->GrossAmount.GetValue()));
}

void TProductsGridFrame::ItemKeyPress(TSmartListItem* row, QChar& key, int column) {
    if (key != QChar('\r') || row == nullptr || row->Data == nullptr)
        return;
    // The edit Enter ended read the row back, made a typed price the price
    // base and showed the totals (CellEditingEnded).
    if (row == FReadByEditEnd) {
        FReadByEditEnd = nullptr;
        return;
    }
    {
        if (!ReadRowOrRefuse(row))
            return;
        TFlagHold busy(Updating);
        auto* item =
            dynamic_cast<TRegInvoiceRecordBase*>(static_cast<TBasicDataObject*>(row->Data));
        if (FMode == gmVat && item != nullptr && item->GetProduct() != nullptr && column >= 0 &&
            (column == ColNetPrice || column == ColGrossPrice)) {
            // Enter on a price chooses it as the given one.
            VatValueChanged(row, column);
        }
    }
    UpdateSummary();
    DoObjectChanged(static_cast<TBasicDataObject*>(row->Data), column);
}

void TProductsGridFrame::CellEditingEnded(TSmartListCell* cell) {
    TSmartListItem* row = cell != nullptr ? cell->GetItem() : nullptr;
    if (row == nullptr || row->Data == nullptr)
        return;
    if (ReadRowOrRefuse(row, cell)) {
        if (!ConfirmUnusualValue(row, cell->GetIndex())) {
            // The value goes back to what it was; the cell edits again with
            // the value typed, for the correction.
            RefuseEdit(row, std::string(), cell, ValueToText(row->Value(cell->GetIndex())));
        } else {
            {
                TFlagHold busy(Updating);
                FillRow(row);
            }
            // A value wider than its column widens it.
            FitColumnsToRow(row);
            ShowSummary(FCheckedTotals);
            FReadByEditEnd = row;
            DoObjectChanged(static_cast<TBasicDataObject*>(row->Data), cell->GetIndex());
        }
    }
    // A cell that edits again began a new edit with a copy of its own.
    if (row == FEditRow && !cell->GetEditing()) {
        FEditRow = nullptr;
        FEditSnapshot.reset();
    }
}

void TProductsGridFrame::CellEditingCancelled(TSmartListCell* cell) {
    TSmartListItem* row = cell != nullptr ? cell->GetItem() : nullptr;
    if (row == nullptr || row->Data == nullptr)
        return;
    if (row == FEditRow && FEditSnapshot)
        RefuseEdit(row, std::string());
    else
        cell->RestoreValue();
    FEditRow = nullptr;
    FEditSnapshot.reset();
}

void TProductsGridFrame::CellEditingStarted(TSmartListCell* cell) {
    TSmartListItem* row = cell != nullptr ? cell->GetItem() : nullptr;
    FEditRow = nullptr;
    FEditSnapshot.reset();
    FReadByEditEnd = nullptr;
    if (row == nullptr || row->Data == nullptr)
        return;
    FEditSnapshot = static_cast<TBasicDataObject*>(row->Data)->Clone();
    if (FEditSnapshot)
        FEditRow = row;
}

bool TProductsGridFrame::ReadRowOrRefuse(TSmartListItem* row, TSmartListCell* cell) {
    const QString typed = cell != nullptr ? ValueToText(row->Value(cell->GetIndex())) : QString();
    std::string refusal;
    {
        TFlagHold busy(Updating);
        try {
            ReadRow(row);
            // The value as its keystrokes took it (a typed price becomes the
            // price base): a keystroke whose amounts could not be computed
            // left the line as before the edit.
            if (cell != nullptr)
                Recompute(row, cell->GetIndex());
        } catch (const ETypedNumber& error) {
            refusal = error.what();
        } catch (const EMathError&) {
            refusal = AmountTooLargeText(typed.trimmed(), TAmountsFault::Line).toStdString();
        }
        if (refusal.empty()) {
            const TAmountsFault fault = CheckAmounts();
            if (fault != TAmountsFault::None)
                refusal = AmountTooLargeText(typed.trimmed(), fault).toStdString();
        }
        // The line's value also goes into the second currency and the RR
        // fund.
        if (refusal.empty() && FDocument != nullptr) {
            try {
                const TAmountsBeyond beyond = ConvertedOrFundBeyond(*FDocument);
                if (beyond == TAmountsBeyond::None)
                    return true;
                refusal =
                    TypedValueRefusal(FServer, typed.trimmed().toStdString(), *FDocument, beyond);
            } catch (const EMathError&) {
                refusal = AmountTooLargeText(typed.trimmed(), TAmountsFault::Total).toStdString();
            }
        }
        if (refusal.empty())
            return true;
    }
    RefuseEdit(row, refusal, cell, typed);
    return false;
}

TProductsGridFrame::TTotals TProductsGridFrame::ComputeTotals() const {
    // The totals add up every line's amounts, so they cannot be computed
    // when any line's cannot; the correction's lines were computed when
    // they were read. Each list is walked once for all its totals.
    TTotals totals;
    const TRateTotalledList* rated = FVatRecords;
    if (rated == nullptr)
        rated = FCorrectionRecords;
    if (rated != nullptr) {
        const std::vector<TRateTotals> rates = rated->ComputeRateTotals(false);
        totals.Net = SumOverRates(rates, &TRateTotals::Net);
        totals.Gross = SumOverRates(rates, &TRateTotals::Gross);
        totals.Tax = SumOverRates(rates, &TRateTotals::Tax);
    } else if (FReceiptRecords != nullptr) {
        totals.Gross = FReceiptRecords->GetTotal();
    } else if (FMarginRecords != nullptr) {
        totals.Gross = FMarginRecords->GetTotal();
        totals.ZeroRate = FMarginRecords->GetZeroRateTotal();
    }
    return totals;
}

bool TProductsGridFrame::LineAmountsComputable(TBasicDataObject* object) const {
    try {
        if (auto* line = dynamic_cast<TRegInvoiceRecordBase*>(object)) {
            const TLineAmounts amounts =
                line->ComputeAmounts(TLineCalcContext::Of(line->GetInvoice()), false);
            for (const Money amount : {amounts.Net, amounts.Gross})
                if (amount > LargestAmount() || amount < -LargestAmount())
                    return false;
        } else if (auto* priced = dynamic_cast<TGrossPricedRecord*>(object)) {
            const Money amount = priced->GetAmount();
            return amount <= LargestAmount() && amount >= -LargestAmount();
        }
    } catch (const EMathError&) {
        return false;
    }
    return true;
}

TProductsGridFrame::TAmountsFault TProductsGridFrame::CheckAmounts() {
    try {
        FCheckedTotals = ComputeTotals();
        if (WithinLargestAmount(FCheckedTotals))
            return TAmountsFault::None;
    } catch (const EMathError&) {
    }
    // The amounts of a line of its own, else what they add up to.
    if (Objects != nullptr) {
        for (int32_t i = 0; i < Objects->GetCount(); ++i) {
            TBasicDataObject* item = Objects->GetItem(i);
            if (item != nullptr && !item->IsDeleted && !LineAmountsComputable(item))
                return TAmountsFault::Line;
        }
    }
    return TAmountsFault::Total;
}

namespace {

QString LargestAmountText() {
    return QString::fromStdString(LargestKeptAmountText());
}

}  // namespace

Money TProductsGridFrame::LargestAmount() {
    return kLargestKeptAmount;
}

bool TProductsGridFrame::WithinLargestAmount(const TTotals& totals) {
    for (const Money total : {totals.Net, totals.Gross, totals.Tax, totals.ZeroRate})
        if (total > LargestAmount() || total < -LargestAmount())
            return false;
    return true;
}

QString TProductsGridFrame::AmountTooLargeText(const QString& typed, TAmountsFault fault) {
    return Text(fault == TAmountsFault::Total ? "TotalTooLarge" : "AmountTooLarge")
        .arg(typed, LargestAmountText());
}

void TProductsGridFrame::ShowLineBeforeEdit(TSmartListItem* row, int column) {
    auto* object = static_cast<TBasicDataObject*>(row->Data);
    if (row == FEditRow && FEditSnapshot)
        object->Assign(*FEditSnapshot, false);
    {
        TFlagHold busy(Updating);
        // The cell being typed in keeps the text typed so far.
        const TSmartListValue typed = row->GetValues(column);
        FillRow(row);
        row->SetValues(column, typed);
    }
    UpdateSummary();
}

void TProductsGridFrame::RefuseEdit(TSmartListItem* row, const std::string& refusal,
                                    TSmartListCell* cell, const QString& typed) {
    auto* object = static_cast<TBasicDataObject*>(row->Data);
    {
        TFlagHold busy(Updating);
        // The values typed while the edit went on were taken as they came;
        // the whole edit is undone.
        if (row == FEditRow && FEditSnapshot)
            object->Assign(*FEditSnapshot, false);
        FillRow(row);
    }
    UpdateSummary();
    DoObjectChanged(object, -1);
    // The cursor stays where the value was typed, before the box comes, so
    // that the box gives the focus back there.
    if (cell != nullptr && cell->GetItem() == row) {
        {
            // The text stands in its cell again for the correction, and the
            // line stays as it was until something is typed.
            TFlagHold busy(Updating);
            cell->KeepEditing(typed);
        }
        cell->ShowRefusal(QString::fromStdString(refusal));
    } else if (!refusal.empty()) {
        ErrorMsg(QString::fromStdString(refusal));
    }
}

bool TProductsGridFrame::ConfirmUnusualValue(TSmartListItem* row, int column) {
    // A rate the edit brought that is none of the program's rates is most
    // often a slip of the keys (every kind of document with a rate column).
    if (column >= 0 && column == ColRate && row == FEditRow && FEditSnapshot) {
        const TProduct* now = ProductOf(static_cast<TBasicDataObject*>(row->Data));
        const TProduct* was = ProductOf(FEditSnapshot.get());
        if (now != nullptr && was != nullptr &&
            now->TaxRate.GetValue() != was->TaxRate.GetValue() &&
            !IsListedRate(FSettings, now->TaxRate.GetValue()))
            return AskChoice(Text("UnlistedRatePrompt")
                                 .arg(QString::fromStdString(CellText(row, column)))
                                 .arg(ListedRatesText()),
                             kMbIconQuestion, Text("BKeepValue"), Text("BCorrectValue")) == kIdYes;
    }
    // Only an ordinary invoice's line, and only a value the edit brought:
    // corrections and the other kinds take negative values as they come.
    if (FMode != gmVat || dynamic_cast<TRegularInvoice*>(FDocument) == nullptr || row != FEditRow ||
        !FEditSnapshot)
        return true;
    auto* line = dynamic_cast<TRegInvoiceRecordBase*>(static_cast<TBasicDataObject*>(row->Data));
    auto* before = dynamic_cast<TRegInvoiceRecordBase*>(FEditSnapshot.get());
    if (line == nullptr || before == nullptr || line->GetProduct() == nullptr ||
        line->GetQuantity() == nullptr || before->GetProduct() == nullptr ||
        before->GetQuantity() == nullptr)
        return true;
    const char* prompt = nullptr;
    if (column == ColQuantity && line->GetQuantity()->Quantity.GetValue() == 0.0 &&
        before->GetQuantity()->Quantity.GetValue() != 0.0) {
        prompt = "ZeroQuantityPrompt";
    } else if (column >= 0 && (column == ColNetPrice || column == ColGrossPrice)) {
        const TProduct& now = *line->GetProduct();
        const TProduct& was = *before->GetProduct();
        const bool negative = now.NetPrice.GetValue() < 0 || now.GrossPrice.GetValue() < 0;
        const bool wasNegative = was.NetPrice.GetValue() < 0 || was.GrossPrice.GetValue() < 0;
        if (negative && !wasNegative)
            prompt = "NegativePricePrompt";
    }
    if (prompt == nullptr)
        return true;
    // Going back to correct the value is the default answer.
    return AskChoice(Text(prompt).arg(QString::fromStdString(CellText(row, column))),
                     kMbIconQuestion, Text("BKeepValue"), Text("BCorrectValue")) == kIdYes;
}

// --- Adding ---

bool TProductsGridFrame::AcceptNewItem(TBasicDataObject*) {
    return true;
}

std::unique_ptr<TBasicDataObject> TProductsGridFrame::NewItem() const {
    if (Objects == nullptr)
        throw std::logic_error("The item grid has no list.");
    std::unique_ptr<TBasicDataObject> item = CreateDataObject(Objects->TypeId, false);
    if (!item)
        throw std::logic_error("No item of type " + std::to_string(Objects->TypeId) +
                               " can be made.");
    return item;
}

void TProductsGridFrame::InitItem(TBasicDataObject& item, const TProduct* product) {
    const TMySettings& settings = FSettings;
    if (auto* line = dynamic_cast<TRegInvoiceRecordBase*>(&item)) {
        if (FDocument == nullptr)
            throw std::logic_error("The item grid has no document.");
        InitInvoiceRecord(settings, *line, product, *FDocument);
    } else if (auto* receipt = dynamic_cast<TReceiptRecord*>(&item)) {
        InitReceiptRecord(settings, *receipt, product);
    } else if (auto* margin = dynamic_cast<TMarginInvoiceRecord*>(&item)) {
        InitMarginInvoiceRecord(settings, *margin, product);
    } else if (auto* correction = dynamic_cast<TCrtInvoiceRecord*>(&item)) {
        InitCrtInvoiceRecord(settings, *correction, product, dynamic_cast<TCrtInvoice*>(FDocument));
    }
}

void TProductsGridFrame::DoObjectAdded(TBasicDataObject* object) {
    ItemAdded(object);
    TObjectsFrame::DoObjectAdded(object);
}

void TProductsGridFrame::ItemAdded(TBasicDataObject* item) {
    if (item == nullptr)
        return;
    {
        TFlagHold busy(Updating);
        InitItem(*item, nullptr);
        // Only the new item's rows changed.
        const int first = RowOfItem(item);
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

void TProductsGridFrame::AppendItem() {
    TWaitCursor wait;
    AddNew();
    UpdateControls();
}

// --- Picking ---

bool TProductsGridFrame::IsUntouched() const {
    const int rows = List->Items->GetCount();
    if (rows != (FMode == gmCorrection ? 2 : 1))
        return false;
    return IsBlankItem(static_cast<TBasicDataObject*>(List->Items->GetItems(0)->Data));
}

bool TProductsGridFrame::IsBlankItem(TBasicDataObject* object) const {
    TProduct* product = ProductOf(object);
    TProductQuantity* quantity = QuantityOf(object);
    if (product == nullptr || quantity == nullptr || quantity->Quantity.GetValue() != 1.0)
        return false;
    switch (FMode) {
        case gmVat:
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
    const QWidget* bar = cell->Editor() != nullptr ? cell->Editor()->parentWidget() : nullptr;
    TSmartListItem* row = cell->GetItem();
    if (bar == nullptr && row != nullptr)
        bar = row->Bar();
    const QPoint at = bar != nullptr ? bar->mapToGlobal(QPoint(cell->Left, bar->height()))
                                     : List->mapToGlobal(QPoint(0, 0));
    QToolTip::showText(at, Text("ReadOnlyCell"), List);
}

void TProductsGridFrame::DropPlaceholder() {
    if (IsUntouched())
        List->Items->Delete(List->Items->GetItems(0));
}

bool TProductsGridFrame::PickFromDictionary() {
    if (Objects == nullptr || FDocument == nullptr)
        return false;
    auto* window = GetWindowAs<TProductsPickWnd>("TProductsPickWnd", ServicesOfWindow(*this));
    if (window == nullptr)
        throw std::logic_error("The product pick window is of another class.");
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

void TProductsGridFrame::AddPickedProducts(const std::vector<uint32_t>& ids) {
    if (Objects == nullptr || ids.empty())
        return;
    TWaitCursor wait;
    TSmartListItem* last = nullptr;
    try {
        TUpdateBracket bracket(*List, true);
        for (const uint32_t id : ids) {
            TProduct product;
            product.Id = id;
            product.LoadFrom(FServer, 0);
            DropPlaceholder();
            std::unique_ptr<TBasicDataObject> owned = NewItem();
            TBasicDataObject* item = owned.get();
            if (!Objects->AddItem(item))
                throw std::logic_error("The item does not fit the list.");
            owned.release();  // the list owns it now
            {
                TFlagHold busy(Updating);
                InitItem(*item, &product);
            }
            item->IsNew = true;
            last = AddRow(item);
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
    if (FMode != gmCorrection) {
        TObjectsFrame::DeleteRow(row, allow);
        return;
    }
    if (Updating)
        return;
    auto* state = static_cast<TBasicDataObject*>(row->Data);
    auto* subrecord = dynamic_cast<TCrtSubrecord*>(state);
    TCrtInvoiceRecord* item = subrecord != nullptr ? subrecord->GetRecord() : nullptr;
    if (item == nullptr)
        return;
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
        const int partner = subrecord == item->GetBefore() ? index + 1 : index - 1;
        if (partner >= 0 && partner < List->Items->GetCount())
            List->Items->Delete(List->Items->GetItems(partner));
    }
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
        if (cell->GetEditing())
            cell->EndEditing();
        int index = current->GetIndex();
        const int column = cell->GetIndex();
        const bool pairs = FMode == gmCorrection;
        if (List->Items->GetCount() < (pairs ? 3 : 2)) {
            ErrorMsg(Text("ErrorOneProduct"));
            return;
        }
        List->Items->Delete(current);
        const int count = List->Items->GetCount();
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

int TProductsGridFrame::RowOfItem(const TBasicDataObject* item) const {
    for (int i = 0; i < List->Items->GetCount(); ++i) {
        if (ItemOfRow(List->Items->GetItems(i)) == item)
            return i;
    }
    return -1;
}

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

void TProductsGridFrame::MoveCurrent(int step) {
    TSmartListCell* cell = List->Items->GetSelectedCell();
    TSmartListItem* current = List->Items->GetSelected();
    if (cell == nullptr || current == nullptr || Objects == nullptr)
        return;
    if (cell->GetEditing())
        cell->EndEditing();
    const int rowsPerItem = FMode == gmCorrection ? 2 : 1;
    const int count = List->Items->GetCount();
    const int first = current->GetIndex() / rowsPerItem * rowsPerItem;
    const int other = first + step * rowsPerItem;
    if (other < 0 || other + rowsPerItem > count)
        return;
    const int column = cell->GetIndex();
    const int top = std::min(first, other);
    std::vector<TSmartListItem*> rows;
    for (int i = top; i < top + 2 * rowsPerItem; ++i)
        rows.push_back(List->Items->GetItems(i));
    for (TSmartListItem* row : rows)
        ReadRow(row);
    SwapItems(Objects->IndexOfItem(ItemOfRow(List->Items->GetItems(first))),
              Objects->IndexOfItem(ItemOfRow(List->Items->GetItems(other))));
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
        StoreRows(false);
        TSmartListCell* cell = List->Items->GetSelectedCell();
        const int column = cell != nullptr ? cell->GetIndex() : -1;
        TSmartListItem* current = List->Items->GetSelected();
        TBasicDataObject* currentItem = ItemOfRow(current);
        const bool currentBefore = current != nullptr &&
                                   dynamic_cast<TCrtSubrecord*>(
                                       static_cast<TBasicDataObject*>(current->Data)) != nullptr &&
                                   current->GetIndex() % 2 == 0;

        // The positions of the items that take part, and their names.
        std::vector<int32_t> positions;
        std::vector<QString> names;
        for (int32_t i = 0; i < Objects->GetCount(); ++i) {
            const TBasicDataObject* item = Objects->GetItem(i);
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
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return keys[a].compare(keys[b]) < 0; });

        // Slot t takes the values of slot order[t]: one walk per cycle of
        // the permutation, with one spare item.
        std::unique_ptr<TBasicDataObject> spare;
        std::vector<bool> done(order.size(), false);
        TBasicDataObject* followed = nullptr;
        for (size_t start = 0; start < order.size(); ++start) {
            if (done[start] || order[start] == start) {
                done[start] = true;
                continue;
            }
            if (!spare)
                spare = NewItem();
            spare->CopyValues(*Objects->GetItem(positions[start]), false, false);
            size_t slot = start;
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
        if (FDocument->GetKind() != kDocDailyReport)
            kinds |= DiscountKindBit(dkCustomer);
        window->SetAllowedKinds(kinds);
        window->FDocument = FDocument;
        window->LoadFromDocument();
        if (ExecOver(*window, FindParentForm()) != QDialog::Accepted)
            return;
        window->StoreToDocument();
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
    if (data == nullptr || data->Territoriality.GetValue() == 0)
        return;
    if (FVatRecords != nullptr) {
        for (int32_t i = 0; i < FVatRecords->GetCount(); ++i) {
            TRegInvoiceRecordBase* line = FVatRecords->GetRecordIncludingDeleted(i);
            if (line == nullptr || line->IsDeleted || line->GetProduct() == nullptr)
                continue;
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

bool TProductsGridFrame::RowTabOut(TSmartListItem* row) {
    auto* object = row != nullptr ? static_cast<TBasicDataObject*>(row->Data) : nullptr;
    if (object == nullptr)
        return false;
    QString name;
    if (auto* state = dynamic_cast<TCrtSubrecord*>(object); state != nullptr) {
        TCrtInvoiceRecord* item = state->GetRecord();
        if (item == nullptr)
            return false;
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
    LeaveGrid();
    return true;
}

void TProductsGridFrame::DropBlankRows() {
    // One line stays, blank or not, for the next entry.
    DropBlankItems(1);
}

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
    // stored.
    const TAmountsFault fault = CheckAmounts();
    if (fault == TAmountsFault::None)
        return true;
    ErrorMsg(Text(fault == TAmountsFault::Total ? "TotalsTooLarge" : "LinesTooLarge")
                 .arg(LargestAmountText()));
    return false;
}

void TProductsGridFrame::EndSave(bool stored) {
    if (std::exchange(FBlankDroppedForSave, 0) > 0 && !stored)
        AppendItem();
}

int TProductsGridFrame::DropBlankItems(int keep) {
    if (FMode == gmCorrection || Objects == nullptr)
        return 0;
    TSmartListItems* rows = List->Items.get();
    // Back to front, while more than `keep` rows are left.
    int dropped = 0;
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

void TProductsGridFrame::LeaveGridBackwards() {
    // The window's reading order decides where the grid was entered from;
    // the grid's own cell editors count as the grid.
    QWidget* form = window();
    const std::vector<QWidget*> stops = TabChainOf(form);
    const auto inGrid = [this](QWidget* stop) { return stop == List || List->isAncestorOf(stop); };
    const auto first = std::find_if(stops.begin(), stops.end(), inGrid);
    if (first != stops.end()) {
        for (size_t step = 1; step < stops.size(); ++step) {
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
    if (!CBFlagZeroRate->isHidden() && CBFlagZeroRate->isEnabled() &&
        CBFlagZeroRate->focusPolicy() != Qt::NoFocus)
        CBFlagZeroRate->setFocus(Qt::TabFocusReason);
    else
        BAddEmpty->setFocus(Qt::TabFocusReason);
}
