/*
 * Checks that the amounts derived from a document stay within the largest one the program keeps,
 * and words the refusal or warning when they do not. The sides are tested in a fixed order: the
 * document's own currency, then the second currency, then the fund of an RR invoice, and the first
 * that fails is the one reported. Proposed settings are tried out before they are accepted:
 * conversion settings are put into the live document for a moment, fund settings are passed as
 * arguments. A binary search over such trials finds the nearest value that would fit. For a
 * document already past the limit, TAmountsLeftOut switches the failing part off for as long as
 * the object lives.
 */
#include "model/derived_amounts.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "framework/core/display_numbers.h"
#include "framework/core/money_total.h"
#include "framework/core/number_field.h"
#include "framework/core/text_conversion.h"
#include "model/amount_text.h"
#include "model/base_document.h"
#include "model/correction_invoice.h"
#include "model/daily_report.h"
#include "model/item_line.h"
#include "model/margin_invoice.h"
#include "model/number_fields.h"
#include "model/receipt.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"
#include "platform/translation/lookup.h"

namespace {

constexpr const char* kSection = "AMOUNTLIMITS";

// What `check` finds, false also when an amount it computes leaves Money's
// range on the way (the model's arithmetic throws then).
bool Holds(const std::function<bool()>& check) {
    // Only EMathError counts as "does not hold"; an exception of another type, such as a database
    // error, passes on to the caller.
    try {
        return check();
    } catch (const EMathError&) {
        return false;
    }
}

bool AllWithin(std::initializer_list<Money> amounts) {
    for (const Money amount : amounts)
        if (!WithinLargestAmount(amount))
            return false;
    return true;
}

bool TotalWithin(const TMoneyTotal& total) {
    // FitsMoney has to be asked first, so that ToMoney is reached only for a total that Money can
    // hold.
    return total.FitsMoney() && WithinLargestAmount(total.ToMoney());
}

// Each rate's values and their sums over the rates (a printout adds them up).
bool RateValuesWithin(const std::vector<TBasicInvoice::TRateValues>& rates) {
    // The sums are gathered in TMoneyTotal and judged at the end, because rates that fit one by
    // one can still add up too high: two rates at 0.6 of the limit each pass, while their sum, 1.2
    // of it, does not.
    TMoneyTotal net, tax, gross;
    for (const TBasicInvoice::TRateValues& rate : rates) {
        if (!AllWithin({rate.Net, rate.Tax, rate.Gross}))
            return false;
        net += rate.Net;
        tax += rate.Tax;
        gross += rate.Gross;
    }
    return TotalWithin(net) && TotalWithin(tax) && TotalWithin(gross);
}

// The item lines of a document made of them (VAT, RR, daily report); null
// for any other.
const TRegularInvoiceRecordsListBase* ItemLines(const TBasicInvoice& document) {
    if (const auto* invoice = dynamic_cast<const TRegularInvoiceBase*>(&document))
        return invoice->GetRecordsList();
    if (const auto* report = dynamic_cast<const TDailyReport*>(&document))
        return report->GetRecords();
    return nullptr;
}

// Visits the lines not flagged deleted of a list whose GetRecordIncludingDeleted
// gives them.
template <class TList, class TVisit>
bool EveryLine(const TList* lines, TVisit visit) {
    // A missing list has nothing to refuse. This lets callers pass on the result of ItemLines or
    // GrossPricedLines without asking whether the document has such lines.
    if (lines == nullptr)
        return true;
    // The index also runs over lines flagged deleted, which are skipped one at a time. The first
    // line refused by the visit ends the loop.
    for (int32_t i = 0; i < lines->GetCount(); ++i) {
        const auto* line = lines->GetRecordIncludingDeleted(i);
        if (line != nullptr && !line->IsDeleted && !visit(*line))
            return false;
    }
    return true;
}

const TCrtInvoiceRecordsList* CorrectionLines(const TBasicInvoice& document) {
    const auto* correction = dynamic_cast<const TCrtInvoice*>(&document);
    // Null stands both for a document that is no correction and for a correction without lines;
    // EveryCorrectionLine accepts either.
    return correction != nullptr ? correction->GetRecords() : nullptr;
}

const TGrossPricedRecordsList* GrossPricedLines(const TBasicInvoice& document) {
    const auto* priced = dynamic_cast<const TGrossPricedDocument*>(&document);
    return priced != nullptr ? priced->GetLines() : nullptr;
}

// The correction lines, visited whole (they have no deleted-aware getter of
// their own kind).
template <class TVisit>
bool EveryCorrectionLine(const TCrtInvoiceRecordsList* lines, TVisit visit) {
    if (lines == nullptr)
        return true;
    for (int32_t i = 0; i < lines->GetCount(); ++i) {
        const auto* line = dynamic_cast<const TCrtInvoiceRecord*>(lines->GetItem(i));
        if (line != nullptr && !line->IsDeleted && !visit(*line))
            return false;
    }
    return true;
}

// Every amount in the document's own currency.
bool DocumentSideWithin(const TBasicInvoice& document) {
    const TBasicInvoice::TTotals totals = document.GetTotals();
    if (!AllWithin({totals.Net, totals.Tax, totals.Gross, document.GetBalanceAmount()}) ||
        !RateValuesWithin(document.GetRateValues(false)))
        return false;
    // One context taken from the document serves all its lines.
    const TLineCalcContext context = TLineCalcContext::Of(&document);
    // The lines are checked apart from the totals because opposite signs cancel out: lines of
    // twice the limit and minus twice the limit add up to 0, yet neither can be kept. The false
    // argument asks for amounts without the second currency; ConvertedSideWithin passes true.
    if (!EveryLine(ItemLines(document), [&](const TRegInvoiceRecordBase& line) {
            const TLineAmounts amounts = line.ComputeAmounts(context, false);
            return AllWithin({amounts.Net, amounts.Tax, amounts.Gross});
        }))
        return false;
    if (const TGrossPricedRecordsList* lines = GrossPricedLines(document)) {
        // As with the item lines, both the total and each single amount must fit, since a total
        // within the limit says nothing about lines of opposite sign.
        if (!WithinLargestAmount(lines->GetTotal()) ||
            !EveryLine(lines, [](const TGrossPricedRecord& line) {
                return WithinLargestAmount(line.GetAmount());
            }))
            return false;
    }
    if (const auto* margin = dynamic_cast<const TMarginInvoice*>(&document))
        if (const TMarginInvoiceRecordsList* lines = margin->GetRecords())
            if (!WithinLargestAmount(lines->GetZeroRateTotal()))
                return false;
    return EveryCorrectionLine(CorrectionLines(document), [](const TCrtInvoiceRecord& line) {
        return AllWithin(
            {line.GetNetDifference(), line.GetTaxDifference(), line.GetGrossDifference()});
    });
}

// Every amount in the second currency of a recalculated document.
bool ConvertedSideWithin(const TBasicInvoice& document) {
    // A document that is not recalculated passes at once, whatever rate it holds.
    if (!document.IsRecalculated())
        return true;
    if (!AllWithin({document.GetRecalcNetValue(), document.GetRecalcTaxAmount(),
                    document.GetRecalcGrossValue()}) ||
        !RateValuesWithin(document.GetRateValues(true)))
        return false;
    const TLineCalcContext context = TLineCalcContext::Of(&document);
    if (!EveryLine(ItemLines(document), [&](const TRegInvoiceRecordBase& line) {
            const TLineAmounts amounts = line.ComputeAmounts(context, true);
            // The converted unit price is checked besides the line's amounts because a quantity
            // below 1 hides it: at quantity 0.5 a price of 1.5 times the limit gives a net amount
            // of only 0.75 times it.
            return AllWithin({amounts.RecalcNet, amounts.RecalcTax, amounts.RecalcGross,
                              line.GetRecalcNetPriceAfterDiscount()});
        }))
        return false;
    if (const auto* priced = dynamic_cast<const TGrossPricedDocument*>(&document)) {
        if (!WithinLargestAmount(priced->GetRecalcTotal()))
            return false;
        if (!EveryLine(priced->GetLines(), [](const TGrossPricedRecord& line) {
                // The converted price after discount is asked only of receipt lines; for a line of
                // another class the pointer is null and its amount alone decides.
                const auto* receiptLine = dynamic_cast<const TReceiptRecord*>(&line);
                return WithinLargestAmount(line.GetRecalcAmount()) &&
                       (receiptLine == nullptr ||
                        WithinLargestAmount(receiptLine->GetRecalcPriceAfterDiscount()));
            }))
            return false;
    }
    return EveryCorrectionLine(CorrectionLines(document), [](const TCrtInvoiceRecord& line) {
        return AllWithin({line.GetRecalcNetDifference(), line.GetRecalcTaxDifference(),
                          line.GetRecalcGrossDifference()});
    });
}

// The fund contribution with `settings` (throws as the invoice's own does).
Money FundAmountWith(const TRRInvoice& invoice, const TFundSettings& settings) {
    // Only the basis the method needs is computed, the net value or the sum of quantities, so an
    // overflow in the other cannot make the check fail. The first argument below is a plain true:
    // Compensate is not looked at here, and callers test it beforehand.
    const bool perUnit = settings.Method == kFundPerUnit;
    return RRFundAmount(
        true, settings.Method, settings.Percent, settings.PerUnitRate, settings.Approximate,
        perUnit ? 0 : invoice.GetNetValue(),
        perUnit && invoice.GetRecords() != nullptr ? RRQuantitySum(*invoice.GetRecords()) : 0.0);
}

// Whether the amount payable after the fund stays on the gross's side of
// zero: a contribution past the gross would have the farmer pay the
// purchaser, which no invoice of purchase can say.
bool PayableKeepsItsSign(Money gross, Money fund) {
    // With a gross of 100 a fund of 100 is still accepted, leaving 0 to pay, and 120 is not. On a
    // negative gross the comparison turns round: for -100 a fund of -80 passes and -120 fails.
    return gross >= 0 ? fund <= gross : fund >= gross;
}

// The fund contribution and the amount payable after it, with `settings`.
bool FundSideWithin(const TRRInvoice& invoice, const TFundSettings& settings) {
    if (!settings.Compensate)
        return true;
    const Money fund = FundAmountWith(invoice, settings);
    const Money gross = invoice.GetGrossValue();
    // The payable amount is tested by itself because a fund of the opposite sign adds to the
    // gross: 0.9 of the limit less a fund of -0.2 of it makes 1.1. The subtraction runs in
    // TMoneyTotal, and only after both amounts are known to fit.
    return AllWithin({fund, gross}) && TotalWithin(TMoneyTotal(gross) -= fund) &&
           PayableKeepsItsSign(gross, fund);
}

// An amount of the fund's texts as the user reads it.
std::string FundAmountText(Money amount) {
    return FormatCurrencyValue(amount, 2, true);
}

// The contribution (as the texts name it) and the gross when, with
// `settings`, the contribution exceeds the gross: why FundSideWithin refuses
// then. A contribution too large to be computed at all exceeds any gross the
// program keeps when it has the gross's sign (a rate per unit is never
// negative, so it has the sign of the units).
std::optional<std::pair<std::string, Money>> FundOverGross(const TRRInvoice& invoice,
                                                           const TFundSettings& settings) {
    if (!settings.Compensate)
        return std::nullopt;
    Money gross = 0;
    // A gross that cannot be computed, or that is itself past the limit, gives no answer, and
    // FundRefusal then falls back on the text that names only the limit.
    try {
        gross = invoice.GetGrossValue();
    } catch (const EMathError&) {
        return std::nullopt;
    }
    if (!WithinLargestAmount(gross))
        return std::nullopt;
    // A fund within the limit is settled here by direct comparison. One that is past the limit, or
    // that throws while being computed, leaves this block without an answer, and the sign of the
    // units decides below.
    try {
        const Money fund = FundAmountWith(invoice, settings);
        if (WithinLargestAmount(fund)) {
            if (PayableKeepsItsSign(gross, fund))
                return std::nullopt;
            return std::make_pair(FundAmountText(fund), gross);
        }
    } catch (const EMathError&) {
    }
    // For the percentage method the units stay 0, so the sign test below fails and no excess over
    // the gross is claimed.
    double units = 0.0;
    try {
        units = settings.Method == kFundPerUnit && invoice.GetRecords() != nullptr
                    ? RRQuantitySum(*invoice.GetRecords())
                    : 0.0;
    } catch (const EMathError&) {
        return std::nullopt;
    }
    // With a gross of 50 and 10 units, a fund past the limit is positive and so greater than 50.
    // With -10 units it lies far below zero, which is too large an amount but not one above the
    // gross. Zero units never pass.
    if (!(gross >= 0 ? units > 0 : units < 0))
        return std::nullopt;
    // The exact fund is unknown or too large to show, so a text naming the limit takes the place
    // of its figure.
    return std::make_pair(GLS_LngStr(kSection, "FundPastTheLimit", LargestKeptAmountText()), gross);
}

// Puts `settings` into the document's data part for as long as it lives,
// then the document's own values back. Plain values: nothing is marked
// changed.
class TConversionScope {
  public:
    // FKept is filled in the initialiser list, before the body writes the trial settings; taken
    // any later, it would hold the trial values and the document's own would be lost.
    TConversionScope(TBasicInvoice& document, const TConversionSettings& settings)
        : FData(document.GetData()), FKept(ConversionSettingsOf(document)) {
        Put(settings);
    }
    // Restoring in the destructor also covers a check that ends with an exception Holds does not
    // catch.
    ~TConversionScope() { Put(FKept); }
    // A copy would write the kept values back a second time, possibly over newer ones, so copying
    // is ruled out.
    TConversionScope(const TConversionScope&) = delete;
    TConversionScope& operator=(const TConversionScope&) = delete;

    void Put(const TConversionSettings& settings) {
        if (FData == nullptr)
            return;
        // These fields must match those read by ConversionSettingsOf: one written here but not
        // read there would come back as a default instead of the document's own value.
        FData->Recalculate = settings.Recalculate;
        FData->Currency = settings.Currency;
        FData->RecalcCurrency = settings.RecalcCurrency;
        FData->ExchangeRate = settings.ExchangeRate;
        FData->Denominator = settings.Denominator;
        FData->RecalcMode = settings.RecalcMode;
    }

  private:
    TBasicDocumentData* FData;
    TConversionSettings FKept;
};

// The rates of four places a document takes, as counts of ten-thousandths:
// from kExchangeRateField's least to its greatest.
constexpr Money kLeastRateCount = 1;
// As a count of ten-thousandths this is the rate 999999.9999.
constexpr Money kGreatestRateCount = 9'999'999'999;

// The double nearest to count / 10000: what typing the rate gives.
double RateOfCount(Money count) {
    // Count 43215 gives 4.3215. Searching over whole counts rather than doubles means that a limit
    // found is always a rate with at most four decimal places.
    return static_cast<double>(count) / static_cast<double>(kMoneyPerUnit);
}

// The least count in [low, high] at which `takes` holds, when it holds from
// some count on (or, `rising` false, the greatest up to which it holds);
// 0 when it holds at none.
Money BoundaryCount(Money low, Money high, bool rising, const std::function<bool(Money)>& takes) {
    // The end most likely to pass is tried first; if even that fails, no count in the range can.
    // When the range itself starts at 0, as in GreatestFundPerUnit, a result of 0 can also mean
    // that 0 is the greatest count that passes.
    if (rising ? !takes(high) : !takes(low))
        return 0;
    // Invariant: takes(rising ? high : low).
    while (low < high) {
        if (rising) {
            // Rounding down keeps the middle below high, so each step shrinks the range: between 4
            // and 5 it tries 4, then ends at 4 or moves on to 5.
            const Money middle = low + (high - low) / 2;
            if (takes(middle))
                high = middle;
            else
                low = middle + 1;
        } else {
            // The added 1 rounds up: between 4 and 5 it tries 5. Rounded down it would try 4 again
            // and again, since setting low to 4 changes nothing, and the loop would never end.
            const Money middle = low + (high - low + 1) / 2;
            if (takes(middle))
                low = middle;
            else
                high = middle - 1;
        }
    }
    return low;
}

std::string RateText(double rate) {
    return FieldNumberText(rate, kExchangeRateField);
}

std::string SecondCurrencyCode(Network::TRequestServer& server,
                               const TConversionSettings& settings) {
    return CurrencyCaptionById(server, static_cast<int32_t>(settings.RecalcCurrency));
}

}  // namespace

bool WithinLargestAmount(Money amount) {
    // Both bounds are included, so the largest kept amount itself passes with either sign.
    return amount >= -kLargestKeptAmount && amount <= kLargestKeptAmount;
}

std::string LargestKeptAmountText() {
    return FormatCurrencyValue(kLargestKeptAmount, 2, true);
}

TAmountsBeyond DocumentAmountsBeyond(const TBasicInvoice& document) {
    // The document's own amounts are judged first, so Converted or Fund is reported here only for
    // a document whose own side is within the limit.
    if (!Holds([&] { return DocumentSideWithin(document); }))
        return TAmountsBeyond::Document;
    return ConvertedOrFundBeyond(document);
}

TAmountsBeyond ConvertedOrFundBeyond(const TBasicInvoice& document) {
    if (!Holds([&] { return ConvertedSideWithin(document); }))
        return TAmountsBeyond::Converted;
    // Only an RR invoice has a fund to test; any other document that passed the conversion check
    // ends with None.
    if (const auto* invoice = dynamic_cast<const TRRInvoice*>(&document))
        if (!Holds([&] { return FundSideWithin(*invoice, FundSettingsOf(*invoice)); }))
            return TAmountsBeyond::Fund;
    return TAmountsBeyond::None;
}

// --- The second currency ---

TConversionSettings ConversionSettingsOf(const TBasicInvoice& document) {
    // Without a data part the structure's default values are returned.
    TConversionSettings settings;
    if (const TBasicDocumentData* data = document.GetData()) {
        settings.Recalculate = data->Recalculate.GetValue();
        settings.Currency = data->Currency.GetValue();
        settings.RecalcCurrency = data->RecalcCurrency.GetValue();
        settings.ExchangeRate = data->ExchangeRate.GetValue();
        settings.Denominator = data->Denominator.GetValue();
        settings.RecalcMode = data->RecalcMode.GetValue();
    }
    return settings;
}

bool ConvertedAmountsWithin(TBasicInvoice& document, const TConversionSettings& settings) {
    // The scope needs its name: an unnamed temporary would be destroyed at the end of its own
    // statement and restore the old settings before the check ran. As it stands, the result is
    // computed first and the settings go back afterwards.
    const TConversionScope scope(document, settings);
    return Holds([&] { return ConvertedSideWithin(document); });
}

double ConvertedRateLimit(TBasicInvoice& document, const TConversionSettings& settings,
                          bool& least) {
    // Converted out of the home currency an amount is divided by the rate:
    // the amounts shrink as the rate grows.
    least = settings.Currency == kHomeCurrencyId;
    TConversionSettings trial = settings;
    // The direction follows from how amounts react to the rate. If the limit were 1000, an amount
    // of 4000 in the home currency would need a rate of at least 4, so the least fitting rate is
    // sought; in the other direction the greatest is. The range takes at most 34 halvings, each of
    // which checks the whole converted side of the document.
    const Money limit = BoundaryCount(kLeastRateCount, kGreatestRateCount, least, [&](Money count) {
        trial.ExchangeRate = RateOfCount(count);
        return ConvertedAmountsWithin(document, trial);
    });
    return RateOfCount(limit);
}

std::string ConvertedAmountsRefusal(Network::TRequestServer& server, TBasicInvoice& document,
                                    const TConversionSettings& settings) {
    std::string text =
        GLS_LngStr(kSection, "ConvertedTooLarge",
                   GLS_StrArgsA(RateText(settings.ExchangeRate),
                                SecondCurrencyCode(server, settings), LargestKeptAmountText()),
                   3);
    bool least = false;
    const double limit = ConvertedRateLimit(document, settings, least);
    // The exact comparison with 0 is sound: count 0 divides to exactly 0, and the smallest real
    // rate is 0.0001. ConvertedRateLimit has set `least` by this point, so the choice of text
    // below can rely on it.
    if (limit == 0)
        return text + " " + GLS_LngStr(kSection, "NoRateFits");
    return text + " " + GLS_LngStr(kSection, least ? "LeastRate" : "GreatestRate", RateText(limit));
}

// --- The RR invoice's fund ---

TFundSettings FundSettingsOf(const TRRInvoice& invoice) {
    TFundSettings settings;
    settings.Compensate = invoice.GetCompensateFund();
    settings.Method = invoice.GetFundMethod();
    settings.Percent = invoice.GetFundPercent();
    settings.PerUnitRate = invoice.GetFundPerUnitRate();
    settings.Approximate = invoice.GetFundApproximate();
    return settings;
}

bool FundWithin(const TRRInvoice& invoice, const TFundSettings& settings) {
    return Holds([&] { return FundSideWithin(invoice, settings); });
}

Money GreatestFundPerUnit(const TRRInvoice& invoice, const TFundSettings& settings) {
    TFundSettings trial = settings;
    // The limit is turned into a whole count of ten-thousandths, rounded so that a tiny error in
    // the double product cannot drop the last one.
    const Money largest = std::llround(kLargestAmount * static_cast<double>(kMoneyPerUnit));
    // With a gross of 100 and 40 units, a rate of 2.5 takes exactly the gross and passes, while
    // 2.6 makes 104 and fails. The answer means something only when the settings have Compensate
    // on and the per-unit method; otherwise the trial rate has no influence on the check.
    return BoundaryCount(0, largest, false, [&](Money count) {
        trial.PerUnitRate = count;
        return FundWithin(invoice, trial);
    });
}

std::string FundRefusal(const TRRInvoice& invoice, const TFundSettings& settings) {
    // When the fund exceeds the gross the text names both amounts; in the remaining cases it names
    // only the largest amount kept.
    const auto overGross = FundOverGross(invoice, settings);
    std::string text =
        overGross ? GLS_LngStr(kSection, "FundOverGross",
                               GLS_StrArgsA(overGross->first, FundAmountText(overGross->second)), 2)
                  : GLS_LngStr(kSection, "FundTooLarge", LargestKeptAmountText());
    // A greatest rate can be suggested only for the per-unit method, so for a percentage the text
    // ends here.
    if (settings.Method != kFundPerUnit)
        return text;
    const Money limit = GreatestFundPerUnit(invoice, settings);
    double units = 0.0;
    // The units serve only the wording here, so a sum that cannot be computed leaves 0 and does
    // not replace the refusal with an exception.
    try {
        units = invoice.GetRecords() != nullptr ? RRQuantitySum(*invoice.GetRecords()) : 0.0;
    } catch (const EMathError&) {
    }
    return text + " " +
           GLS_LngStr(kSection, "GreatestFundPerUnit",
                      GLS_StrArgsA(FieldNumberText(units, kQuantityField),
                                   FieldNumberText(static_cast<double>(MoneyToFloat(limit)),
                                                   kFundPerUnitField)),
                      2);
}

// --- Where a document kept beyond the limit is shown ---

TAmountsLeftOut::TAmountsLeftOut(Network::TRequestServer& server, TBasicInvoice& document)
    : FDocument(document) {
    const TAmountsBeyond beyond = DocumentAmountsBeyond(document);
    // Past the limit in its own currency, a document has no single part that could be switched
    // off, so it is left as it is, without a warning.
    if (beyond != TAmountsBeyond::Converted && beyond != TAmountsBeyond::Fund)
        return;
    const TBasicDocumentData* data = document.GetData();
    const std::string number = data != nullptr ? UnicodeToUTF8_2(data->Number.GetValue()) : "";
    if (beyond == TAmountsBeyond::Converted) {
        // The settings are read for the warning while the document still holds them unchanged; the
        // flag goes off only once the text is made.
        const TConversionSettings settings = ConversionSettingsOf(document);
        FWarning =
            GLS_LngStr(kSection, "ConversionLeftOut",
                       GLS_StrArgsA(number, SecondCurrencyCode(server, settings),
                                    RateText(settings.ExchangeRate), LargestKeptAmountText()),
                       4);
        if (TBasicDocumentData* own = document.GetData())
            own->Recalculate = false;
    } else {
        // The cast to a reference would throw for another class, but Fund is found only for an RR
        // invoice.
        auto& invoice = dynamic_cast<TRRInvoice&>(document);
        // This question must come before CompensateFund is turned off below: with it off,
        // FundOverGross answers nothing and the warning would lose its figures.
        const auto overGross = FundOverGross(invoice, FundSettingsOf(invoice));
        FWarning =
            overGross
                ? GLS_LngStr(
                      kSection, "FundOverGrossLeftOut",
                      GLS_StrArgsA(number, overGross->first, FundAmountText(overGross->second)), 3)
                : GLS_LngStr(kSection, "FundLeftOut", GLS_StrArgsA(number, LargestKeptAmountText()),
                             2);
        if (TRRInvoiceData* own = invoice.GetRRData())
            own->CompensateFund = false;
    }
    // This records which flag was turned off, so that the destructor turns on that one and no
    // other.
    FWhat = beyond;
}

// No earlier value has to be kept: a side is reported as failing only when its conversion or
// compensation was in force, so putting back true restores it. The document is written to here and
// must therefore outlive this object.
TAmountsLeftOut::~TAmountsLeftOut() {
    if (FWhat == TAmountsBeyond::Converted) {
        if (TBasicDocumentData* data = FDocument.GetData())
            data->Recalculate = true;
    } else if (FWhat == TAmountsBeyond::Fund) {
        if (TRRInvoiceData* data = dynamic_cast<TRRInvoice&>(FDocument).GetRRData())
            data->CompensateFund = true;
    }
}

// --- Where a document is given or saved ---

std::string DocumentAmountsRefusal(Network::TRequestServer& server, TBasicInvoice& document,
                                   TAmountsBeyond beyond) {
    // The side found by the earlier check is taken as given; the amounts are not judged again to
    // choose the case.
    switch (beyond) {
        case TAmountsBeyond::None:
            // An empty text means that there is nothing to refuse.
            return {};
        case TAmountsBeyond::Document:
            return GLS_LngStr(kSection, "DocumentTooLarge", LargestKeptAmountText());
        case TAmountsBeyond::Converted:
            // Besides wording the refusal, this call searches for a rate that fits, trying each
            // one in the document itself, which is why the document is not const.
            return ConvertedAmountsRefusal(server, document, ConversionSettingsOf(document)) + " " +
                   GLS_LngStr(kSection, "CorrectTheRate");
        case TAmountsBeyond::Fund: {
            const auto& invoice = dynamic_cast<const TRRInvoice&>(document);
            return FundRefusal(invoice, FundSettingsOf(invoice)) + " " +
                   GLS_LngStr(kSection, "CorrectTheFund");
        }
    }
    return {};
}

std::string TypedValueRefusal(Network::TRequestServer& server, const std::string& typed,
                              const TBasicInvoice& document, TAmountsBeyond beyond) {
    // Only Fund is told apart here; any other value of `beyond` gets the second-currency text,
    // None and Document included.
    if (beyond == TAmountsBeyond::Fund) {
        // The pointer cast lets a document that is no RR invoice fall through to the general fund
        // text, where the reference cast in DocumentAmountsRefusal would throw.
        const auto* invoice = dynamic_cast<const TRRInvoice*>(&document);
        if (const auto overGross = invoice != nullptr
                                       ? FundOverGross(*invoice, FundSettingsOf(*invoice))
                                       : std::nullopt)
            return GLS_LngStr(
                kSection, "TypedFundOverGross",
                GLS_StrArgsA(typed, overGross->first, FundAmountText(overGross->second)), 3);
        return GLS_LngStr(kSection, "TypedFundTooLarge",
                          GLS_StrArgsA(typed, LargestKeptAmountText()), 2);
    }
    // No fitting rate is searched for here, unlike in ConvertedAmountsRefusal, so the document is
    // only read and can stay const.
    const TConversionSettings settings = ConversionSettingsOf(document);
    return GLS_LngStr(kSection, "TypedConvertedTooLarge",
                      GLS_StrArgsA(typed, SecondCurrencyCode(server, settings),
                                   RateText(settings.ExchangeRate), LargestKeptAmountText()),
                      4);
}
