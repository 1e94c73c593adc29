// Item lines and their list: line amounts and unit prices under each
// calculation mode, rates and per-rate values, totals in both currencies,
// discounts, completeness, product names and quantity texts.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "framework/core/display_numbers.h"
#include "invoice_builder.h"
#include "model/customer.h"
#include "model/item_line.h"
#include "model/money_arithmetic.h"
#include "model/regular_invoice.h"
#include "model_test_support.h"

namespace {

// The four lines every mode is checked with: two at 23 % whose tax on the
// sum differs from the sum of their taxes, a gross-based line at 8 % with
// quantity 2 and an exempt line.
const std::vector<TLineInput> kMixedLines = {
    {23, "10.01", "12.31", kBasisNet, 1.0},
    {23, "20.02", "24.62", kBasisNet, 1.0},
    {8, "50.00", "54.00", kBasisGross, 2.0},
    {kTaxExempt, "5.00", "5.00", kBasisNet, 3.0},
};

// The currency set-ups each calculation mode is run under; ApplyCurrency turns a value into calls
// on the invoice. kPlain sets no second currency, and its cases expect the recalculated amounts to
// repeat the original ones.
enum TCurrencyCase { kPlain, kHome, kForeignEach, kForeignFromGross };

// Sets the second currency on an invoice that has no lines yet. In the calls below currency 1 is
// the home currency and 2 the foreign one, so the order of the two arguments decides whether the
// rate divides or multiplies.
void ApplyCurrency(TRegularInvoice& invoice, TCurrencyCase currency) {
    switch (currency) {
        case kPlain:
            break;
        case kHome:  // home currency into a foreign one: 3.0000 per unit
            // Amounts are divided by the rate, then the tax is worked out anew from the converted
            // net: 30.03 / 3 = 10.01, 23 % of it is 2.3023, so 2.30, and the gross is 12.31.
            SetSecondCurrency(invoice, 1, 2, 3.0, 1, kRecalcFromNet);
            break;
        case kForeignEach:  // foreign into home: 4.3217 per unit
            // Net, tax and gross are each multiplied and rounded on their own: 30.03 gives 129.78,
            // 6.91 gives 29.86 and 36.94 gives 159.64.
            SetSecondCurrency(invoice, 2, 1, 4.3217, 1, kRecalcEachAmount);
            break;
        case kForeignFromGross:
            // The gross is converted first and the tax taken out of it. In the gross calculation
            // 36.93 becomes 159.60, the tax is 159.60 * 23 / 123 = 29.84 and the net is the
            // remaining 129.76.
            SetSecondCurrency(invoice, 2, 1, 4.3217, 1, kRecalcFromGross);
            break;
    }
}

// Expected amounts of one tax rate: the first three in the document's currency, the Recalc ones in
// the second. They are kept as decimal text and pass through Amount, so they are rounded to money
// the same way as the input prices.
struct TRateRow {
    double Rate;
    const char* Net;
    const char* Tax;
    const char* Gross;
    const char* RecalcNet;
    const char* RecalcTax;
    const char* RecalcGross;
};

// One parameter of the test below. Rates must stand in the order the invoice reports them, highest
// first with the exempt -1 last, because rows are matched by index, and their number is also the
// expected rate count.
struct TModeCase {
    TCalcMode Mode;
    TCurrencyCase Currency;
    std::vector<TRateRow> Rates;
};

// Worked out by hand in decimal (half away from zero); no value sits on a
// rounding tie.
const std::vector<TModeCase> kModeCases = {
    {kCalcNet,
     kPlain,
     {
         {23, "30.03", "6.91", "36.94", "30.03", "6.91", "36.94"},
         {8, "100.00", "8.00", "108.00", "100.00", "8.00", "108.00"},
         {-1, "15.00", "0.00", "15.00", "15.00", "0.00", "15.00"},
     }},
    {kCalcNet,
     kHome,
     {
         {23, "30.03", "6.91", "36.94", "10.01", "2.30", "12.31"},
         {8, "100.00", "8.00", "108.00", "33.33", "2.67", "36.00"},
         {-1, "15.00", "0.00", "15.00", "5.00", "0.00", "5.00"},
     }},
    {kCalcNet,
     kForeignEach,
     {
         {23, "30.03", "6.91", "36.94", "129.78", "29.86", "159.64"},
         {8, "100.00", "8.00", "108.00", "432.17", "34.57", "466.74"},
         {-1, "15.00", "0.00", "15.00", "64.83", "0.00", "64.83"},
     }},
    {kCalcNet,
     kForeignFromGross,
     {
         {23, "30.03", "6.91", "36.94", "129.78", "29.85", "159.64"},
         {8, "100.00", "8.00", "108.00", "432.17", "34.57", "466.74"},
         {-1, "15.00", "0.00", "15.00", "64.83", "0.00", "64.83"},
     }},
    {kCalcGross,
     kPlain,
     {
         {23, "30.02", "6.91", "36.93", "30.02", "6.91", "36.93"},
         {8, "100.00", "8.00", "108.00", "100.00", "8.00", "108.00"},
         {-1, "15.00", "0.00", "15.00", "15.00", "0.00", "15.00"},
     }},
    {kCalcGross,
     kHome,
     {
         {23, "30.02", "6.91", "36.93", "10.01", "2.30", "12.31"},
         {8, "100.00", "8.00", "108.00", "33.33", "2.67", "36.00"},
         {-1, "15.00", "0.00", "15.00", "5.00", "0.00", "5.00"},
     }},
    {kCalcGross,
     kForeignEach,
     {
         {23, "30.02", "6.91", "36.93", "129.74", "29.86", "159.60"},
         {8, "100.00", "8.00", "108.00", "432.17", "34.57", "466.74"},
         {-1, "15.00", "0.00", "15.00", "64.83", "0.00", "64.83"},
     }},
    {kCalcGross,
     kForeignFromGross,
     {
         {23, "30.02", "6.91", "36.93", "129.76", "29.84", "159.60"},
         {8, "100.00", "8.00", "108.00", "432.17", "34.57", "466.74"},
         {-1, "15.00", "0.00", "15.00", "64.83", "0.00", "64.83"},
     }},
    {kCalcMixed,
     kPlain,
     {
         {23, "30.03", "6.90", "36.93", "30.03", "6.90", "36.93"},
         {8, "100.00", "8.00", "108.00", "100.00", "8.00", "108.00"},
         {-1, "15.00", "0.00", "15.00", "15.00", "0.00", "15.00"},
     }},
    {kCalcMixed,
     kHome,
     {
         {23, "30.03", "6.90", "36.93", "10.01", "2.30", "12.31"},
         {8, "100.00", "8.00", "108.00", "33.33", "2.67", "36.00"},
         {-1, "15.00", "0.00", "15.00", "5.00", "0.00", "5.00"},
     }},
    {kCalcMixed,
     kForeignEach,
     {
         {23, "30.03", "6.90", "36.93", "129.78", "29.82", "159.60"},
         {8, "100.00", "8.00", "108.00", "432.17", "34.57", "466.74"},
         {-1, "15.00", "0.00", "15.00", "64.83", "0.00", "64.83"},
     }},
    {kCalcMixed,
     kForeignFromGross,
     {
         {23, "30.03", "6.90", "36.93", "129.75", "29.85", "159.60"},
         {8, "100.00", "8.00", "108.00", "432.17", "34.57", "466.74"},
         {-1, "15.00", "0.00", "15.00", "64.83", "0.00", "64.83"},
     }},
};

// Holds no state of its own; each case builds a fresh invoice from its parameter.
class InvoiceModes : public ::testing::TestWithParam<TModeCase> {};

TEST_P(InvoiceModes, PerRateValuesAndTotalsInBothCurrencies) {
    const TModeCase& c = GetParam();
    TRegularInvoice invoice;
    SetCalcMode(invoice, c.Mode);
    ApplyCurrency(invoice, c.Currency);
    for (const TLineInput& line : kMixedLines)
        AddLine(invoice, line);

    // Stops the test on a mismatch, as the loop below walks the expected rows and asks the invoice
    // for a rate at the same index.
    ASSERT_EQ(invoice.GetTaxRateCount(), static_cast<int32_t>(c.Rates.size()));
    // Sums the expected rows, so the invoice totals must be the sums of amounts already rounded
    // per rate. For the plain net case that is 145.03 net, 14.91 tax and 159.94 gross.
    Money totals[6] = {};
    for (std::size_t i = 0; i < c.Rates.size(); ++i) {
        const TRateRow& row = c.Rates[i];
        SCOPED_TRACE(row.Rate);
        EXPECT_EQ(invoice.GetTaxRate(static_cast<int32_t>(i)), row.Rate);
        // The order net, tax, gross and then the same three recalculated is shared with totals;
        // the checks after the loop rely on those indexes.
        const Money expected[6] = {Amount(row.Net),       Amount(row.Tax),
                                   Amount(row.Gross),     Amount(row.RecalcNet),
                                   Amount(row.RecalcTax), Amount(row.RecalcGross)};
        // Values are looked up by the rate itself, not by its position, so the exempt line is
        // found under -1: quantity 3 at 5.00 gives 15.00 and no tax.
        EXPECT_EQ(invoice.GetNetValueAtRate(row.Rate), expected[0]);
        EXPECT_EQ(invoice.GetTaxAmountAtRate(row.Rate), expected[1]);
        EXPECT_EQ(invoice.GetGrossValueAtRate(row.Rate), expected[2]);
        EXPECT_EQ(invoice.GetRecalcNetValueAtRate(row.Rate), expected[3]);
        EXPECT_EQ(invoice.GetRecalcTaxAmountAtRate(row.Rate), expected[4]);
        EXPECT_EQ(invoice.GetRecalcGrossValueAtRate(row.Rate), expected[5]);
        for (int k = 0; k < 6; ++k)
            totals[k] += expected[k];
    }
    // An invoice total computed afresh from the lines could differ by a cent from the sum of the
    // rates, which these six checks would show.
    EXPECT_EQ(invoice.GetNetValue(), totals[0]);
    EXPECT_EQ(invoice.GetTaxAmount(), totals[1]);
    EXPECT_EQ(invoice.GetGrossValue(), totals[2]);
    EXPECT_EQ(invoice.GetRecalcNetValue(), totals[3]);
    EXPECT_EQ(invoice.GetRecalcTaxAmount(), totals[4]);
    EXPECT_EQ(invoice.GetRecalcGrossValue(), totals[5]);

    // The one-walk breakdown gives the same rows.
    const std::vector<TRateTotals> rows = invoice.GetRecords()->ComputeRateTotals(true);
    // The sizes must match before the loop, since it indexes the expected rows by the position in
    // the returned ones.
    ASSERT_EQ(rows.size(), c.Rates.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Rate, c.Rates[i].Rate);
        EXPECT_EQ(rows[i].Tax, Amount(c.Rates[i].Tax));
        EXPECT_EQ(rows[i].RecalcGross, Amount(c.Rates[i].RecalcGross));
    }

    // And so does the document's rate table, in each currency.
    for (const bool recalculated : {false, true}) {
        SCOPED_TRACE(recalculated);
        // The flag picks the currency of the whole table: false for the document's own amounts,
        // true for the recalculated ones. Without a second currency both passes expect equal
        // figures.
        const std::vector<TBasicInvoice::TRateValues> values = invoice.GetRateValues(recalculated);
        ASSERT_EQ(values.size(), c.Rates.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            const TRateRow& row = c.Rates[i];
            EXPECT_EQ(values[i].Rate, row.Rate);
            EXPECT_EQ(values[i].Net, Amount(recalculated ? row.RecalcNet : row.Net));
            EXPECT_EQ(values[i].Tax, Amount(recalculated ? row.RecalcTax : row.Tax));
            EXPECT_EQ(values[i].Gross, Amount(recalculated ? row.RecalcGross : row.Gross));
        }
    }
}

// Runs all twelve cases, three modes by four currency set-ups. A case added to kModeCases is
// picked up here without further changes.
INSTANTIATE_TEST_SUITE_P(AllModesAndCurrencies, InvoiceModes, ::testing::ValuesIn(kModeCases));

// Which amounts a line carries in each mode (the rest come per rate).
TEST(InvoiceLine, CarriesOnlyItsModesAmounts) {
    // The amounts are decimal text for Amount; "0" stands for an amount the line leaves empty in
    // that mode.
    struct TCase {
        TCalcMode Mode;
        const char *Net, *Tax, *Gross;
    };
    // With quantity 1 and no discount the amounts are the prices themselves. In the mixed row the
    // tax is 23 % of 20.02, 4.6046 rounded to 4.60, and the gross is the sum, 24.62.
    const TCase cases[] = {
        {kCalcNet, "20.02", "0", "0"},
        {kCalcGross, "0", "0", "24.62"},
        {kCalcMixed, "20.02", "4.60", "24.62"},
        {CalcModeOf(7), "0", "0", "0"},  // no such mode
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Mode);
        TRegularInvoice invoice;
        SetCalcMode(invoice, c.Mode);
        const TRegInvoiceRecord& line = AddLine(invoice, {23, "20.02", "24.62"});
        EXPECT_EQ(line.GetNetAmount(), Amount(c.Net));
        EXPECT_EQ(line.GetTaxAmount(), Amount(c.Tax));
        EXPECT_EQ(line.GetGrossAmount(), Amount(c.Gross));
        // Not recalculated: the second-currency amounts are the same.
        EXPECT_EQ(line.GetRecalcTaxAmount(), Amount(c.Tax));
    }
}

// The tax is taken once from the sum of the rate: 23 % of 30.03 is 6.9069, so 6.91. The gross
// prices are 0 to show that a net calculation does not depend on them.
TEST(InvoiceTotals, NetInvoiceTaxesTheRatesSumOnce) {
    TRegularInvoice invoice;
    SetCalcMode(invoice, kCalcNet);
    AddLine(invoice, {23, "10.01", "0"});
    AddLine(invoice, {23, "20.02", "0"});
    EXPECT_EQ(invoice.GetNetValue(), Amount("30.03"));
    EXPECT_EQ(invoice.GetTaxAmount(), Amount("6.91"));  // not 2.30 + 4.60
    EXPECT_EQ(invoice.GetGrossValue(), Amount("36.94"));
}

// The tax is 36.90 * 23 / 123 = 6.90 and the net is what remains, 30.00. The net prices are 0, so
// the net can only come from the gross sum.
TEST(InvoiceTotals, GrossInvoiceTakesTheTaxOutOfTheRatesSum) {
    TRegularInvoice invoice;
    SetCalcMode(invoice, kCalcGross);
    const auto& first = AddLine(invoice, {23, "0", "12.30"});
    AddLine(invoice, {23, "0", "24.60"});
    EXPECT_EQ(invoice.GetGrossValueAtRate(23), Amount("36.90"));
    EXPECT_EQ(invoice.GetTaxAmountAtRate(23), Amount("6.90"));
    EXPECT_EQ(invoice.GetNetValueAtRate(23), Amount("30.00"));
    EXPECT_EQ(invoice.GetNetValue(), Amount("30.00"));
    // In this mode the net exists per rate and for the invoice, while the single line still
    // answers 0.
    EXPECT_EQ(first.GetNetAmount(), 0);
}

// No mode is set, so the test also relies on a new invoice starting in the mixed calculation. The
// line is gross-based: 10.00 * 23 / 123 is 1.8699, so the tax is 1.87 and the net 8.13.
TEST(InvoiceTotals, MixedInvoiceSplitsAGrossLine) {
    TRegularInvoice invoice;
    const auto& line = AddLine(invoice, {23, "0", "10.00", kBasisGross});
    EXPECT_EQ(line.GetNetAmount(), Amount("8.13"));
    EXPECT_EQ(line.GetTaxAmount(), Amount("1.87"));
    EXPECT_EQ(line.GetGrossAmount(), Amount("10.00"));
    EXPECT_EQ(invoice.GetTaxAmount(), Amount("1.87"));
}

TEST(InvoiceTotals, HomeCurrencyInvoiceConvertsByTheInverseRate) {
    UseDocumentLanguage(translation::kLangEnglish);
    TRegularInvoice invoice;
    SetCalcMode(invoice, kCalcNet);
    // The rate is the price of one foreign unit in home currency, so amounts are divided by it:
    // 100.00 / 4 = 25.00, with 23 % of that, 5.75, as the tax.
    SetSecondCurrency(invoice, 1, 2, 4.0, 1, kRecalcFromNet);
    const auto& line = AddLine(invoice, {23, "100.00", "123.00"});
    // A line of a net invoice carries no tax, so there is none to convert either; the 5.75 appears
    // only per rate.
    EXPECT_EQ(line.GetRecalcTaxAmount(), 0);
    EXPECT_EQ(invoice.GetRecalcNetValueAtRate(23), Amount("25.00"));
    EXPECT_EQ(invoice.GetRecalcTaxAmountAtRate(23), Amount("5.75"));
    EXPECT_EQ(invoice.GetRecalcGrossValueAtRate(23), Amount("30.75"));
    EXPECT_EQ(invoice.GetRecalcGrossValue(), Amount("30.75"));
    // With a denominator of 100 the same rate means 0.04 per unit.
    invoice.GetData()->Denominator = 100;
    // 4.0 / 100 is 0.04 and 100.00 / 0.04 is 2500.00. The value was already asked for with the old
    // denominator, so a stored result must not survive the change.
    EXPECT_EQ(invoice.GetRecalcNetValueAtRate(23), Amount("2500.00"));
}

// Covers the list of distinct rates, access by index and the exclusion of deleted lines. A rate of
// 0 % and the exempt code are different entries although both give no tax.
TEST(InvoiceRates, DistinctRatesHighestFirstCodesLast) {
    TRegularInvoice invoice;
    for (double rate : {8.0, 23.0, 8.0, kTaxExempt, 0.0})
        AddLine(invoice, {rate, "1.00", "1.00"});
    // A rate used by no other line, so if the deleted line were counted it would show up as a
    // fifth rate.
    AddLine(invoice, {5.0, "1.00", "1.00"}).IsDeleted = true;
    // The 99 put in beforehand must be gone afterwards: collecting replaces the contents of the
    // vector instead of appending to them.
    std::vector<double> rates = {99.0};
    invoice.GetRecords()->CollectTaxRates(rates);
    EXPECT_EQ(rates, (std::vector<double>{23.0, 8.0, 0.0, kTaxExempt}));
    EXPECT_EQ(invoice.GetTaxRateCount(), 4);
    // An index past the end or below zero gives 0.0 rather than an error. As 0.0 is also a real
    // rate here, callers have to go by the count.
    EXPECT_EQ(invoice.GetTaxRate(4), 0.0);
    EXPECT_EQ(invoice.GetTaxRate(-1), 0.0);
    // The deleted line counts nowhere.
    EXPECT_EQ(invoice.GetNetValueAtRate(5.0), 0);
    // Five live lines of 1.00 each; the deleted one would make it 6.00.
    EXPECT_EQ(invoice.GetNetValue(), Amount("5.00"));
}

// NaN is unequal to everything, itself included, so it can neither be matched to a rate nor put in
// order. Both the total and the rate count must therefore throw instead of returning a figure.
TEST(InvoiceRates, ARateThatIsNotANumberIsRefused) {
    TRegularInvoice invoice;
    AddLine(invoice, {23, "1.00", "1.23"});
    // A handler would not let it in; a damaged record might.
    TDoubleProperty& rate = AddLine(invoice, {0, "1.00", "1.00"}).GetProduct()->TaxRate;
    // The bytes are written as a stored double and read back through ReadValue, the way a record
    // is loaded, because plain assignment would go through the handler.
    TMemoryStream bytes;
    WriteLittleEndian(bytes, std::numeric_limits<double>::quiet_NaN());
    TMemoryStream nan(bytes.Bytes());
    rate.ReadValue(nan, "");
    EXPECT_THROW(invoice.GetNetValue(), EMathError);
    EXPECT_THROW(invoice.GetTaxRateCount(), EMathError);
}

// The discount type chooses which of three stored discounts applies to a line; a type outside the
// known ones falls back to the invoice's.
TEST(InvoiceLine, DiscountFollowsTheInvoicesDiscountType) {
    struct TCase {
        uint32_t Type;
        double Discount;
        const char* Net;
    };
    const TCase cases[] = {
        {kDiscountOff, 0.0, "100.00"},       // the product's own 10 % ignored
        {kDiscountCustomer, 0.2, "80.00"},   // the recipient's
        {kDiscountDocument, 0.05, "95.00"},  // the invoice's
        {kDiscountProduct, 0.1, "90.00"},    // the product's
        {9, 0.05, "95.00"},                  // any other type: the invoice's
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Type);
        TRegularInvoice invoice;
        SetCalcMode(invoice, kCalcNet);
        // All three sources are filled with different values, 0.05, 0.2 and 0.1, so the result
        // shows which one was used.
        invoice.GetInvoiceData()->DiscountType = c.Type;
        invoice.GetInvoiceData()->Discount = 0.05;
        invoice.GetRecipient()->Discount = 0.2;
        TRegInvoiceRecord& line = AddLine(invoice, {23, "100.00", "123.00"});
        // Stores the product's own discount even under types that ignore it; GetDiscount then
        // decides whether it counts.
        line.SetDiscount(0.1);
        EXPECT_EQ(line.GetDiscount(), c.Discount);
        EXPECT_EQ(line.GetNetAmount(), Amount(c.Net));
    }
}

// The line looks the recipient's discount up when asked. At half off the net is 50.00, the tax
// 11.50 and the gross 61.50, with no call to refresh the line.
TEST(InvoiceLine, ChangingTheRecipientsDiscountChangesTheLines) {
    TRegularInvoice invoice;
    invoice.GetInvoiceData()->DiscountType = kDiscountCustomer;
    const auto& line = AddLine(invoice, {23, "100.00", "123.00"});
    EXPECT_EQ(line.GetGrossAmount(), Amount("123.00"));
    invoice.GetRecipient()->Discount = 0.5;
    EXPECT_EQ(line.GetGrossAmount(), Amount("61.50"));
}

// A discount is a fraction from 0 to 1, and SetDiscount moves anything outside to the nearer end
// instead of refusing it. Above 1 the price would turn negative, below 0 it would grow.
TEST(InvoiceLine, SetDiscountKeepsTheFractionWithinRange) {
    TRegularInvoice invoice;
    TRegInvoiceRecord& line = AddLine(invoice, {23, "1.00", "1.23"});
    line.SetDiscount(1.5);
    EXPECT_EQ(line.GetProduct()->Discount.GetValue(), 1.0);
    line.SetDiscount(-0.5);
    EXPECT_EQ(line.GetProduct()->Discount.GetValue(), 0.0);
}

// Net 10.01 / gross 12.31 at 23 %, quantity 3, 10 % off the invoice.
TEST(InvoiceLine, PricesAfterDiscountAndAmountsByModeAndBasis) {
    struct TCase {
        TCalcMode Mode;
        uint32_t Basis;
        const char *NetPrice, *GrossPrice, *Net, *Tax, *Gross;
    };
    // The prices are 10.01 * 0.9 = 9.01 and 12.31 * 0.9 = 11.08. On the net basis 3 * 9.01 = 27.03
    // plus tax 6.22 gives 33.25; on the gross basis 3 * 11.08 = 33.24 less tax 6.22 gives 27.02.
    // The cent between them is why the basis matters in the mixed mode.
    const TCase cases[] = {
        {kCalcNet, kBasisNet, "9.01", "0", "27.03", "0", "0"},
        {kCalcGross, kBasisNet, "0", "11.08", "0", "0", "33.24"},
        {kCalcMixed, kBasisNet, "9.01", "11.08", "27.03", "6.22", "33.25"},
        {kCalcMixed, kBasisGross, "9.01", "11.08", "27.02", "6.22", "33.24"},
        // No basis: no unit prices, the amounts from the gross price.
        {kCalcMixed, kBasisNone, "0", "0", "27.02", "6.22", "33.24"},
        {CalcModeOf(0), kBasisNet, "0", "0", "0", "0", "0"},
    };
    for (const TCase& c : cases) {
        // Names both mode and basis, since three of the cases share the mixed mode.
        SCOPED_TRACE(testing::Message() << "mode " << c.Mode << " basis " << c.Basis);
        TRegularInvoice invoice;
        SetCalcMode(invoice, c.Mode);
        invoice.GetInvoiceData()->DiscountType = kDiscountDocument;
        invoice.GetInvoiceData()->Discount = 0.1;
        const auto& line = AddLine(invoice, {23, "10.01", "12.31", c.Basis, 3.0});
        EXPECT_EQ(line.GetNetPriceAfterDiscount(), Amount(c.NetPrice));
        EXPECT_EQ(line.GetGrossPriceAfterDiscount(), Amount(c.GrossPrice));
        EXPECT_EQ(line.GetNetAmount(), Amount(c.Net));
        EXPECT_EQ(line.GetTaxAmount(), Amount(c.Tax));
        EXPECT_EQ(line.GetGrossAmount(), Amount(c.Gross));
    }
}

// Net 10.00 / gross 12.30 at 23 %, quantity 3; 3.0000 per unit of the
// second currency when recalculated from the home currency.
TEST(InvoiceLine, UnitPricesInTheSecondCurrency) {
    struct TCase {
        TCalcMode Mode;
        bool Recalculated;
        const char* NetAfter;
    };
    // The converted net price is 10.00 / 3 = 3.33. In the gross calculation there is no net price,
    // so there is nothing to convert and the answer is 0.
    const TCase cases[] = {
        {kCalcNet, false, "10.00"}, {kCalcNet, true, "3.33"},   {kCalcGross, false, "0"},
        {kCalcGross, true, "0"},    {kCalcMixed, true, "3.33"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.Mode << " recalc " << c.Recalculated);
        TRegularInvoice invoice;
        SetCalcMode(invoice, c.Mode);
        if (c.Recalculated)
            SetSecondCurrency(invoice, 1, 2, 3.0, 1, kRecalcFromNet);
        TRegInvoiceRecord& line = AddLine(invoice, {23, "10.00", "12.30", kBasisNet, 3.0});
        // Without a second currency the recalculated getter returns the document's own price,
        // 10.00, so callers need not check first.
        EXPECT_EQ(line.GetRecalcNetPriceAfterDiscount(), Amount(c.NetAfter));
        // A line of quantity 0 has no converted unit price and no fault.
        line.GetQuantity()->Quantity = 0.0;
        // Only the converted price is expected to drop to 0; what an invoice without recalculation
        // returns for quantity 0 is not checked.
        if (c.Recalculated) {
            EXPECT_EQ(line.GetRecalcNetPriceAfterDiscount(), 0);
        }
    }
}

// The mode and the discount come from the invoice, so a line in no list answers 0 for its amounts
// and prices even though its product has a net price, and its owner pointers are null.
TEST(InvoiceLine, ALineOutsideAnInvoiceHasNoAmounts) {
    TRegInvoiceRecord line;
    line.GetProduct()->NetPrice = Amount("10.00");
    EXPECT_EQ(line.GetInvoice(), nullptr);
    EXPECT_EQ(line.GetDocument(), nullptr);
    EXPECT_EQ(line.GetNetAmount(), 0);
    EXPECT_EQ(line.GetNetPriceAfterDiscount(), 0);
}

// A name or unit made only of white space counts as missing. One incomplete live line makes the
// whole list incomplete.
TEST(InvoiceLine, CompleteNeedsANameAndAUnit) {
    TRegularInvoice invoice;
    TRegularInvoiceRecordsList& lines = *invoice.GetRecords();
    // An empty list counts as complete, so this check alone does not tell whether an invoice has
    // lines.
    EXPECT_TRUE(lines.AreRecordsComplete());
    TRegInvoiceRecord& line = AddLine(invoice, {23, "1.00", "1.23"});
    EXPECT_TRUE(line.IsComplete());
    line.GetProduct()->Unit = u"   ";
    EXPECT_FALSE(line.IsComplete());
    EXPECT_FALSE(lines.AreRecordsComplete());
    // The unit is filled again first, so the next failure can only come from the name.
    line.GetProduct()->Unit = u"h";
    line.GetProduct()->Name = u"\t";
    EXPECT_FALSE(line.IsComplete());
    line.IsDeleted = true;  // a deleted line is not asked
    EXPECT_TRUE(lines.AreRecordsComplete());
    EXPECT_FALSE(TRegInvoiceRecord(nullptr, 0, true).IsComplete());
}

// Ignoring case must also work outside ASCII: "Śruba" and "ŚRUBA" are one name. The spelling met
// first is the one kept.
TEST(InvoiceLine, ProductNamesInOrderWithoutRepeatsIgnoringCase) {
    TRegularInvoice invoice;
    for (const char16_t* name : {u"Śruba", u"nakrętka", u"ŚRUBA", u"Nakrętka", u"Podkładka"}) {
        TLineInput input{23, "1.00", "1.23"};
        input.Name = name;
        AddLine(invoice, input);
    }
    // Index 4 is the fifth line, "Podkładka"; as a deleted line it must be absent from both
    // results.
    invoice.GetRecords()->GetRecord(4)->IsDeleted = true;
    // The old entry must disappear, since the vector is refilled and not extended.
    std::vector<WideString> names = {u"stale"};
    // The flag drops repeats; with false, below, each live line gives its name, in line order.
    invoice.GetProductNames(names, true);
    EXPECT_EQ(names, (std::vector<WideString>{u"Śruba", u"nakrętka"}));
    invoice.GetProductNames(names, false);
    EXPECT_EQ(names, (std::vector<WideString>{u"Śruba", u"nakrętka", u"ŚRUBA", u"Nakrętka"}));
}

// The chosen basis says which price is given, and the other is computed from it with the tax:
// 10.00 net at 23 % gives 12.30 gross.
TEST(InvoiceLine, SetCalcBasisComputesTheOtherPriceOfEveryLiveLine) {
    TRegularInvoice invoice;
    TRegInvoiceRecord& live = AddLine(invoice, {23, "10.00", "0", kBasisNone});
    TRegInvoiceRecord& deleted = AddLine(invoice, {23, "10.00", "0", kBasisNone});
    deleted.IsDeleted = true;
    invoice.GetRecords()->SetCalcBasis(kBasisNet);
    EXPECT_EQ(live.GetProduct()->CalcBy.GetValue(), kBasisNet);
    EXPECT_EQ(live.GetProduct()->GrossPrice.GetValue(), Amount("12.30"));
    // The deleted line keeps the gross price of 0 it was added with.
    EXPECT_EQ(deleted.GetProduct()->GrossPrice.GetValue(), 0);
    live.SetCalcBasis(kBasisGross);
    live.GetProduct()->GrossPrice = Amount("24.60");
    // The basis is already gross at this point, yet the net price must follow the new gross one:
    // 24.60 / 1.23 = 20.00. Setting the same basis again is therefore not something to skip.
    live.SetCalcBasis(kBasisGross);
    EXPECT_EQ(live.GetProduct()->NetPrice.GetValue(), Amount("20.00"));
}

// Turning an invoice to a net or gross calculation sets that side as every
// line's basis; a mixed one, or a number that names no mode, sets none.
TEST(InvoiceLine, TheBasisACalculationModeGivesItsLines) {
    const struct {
        TCalcMode Mode;
        uint32_t Basis;
    } cases[] = {
        {kCalcNet, kBasisNet},       {kCalcGross, kBasisGross},   {kCalcMixed, kBasisNone},
        {CalcModeOf(0), kBasisNone}, {CalcModeOf(4), kBasisNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.Mode);
        // The numbers 0 and 4 name no mode and get the same answer as the mixed calculation.
        EXPECT_EQ(BasisOfCalcMode(c.Mode), c.Basis);
    }
}

// A colon makes the text hours and minutes, otherwise it is a decimal number; the Decimal flag
// remembers which form was typed. An empty text is a decimal 0, not an error.
TEST(QuantityText, ParsesHoursAndMinutesOrADecimalNumber) {
    UseDocumentLanguage(translation::kLangEnglish);
    struct TCase {
        const char* Text;
        double Value;
        bool Decimal;
    };
    // Minutes are sixtieths of an hour: "2:75" is 2 + 75 / 60 = 3.25, and "1:5" is one hour and
    // five minutes, not fifty. EXPECT_EQ compares doubles exactly, so values that are not exact in
    // binary need care here.
    const TCase cases[] = {
        {"1:30", 1.5, false},
        {"2:75", 3.25, false},  // minutes above 59 carry into the hours
        {"1:5", 1 + 5 * 0.016666666666666666, false},
        {"0:150", 2.5, false},
        {"1,5", 1.5, true},  // either decimal mark
        {"1.5", 1.5, true},
        {"1 000,25", 1000.25, true},
        {"", 0, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TProductQuantity quantity;
        // The value is both returned and stored, and both are checked.
        EXPECT_EQ(quantity.SetQuantityText(c.Text), c.Value);
        EXPECT_EQ(quantity.Quantity.GetValue(), c.Value);
        EXPECT_EQ(quantity.Decimal.GetValue() != 0, c.Decimal);
    }
    // A huge minute count carries at once.
    EXPECT_EQ(ParseQuantityText("0:600000000"), 1e7);
    // What does not read is refused, and the quantity stays as it was.
    // Nor is a sign dropped or a part cut to a whole number.
    for (const char* text : {"1:2:3", "2 szt", "1:3o", "1,5,5", "-1:30", "1,5:30", "1,23456", "1e3",
                             "1 000 000 000 000"}) {
        // Each text gets a new quantity preset to 4.0, so a value written before the refusal would
        // be noticed.
        SCOPED_TRACE(text);
        TProductQuantity quantity;
        quantity.Quantity = 4.0;
        EXPECT_THROW(quantity.SetQuantityText(text), ETypedNumber);
        EXPECT_EQ(quantity.Quantity.GetValue(), 4.0);
    }
}

// Hours and minutes are rounded to whole minutes: 1.9999 hours are 119.994 minutes, so 120,
// written "2:00". A negative value has one sign in front. Numbers are rounded to four decimals and
// lose trailing zeros, as 0.12345 becomes "0.1235" and 3.0 becomes "3".
TEST(QuantityText, WritesHoursAndMinutesOrATrimmedNumber) {
    UseDocumentLanguage(translation::kLangEnglish);
    struct TCase {
        double Value;
        bool Decimal;
        bool UserLocale;
        const char* Text;
    };
    const TCase cases[] = {
        {1.5, false, false, "1:30"},      {0.25, false, false, "0:15"},
        {1.05, false, false, "1:03"},     {-1.5, false, false, "-1:30"},
        {1.9999, false, false, "2:00"},  // never "1:60"
        {3.25, false, false, "3:15"},     {2.5, true, false, "2.5"},
        {3.0, true, false, "3"},          {2.5, true, true, "2,5"},
        {0.12345, true, false, "0.1235"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Value);
        // UserLocale changes the decimal mark, "2,5" against "2.5", while Decimal picks the form.
        EXPECT_EQ(QuantityToText(c.Value, c.UserLocale, c.Decimal), c.Text);
    }
    TProductQuantity quantity;
    // The form typed is kept but the text is normalized: "2:75" is stored as 3.25 and comes back
    // as "3:15".
    quantity.SetQuantityText("2:75");
    EXPECT_EQ(quantity.GetQuantityText(), "3:15");
    // Typing a decimal number switches the same quantity to the decimal form, so 2.5 is not
    // written as "2:30".
    quantity.SetQuantityText("2,5");
    EXPECT_EQ(quantity.GetQuantityText(), "2.5");
    EXPECT_EQ(quantity.GetQuantityLocalText(), "2,5");
}

// Having no colon and having two both answer false, so false alone does not mean the text is a
// plain number.
TEST(QuantityText, OneColonOnly) {
    EXPECT_TRUE(HasOneColon("1:30"));
    EXPECT_FALSE(HasOneColon("1:2:3"));
    EXPECT_FALSE(HasOneColon("130"));
}

}  // namespace
