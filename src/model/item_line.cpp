/*
 * Works out what invoice lines are worth: from price, quantity, tax rate and discount to the
 * amounts of a line, then to sums per tax rate and to invoice totals. The invoice's settings are
 * gathered into a TLineCalcContext, which the line and list computations share. In net and gross
 * mode a line yields one amount and the tax is taken from the sum per rate; in mixed mode the line
 * yields net, tax and gross. The lists compute afresh for each getter, while TKeptRateTotals holds
 * the sums between calls and relies on being told which lines changed, came or went.
 */
#include "model/item_line.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <unordered_map>
#include <vector>

#include "framework/core/class_cast.h"
#include "framework/core/display_numbers.h"
#include "model/base_document.h"
#include "model/customer.h"
#include "model/money_arithmetic.h"
#include "model/number_fields.h"
#include "model/regular_invoice.h"

namespace {

// Calls `visit` with each line not flagged deleted, in order, in one walk
// (GetRecord(n) would walk the list again for every n).
template <class F>
void ForEachActiveLine(const TRegularInvoiceRecordsListBase& list, F visit) {
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        TRegInvoiceRecordBase* line = list.GetRecordIncludingDeleted(i);
        if (line != nullptr && !line->IsDeleted)
            visit(*line);
    }
}

}  // namespace

// --- Quantity ---

TProductQuantity::TProductQuantity(TBasicDataObject* parent, int32_t linkColumn)
    : TBasicDataObject(ObjectType::kProductQuantity, parent, linkColumn) {}

std::string TProductQuantity::GetQuantityText() const {
    return QuantityToText(Quantity.GetValue(), false, Decimal.GetValue() != 0);
}

std::string TProductQuantity::GetQuantityLocalText() const {
    return QuantityToText(Quantity.GetValue(), true, Decimal.GetValue() != 0);
}

double TProductQuantity::SetQuantityText(const std::string& text) {
    Quantity = ParseQuantityText(text);
    // Exactly one colon means hours and minutes, so 1:30 clears Decimal and the quantity is later
    // written as 1:30 again. 1.5, 1:2:3 and an empty text set it.
    Decimal = !HasOneColon(text);
    return Quantity.GetValue();
}

bool HasOneColon(const std::string& text) {
    return std::count(text.begin(), text.end(), ':') == 1;
}

double ParseQuantityText(const std::string& text) {
    return ReadFieldNumber(text, kQuantityField).Value;
}

std::string QuantityToText(double value, bool useUserLocale, bool decimal) {
    if (decimal)
        return TrimTrailingZeros(FormatNumber(value, 4, useUserLocale));
    const bool negative = value < 0;
    // The sign is set aside and written once in front; otherwise -1.5 would carry a minus into the
    // hours and the minutes alike. As 1.5 it gives 1 hour and floor(30.5) = 30 minutes, hence
    // -1:30.
    value = std::fabs(value);
    double hours = std::trunc(value);
    // Adding 0.5 rounds to the nearest minute. 1.999 leaves 59.94 minutes, floor(60.44) makes that
    // 60, and the carry below turns it into 2:00.
    double minutes = std::floor((value - hours) * 60 + 0.5);
    // A fraction just below the next hour rounds to 60 minutes.
    if (minutes >= 60) {
        hours += 1;
        minutes = 0;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s%.0f:%02d", negative ? "-" : "", hours,
                  static_cast<int>(minutes));
    return buffer;
}

// --- Calculation context ---

bool IsRecalculatedBy(bool recalculate, uint32_t currency, uint32_t recalcCurrency) {
    // Both currencies must be set, 0 being none. The pair 1 and 1 leaves nothing to convert, while
    // 1 with 2, and also 2 with 2, counts as recalculated.
    return recalculate && currency != 0 && recalcCurrency != 0 &&
           !(currency == 1 && recalcCurrency == 1);
}

// Collects the settings from the invoice's data parts and hands them to the other Of, so both ways
// lead to the same kind of context. A null invoice, or one that lacks either part, gives a default
// context instead of an error; a line that belongs to no invoice can thus still be asked for its
// amounts.
TLineCalcContext TLineCalcContext::Of(const TBasicInvoice* invoice) {
    if (invoice == nullptr)
        return {};
    const TBasicInvoiceData* invoiceData = invoice->GetInvoiceData();
    const TBasicDocumentData* data = invoice->GetData();
    if (invoiceData == nullptr || data == nullptr)
        return {};
    TCalcSettings settings;
    settings.CalcMode = CalcModeOf(invoiceData->CalcMode.GetValue());
    settings.DiscountType = invoiceData->DiscountType.GetValue();
    settings.Discount = invoiceData->Discount.GetValue();
    if (settings.DiscountType == kDiscountCustomer)
        settings.RecipientDiscount = PartyDiscount(invoice->GetRecipient());
    settings.Conversion.Currency = data->Currency.GetValue();
    settings.Conversion.ExchangeRate = data->ExchangeRate.GetValue();
    settings.Conversion.Denominator = data->Denominator.GetValue();
    settings.Conversion.RecalcMode = data->RecalcMode.GetValue();
    // Conversion.Recalculate and RecalcCurrency are not filled in above, so the Recalculated that
    // Of derives from them is provisional. The invoice's own answer has to be stored after this
    // call, or it would be overwritten.
    TLineCalcContext context = Of(settings);
    // A document class may tell its recalculation otherwise.
    context.Recalculated = invoice->IsRecalculated();
    return context;
}

TLineCalcContext TLineCalcContext::Of(const TCalcSettings& settings) {
    TLineCalcContext context;
    context.Mode = settings.CalcMode;
    context.DiscountType = settings.DiscountType;
    context.InvoiceDiscount = settings.Discount;
    if (context.DiscountType == kDiscountCustomer)
        context.RecipientDiscount = settings.RecipientDiscount;
    context.Recalculated =
        IsRecalculatedBy(settings.Conversion.Recalculate, settings.Conversion.Currency,
                         settings.Conversion.RecalcCurrency);
    context.HomeCurrency = settings.Conversion.Currency == 1;
    context.ExchangeRate = settings.Conversion.ExchangeRate;
    context.Denominator = settings.Conversion.Denominator;
    context.RecalcMode = settings.Conversion.RecalcMode;
    return context;
}

double TLineCalcContext::LineDiscount(const TProduct* product) const {
    return LineDiscountOf(product != nullptr ? product->Discount.GetValue() : 0.0);
}

// Exactly one discount applies; they are not added up. With 5 on the product, 10 for the recipient
// and 3 on the invoice, kDiscountCustomer gives 10, kDiscountProduct 5 and kDiscountOff 0. A type
// outside these three takes the invoice's 3.
double TLineCalcContext::LineDiscountOf(double productDiscount) const {
    switch (DiscountType) {
        case kDiscountProduct:
            return productDiscount;
        case kDiscountCustomer:
            return RecipientDiscount;
        case kDiscountOff:
            return 0.0;
        default:
            return InvoiceDiscount;
    }
}

// HomeCurrency, set when the invoice's currency is 1, decides the direction: the inverse rate for
// home amounts, the plain rate for others. ConvertTriple has to choose by the same test, because
// FinishRateTotals puts results of both into one set of totals.
Money TLineCalcContext::ConvertAlone(Money value, int decimals) const {
    return HomeCurrency ? ConvertByInverseRate(value, decimals, ExchangeRate, Denominator)
                        : ConvertByRate(value, decimals, ExchangeRate, Denominator);
}

void TLineCalcContext::ConvertTriple(Money& net, Money& tax, Money& gross, double taxRate) const {
    const int mode = static_cast<int>(RecalcMode);
    if (HomeCurrency)
        ConvertAmountsByInverseRate(net, tax, gross, taxRate, ExchangeRate, Denominator, mode);
    else
        ConvertAmountsByRate(net, tax, gross, taxRate, ExchangeRate, Denominator, mode);
}

Money UnitPriceAfterDiscount(const TProduct& product, double quantity, TCalcMode mode,
                             double discount, bool net) {
    return UnitPriceAfterDiscount(LineValuesOf(product, quantity), mode, discount, net);
}

TLineValues LineValuesOf(const TProduct& product, double quantity) {
    TLineValues line;
    line.Quantity = quantity;
    line.TaxRate = product.TaxRate.GetValue();
    line.NetPrice = product.NetPrice.GetValue();
    line.GrossPrice = product.GrossPrice.GetValue();
    line.PriceDecimals = product.PriceDecimals.GetValue();
    line.CalcBy = product.CalcBy.GetValue();
    line.ProductDiscount = product.Discount.GetValue();
    return line;
}

// Gives the unit price of one side, net or gross as `net` asks. If the mode, or in mixed mode the
// line's basis, rests on that side, it is the stored price less the discount. In mixed mode with
// the opposite basis it is derived through a whole line computation. In other cases there is no
// such price and the result is 0, as for the gross price in net mode.
Money UnitPriceAfterDiscount(const TLineValues& line, TCalcMode mode, double discount, bool net) {
    const int decimals = line.PriceDecimals;
    const uint32_t basis = line.CalcBy;
    const bool mixed = mode == kCalcMixed;
    if (mode == (net ? kCalcNet : kCalcGross) ||
        (mixed && basis == (net ? kBasisNet : kBasisGross))) {
        const Money price = net ? line.NetPrice : line.GrossPrice;
        return DiscountedAmount(price, decimals, discount);
    }
    if (!mixed || basis != (net ? kBasisGross : kBasisNet))
        return 0;
    Money lineNet = 0, lineTax = 0, lineGross = 0, unitPrice = 0;
    // The basis is the side opposite to the one asked for, so a wanted net price starts from the
    // gross price. Both functions need the same signature for this choice, and both return the
    // other side's unit price in `unitPrice`; the line amounts they fill on the way are dropped.
    const auto compute = net ? LineFromGross : LineFromNet;
    compute(net ? line.GrossPrice : line.NetPrice, line.TaxRate, line.Quantity, discount, lineNet,
            lineTax, lineGross, unitPrice, decimals);
    return unitPrice;
}

// In net mode only Net is filled and in gross mode only Gross; Tax and the other side keep their
// starting values. CompleteRateAmounts later takes the tax from the sum of a whole rate, so it is
// worked out once per rate and not line by line. Only in mixed mode does a single line have a tax
// of its own.
TLineAmounts ComputeLineAmounts(const TLineValues& line, const TLineCalcContext& context,
                                bool withRecalc) {
    TLineAmounts amounts;
    const double count = line.Quantity;
    const double rate = line.TaxRate;
    const double discount = context.LineDiscountOf(line.ProductDiscount);
    switch (context.Mode) {
        case kCalcNet:
            // The discount goes into the unit price first and the quantity is applied after, so
            // the line amount agrees with the discounted price shown for the line.
            amounts.Net =
                PriceTimesQuantity(UnitPriceAfterDiscount(line, kCalcNet, discount, true), count);
            break;
        case kCalcGross:
            amounts.Gross = PriceTimesQuantity(
                UnitPriceAfterDiscount(line, kCalcGross, discount, false), count);
            break;
        case kCalcMixed: {
            Money otherPrice = 0;
            // Any basis other than kBasisNet, kBasisNone included, is computed from the gross
            // price.
            if (line.CalcBy == kBasisNet)
                LineFromNet(line.NetPrice, rate, count, discount, amounts.Net, amounts.Tax,
                            amounts.Gross, otherPrice, line.PriceDecimals);
            else
                LineFromGross(line.GrossPrice, rate, count, discount, amounts.Net, amounts.Tax,
                              amounts.Gross, otherPrice, line.PriceDecimals);
            break;
        }
    }
    if (!withRecalc)
        return amounts;
    // Without recalculation the second set repeats the first, so callers can read the Recalc
    // members without asking whether a conversion applies.
    if (!context.Recalculated) {
        amounts.RecalcNet = amounts.Net;
        amounts.RecalcTax = amounts.Tax;
        amounts.RecalcGross = amounts.Gross;
        return amounts;
    }
    switch (context.Mode) {
        case kCalcNet:
            amounts.RecalcNet = context.ConvertAlone(amounts.Net, 2);
            break;
        case kCalcGross:
            amounts.RecalcGross = context.ConvertAlone(amounts.Gross, 2);
            break;
        case kCalcMixed:
            // ConvertTriple converts in place, so it gets copies and the original three amounts
            // stay in the invoice's currency. They go through together because the conversion
            // takes the tax rate and RecalcMode into account.
            amounts.RecalcNet = amounts.Net;
            amounts.RecalcTax = amounts.Tax;
            amounts.RecalcGross = amounts.Gross;
            context.ConvertTriple(amounts.RecalcNet, amounts.RecalcTax, amounts.RecalcGross, rate);
            break;
    }
    return amounts;
}

// --- Lines ---

TRegInvoiceRecordBase::TRegInvoiceRecordBase(TObjectTypeCode typeId, TBasicDataObject* parent,
                                             int32_t linkColumn, int32_t productLink,
                                             int32_t quantityLink)
    : TBasicDataObject(typeId, parent, linkColumn),
      FProductLink(productLink),
      FQuantityLink(quantityLink) {}

void TRegInvoiceRecordBase::CreateParts() {
    // The new parts are not kept in members: each is attached to this line under its link column,
    // and GetProduct and GetQuantity look it up by the same column. The two link columns of a line
    // must therefore differ.
    new TProduct(this, FProductLink);
    new TProductQuantity(this, FQuantityLink);
}

TProduct* TRegInvoiceRecordBase::GetProduct() const {
    return FindPart<TProduct>(*this, FProductLink);
}

TProductQuantity* TRegInvoiceRecordBase::GetQuantity() const {
    return FindPart<TProductQuantity>(*this, FQuantityLink);
}

// Climbs from the line to its list, to the data and to the invoice. A missing step gives null,
// which TLineCalcContext::Of answers with a default context.
TBasicInvoice* TRegInvoiceRecordBase::GetInvoice() const {
    const TBasicDataObject* list = GetParent();
    const TBasicDataObject* data = list != nullptr ? list->GetParent() : nullptr;
    return data != nullptr ? RepeatedClassCast<TBasicInvoice>(data->GetParent()) : nullptr;
}

// Built anew for each call, so every single-value getter climbs to the invoice and reads its
// settings again. Code that handles many lines should build one context and use ComputeAmounts or
// the methods ending in In.
TLineCalcContext TRegInvoiceRecordBase::Context() const {
    return TLineCalcContext::Of(GetInvoice());
}

double TRegInvoiceRecordBase::DiscountIn(const TLineCalcContext& context) const {
    return context.LineDiscount(GetProduct());
}

Money TRegInvoiceRecordBase::NetPriceAfterDiscountIn(const TLineCalcContext& context) const {
    return PriceAfterDiscountIn(context, true);
}

Money TRegInvoiceRecordBase::GrossPriceAfterDiscountIn(const TLineCalcContext& context) const {
    return PriceAfterDiscountIn(context, false);
}

Money TRegInvoiceRecordBase::PriceAfterDiscountIn(const TLineCalcContext& context, bool net) const {
    const TProduct* product = GetProduct();
    const TProductQuantity* quantity = GetQuantity();
    // The quantity is needed even though a unit price is asked for: in mixed mode with the
    // opposite basis the price comes out of a line computation that takes it.
    if (product == nullptr || quantity == nullptr)
        return 0;
    return UnitPriceAfterDiscount(*product, quantity->Quantity.GetValue(), context.Mode,
                                  DiscountIn(context), net);
}

TLineAmounts TRegInvoiceRecordBase::ComputeAmounts(const TLineCalcContext& context,
                                                   bool withRecalc) const {
    const TProduct* product = GetProduct();
    const TProductQuantity* quantity = GetQuantity();
    if (product == nullptr || quantity == nullptr)
        return {};
    return ComputeLineAmounts(LineValuesOf(*product, quantity->Quantity.GetValue()), context,
                              withRecalc);
}

double TRegInvoiceRecordBase::GetDiscount() const {
    return DiscountIn(Context());
}

void TRegInvoiceRecordBase::SetDiscount(double discount) {
    if (TProduct* product = GetProduct())
        product->Discount = discount;
}

Money TRegInvoiceRecordBase::GetNetAmount() const {
    return ComputeAmounts(Context(), false).Net;
}

Money TRegInvoiceRecordBase::GetGrossAmount() const {
    return ComputeAmounts(Context(), false).Gross;
}

Money TRegInvoiceRecordBase::GetTaxAmount() const {
    return ComputeAmounts(Context(), false).Tax;
}

Money TRegInvoiceRecordBase::GetRecalcTaxAmount() const {
    return ComputeAmounts(Context(), true).RecalcTax;
}

bool TRegInvoiceRecordBase::IsComplete() const {
    const TProduct* product = GetProduct();
    return product != nullptr && !product->Unit.IsBlank() && !product->Name.IsBlank();
}

Money TRegInvoiceRecordBase::GetNetPriceAfterDiscount() const {
    return NetPriceAfterDiscountIn(Context());
}

Money TRegInvoiceRecordBase::GetGrossPriceAfterDiscount() const {
    return GrossPriceAfterDiscountIn(Context());
}

// The discounted net unit price in the second currency: the converted line
// amount divided by the quantity; a gross invoice has none.
Money TRegInvoiceRecordBase::GetRecalcNetPriceAfterDiscount() const {
    const TLineCalcContext context = Context();
    const TProduct* product = GetProduct();
    const TProductQuantity* quantity = GetQuantity();
    if (context.Mode == kCalcGross || product == nullptr || quantity == nullptr)
        return 0;
    // With no conversion the discounted price is returned directly, without the detour over the
    // line amount and its rounding.
    if (!context.Recalculated)
        return PriceAfterDiscountIn(context, true);
    // The unit price is derived backwards from the converted line amount: a converted net of 10.00
    // for a quantity of 4 gives 2.50, rounded to the product's own number of price decimals.
    return DivideAmount(ComputeAmounts(context, true).RecalcNet, quantity->Quantity.GetValue(),
                        product->PriceDecimals.GetValue());
}

void TRegInvoiceRecordBase::SetCalcBasis(uint32_t basis) {
    if (TProduct* product = GetProduct()) {
        // The basis is stored before ComputeOtherPrice runs, so that the call finds the product
        // with its new basis.
        product->CalcBy = basis;
        product->ComputeOtherPrice();
    }
}

TRegInvoiceRecord::TRegInvoiceRecord(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TRegInvoiceRecordBase(ObjectType::kRegInvoiceRecord, parent, linkColumn, 213, 214) {
    // A shallow line starts without product and quantity. Until they are attached, its amounts and
    // prices come out empty and IsComplete is false.
    if (!shallow)
        CreateParts();
}

TRegularInvoice* TRegInvoiceRecord::GetDocument() const {
    // The casts answer null when the line hangs in another class of list, so callers have to
    // expect null even for a line that has a parent.
    const auto* list = dynamic_cast<const TRegularInvoiceRecordsList*>(GetParent());
    return list != nullptr ? list->GetDocument() : nullptr;
}

// --- Sums per rate ---

void AddLineAmounts(TLineAmounts& sums, const TLineAmounts& line) {
    sums.Net = MoneySum(sums.Net, line.Net);
    sums.Tax = MoneySum(sums.Tax, line.Tax);
    sums.Gross = MoneySum(sums.Gross, line.Gross);
    sums.RecalcNet = MoneySum(sums.RecalcNet, line.RecalcNet);
    sums.RecalcTax = MoneySum(sums.RecalcTax, line.RecalcTax);
    sums.RecalcGross = MoneySum(sums.RecalcGross, line.RecalcGross);
}

// Fills in what the lines left open: net mode adds the tax to the net sum, gross mode takes it out
// of the gross sum. With a net sum of 100 and a tax of 23 the gross is 123; with a gross of 123
// the net is 100. Mixed mode changes nothing, as its lines have already brought all three amounts.
void CompleteRateAmounts(TRateTotals& totals, TCalcMode mode) {
    switch (mode) {
        case kCalcNet:
            totals.Tax = TaxFromNetSum(totals.Net, totals.Rate);
            totals.Gross = MoneySum(totals.Net, totals.Tax);
            return;
        case kCalcGross:
            totals.Tax = TaxFromGrossSum(totals.Gross, totals.Rate);
            totals.Net = MoneyDifference(totals.Gross, totals.Tax);
            return;
        case kCalcMixed:
            return;
    }
    // Reached only for a mode outside the enum: the tax is 0 while net and gross stay as they were
    // added up.
    totals.Tax = 0;
}

uint32_t BasisOfCalcMode(TCalcMode mode) {
    switch (mode) {
        case kCalcNet:
            return kBasisNet;
        case kCalcGross:
            return kBasisGross;
        case kCalcMixed:
            return kBasisNone;
    }
    return kBasisNone;
}

void FinishRateTotals(TRateTotals& totals, const TLineCalcContext& context, bool withRecalc) {
    const double rate = totals.Rate;
    // This has to come first, because both the plain copy and the conversion below start from the
    // completed net, tax and gross.
    CompleteRateAmounts(totals, context.Mode);
    if (!withRecalc)
        return;
    if (!context.Recalculated) {
        totals.RecalcNet = totals.Net;
        totals.RecalcTax = totals.Tax;
        totals.RecalcGross = totals.Gross;
        return;
    }
    if (context.Mode == kCalcMixed)
        return;  // the sums of the lines' converted amounts
    // The conversion starts from the sums of the rate and replaces the converted amounts added up
    // from the lines, whose separate roundings could add up to something else. The side the mode
    // rests on is converted alone; the tax and the other side come from the triple, which works on
    // copies so that the original totals survive.
    Money net = totals.Net;
    Money tax = totals.Tax;
    Money gross = totals.Gross;
    context.ConvertTriple(net, tax, gross, rate);
    totals.RecalcTax = tax;
    totals.RecalcNet = context.Mode == kCalcNet     ? context.ConvertAlone(totals.Net, 2)
                       : context.Mode == kCalcGross ? net
                                                    : 0;
    totals.RecalcGross = context.Mode == kCalcGross ? context.ConvertAlone(totals.Gross, 2)
                         : context.Mode == kCalcNet ? gross
                                                    : 0;
}

Money SumOverRates(const std::vector<TRateTotals>& rates, Money TRateTotals::*member) {
    Money sum = 0;
    for (const TRateTotals& rate : rates)
        sum = MoneySum(sum, rate.*member);
    return sum;
}

void TRateGroups::Add(double rate, const TLineAmounts& amounts) {
    // NaN compares false with every number, itself included, so it cannot serve as a key. The
    // check comes before the groups are touched.
    if (std::isnan(rate))
        throw EMathError("invalid operation: tax rate is not a number");
    auto [entry, added] = FGroups.try_emplace(rate);
    if (added)
        entry->second.Rate = rate;
    AddLineAmounts(entry->second, amounts);
}

std::vector<TRateTotals> TRateGroups::Groups() const {
    std::vector<TRateTotals> groups;
    groups.reserve(FGroups.size());
    for (const auto& [rate, totals] : FGroups)
        groups.push_back(totals);
    return groups;
}

std::vector<TRateTotals> TRateGroups::Finished(const TLineCalcContext& context,
                                               bool withRecalc) const {
    // Finishing works on copies. The groups keep their raw sums, so more lines can be added after
    // this call and the result asked for again.
    std::vector<TRateTotals> groups = Groups();
    for (TRateTotals& totals : groups)
        FinishRateTotals(totals, context, withRecalc);
    return groups;
}

std::vector<double> TRateGroups::Rates() const {
    std::vector<double> rates;
    rates.reserve(FGroups.size());
    for (const auto& [rate, totals] : FGroups)
        rates.push_back(rate);
    return rates;
}

// --- Lists ---

Money TRateTotalledList::GetNetValue() const {
    // This getter and those after it walk all lines again on each call. Code that needs several
    // totals does better to take the vector from ComputeRateTotals once and sum its members.
    return SumOverRates(ComputeRateTotals(false), &TRateTotals::Net);
}

Money TRateTotalledList::GetGrossValue() const {
    return SumOverRates(ComputeRateTotals(false), &TRateTotals::Gross);
}

Money TRateTotalledList::GetTaxAmount() const {
    return SumOverRates(ComputeRateTotals(false), &TRateTotals::Tax);
}

Money TRateTotalledList::GetRecalcNetValue() const {
    return SumOverRates(ComputeRateTotals(true), &TRateTotals::RecalcNet);
}

Money TRateTotalledList::GetRecalcGrossValue() const {
    return SumOverRates(ComputeRateTotals(true), &TRateTotals::RecalcGross);
}

Money TRateTotalledList::GetRecalcTaxAmount() const {
    return SumOverRates(ComputeRateTotals(true), &TRateTotals::RecalcTax);
}

int32_t TRateTotalledList::GetTaxRateCount() const {
    std::vector<double> rates;
    CollectTaxRates(rates);
    return static_cast<int32_t>(rates.size());
}

double TRateTotalledList::GetTaxRate(int32_t index) const {
    std::vector<double> rates;
    CollectTaxRates(rates);
    // An index out of range gives 0.0, which looks the same as a real rate of 0; GetTaxRateCount
    // tells the valid range. The rates are collected again on each call, so an index holds only as
    // long as the lines do not change.
    return index >= 0 && static_cast<std::size_t>(index) < rates.size() ? rates[index] : 0.0;
}

Money TRateTotalledList::GetNetValueAtRate(double rate) const {
    return RateTotals(rate, false).Net;
}

Money TRateTotalledList::GetTaxAmountAtRate(double rate) const {
    return RateTotals(rate, false).Tax;
}

Money TRateTotalledList::GetGrossValueAtRate(double rate) const {
    return RateTotals(rate, false).Gross;
}

Money TRateTotalledList::GetRecalcNetValueAtRate(double rate) const {
    return RateTotals(rate, true).RecalcNet;
}

Money TRateTotalledList::GetRecalcTaxAmountAtRate(double rate) const {
    return RateTotals(rate, true).RecalcTax;
}

Money TRateTotalledList::GetRecalcGrossValueAtRate(double rate) const {
    return RateTotals(rate, true).RecalcGross;
}

TRegularInvoiceRecordsListBase::TRegularInvoiceRecordsListBase(TObjectTypeCode elementType,
                                                               TBasicDataObject* parent,
                                                               int32_t linkColumn)
    : TRateTotalledList(elementType, parent, linkColumn) {}

TRegInvoiceRecordBase* TRegularInvoiceRecordsListBase::GetRecordIncludingDeleted(
    int32_t index) const {
    return RepeatedClassCast<TRegInvoiceRecordBase>(GetItem(index));
}

TRegInvoiceRecordBase* TRegularInvoiceRecordsListBase::GetRecord(int32_t index) const {
    return RepeatedClassCast<TRegInvoiceRecordBase>(GetActiveItem(index));
}

TBasicInvoice* TRegularInvoiceRecordsListBase::GetInvoice() const {
    const TBasicDataObject* data = GetParent();
    return data != nullptr ? RepeatedClassCast<TBasicInvoice>(data->GetParent()) : nullptr;
}

std::vector<TRateTotals> TRegularInvoiceRecordsListBase::ComputeRateTotals(bool withRecalc) const {
    // One context serves the whole walk, so all lines are computed with the same settings.
    const TLineCalcContext context = TLineCalcContext::Of(GetInvoice());
    TRateGroups groups;
    ForEachActiveLine(*this, [&](const TRegInvoiceRecordBase& line) {
        // A line without a product adds neither amounts nor a rate. One with a product but no
        // quantity adds empty amounts, yet its rate still shows up in the result.
        if (line.GetProduct() != nullptr)
            groups.Add(line.GetProduct()->TaxRate.GetValue(),
                       line.ComputeAmounts(context, withRecalc));
    });
    return groups.Finished(context, withRecalc);
}

TRateTotals TRegularInvoiceRecordsListBase::RateTotals(double rate, bool withRecalc) const {
    const TLineCalcContext context = TLineCalcContext::Of(GetInvoice());
    TRateTotals totals;
    totals.Rate = rate;
    ForEachActiveLine(*this, [&](const TRegInvoiceRecordBase& line) {
        // Rates are compared exactly, so the caller should pass a stored value, such as one from
        // GetTaxRate. A rate that no line has gives totals finished from empty sums.
        if (line.GetProduct() != nullptr && line.GetProduct()->TaxRate.GetValue() == rate)
            AddLineAmounts(totals, line.ComputeAmounts(context, withRecalc));
    });
    FinishRateTotals(totals, context, withRecalc);
    return totals;
}

bool TRegularInvoiceRecordsListBase::AreRecordsComplete() const {
    // A list with no active lines counts as complete. Once one line fails, the remaining ones are
    // visited but no longer asked.
    bool complete = true;
    ForEachActiveLine(*this, [&](const TRegInvoiceRecordBase& line) {
        complete = complete && line.IsComplete();
    });
    return complete;
}

void TRegularInvoiceRecordsListBase::CollectTaxRates(std::vector<double>& rates) const {
    TRateGroups groups;
    ForEachActiveLine(*this, [&](const TRegInvoiceRecordBase& line) {
        // Empty amounts are enough here, as only the keys matter. Using the same groups as
        // ComputeRateTotals gives each rate once and in the same order, so index n names the same
        // rate in both. A rate that is NaN throws here too.
        if (line.GetProduct() != nullptr)
            groups.Add(line.GetProduct()->TaxRate.GetValue(), {});
    });
    rates = groups.Rates();
}

void TRegularInvoiceRecordsListBase::ForEachProductName(const TProductNameVisit& visit) const {
    ForEachActiveLine(*this, [&](const TRegInvoiceRecordBase& line) {
        if (const TProduct* product = line.GetProduct())
            visit(product->Name);
    });
}

void TRegularInvoiceRecordsListBase::SetCalcBasis(uint32_t basis) {
    // Lines flagged deleted keep their old basis and prices.
    ForEachActiveLine(*this, [&](TRegInvoiceRecordBase& line) { line.SetCalcBasis(basis); });
}

TRegularInvoiceRecordsList::TRegularInvoiceRecordsList(TBasicDataObject* parent, int32_t linkColumn)
    : TRegularInvoiceRecordsListBase(ObjectType::kRegInvoiceRecord, parent, linkColumn) {
    SetSelectQueryId(6);
}

TRegularInvoice* TRegularInvoiceRecordsList::GetDocument() const {
    const TBasicDataObject* data = GetParent();
    return data != nullptr ? dynamic_cast<TRegularInvoice*>(data->GetParent()) : nullptr;
}

// --- Totals kept line by line ---

namespace {

// Fixes the order in which Take and Drop pair amounts with the entries of FMagnitude; both must go
// through this function.
std::array<Money, 6> SixAmounts(const TLineAmounts& amounts) {
    return {amounts.Net,       amounts.Tax,       amounts.Gross,
            amounts.RecalcNet, amounts.RecalcTax, amounts.RecalcGross};
}

uint64_t TermMagnitude(Money value) {
    // Negating the lowest Money value would overflow, so the subtraction is done unsigned: -5
    // gives 5, and the lowest value gives 2^63.
    return value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

constexpr uint64_t kLargestMoney = static_cast<uint64_t>(std::numeric_limits<Money>::max());

}  // namespace

// Drops everything kept and sets FWhole, which makes the next Totals walk the whole list. FContext
// may stay as it is, since it is not consulted while FWhole is set.
void TKeptRateTotals::Forget() {
    FWhole = true;
    FList = nullptr;
    FItems = 0;
    FLines.clear();
    FRates.clear();
    FMagnitude = {};
    FPending.clear();
}

void TKeptRateTotals::LineChanged(const TRegInvoiceRecordBase* line) {
    if (FWhole || line == nullptr)
        return;
    // The line is only noted; Totals computes it later, so many changes between two calls cost
    // little. The pointer is used then, so a line must be reported through LineRemoved before it
    // is destroyed. The same line may be noted twice: the second time its fresh amounts are taken
    // out and put in again.
    FPending.push_back(line);
    // More lines told than there are (every row read back): a walk costs
    // less than taking each one out and in again.
    if (FPending.size() > FLines.size())
        Forget();
}

void TKeptRateTotals::LineAdded(const TRegInvoiceRecordBase* line) {
    if (FWhole || line == nullptr)
        return;
    FPending.push_back(line);
    // FItems follows the list's own count, deleted lines included. If a line comes or goes untold,
    // the counts differ and Totals starts over.
    ++FItems;
    if (FPending.size() > FLines.size())
        Forget();
}

void TKeptRateTotals::LineRemoved(const TRegInvoiceRecordBase* line) {
    if (FWhole || line == nullptr)
        return;
    // All notes of the line go, repeated ones too, since Totals would otherwise follow a pointer
    // to a line that may be gone. Its kept amounts are taken out at once for the same reason: a
    // later line could have the same address.
    std::erase(FPending, line);
    if (auto kept = FLines.find(line); kept != FLines.end()) {
        Drop(kept->second);
        FLines.erase(kept);
    }
    --FItems;
}

bool TKeptRateTotals::Take(const TKeptLine& line) {
    if (std::isnan(line.Rate))
        throw EMathError("invalid operation: tax rate is not a number");
    const std::array<Money, kMembers> amounts = SixAmounts(line.Amounts);
    // FMagnitude holds, per member, the sum of the absolute amounts of all kept lines. While that
    // fits into Money, no partial sum can overflow, in whatever order lines are taken out and put
    // in. The largest amount and its negative add up to 0 but are refused, because their
    // magnitudes together do not fit. The copy leaves the kept state untouched on refusal.
    std::array<uint64_t, kMembers> magnitude = FMagnitude;
    for (std::size_t i = 0; i < kMembers; ++i) {
        // Each term is at most 2^63 and the kept sums within the money
        // range, so this cannot wrap.
        magnitude[i] += TermMagnitude(amounts[i]);
        if (magnitude[i] > kLargestMoney)
            return false;
    }
    FMagnitude = magnitude;
    auto [entry, added] = FRates.try_emplace(line.Rate);
    if (added)
        entry->second.Sums.Rate = line.Rate;
    AddLineAmounts(entry->second.Sums, line.Amounts);
    ++entry->second.Lines;
    return true;
}

// Expects the amounts and the rate as they were when the line was taken in, not newly computed
// ones: the product may have changed since, and only the old values cancel out what Take added.
void TKeptRateTotals::Drop(const TKeptLine& line) {
    const auto entry = FRates.find(line.Rate);
    if (entry == FRates.end())
        return;
    TRateTotals& sums = entry->second.Sums;
    sums.Net = MoneyDifference(sums.Net, line.Amounts.Net);
    sums.Tax = MoneyDifference(sums.Tax, line.Amounts.Tax);
    sums.Gross = MoneyDifference(sums.Gross, line.Amounts.Gross);
    sums.RecalcNet = MoneyDifference(sums.RecalcNet, line.Amounts.RecalcNet);
    sums.RecalcTax = MoneyDifference(sums.RecalcTax, line.Amounts.RecalcTax);
    sums.RecalcGross = MoneyDifference(sums.RecalcGross, line.Amounts.RecalcGross);
    // A rate no line has any more is no rate of the invoice.
    if (--entry->second.Lines == 0)
        FRates.erase(entry);
    const std::array<Money, kMembers> amounts = SixAmounts(line.Amounts);
    for (std::size_t i = 0; i < kMembers; ++i)
        FMagnitude[i] -= TermMagnitude(amounts[i]);
}

bool TKeptRateTotals::Walk(const TRegularInvoiceRecordsListBase& list,
                           const TLineCalcContext& context) {
    bool fits = true;
    // In the list's order, as ComputeRateTotals computes them: a line whose
    // amounts throw throws here too.
    ForEachActiveLine(list, [&](const TRegInvoiceRecordBase& line) {
        // After a refusal the rest is skipped, and what was taken so far stays behind; the caller
        // has to call Forget. Lines without a product are not kept, so FLines can hold fewer lines
        // than FItems counts.
        if (!fits || line.GetProduct() == nullptr)
            return;
        const TKeptLine kept{line.GetProduct()->TaxRate.GetValue(),
                             line.ComputeAmounts(context, FWithRecalc)};
        fits = Take(kept);
        if (fits)
            FLines[&line] = kept;
    });
    return fits;
}

std::vector<TRateTotals> TKeptRateTotals::Finished() const {
    // The raw sums are copied before they are finished, because FinishRateTotals overwrites tax
    // and gross or net. Finishing the kept sums themselves would spoil later additions and
    // removals.
    std::vector<TRateTotals> rates;
    rates.reserve(FRates.size());
    for (const auto& [rate, sums] : FRates)
        rates.push_back(sums.Sums);
    for (TRateTotals& totals : rates)
        FinishRateTotals(totals, FContext, FWithRecalc);
    return rates;
}

// Returns what ComputeRateTotals would, but recomputes only the noted lines where it can. If two
// lines of net 100 and 50 share a rate and the first becomes 120, the sum goes from 150 to 50 and
// then to 170, and only that line is computed.
std::vector<TRateTotals> TKeptRateTotals::Totals(const TRegularInvoiceRecordsListBase& list) {
    const TLineCalcContext context = TLineCalcContext::Of(list.GetInvoice());
    try {
        // The kept sums hold for one list, one set of invoice settings and one number of items. A
        // changed discount, currency or exchange rate alters the context and with it every line,
        // so no line has to be reported for it.
        if (FWhole || FList != &list || !(context == FContext) || list.GetCount() != FItems) {
            Forget();
            if (!Walk(list, context)) {
                Forget();
                // The amounts are too large to be kept, so the plain walk in list order decides
                // the outcome. Nothing stays kept, and the next call tries again.
                return list.ComputeRateTotals(FWithRecalc);
            }
            FWhole = false;
            FList = &list;
            FContext = context;
            FItems = list.GetCount();
            return Finished();
        }
        for (const TRegInvoiceRecordBase* line : FPending) {
            if (auto kept = FLines.find(line); kept != FLines.end()) {
                Drop(kept->second);
                FLines.erase(kept);
            }
            // The old amounts are already out at this point, so skipping the line is all it takes
            // to remove one that was flagged deleted, lost its product or moved to another list. A
            // line whose flag was cleared passes and is counted again.
            if (line->IsDeleted || line->GetProduct() == nullptr || line->GetParent() != &list)
                continue;
            const TKeptLine kept{line->GetProduct()->TaxRate.GetValue(),
                                 line->ComputeAmounts(context, FWithRecalc)};
            if (!Take(kept)) {
                Forget();
                return list.ComputeRateTotals(FWithRecalc);
            }
            FLines[line] = kept;
        }
        // Cleared only when all notes are worked off; the early return and the handler below reach
        // the same state through Forget.
        FPending.clear();
    } catch (...) {
        // An exception can strike between taking a line out and putting it back, which leaves the
        // sums short. Everything is dropped, so the next call walks the list anew, and the caller
        // still sees the error.
        Forget();
        throw;
    }
    return Finished();
}
