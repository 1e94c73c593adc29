/*
 * Works out what a correction invoice changes, line by line, rate by rate and for the whole
 * document. Each line holds a before and an after state, each with its own product snapshot and
 * quantity; recalculating a state turns these into amounts, and the line reports after minus
 * before. The list sums these differences per tax rate, and only then fills in the amounts the
 * calculation mode leaves out of the lines. The invoice answers for its totals by asking the list.
 * Mode, discount type and conversion come from a context built from the document, so a state
 * outside a document is computed with the context of none.
 */
#include "model/correction_invoice.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "framework/core/canonical_text.h"
#include "framework/core/class_cast.h"
#include "framework/core/text_utils.h"
#include "framework/objects/object_factory.h"
#include "model/money_arithmetic.h"
#include "model/retail_documents.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/lookup.h"

namespace {

// price * quantity in fixed point, as net and gross invoices have always
// computed a correction state: the quantity becomes a count of
// ten-thousandths, the two counts are multiplied and the product cut toward
// zero to ten-thousandths, then rounded to 2 places.
Money FixedPointLineAmount(Money price, double quantity) {
    // A price of 1.9999 and a quantity of 1.5 give 19999 * 15000 / 10000 = 29998, the half cut
    // off; 2.9998 then rounds to 3.00. Rounding once, straight from the floating-point product,
    // could give another last digit in borderline cases.
    const Money count = RoundToMoney(quantity);
    const __int128 product = static_cast<__int128>(price) * count / kMoneyPerUnit;
    // The product is formed in 128 bits and tested before it is narrowed; a cast made first would
    // wrap a too large amount into a wrong but plausible one.
    if (product > std::numeric_limits<Money>::max() || product < std::numeric_limits<Money>::min())
        throw EMathError("overflow: line amount out of range");
    const double amount = static_cast<double>(MoneyToFloat(static_cast<Money>(product)));
    return RoundToMoney(RoundToDecimals(amount, 2));
}

// The after state's snapshot, which names the line's rate; null for a
// line without one.
const TProduct* AfterProduct(const TCrtInvoiceRecord& line) {
    const TCrtSubrecord* after = line.GetAfter();
    return after != nullptr ? after->GetProduct() : nullptr;
}

// A missing state or snapshot counts as rate 0, so it compares equal to a state whose rate really
// is 0.
double StateRate(const TCrtSubrecord* state) {
    const TProduct* product = state != nullptr ? state->GetProduct() : nullptr;
    return product != nullptr ? product->TaxRate.GetValue() : 0.0;
}

// A state without a snapshot counts as having no unit, which makes its line incomplete.
bool HasUnit(const TCrtSubrecord* state) {
    const TProduct* product = state != nullptr ? state->GetProduct() : nullptr;
    return product != nullptr && !product->Unit.IsBlank();
}

// Fills the second-currency amounts: each amount converted by itself when
// the document is recalculated, else the same amounts.
void AddRecalculated(TLineAmounts& amounts, const TLineCalcContext& context) {
    // The plain copies stand when the document is not recalculated. When it is, each of the three
    // is converted separately and nothing here makes the converted net and tax add up to the
    // converted gross again.
    amounts.RecalcNet = amounts.Net;
    amounts.RecalcTax = amounts.Tax;
    amounts.RecalcGross = amounts.Gross;
    if (context.Recalculated) {
        amounts.RecalcNet = context.ConvertAlone(amounts.Net, 2);
        amounts.RecalcTax = context.ConvertAlone(amounts.Tax, 2);
        amounts.RecalcGross = context.ConvertAlone(amounts.Gross, 2);
    }
}

// The amounts of one state the mode gives the lines, with `sign` (1 or -1),
// and in the second currency, when asked, each converted by itself.
TLineAmounts SignedStateAmounts(const TCrtSubrecord& state, const TLineCalcContext& context,
                                int sign, bool withRecalc) {
    const auto withSign = [sign](Money value) {
        return sign < 0 ? MoneyDifference(0, value) : value;
    };
    TLineAmounts amounts;
    // Only amounts the mode keeps on the lines are read: net alone in a net invoice, gross alone
    // in a gross one, all three in a mixed one. FinishRate supplies the rest from the sum at each
    // rate.
    if (context.Mode != kCalcGross)
        amounts.Net = withSign(state.NetAmount.GetValue());
    if (context.Mode == kCalcMixed)
        amounts.Tax = withSign(state.TaxAmount.GetValue());
    if (context.Mode != kCalcNet)
        amounts.Gross = withSign(state.GrossAmount.GetValue());
    if (withRecalc)
        AddRecalculated(amounts, context);
    return amounts;
}

// Calls `add(rate, amounts)` with what one line brings to its rates: a line
// that keeps its rate brings its differences to that rate; a line whose rate
// changed takes its whole before amounts out of the old rate and brings its
// whole after amounts to the new one, so that each rate's VAT comes from
// that rate's own amounts. A line without an after snapshot brings nothing.
template <class F>
void AddLineByRate(const TCrtInvoiceRecord& line, const TLineCalcContext& context, bool withRecalc,
                   F add) {
    // A line of net 100.00 moved from 23 % to 8 % brings -100.00 to the 23 % rate and +100.00 to
    // the 8 % rate. Its plain difference of 0.00 would leave both rates untouched and lose the
    // change in VAT.
    const TProduct* after = AfterProduct(line);
    if (after == nullptr)
        return;
    const TCrtSubrecord* beforeState = line.GetBefore();
    const TProduct* before = beforeState != nullptr ? beforeState->GetProduct() : nullptr;
    // Without an old rate to take amounts out of, the line is treated like one that kept its rate.
    // If the whole before state is missing, DifferencesIn returns empty differences, so the rate
    // is named but gains nothing.
    if (before == nullptr || before->TaxRate.GetValue() == after->TaxRate.GetValue()) {
        add(after->TaxRate.GetValue(), line.DifferencesIn(context, withRecalc));
        return;
    }
    add(before->TaxRate.GetValue(), SignedStateAmounts(*beforeState, context, -1, withRecalc));
    add(after->TaxRate.GetValue(), SignedStateAmounts(*line.GetAfter(), context, 1, withRecalc));
}

// Turns the sums of the differences at one rate into the rate's values: the
// amounts a mode leaves out of the lines come from the rate's sum, and
// outside a mixed invoice the second-currency values are the rate's triple
// converted together.
void FinishRate(TRateTotals& totals, const TLineCalcContext& context, bool withRecalc) {
    // Has to come first: the second-currency values below start as copies of net, tax and gross,
    // and in a net or gross invoice two of these are filled in only here.
    CompleteRateAmounts(totals, context.Mode);
    if (!withRecalc || context.Mode == kCalcMixed)
        return;  // mixed: the sums of the lines' converted differences
    totals.RecalcNet = totals.Net;
    totals.RecalcTax = totals.Tax;
    totals.RecalcGross = totals.Gross;
    if (context.Recalculated)
        context.ConvertTriple(totals.RecalcNet, totals.RecalcTax, totals.RecalcGross, totals.Rate);
}

// Calls `visit` with each line not flagged deleted, in order, in one walk.
template <class F>
void ForEachActiveLine(const TCrtInvoiceRecordsList& list, F visit) {
    // The index runs over deleted lines as well, so the flag has to be tested on each. Every total
    // and check of the list goes through this walk, which keeps them agreed on which lines count.
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        TCrtInvoiceRecord* line = list.GetRecordIncludingDeleted(i);
        if (line != nullptr && !line->IsDeleted)
            visit(*line);
    }
}

// The list's answer, or a zero value when the document has no lines.
template <class C, class R, class... A>
R AskLines(const TCrtInvoiceRecordsList* lines, R (C::*ask)(A...) const, A... arguments) {
    // The class is deduced from the member pointer alone, so methods the list inherits can be
    // passed too. An argument must have exactly the parameter's type, because its type is deduced
    // from both places.
    return lines != nullptr ? (lines->*ask)(arguments...) : R{};
}

}  // namespace

// --- A state ---

TCrtSubrecord::TCrtSubrecord(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TBasicDataObject(ObjectType::kCrtSubrecord, parent, linkColumn) {
    // The new parts are not kept in members: each gets this state as its parent and is found again
    // through its link column. A shallow state starts without them, which is why callers test
    // GetProduct and GetQuantity for null.
    if (!shallow) {
        new TProductQuantity(this, kStateQuantityLink);
        new TProduct(this, kStateProductLink);
    }
}

// Null for a state without a parent, such as one the object factory has just made, or whose parent
// is not a correction line.
TCrtInvoiceRecord* TCrtSubrecord::GetRecord() const {
    return dynamic_cast<TCrtInvoiceRecord*>(GetParent());
}

// Built anew on each call, by way of the line and its list up to the invoice. Methods that need it
// more than once take it once and hand it on, so that one calculation uses one set of rules.
TLineCalcContext TCrtSubrecord::Context() const {
    const TCrtInvoiceRecord* record = GetRecord();
    TLineCalcContext context =
        TLineCalcContext::Of(record != nullptr ? record->GetDocument() : nullptr);
    // The before state keeps the discount the corrected invoice gave.
    if (IsBeforeState())
        context.DiscountType = kDiscountProduct;
    return context;
}

double TCrtSubrecord::DiscountIn(const TLineCalcContext& context) const {
    return context.LineDiscount(GetProduct());
}

// Gives 0 when the snapshot or the quantity is missing. The quantity is needed for a unit price
// because UnitPriceAfterDiscount takes it into account.
Money TCrtSubrecord::PriceAfterDiscountIn(const TLineCalcContext& context, bool net) const {
    const TProduct* product = GetProduct();
    const TProductQuantity* quantity = GetQuantity();
    if (product == nullptr || quantity == nullptr)
        return 0;
    return UnitPriceAfterDiscount(*product, quantity->Quantity.GetValue(), context.Mode,
                                  DiscountIn(context), net);
}

double TCrtSubrecord::GetDiscount() const {
    return DiscountIn(Context());
}

// Changes only the snapshot; the stored amounts follow when Recalculate is called.
void TCrtSubrecord::SetDiscount(double discount) {
    if (TProduct* product = GetProduct())
        product->Discount = discount;
}

Money TCrtSubrecord::GetNetPriceAfterDiscount() const {
    return PriceAfterDiscountIn(Context(), true);
}

Money TCrtSubrecord::GetGrossPriceAfterDiscount() const {
    return PriceAfterDiscountIn(Context(), false);
}

// The after state stores undiscounted prices, so its price is returned as it is. The before state
// stores prices with the discount already taken off, as SetUndiscountedPrice writes them, so the
// discount has to be undone: first by trying the after state's price, then by searching near the
// quotient. Where neither finds a price that discounts to the stored one, the stored one is
// returned.
Money TCrtSubrecord::GetUndiscountedPrice(bool net) const {
    const TProduct* product = GetProduct();
    const TProductQuantity* quantity = GetQuantity();
    if (product == nullptr)
        return 0;
    const Money kept = net ? product->NetPrice.GetValue() : product->GrossPrice.GetValue();
    if (!IsBeforeState() || quantity == nullptr)
        return kept;
    const TLineCalcContext context = Context();
    const double discount = DiscountIn(context);
    // Written as a negation so that a NaN discount also ends here.
    if (!(discount > 0))
        return kept;
    // The after state still holding the invoice's prices gives them back
    // exactly, also where the mode derives one price from the other.
    const TCrtInvoiceRecord* record = GetRecord();
    const TCrtSubrecord* after = record != nullptr ? record->GetAfter() : nullptr;
    if (const TProduct* afterProduct = after != nullptr ? after->GetProduct() : nullptr) {
        // With a kept price of 90.00 and a discount of 10 %, an after price of 100.00 discounts to
        // 90.00 and is returned itself. The after state's prices replace the before state's in a
        // copy; the other values, such as the rate, stay those of the before state.
        TLineValues values = LineValuesOf(*product, quantity->Quantity.GetValue());
        values.NetPrice = afterProduct->NetPrice.GetValue();
        values.GrossPrice = afterProduct->GrossPrice.GetValue();
        if (UnitPriceAfterDiscount(values, context.Mode, discount, net) == kept)
            return net ? values.NetPrice : values.GrossPrice;
    }
    // A discount of 1 or more leaves nothing to divide by, or a negative number, so no earlier
    // price can be worked out.
    if (!(discount < 1))
        return kept;
    // Several prices may give the kept one: the nearest to the quotient.
    const int decimals = product->PriceDecimals.GetValue();
    // Candidates move in the smallest unit a price of this line can have. With 2 places the step
    // is 100 ten-thousandths, with 3 it is 10, with 4 it is 1. Zero or negative decimals count as
    // 2, and more than 4 are cut to 4, the finest Money can hold.
    const int places = decimals <= 0 ? 2 : (decimals > 4 ? 4 : decimals);
    Money step = 1;
    for (int i = places; i < 4; ++i)
        step *= 10;
    // The quotient is only a starting point, since the kept price was rounded. For 8.49 at 15 % it
    // is 9.9882, which goes to the nearest step, 9.99; taking 15 % off that gives 8.4915, kept as
    // 8.49.
    const long double estimate = static_cast<long double>(kept) / (1.0L - discount);
    // Keeps the rounding below inside the range of a 64-bit integer, which ends near 9.22e18, with
    // room for the few steps added to the centre. A NaN is turned away too.
    if (!(std::fabs(estimate) < 9.0e18L))
        return kept;
    const Money centre = static_cast<Money>(std::llround(estimate / step)) * step;
    Money best = kept;
    long double bestDistance = -1;
    // Tries the centre and three steps to either side, and accepts only a price that discounts to
    // exactly the kept one. Of several, the one nearest the quotient wins, and at equal distance
    // the lower, because it is tried first and the comparison is strict. A negative bestDistance
    // means that none has been found yet.
    for (int k = -3; k <= 3; ++k) {
        const Money candidate = centre + k * step;
        if (DiscountedAmount(candidate, decimals, discount) != kept)
            continue;
        const long double distance = std::fabs(static_cast<long double>(candidate) - estimate);
        if (bestDistance < 0 || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

// The counterpart of GetUndiscountedPrice: a before state stores the price with its discount taken
// off, an after state stores it unchanged. The discount in force at the time of the call is used,
// so on a before state it has to be set first. The other price and the amounts are left alone
// until they are recalculated.
void TCrtSubrecord::SetUndiscountedPrice(Money price, bool net) {
    TProduct* product = GetProduct();
    if (product == nullptr)
        return;
    const Money kept = IsBeforeState() ? DiscountedAmount(price, product->PriceDecimals.GetValue(),
                                                          DiscountIn(Context()))
                                       : price;
    if (net)
        product->NetPrice = kept;
    else
        product->GrossPrice = kept;
}

// Derives the state's amounts from its snapshot, quantity and context. When the snapshot or
// quantity is missing, or the mode or the mixed basis is none of the known ones, the method
// changes nothing and the stored amounts stay.
void TCrtSubrecord::Recalculate() {
    TProduct* product = GetProduct();
    const TProductQuantity* quantity = GetQuantity();
    if (product == nullptr || quantity == nullptr)
        return;
    const TLineCalcContext context = Context();
    const double count = quantity->Quantity.GetValue();
    switch (context.Mode) {
        case kCalcMixed: {
            const uint32_t basis = product->CalcBy.GetValue();
            if (basis != kBasisNet && basis != kBasisGross)
                return;
            const bool fromNet = basis == kBasisNet;
            // Both functions take the same arguments, so one pointer serves either direction. The
            // price of the chosen basis is only read, never written, so recalculating twice starts
            // from the same figure.
            const auto line = fromNet ? LineFromNet : LineFromGross;
            const Money price =
                fromNet ? product->NetPrice.GetValue() : product->GrossPrice.GetValue();
            const double rate = product->TaxRate.GetValue();
            const int decimals = product->PriceDecimals.GetValue();
            Money net = 0, tax = 0, gross = 0, otherPrice = 0;
            // First the undiscounted counterpart price for the snapshot.
            line(price, rate, count, 0.0, net, tax, gross, otherPrice, decimals);
            if (fromNet)
                product->GrossPrice = otherPrice;
            else
                product->NetPrice = otherPrice;
            // The second call, now with the discount, gives the amounts that count. It also
            // overwrites otherPrice with a discounted price, so the undiscounted one has to be in
            // the snapshot before this point.
            line(price, rate, count, DiscountIn(context), net, tax, gross, otherPrice, decimals);
            NetAmount = net;
            GrossAmount = gross;
            TaxAmount = tax;
            break;
        }
        case kCalcGross:
            // The line of a gross invoice carries its gross alone: 3 pieces at 2.50 give 7.50. Net
            // and tax are set to 0 so that nothing remains from an earlier mode; they arise per
            // rate in FinishRate.
            NetAmount = 0;
            GrossAmount = FixedPointLineAmount(PriceAfterDiscountIn(context, false), count);
            TaxAmount = 0;
            break;
        case kCalcNet:
            // The mirror image for a net invoice: only the net is kept on the line.
            NetAmount = FixedPointLineAmount(PriceAfterDiscountIn(context, true), count);
            GrossAmount = 0;
            TaxAmount = 0;
            break;
    }
}

// --- A line ---

TCrtInvoiceRecord::TCrtInvoiceRecord(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TBasicDataObject(ObjectType::kCrtInvoiceRecord, parent, linkColumn) {
    // Both states are made with their own snapshot and quantity, so changing the after state
    // leaves the before state as it was.
    if (!shallow) {
        new TCrtSubrecord(this, kBeforeStateLink, false);
        new TCrtSubrecord(this, kAfterStateLink, false);
    }
    // Knows the line as its parent but is not one of its children: it is
    // neither stored nor copied with the line.
    FQuantityDifference = std::make_unique<TProductQuantity>(this, 0);
}

TCrtInvoiceRecord::~TCrtInvoiceRecord() = default;

// A net of 300.00 corrected to 250.00 gives -50.00. The second-currency values are converted from
// the difference itself, not formed as a difference of two converted amounts, so that rounding
// happens once. If either state is missing, the differences are returned as constructed.
TLineDifferences TCrtInvoiceRecord::DifferencesIn(const TLineCalcContext& context,
                                                  bool withRecalc) const {
    TLineDifferences differences;
    const TCrtSubrecord* before = GetBefore();
    const TCrtSubrecord* after = GetAfter();
    if (before == nullptr || after == nullptr)
        return differences;
    if (context.Mode != kCalcGross)
        differences.Net =
            MoneyDifference(after->NetAmount.GetValue(), before->NetAmount.GetValue());
    if (context.Mode == kCalcMixed)
        differences.Tax =
            MoneyDifference(after->TaxAmount.GetValue(), before->TaxAmount.GetValue());
    if (context.Mode != kCalcNet)
        differences.Gross =
            MoneyDifference(after->GrossAmount.GetValue(), before->GrossAmount.GetValue());
    if (withRecalc)
        AddRecalculated(differences, context);
    return differences;
}

// The single-value getters each build the context and the differences anew; code that needs
// several values should call DifferencesIn once.
Money TCrtInvoiceRecord::GetNetDifference() const {
    return DifferencesIn(TLineCalcContext::Of(GetDocument()), false).Net;
}

Money TCrtInvoiceRecord::GetTaxDifference() const {
    return DifferencesIn(TLineCalcContext::Of(GetDocument()), false).Tax;
}

Money TCrtInvoiceRecord::GetGrossDifference() const {
    return DifferencesIn(TLineCalcContext::Of(GetDocument()), false).Gross;
}

// Converts this line's difference by itself. In a net or gross invoice the totals are converted
// per rate instead, so these line values need not add up to the invoice's second-currency total.
Money TCrtInvoiceRecord::GetRecalcNetDifference() const {
    return DifferencesIn(TLineCalcContext::Of(GetDocument()), true).RecalcNet;
}

Money TCrtInvoiceRecord::GetRecalcGrossDifference() const {
    return DifferencesIn(TLineCalcContext::Of(GetDocument()), true).RecalcGross;
}

Money TCrtInvoiceRecord::GetRecalcTaxDifference() const {
    return DifferencesIn(TLineCalcContext::Of(GetDocument()), true).RecalcTax;
}

// Refreshes one object owned by the line and returns it: a change from 5 to 3 gives -2. The caller
// must not delete it, and a later call overwrites its values. If either quantity is missing, it
// keeps the values it had.
TProductQuantity* TCrtInvoiceRecord::GetQuantityDifference() {
    const TCrtSubrecord* before = GetBefore();
    const TCrtSubrecord* after = GetAfter();
    const TProductQuantity* was = before != nullptr ? before->GetQuantity() : nullptr;
    const TProductQuantity* is = after != nullptr ? after->GetQuantity() : nullptr;
    if (was != nullptr && is != nullptr) {
        FQuantityDifference->Quantity = is->Quantity.GetValue() - was->Quantity.GetValue();
        // The difference is marked decimal only when both quantities are.
        FQuantityDifference->Decimal = was->Decimal.GetValue() != 0 && is->Decimal.GetValue() != 0;
    }
    return FQuantityDifference.get();
}

// Null for a line that is not in a correction list; its differences are then computed with the
// context of no document.
TCrtInvoice* TCrtInvoiceRecord::GetDocument() const {
    const auto* list = dynamic_cast<const TCrtInvoiceRecordsList*>(GetParent());
    return list != nullptr ? list->GetDocument() : nullptr;
}

bool TCrtInvoiceRecord::IsComplete() const {
    return !Name.IsBlank() && !LacksReason() && HasUnit(GetBefore()) && HasUnit(GetAfter());
}

// Compares everything the user can correct, along with the stored amounts. A line lacking a state,
// snapshot or quantity counts as corrected, since it cannot be shown to be unchanged. Prices are
// compared undiscounted because the two states store them differently: at 10 % an untouched price
// is 90.00 in one and 100.00 in the other.
bool TCrtInvoiceRecord::IsCorrected() const {
    const TCrtSubrecord* before = GetBefore();
    const TCrtSubrecord* after = GetAfter();
    if (before == nullptr || after == nullptr)
        return true;
    const TProduct* was = before->GetProduct();
    const TProduct* is = after->GetProduct();
    const TProductQuantity* wasQuantity = before->GetQuantity();
    const TProductQuantity* isQuantity = after->GetQuantity();
    if (was == nullptr || is == nullptr || wasQuantity == nullptr || isQuantity == nullptr)
        return true;
    return was->Name.GetValue() != is->Name.GetValue() ||
           was->StatSymbol.GetValue() != is->StatSymbol.GetValue() ||
           was->Unit.GetValue() != is->Unit.GetValue() ||
           was->TaxRate.GetValue() != is->TaxRate.GetValue() ||
           wasQuantity->Quantity.GetValue() != isQuantity->Quantity.GetValue() ||
           wasQuantity->Decimal.GetValue() != isQuantity->Decimal.GetValue() ||
           before->GetDiscount() != after->GetDiscount() ||
           before->GetUndiscountedPrice(true) != after->GetUndiscountedPrice(true) ||
           before->GetUndiscountedPrice(false) != after->GetUndiscountedPrice(false) ||
           before->NetAmount.GetValue() != after->NetAmount.GetValue() ||
           before->GrossAmount.GetValue() != after->GrossAmount.GetValue() ||
           before->TaxAmount.GetValue() != after->TaxAmount.GetValue();
}

// A line that changes nothing needs no reason. The full comparison of the states runs only when
// the reason is missing.
bool TCrtInvoiceRecord::LacksReason() const {
    return IsCorrectionReasonMissing(Title.GetValue()) && IsCorrected();
}

// A missing snapshot counts as rate 0 here, so a line with only one snapshot counts as changed
// unless that one's rate is 0.
bool TCrtInvoiceRecord::IsTaxRateChanged() const {
    return StateRate(GetBefore()) != StateRate(GetAfter());
}

// Touches only the after state; the before state keeps the corrected invoice's figures. The basis
// has to be stored first, because Recalculate reads it in a mixed invoice to choose the price it
// starts from.
void TCrtInvoiceRecord::SetCalcBasis(uint32_t basis) {
    TCrtSubrecord* after = GetAfter();
    TProduct* product = after != nullptr ? after->GetProduct() : nullptr;
    if (product == nullptr)
        return;
    product->CalcBy = basis;
    product->ComputeOtherPrice();
    after->Recalculate();
}

// --- The lines ---

TCrtInvoiceRecordsList::TCrtInvoiceRecordsList(TBasicDataObject* parent, int32_t linkColumn)
    : TRateTotalledList(ObjectType::kCrtInvoiceRecord, parent, linkColumn) {
    SetSelectQueryId(31);
}

// The list belongs to the data part and the data part to the invoice, hence two steps up. Null
// while either is missing, or when the object above is no correction invoice.
TCrtInvoice* TCrtInvoiceRecordsList::GetDocument() const {
    const TBasicDataObject* data = GetParent();
    return data != nullptr ? RepeatedClassCast<TCrtInvoice>(data->GetParent()) : nullptr;
}

TCrtInvoiceRecord* TCrtInvoiceRecordsList::GetRecord(int32_t index) const {
    return RepeatedClassCast<TCrtInvoiceRecord>(GetActiveItem(index));
}

// Takes an index that counts deleted lines too, as ForEachActiveLine needs; it must not be mixed
// with the index GetRecord takes.
TCrtInvoiceRecord* TCrtInvoiceRecordsList::GetRecordIncludingDeleted(int32_t index) const {
    return RepeatedClassCast<TCrtInvoiceRecord>(GetItem(index));
}

// A list without active lines is complete. After the first incomplete line the walk goes on, but
// no further line is examined.
bool TCrtInvoiceRecordsList::AreRecordsComplete() const {
    bool complete = true;
    ForEachActiveLine(
        *this, [&](const TCrtInvoiceRecord& line) { complete = complete && line.IsComplete(); });
    return complete;
}

// Rates can be finished only after the last line is in: differences of +10.00 and -4.00 at one
// rate must become 6.00 before the missing amounts are derived from them. The context is taken
// once, so that all lines and rates follow the same mode and conversion.
std::vector<TRateTotals> TCrtInvoiceRecordsList::ComputeRateTotals(bool withRecalc) const {
    const TLineCalcContext context = TLineCalcContext::Of(GetDocument());
    TRateGroups groups;
    ForEachActiveLine(*this, [&](const TCrtInvoiceRecord& line) {
        AddLineByRate(line, context, withRecalc,
                      [&](double rate, const TLineAmounts& amounts) { groups.Add(rate, amounts); });
    });
    std::vector<TRateTotals> result = groups.Groups();
    for (TRateTotals& totals : result)
        FinishRate(totals, context, withRecalc);
    return result;
}

// The same calculation as ComputeRateTotals for a single rate, and it has to stay in step with it.
// A rate that no line has gives empty totals carrying that rate.
TRateTotals TCrtInvoiceRecordsList::RateTotals(double rate, bool withRecalc) const {
    const TLineCalcContext context = TLineCalcContext::Of(GetDocument());
    TRateTotals totals;
    totals.Rate = rate;
    ForEachActiveLine(*this, [&](const TCrtInvoiceRecord& line) {
        AddLineByRate(line, context, withRecalc, [&](double lineRate, const TLineAmounts& amounts) {
            // Rates are compared as exact doubles, so the caller should pass a rate as the lines
            // hold it, not one computed anew.
            if (lineRate == rate)
                AddLineAmounts(totals, amounts);
        });
    });
    FinishRate(totals, context, withRecalc);
    return totals;
}

// Adds empty amounts merely to enter the rates. Both the old and the new rate of a line are
// listed, since AddLineByRate brings amounts to both, and lines without an after snapshot are
// passed over as they are there. Earlier contents of `rates` are replaced.
void TCrtInvoiceRecordsList::CollectTaxRates(std::vector<double>& rates) const {
    TRateGroups groups;
    ForEachActiveLine(*this, [&](const TCrtInvoiceRecord& line) {
        const TProduct* after = AfterProduct(line);
        if (after == nullptr)
            return;
        groups.Add(after->TaxRate.GetValue(), {});
        const TCrtSubrecord* before = line.GetBefore();
        if (const TProduct* old = before != nullptr ? before->GetProduct() : nullptr)
            groups.Add(old->TaxRate.GetValue(), {});
    });
    rates = groups.Rates();
}

void TCrtInvoiceRecordsList::SetCalcBasis(uint32_t basis) {
    ForEachActiveLine(*this, [&](TCrtInvoiceRecord& line) { line.SetCalcBasis(basis); });
}

// Only after states are recomputed; a before state records what the corrected invoice said and
// must not follow later changes of mode or discount.
void TCrtInvoiceRecordsList::RecalculateAll() {
    ForEachActiveLine(*this, [](TCrtInvoiceRecord& line) {
        if (TCrtSubrecord* after = line.GetAfter())
            after->Recalculate();
    });
}

bool TCrtInvoiceRecordsList::HasChangedTaxRates() const {
    bool changed = false;
    ForEachActiveLine(*this, [&](const TCrtInvoiceRecord& line) {
        changed = changed || line.IsTaxRateChanged();
    });
    return changed;
}

// Visits the line's own name, not the names in its two snapshots.
void TCrtInvoiceRecordsList::ForEachProductName(const TProductNameVisit& visit) const {
    ForEachActiveLine(*this, [&](const TCrtInvoiceRecord& line) { visit(line.Name); });
}

// --- The data part and the head ---

TCrtInvoiceData::TCrtInvoiceData(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TBasicDataObject(ObjectType::kCrtInvoiceData, parent, linkColumn) {
    if (!shallow)
        new TCrtInvoiceRecordsList(this, kCorrectionLineOwnerField);
}

// Found among the children by link column, since the data part keeps no pointer of its own. Null
// for a shallow data part that has not been given its lines yet.
TCrtInvoiceRecordsList* TCrtInvoiceData::GetRecords() const {
    for (int32_t i = 0; i < GetChildCount(); ++i) {
        TBasicDataObject* child = GetChildAt(i);
        if (child->IsObjectList() && child->LinkColumn == kCorrectionLineOwnerField)
            return RepeatedClassCast<TCrtInvoiceRecordsList>(child);
    }
    return nullptr;
}

TCrtInvoice::TCrtInvoice(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TCrtDocument(parent, linkColumn, false) {
    if (!shallow)
        new TCrtInvoiceData(this, kCrtInvoiceDataLink, false);
    // Set after the base constructor, which is not told that it is building a correction invoice.
    TypeId = ObjectType::kCrtInvoice;
    if (TBasicDocumentData* data = GetData())
        FixDocumentKind(*data, kDocCorrectionInvoice);
}

// Adds its own bit to those the base class found. A missing list sets no bit, and neither does one
// without active lines.
uint32_t TCrtInvoice::CheckBlanks() const {
    uint32_t bits = TCrtDocument::CheckBlanks();
    const TCrtInvoiceRecordsList* lines = GetRecords();
    if (lines != nullptr && !lines->AreRecordsComplete())
        bits |= kBlankCorrectionLines;
    return bits;
}

Money TCrtInvoice::GetNetValue() const {
    return AskLines(GetRecords(), &TCrtInvoiceRecordsList::GetNetValue);
}

Money TCrtInvoice::GetTaxAmount() const {
    return AskLines(GetRecords(), &TCrtInvoiceRecordsList::GetTaxAmount);
}

Money TCrtInvoice::GetGrossValue() const {
    return AskLines(GetRecords(), &TCrtInvoiceRecordsList::GetGrossValue);
}

Money TCrtInvoice::GetRecalcNetValue() const {
    return AskLines(GetRecords(), &TCrtInvoiceRecordsList::GetRecalcNetValue);
}

Money TCrtInvoice::GetRecalcTaxAmount() const {
    return AskLines(GetRecords(), &TCrtInvoiceRecordsList::GetRecalcTaxAmount);
}

Money TCrtInvoice::GetRecalcGrossValue() const {
    return AskLines(GetRecords(), &TCrtInvoiceRecordsList::GetRecalcGrossValue);
}

// The sign of the correction decides who pays. From 123.00 to 150.00 the purchaser owes 27.00;
// from 123.00 to 100.00 the supplier returns 23.00. A gross of exactly 0, also where there are no
// lines, names the supplier as payer, and GetPayee tests the same condition so that the two stay
// opposite.
TCustomer* TCrtInvoice::GetPayer() const {
    return GetGrossValue() > 0 ? GetPurchaser() : GetSupplier();
}

TCustomer* TCrtInvoice::GetPayee() const {
    return GetGrossValue() > 0 ? GetSupplier() : GetPurchaser();
}

int32_t TCrtInvoice::GetTaxRateCount() const {
    return AskLines(GetRecords(), &TCrtInvoiceRecordsList::GetTaxRateCount);
}

double TCrtInvoice::GetTaxRate(int32_t index) const {
    return AskLines(GetRecords(), &TCrtInvoiceRecordsList::GetTaxRate, index);
}

void TCrtInvoice::ForEachProductName(const TProductNameVisit& visit) const {
    if (const TCrtInvoiceRecordsList* lines = GetRecords())
        lines->ForEachProductName(visit);
}

Money TCrtInvoice::GetNetValueAtRate(double rate) const {
    return AskLines(GetRecords(), &TCrtInvoiceRecordsList::GetNetValueAtRate, rate);
}

Money TCrtInvoice::GetTaxAmountAtRate(double rate) const {
    return AskLines(GetRecords(), &TCrtInvoiceRecordsList::GetTaxAmountAtRate, rate);
}

Money TCrtInvoice::GetGrossValueAtRate(double rate) const {
    return AskLines(GetRecords(), &TCrtInvoiceRecordsList::GetGrossValueAtRate, rate);
}

Money TCrtInvoice::GetRecalcNetValueAtRate(double rate) const {
    return AskLines(GetRecords(), &TCrtInvoiceRecordsList::GetRecalcNetValueAtRate, rate);
}

Money TCrtInvoice::GetRecalcTaxAmountAtRate(double rate) const {
    return AskLines(GetRecords(), &TCrtInvoiceRecordsList::GetRecalcTaxAmountAtRate, rate);
}

Money TCrtInvoice::GetRecalcGrossValueAtRate(double rate) const {
    return AskLines(GetRecords(), &TCrtInvoiceRecordsList::GetRecalcGrossValueAtRate, rate);
}

// A source that is not a correction invoice is handed on as null lines.
void TCrtInvoice::DuplicateItemLinesOf(const TBasicInvoice& source) {
    const auto* sourceHead = dynamic_cast<const TCrtInvoice*>(&source);
    CopyDuplicateLines(GetRecords(), sourceHead != nullptr ? sourceHead->GetRecords() : nullptr);
}

// Null when the data part or its list is missing, which AskLines turns into zero values.
TCrtInvoiceRecordsList* TCrtInvoice::GetRecords() const {
    const TCrtInvoiceData* data = GetCorrectionData();
    return data != nullptr ? data->GetRecords() : nullptr;
}

TCrtInvoiceData* TCrtInvoice::GetCorrectionData() const {
    return FindPart<TCrtInvoiceData>(*this, kCrtInvoiceDataLink);
}

namespace {

// The amounts the mode gives the lines, each member taken by `value` (as
// SignedStateAmounts and DifferencesIn take them from the states), and in
// the second currency when asked.
template <class F>
TLineAmounts ModeAmounts(const TLineCalcContext& context, bool withRecalc, F value) {
    // `value` is called with a pointer to the member wanted, so the caller decides whether that
    // member is a difference, a negated before amount or a plain after amount, while the choice by
    // mode stays in one place.
    TLineAmounts amounts;
    if (context.Mode != kCalcGross)
        amounts.Net = value(&TCorrectionState::Net);
    if (context.Mode == kCalcMixed)
        amounts.Tax = value(&TCorrectionState::Tax);
    if (context.Mode != kCalcNet)
        amounts.Gross = value(&TCorrectionState::Gross);
    if (withRecalc)
        AddRecalculated(amounts, context);
    return amounts;
}

}  // namespace

// Applies the rule of AddLineByRate to plain states instead of a line's objects; a change to one
// has to be made in the other, or the two ways give different totals. An equal rate gets after
// minus before. A changed rate gets the before amounts negated, and the new rate the after amounts
// in full.
void AddCorrectionLine(TRateGroups& groups, const TCorrectionState& before,
                       const TCorrectionState& after, const TLineCalcContext& context,
                       bool withRecalc) {
    using TMember = Money TCorrectionState::*;
    if (before.TaxRate == after.TaxRate) {
        groups.Add(after.TaxRate, ModeAmounts(context, withRecalc, [&](TMember member) {
                       return MoneyDifference(after.*member, before.*member);
                   }));
        return;
    }
    groups.Add(before.TaxRate, ModeAmounts(context, withRecalc, [&](TMember member) {
                   return MoneyDifference(0, before.*member);
               }));
    groups.Add(after.TaxRate,
               ModeAmounts(context, withRecalc, [&](TMember member) { return after.*member; }));
}

// To be called once all lines have been added. It works on a copy of the groups, which therefore
// stay unfinished and can take more lines.
std::vector<TRateTotals> FinishedCorrectionRates(const TRateGroups& groups,
                                                 const TLineCalcContext& context, bool withRecalc) {
    std::vector<TRateTotals> result = groups.Groups();
    for (TRateTotals& totals : result)
        FinishRate(totals, context, withRecalc);
    return result;
}

// A title counts as missing when it is blank or still holds the prompt shown in its place. It is
// compared with the embedded texts of that prompt as well as the one now looked up, so a prompt
// left by a program running in another language is recognised too. Blanks at the ends are ignored;
// otherwise the match is exact.
bool IsCorrectionReasonMissing(std::u16string_view title) {
    const WideString reason = TrimBlanksW(WideString(title));
    if (reason.empty())
        return true;
    std::vector<std::u16string> prompts =
        translation::EmbeddedGUITexts("PRODUCTSGRIDFRAME", "CrtTitle");
    prompts.push_back(GLS_LngStrW("PRODUCTSGRIDFRAME", "CrtTitle"));
    for (const std::u16string& prompt : prompts) {
        const WideString text = TrimBlanksW(prompt);
        if (!text.empty() && text == reason)
            return true;
    }
    return false;
}

// Has to run before the factory is asked for any of these types. Objects are made without a
// parent, and `noParts` becomes the constructor's `shallow`, so that a caller about to supply the
// parts does not get default ones as well. TCrtNoteData is made the same way whatever the flag
// says.
void RegisterCorrectionClasses() {
    RegisterDataObjectClass(ObjectType::kCrtDocumentData, [](bool noParts) {
        return std::make_unique<TCrtDocumentData>(nullptr, 0, noParts);
    });
    RegisterDataObjectClass(ObjectType::kCrtNoteData,
                            [](bool) { return std::make_unique<TCrtNoteData>(); });
    RegisterDataObjectClass(ObjectType::kCrtNote, [](bool noParts) {
        return std::make_unique<TCrtNote>(nullptr, 0, noParts);
    });
    RegisterDataObjectClass(ObjectType::kCrtSubrecord, [](bool noParts) {
        return std::make_unique<TCrtSubrecord>(nullptr, 0, noParts);
    });
    RegisterDataObjectClass(ObjectType::kCrtInvoiceRecord, [](bool noParts) {
        return std::make_unique<TCrtInvoiceRecord>(nullptr, 0, noParts);
    });
    RegisterDataObjectClass(ObjectType::kCrtInvoiceData, [](bool noParts) {
        return std::make_unique<TCrtInvoiceData>(nullptr, 0, noParts);
    });
    RegisterDataObjectClass(ObjectType::kCrtInvoice, [](bool noParts) {
        return std::make_unique<TCrtInvoice>(nullptr, 0, noParts);
    });
}
