// The item grid's typing: reading typed rows back into the items, deriving
// prices and values as a cell is typed, the totals, and the refusal of a
// value the program cannot keep, the cursor left in its cell.

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QToolTip>
#include <QtGlobal>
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

}  // namespace

namespace products_grid {

TProduct* ProductOf(TBasicDataObject* object) {
    if (auto* line = dynamic_cast<TRegInvoiceRecordBase*>(object))
        return line->GetProduct();
    if (auto* line = dynamic_cast<TGrossPricedRecord*>(object))
        return line->GetProduct();
    if (auto* state = dynamic_cast<TCrtSubrecord*>(object))
        return state->GetProduct();
    return nullptr;
}

}  // namespace products_grid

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
    // Its amounts are taken again by the totals.
    FKeptTotals.LineChanged(item);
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
    FKeptTotals.LineChanged(item);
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
    if (FVatRecords != nullptr || FCorrectionRecords != nullptr) {
        const std::vector<TRateTotals> rates =
            FVatRecords != nullptr ? VatRateTotals() : FCorrectionRecords->ComputeRateTotals(false);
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

std::vector<TRateTotals> TProductsGridFrame::VatRateTotals() const {
    std::vector<TRateTotals> kept = FKeptTotals.Totals(*FVatRecords);
#ifndef NDEBUG
    // Every change of a line is told to the kept totals: they are to the
    // grosz what the printout and the saved document add up.
    bool same = false;
    try {
        const std::vector<TRateTotals> walked = FVatRecords->ComputeRateTotals(false);
        same = walked.size() == kept.size() &&
               std::equal(walked.begin(), walked.end(), kept.begin(),
                          [](const TRateTotals& a, const TRateTotals& b) {
                              return a.Rate == b.Rate && a.Net == b.Net && a.Tax == b.Tax &&
                                     a.Gross == b.Gross;
                          });
    } catch (const EMathError&) {
    }
    if (!same)
        qFatal("the item grid's kept totals differ from its lines' totals");
#endif
    return kept;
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
