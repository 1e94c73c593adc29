/*
 * Answers for an invoice through its item lines and copies it into a duplicate or a correction
 * invoice. The head keeps no sums: value and rate queries go to the line list, and a head without
 * a list answers zero or empty. For a correction the head settings are copied first, then each
 * line not flagged deleted becomes one correction line with a before and an after state. The
 * concrete invoice adds the data part that holds the list and limits the kinds the document may
 * take. The last function makes the classes known to the object factory by type code.
 */
#include "model/regular_invoice.h"

#include <memory>

#include "framework/core/class_cast.h"
#include "framework/core/money.h"
#include "framework/objects/object_factory.h"
#include "model/base_document.h"
#include "model/calc_mode.h"
#include "model/correction_invoice.h"
#include "model/payment.h"
#include "model/product.h"
#include "platform/translation/lookup.h"

namespace {

// The stored number goes through CalcModeOf before the comparison, so callers pass the raw field
// value.
bool IsMixedMode(uint32_t stored) {
    return CalcModeOf(stored) == kCalcMixed;
}

// Writes by field number, since the corrected part is known here only as a plain data object. A
// target without that field is skipped silently.
void AssignField(TBasicDataObject& target, int32_t field, const TObjectProperty& value) {
    if (TObjectProperty* property = target.GetProperty(field))
        property->Assign(value);
}

// One state of a correction line as a copy of an invoice line. The before
// state keeps what the invoice computed (discounted prices, the line's
// amounts); the after state starts from the undiscounted prices and, to
// bring a line to zero, is recalculated with no quantity.
void FillCorrectionState(TCrtSubrecord* state, const TRegInvoiceRecordBase& line,
                         const TLineCalcContext& context, const TLineAmounts& amounts,
                         bool nullify) {
    if (state == nullptr)
        return;
    const bool before = state->IsBeforeState();
    const TProduct* source = line.GetProduct();
    const TProductQuantity* sourceQuantity = line.GetQuantity();
    TProduct* snapshot = state->GetProduct();
    TProductQuantity* quantity = state->GetQuantity();
    // Both states get the invoice's quantity; for a line brought to zero, the after state's
    // quantity is overwritten further down.
    if (quantity != nullptr && sourceQuantity != nullptr)
        quantity->CopyValues(*sourceQuantity, false, false);
    if (snapshot != nullptr && source != nullptr) {
        snapshot->Unit.Assign(source->Unit);
        snapshot->TaxRate.Assign(source->TaxRate);
        // This is the discount in force under the document's settings, which need not be the
        // line's own. With a price of 100.00 and 0.1 in force, the before state gets 90.00 and the
        // after state 100.00, and both carry 0.1.
        snapshot->Discount = line.DiscountIn(context);
        if (before) {
            snapshot->NetPrice = line.NetPriceAfterDiscountIn(context);
            snapshot->GrossPrice = line.GrossPriceAfterDiscountIn(context);
        } else {
            snapshot->NetPrice.Assign(source->NetPrice);
            snapshot->GrossPrice.Assign(source->GrossPrice);
        }
        snapshot->PriceDecimals.Assign(source->PriceDecimals);
        snapshot->CalcBy.Assign(source->CalcBy);
    }
    if (!before && nullify) {
        if (quantity != nullptr)
            quantity->Quantity = 0.0;
        // Recalculate has to follow the zero quantity, and the return keeps the invoice's amounts
        // below from overwriting its results.
        state->Recalculate();
        return;
    }
    // An after state that is not brought to zero gets the same amounts as the before state, so the
    // correction starts with no difference between them.
    state->TaxAmount = amounts.Tax;
    state->NetAmount = amounts.Net;
    state->GrossAmount = amounts.Gross;
}

// The list's answer, or a zero value when the document has no list.
template <class C, class R, class... A>
R AskLines(const TRegularInvoiceRecordsListBase* lines, R (C::*ask)(A...) const, A... arguments) {
    // The argument types are deduced from the list method and from the call alike, so they must
    // match exactly: an int passed where the method takes a double rate does not compile.
    return lines != nullptr ? (lines->*ask)(arguments...) : R{};
}

}  // namespace

// --- The line-based head ---

TRegularInvoiceBase::TRegularInvoiceBase(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TSaleDocument(parent, linkColumn, shallow) {}

// The line check can only add a bit; blanks found by the base stay reported even when the lines
// are complete.
uint32_t TRegularInvoiceBase::CheckBlanks() const {
    uint32_t bits = TSaleDocument::CheckBlanks();
    const TRegularInvoiceRecordsListBase* lines = GetRecordsList();
    if (lines != nullptr && !lines->AreRecordsComplete())
        bits |= kBlankLines;
    return bits;
}

Money TRegularInvoiceBase::GetNetValue() const {
    return AskLines(GetRecordsList(), &TRegularInvoiceRecordsListBase::GetNetValue);
}

Money TRegularInvoiceBase::GetTaxAmount() const {
    return AskLines(GetRecordsList(), &TRegularInvoiceRecordsListBase::GetTaxAmount);
}

Money TRegularInvoiceBase::GetGrossValue() const {
    return AskLines(GetRecordsList(), &TRegularInvoiceRecordsListBase::GetGrossValue);
}

TBasicInvoice::TTotals TRegularInvoiceBase::GetTotals() const {
    const TRegularInvoiceRecordsListBase* lines = GetRecordsList();
    if (lines == nullptr)
        return {};
    // One pass over the lines for all three sums, not one per total.
    return SumRateTotals(lines->ComputeRateTotals(false));
}

// Net, tax and gross are added up separately, and gross is not derived from the other two. Groups
// of 100.00 / 23.00 / 123.00 and 50.00 / 4.00 / 54.00 give 150.00 / 27.00 / 177.00.
TBasicInvoice::TTotals SumRateTotals(const std::vector<TRateTotals>& rates) {
    TBasicInvoice::TTotals totals;
    for (const TRateTotals& rate : rates) {
        totals.Net = MoneySum(totals.Net, rate.Net);
        totals.Tax = MoneySum(totals.Tax, rate.Tax);
        totals.Gross = MoneySum(totals.Gross, rate.Gross);
    }
    return totals;
}

std::vector<TBasicInvoice::TRateValues> TRegularInvoiceBase::GetRateValues(
    bool recalculated) const {
    std::vector<TRateValues> values;
    const TRegularInvoiceRecordsListBase* lines = GetRecordsList();
    if (lines == nullptr)
        return values;
    // The same groups, in the same order, as the rates and the AtRate
    // getters give one at a time, from a single walk over the lines.
    for (const TRateTotals& rate : lines->ComputeRateTotals(recalculated)) {
        // The braces fill the fields by position, so both branches must keep the order rate, net,
        // tax, gross.
        if (recalculated)
            values.push_back({rate.Rate, rate.RecalcNet, rate.RecalcTax, rate.RecalcGross});
        else
            values.push_back({rate.Rate, rate.Net, rate.Tax, rate.Gross});
    }
    return values;
}

// The second-currency sums are asked of the list as well; the head does not convert its own
// totals.
Money TRegularInvoiceBase::GetRecalcNetValue() const {
    return AskLines(GetRecordsList(), &TRegularInvoiceRecordsListBase::GetRecalcNetValue);
}

Money TRegularInvoiceBase::GetRecalcTaxAmount() const {
    return AskLines(GetRecordsList(), &TRegularInvoiceRecordsListBase::GetRecalcTaxAmount);
}

Money TRegularInvoiceBase::GetRecalcGrossValue() const {
    return AskLines(GetRecordsList(), &TRegularInvoiceRecordsListBase::GetRecalcGrossValue);
}

int32_t TRegularInvoiceBase::GetTaxRateCount() const {
    return AskLines(GetRecordsList(), &TRegularInvoiceRecordsListBase::GetTaxRateCount);
}

// Ask GetTaxRateCount first: without a list the count is 0, and this returns 0.0, which reads the
// same as a 0 % rate.
double TRegularInvoiceBase::GetTaxRate(int32_t index) const {
    return AskLines(GetRecordsList(), &TRegularInvoiceRecordsListBase::GetTaxRate, index);
}

void TRegularInvoiceBase::ForEachProductName(const TProductNameVisit& visit) const {
    if (const auto* lines = GetRecordsList())
        lines->ForEachProductName(visit);
}

// Takes the rate itself, as GetTaxRate returns it, and not its index.
Money TRegularInvoiceBase::GetNetValueAtRate(double rate) const {
    return AskLines(GetRecordsList(), &TRegularInvoiceRecordsListBase::GetNetValueAtRate, rate);
}

Money TRegularInvoiceBase::GetTaxAmountAtRate(double rate) const {
    return AskLines(GetRecordsList(), &TRegularInvoiceRecordsListBase::GetTaxAmountAtRate, rate);
}

Money TRegularInvoiceBase::GetGrossValueAtRate(double rate) const {
    return AskLines(GetRecordsList(), &TRegularInvoiceRecordsListBase::GetGrossValueAtRate, rate);
}

Money TRegularInvoiceBase::GetRecalcNetValueAtRate(double rate) const {
    return AskLines(GetRecordsList(), &TRegularInvoiceRecordsListBase::GetRecalcNetValueAtRate,
                    rate);
}

Money TRegularInvoiceBase::GetRecalcTaxAmountAtRate(double rate) const {
    return AskLines(GetRecordsList(), &TRegularInvoiceRecordsListBase::GetRecalcTaxAmountAtRate,
                    rate);
}

Money TRegularInvoiceBase::GetRecalcGrossValueAtRate(double rate) const {
    return AskLines(GetRecordsList(), &TRegularInvoiceRecordsListBase::GetRecalcGrossValueAtRate,
                    rate);
}

void TRegularInvoiceBase::MakeDuplicateOf(const TBasicInvoice& source, TDateTime day) {
    if (source.TypeId != TypeId)
        return;
    TBasicInvoice::MakeDuplicateOf(source, day);
    const auto* sourceHead = dynamic_cast<const TRegularInvoiceBase*>(&source);
    TRegularInvoiceRecordsListBase* lines = GetRecordsList();
    const TRegularInvoiceRecordsListBase* sourceLines =
        sourceHead != nullptr ? sourceHead->GetRecordsList() : nullptr;
    // Tested before RemoveAll, so this document keeps its lines when either side has no list. A
    // source list that is merely empty does clear them.
    if (lines == nullptr || sourceLines == nullptr)
        return;
    lines->RemoveAll();
    for (int32_t i = 0; i < sourceLines->GetCount(); ++i) {
        const TBasicDataObject* line = sourceLines->GetItem(i);
        // Deleted lines are left out, so a source of three lines with the second one deleted gives
        // two.
        if (line->IsDeleted)
            continue;
        TBasicDataObject* copy = lines->AddNew();
        if (copy == nullptr)
            return;
        copy->CopyAsNew(*line, false);
        // Set after the copy, so the line ends up marked as new whatever CopyAsNew left in the
        // flag.
        copy->IsNew = true;
    }
}

// Works part by part: the data of the corrected document, the parties, the currency settings, the
// invoice settings and then the lines. Each part has its own null test, so a missing one skips
// only its own fields. This invoice is not changed.
void TRegularInvoiceBase::FillCorrectionInvoice(TBasicInvoice& correction, bool nullify) const {
    const TBasicDocumentData* data = GetData();
    const TBasicInvoiceData* invoiceData = GetInvoiceData();
    const TSaleDocumentData* saleData = GetSaleData();
    // The invoice's number and dates go into the part that describes the corrected document; the
    // correction's own number and issue date are not set here.
    if (TBasicDataObject* corrected = CorrectedPart(correction)) {
        if (data != nullptr) {
            AssignField(*corrected, kCorrectedNumberField, data->Number);
            AssignField(*corrected, kCorrectedIssueDateField, data->IssueDate);
            AssignField(*corrected, kCorrectedKindField, data->Kind);
        }
        if (saleData != nullptr) {
            AssignField(*corrected, kCorrectedSaleDateField, saleData->SaleDate);
            AssignField(*corrected, kCorrectedContinuousSaleField, saleData->ContinuousSale);
        }
    }
    CopyPartiesInto(correction);
    TBasicDocumentData* targetData = correction.GetData();
    if (targetData != nullptr && data != nullptr) {
        targetData->Language.Assign(data->Language);
        targetData->Currency.Assign(data->Currency);
        targetData->Recalculate.Assign(data->Recalculate);
        targetData->RecalcCurrency.Assign(data->RecalcCurrency);
        targetData->ExchangeRate.Assign(data->ExchangeRate);
        targetData->Denominator.Assign(data->Denominator);
    }
    TBasicInvoiceData* targetInvoiceData = correction.GetInvoiceData();
    if (targetInvoiceData != nullptr && invoiceData != nullptr) {
        targetInvoiceData->Territoriality.Assign(invoiceData->Territoriality);
        targetInvoiceData->DiscountType.Assign(invoiceData->DiscountType);
        targetInvoiceData->Discount.Assign(invoiceData->Discount);
        targetInvoiceData->PaymentInfoKept.Assign(invoiceData->PaymentInfoKept);
        // The invoice's payments are not carried over: the correction's payment list is emptied,
        // although PaymentInfoKept is copied.
        targetInvoiceData->GetPayments()->RemoveAll();
        targetInvoiceData->CalcMode.Assign(invoiceData->CalcMode);
        // In the mixed mode the correction keeps the RecalcMode it already has; in the other modes
        // it takes the invoice's.
        if (!IsMixedMode(invoiceData->CalcMode.GetValue()) && targetData != nullptr &&
            data != nullptr)
            targetData->RecalcMode.Assign(data->RecalcMode);
    }
    // A correction of another class keeps the head fields copied so far and gets no lines.
    auto* target = dynamic_cast<TCrtInvoice*>(&correction);
    TCrtInvoiceRecordsList* targetLines = target != nullptr ? target->GetRecords() : nullptr;
    const TRegularInvoiceRecordsListBase* lines = GetRecordsList();
    if (targetLines == nullptr || lines == nullptr)
        return;
    targetLines->RemoveAll();
    // The context comes from this invoice and not from the correction, so the before states show
    // the figures this invoice computes.
    const TLineCalcContext context = TLineCalcContext::Of(this);
    const WideString title = GLS_LngStrW("PRODUCTSGRIDFRAME", "CrtTitle");
    for (int32_t i = 0; i < lines->GetCount(); ++i) {
        const TRegInvoiceRecordBase* line = lines->GetRecordIncludingDeleted(i);
        if (line == nullptr || line->IsDeleted)
            continue;
        auto* made = dynamic_cast<TCrtInvoiceRecord*>(targetLines->AddNew());
        if (made == nullptr)
            return;
        made->IsNew = true;
        // The name belongs to the correction line itself; FillCorrectionState does not copy it
        // into the states.
        if (const TProduct* product = line->GetProduct())
            made->Name.Assign(product->Name);
        made->Title = title;
        // Computed once and shared by both states.
        const TLineAmounts amounts = line->ComputeAmounts(context, false);
        // The before state ignores nullify. For a line with a quantity of 2 and a net amount of
        // 200.00, it keeps both figures, while a nullified after state is recalculated with a
        // quantity of 0.
        FillCorrectionState(made->GetBefore(), *line, context, amounts, nullify);
        FillCorrectionState(made->GetAfter(), *line, context, amounts, nullify);
    }
}

// --- The regular invoice ---

TRegularInvoiceData::TRegularInvoiceData(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TBasicDataObject(ObjectType::kRegularInvoiceData, parent, linkColumn) {
    if (!shallow)
        new TRegularInvoiceRecordsList(this, kRegularInvoiceLinesLink);
}

TRegularInvoiceRecordsList* TRegularInvoiceData::GetRecords() const {
    // A child has to be a list and also carry the right link before it is cast; the first match
    // wins. A data part built shallow has no such child, and the result is null.
    for (int32_t i = 0; i < GetChildCount(); ++i) {
        TBasicDataObject* child = GetChildAt(i);
        if (child->IsObjectList() && child->LinkColumn == kRegularInvoiceLinesLink)
            return RepeatedClassCast<TRegularInvoiceRecordsList>(child);
    }
    return nullptr;
}

TRegularInvoice::TRegularInvoice(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TRegularInvoiceBase(parent, linkColumn, shallow) {
    if (!shallow)
        new TRegularInvoiceData(this, kRegularInvoiceDataLink, false);
    // The base constructor takes no type code, so it is stored here; MakeDuplicateOf relies on it
    // to tell document types apart.
    TypeId = ObjectType::kRegularInvoice;
    if (TBasicDocumentData* data = shallow ? nullptr : GetData()) {
        // The starting kind is stored before the handler is installed, so the handler already has
        // a valid current value to fall back on.
        data->Kind = StoredKind(kDocVat);
        TUnsignedIntegerProperty& kind = data->Kind;
        // A change to a kind outside the regular invoice ones is replaced by the current value, so
        // the write has no effect; changes among the regular kinds pass. The captured reference is
        // to the property that holds the handler.
        kind.SetOnChange([&kind](uint32_t* value) {
            if (!IsRegularInvoiceKind(static_cast<TDocumentKind>(*value)))
                *value = kind.GetValue();
        });
    }
}

// Goes from the head through the data part to the list, and gives null when either is missing.
TRegularInvoiceRecordsList* TRegularInvoice::GetRecords() const {
    const TRegularInvoiceData* data = GetRegularData();
    return data != nullptr ? data->GetRecords() : nullptr;
}

TRegularInvoiceData* TRegularInvoice::GetRegularData() const {
    return FindPart<TRegularInvoiceData>(*this, kRegularInvoiceDataLink);
}

// Ties each type code to a function that builds an empty object without a parent. The noParts flag
// becomes the constructor's shallow argument, so with it set the child parts are not created.
void RegisterSaleDocumentClasses() {
    RegisterDataObjectClass(ObjectType::kSaleDocumentData, [](bool noParts) {
        return std::make_unique<TSaleDocumentData>(nullptr, 0, noParts);
    });
    RegisterDataObjectClass(ObjectType::kRegInvoiceRecord, [](bool noParts) {
        return std::make_unique<TRegInvoiceRecord>(nullptr, 0, noParts);
    });
    RegisterDataObjectClass(ObjectType::kRegularInvoice, [](bool noParts) {
        return std::make_unique<TRegularInvoice>(nullptr, 0, noParts);
    });
    RegisterDataObjectClass(ObjectType::kRegularInvoiceData, [](bool noParts) {
        return std::make_unique<TRegularInvoiceData>(nullptr, 0, noParts);
    });
    // The quantity's constructor is given no shallow argument, so the flag is ignored here.
    RegisterDataObjectClass(ObjectType::kProductQuantity,
                            [](bool) { return std::make_unique<TProductQuantity>(); });
}
