// The per-rate totals kept line by line (TKeptRateTotals): after every edit,
// insert, delete, rate change, mode, discount and currency change, in each
// calculation mode and in both currencies, they are to the grosz what a
// walk over every line (ComputeRateTotals) gives, which the printout and
// the saved document use; amounts that leave the money range, and a rate
// that is no number, are refused as that walk refuses them.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "framework/core/money.h"
#include "invoice_builder.h"
#include "model/calc_mode.h"
#include "model/item_line.h"
#include "model/regular_invoice.h"

namespace {

using TLines = TRegularInvoiceRecordsList;

void ExpectSameTotals(const std::vector<TRateTotals>& kept, const std::vector<TRateTotals>& walked,
                      const std::string& where) {
    ASSERT_EQ(kept.size(), walked.size()) << where;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(where + ", rate " + std::to_string(walked[i].Rate));
        EXPECT_EQ(kept[i].Rate, walked[i].Rate);
        EXPECT_EQ(kept[i].Net, walked[i].Net);
        EXPECT_EQ(kept[i].Tax, walked[i].Tax);
        EXPECT_EQ(kept[i].Gross, walked[i].Gross);
        EXPECT_EQ(kept[i].RecalcNet, walked[i].RecalcNet);
        EXPECT_EQ(kept[i].RecalcTax, walked[i].RecalcTax);
        EXPECT_EQ(kept[i].RecalcGross, walked[i].RecalcGross);
    }
}

TProduct& ProductOf(TLines& lines, int32_t index) {
    return *lines.GetRecordIncludingDeleted(index)->GetProduct();
}

// One step of the table: what it does to the invoice, and what it tells
// the kept totals (as the item grid tells them).
struct TStep {
    const char* Name;
    std::function<void(TRegularInvoice&, TKeptRateTotals&)> Apply;
};

void Changed(TKeptRateTotals& kept, TLines& lines, int32_t index) {
    kept.LineChanged(lines.GetRecordIncludingDeleted(index));
}

const std::vector<TStep> kSteps = {
    {"a price typed",
     [](TRegularInvoice& invoice, TKeptRateTotals& kept) {
         ProductOf(*invoice.GetRecords(), 0).NetPrice = Amount("1234.56");
         ProductOf(*invoice.GetRecords(), 0).GrossPrice = Amount("1518.51");
         Changed(kept, *invoice.GetRecords(), 0);
     }},
    {"a quantity typed",
     [](TRegularInvoice& invoice, TKeptRateTotals& kept) {
         invoice.GetRecords()->GetRecordIncludingDeleted(2)->GetQuantity()->Quantity = 7.25;
         Changed(kept, *invoice.GetRecords(), 2);
     }},
    {"the same line told twice",
     [](TRegularInvoice& invoice, TKeptRateTotals& kept) {
         ProductOf(*invoice.GetRecords(), 1).NetPrice = Amount("0.07");
         Changed(kept, *invoice.GetRecords(), 1);
         Changed(kept, *invoice.GetRecords(), 1);
     }},
    {"a rate changed to another of the invoice's",
     [](TRegularInvoice& invoice, TKeptRateTotals& kept) {
         ProductOf(*invoice.GetRecords(), 1).TaxRate = 8.0;
         Changed(kept, *invoice.GetRecords(), 1);
     }},
    {"a rate the invoice did not have",
     [](TRegularInvoice& invoice, TKeptRateTotals& kept) {
         ProductOf(*invoice.GetRecords(), 3).TaxRate = 5.0;
         Changed(kept, *invoice.GetRecords(), 3);
     }},
    {"the last line of a rate leaves it",
     [](TRegularInvoice& invoice, TKeptRateTotals& kept) {
         ProductOf(*invoice.GetRecords(), 3).TaxRate = 23.0;
         Changed(kept, *invoice.GetRecords(), 3);
     }},
    {"a line added and told",
     [](TRegularInvoice& invoice, TKeptRateTotals& kept) {
         kept.LineAdded(&AddLine(invoice, {0, "99.99", "99.99", kBasisGross, 3.0}));
     }},
    {"a line added untold",
     [](TRegularInvoice& invoice, TKeptRateTotals&) {
         AddLine(invoice, {23, "0.01", "0.01", kBasisNet, 1.0});
     }},
    {"a new line taken out",
     [](TRegularInvoice& invoice, TKeptRateTotals& kept) {
         TLines& lines = *invoice.GetRecords();
         TRegInvoiceRecordBase* last = lines.GetRecordIncludingDeleted(lines.GetCount() - 1);
         kept.LineRemoved(last);
         ASSERT_TRUE(lines.DeleteItem(last));
     }},
    {"a stored line flagged deleted",
     [](TRegularInvoice& invoice, TKeptRateTotals& kept) {
         invoice.GetRecords()->GetRecordIncludingDeleted(0)->IsDeleted = true;
         Changed(kept, *invoice.GetRecords(), 0);
     }},
    {"a line flagged deleted edited",
     [](TRegularInvoice& invoice, TKeptRateTotals& kept) {
         ProductOf(*invoice.GetRecords(), 0).NetPrice = Amount("3.33");
         Changed(kept, *invoice.GetRecords(), 0);
     }},
    {"the deleted line back",
     [](TRegularInvoice& invoice, TKeptRateTotals& kept) {
         invoice.GetRecords()->GetRecordIncludingDeleted(0)->IsDeleted = false;
         Changed(kept, *invoice.GetRecords(), 0);
     }},
    {"the calculation mode changed",
     [](TRegularInvoice& invoice, TKeptRateTotals&) {
         const TCalcMode mode = CalcModeOf(invoice.GetInvoiceData()->CalcMode.GetValue());
         SetCalcMode(invoice, mode == kCalcNet ? kCalcGross : kCalcNet);
     }},
    {"an edit in the new mode",
     [](TRegularInvoice& invoice, TKeptRateTotals& kept) {
         ProductOf(*invoice.GetRecords(), 2).GrossPrice = Amount("10.05");
         Changed(kept, *invoice.GetRecords(), 2);
     }},
    {"the invoice's discount",
     [](TRegularInvoice& invoice, TKeptRateTotals&) {
         invoice.GetInvoiceData()->DiscountType = kDiscountDocument;
         invoice.GetInvoiceData()->Discount = 0.075;
     }},
    {"recalculated into a second currency",
     [](TRegularInvoice& invoice, TKeptRateTotals&) {
         SetSecondCurrency(invoice, 2, 1, 4.3217, 1, kRecalcFromGross);
     }},
    {"an edit in the second currency",
     [](TRegularInvoice& invoice, TKeptRateTotals& kept) {
         invoice.GetRecords()->GetRecordIncludingDeleted(1)->GetQuantity()->Quantity = 0.333;
         Changed(kept, *invoice.GetRecords(), 1);
     }},
    {"another exchange rate",
     [](TRegularInvoice& invoice, TKeptRateTotals&) { invoice.GetData()->ExchangeRate = 4.0001; }},
};

TRegularInvoice& FourLines(TRegularInvoice& invoice, TCalcMode mode) {
    SetCalcMode(invoice, mode);
    AddLine(invoice, {23, "10.01", "12.31", kBasisNet, 1.0});
    AddLine(invoice, {23, "20.02", "24.62", kBasisNet, 1.0});
    AddLine(invoice, {8, "50.00", "54.00", kBasisGross, 2.0});
    AddLine(invoice, {-1, "5.00", "5.00", kBasisNet, 3.0});
    return invoice;
}

class KeptRateTotals : public ::testing::TestWithParam<TCalcMode> {};

TEST_P(KeptRateTotals, EveryStepGivesWhatTheWalkOverEveryLineGives) {
    for (const bool withRecalc : {false, true}) {
        TRegularInvoice invoice;
        FourLines(invoice, GetParam());
        TKeptRateTotals kept(withRecalc);
        TLines& lines = *invoice.GetRecords();
        ExpectSameTotals(kept.Totals(lines), lines.ComputeRateTotals(withRecalc), "at the start");
        for (const TStep& step : kSteps) {
            step.Apply(invoice, kept);
            ExpectSameTotals(kept.Totals(lines), lines.ComputeRateTotals(withRecalc),
                             std::string(step.Name) + (withRecalc ? ", both currencies" : ""));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachMode, KeptRateTotals,
                         ::testing::Values(kCalcNet, kCalcGross, kCalcMixed));

// The kept totals take a line's amounts only when told: a change untold is
// not seen, so an edit costs the edited line and not a walk of the list.
TEST(KeptRateTotalsAlone, AnUntoldChangeIsNotSeenSoNoEditWalksTheList) {
    TRegularInvoice invoice;
    FourLines(invoice, kCalcNet);
    TKeptRateTotals kept;
    TLines& lines = *invoice.GetRecords();
    const std::vector<TRateTotals> before = kept.Totals(lines);
    ProductOf(lines, 0).NetPrice = Amount("500.00");
    ExpectSameTotals(kept.Totals(lines), before, "untold");
    kept.LineChanged(lines.GetRecordIncludingDeleted(0));
    ExpectSameTotals(kept.Totals(lines), lines.ComputeRateTotals(false), "told");
    ASSERT_NE(kept.Totals(lines)[0].Net, before[0].Net);
    // Forget walks every line again.
    ProductOf(lines, 1).NetPrice = Amount("1.00");
    kept.Forget();
    ExpectSameTotals(kept.Totals(lines), lines.ComputeRateTotals(false), "forgotten");
}

// Amounts near the money range: the walk adds the lines in the list's order
// and throws where a partial sum leaves the range, even when later lines
// bring the sum back; the kept totals throw there too, and give the walk's
// figures where it gives any.
TEST(KeptRateTotalsAlone, AmountsNearTheMoneyRangeAreRefusedWhereTheWalkRefusesThem) {
    // Each line alone within the range, two of them together beyond it.
    const Money half = std::numeric_limits<Money>::max() / 2 + kMoneyPerUnit;
    TRegularInvoice invoice;
    SetCalcMode(invoice, kCalcMixed);
    TLines& lines = *invoice.GetRecords();
    for (const char* net : {"1.00", "2.00", "3.00"})
        AddLine(invoice, {0, net, net, kBasisNet, 1.0});
    const auto setLine = [&](int32_t index, Money price) {
        ProductOf(lines, index).NetPrice = price;
        ProductOf(lines, index).GrossPrice = price;
    };
    setLine(0, half);
    setLine(2, -half);
    TKeptRateTotals kept;
    ExpectSameTotals(kept.Totals(lines), lines.ComputeRateTotals(false), "+half, 2.00, -half");
    // +half, +half, -half: the sum is within the range, the walk's first
    // two lines are not.
    setLine(1, half);
    kept.LineChanged(lines.GetRecordIncludingDeleted(1));
    EXPECT_THROW(lines.ComputeRateTotals(false), EMathError);
    EXPECT_THROW(kept.Totals(lines), EMathError);
    // +half, -half, -half: every partial sum within the range.
    setLine(1, -half);
    kept.LineChanged(lines.GetRecordIncludingDeleted(1));
    ExpectSameTotals(kept.Totals(lines), lines.ComputeRateTotals(false), "+half, -half, -half");
    // Made small again line by line.
    for (int32_t i = 0; i < 3; ++i) {
        setLine(i, Amount("4.00"));
        kept.LineChanged(lines.GetRecordIncludingDeleted(i));
        ExpectSameTotals(kept.Totals(lines), lines.ComputeRateTotals(false),
                         "line " + std::to_string(i) + " small");
    }
}

TEST(KeptRateTotalsAlone, ARateThatIsNoNumberIsRefusedAsTheWalkRefusesIt) {
    TRegularInvoice invoice;
    FourLines(invoice, kCalcNet);
    TKeptRateTotals kept;
    TLines& lines = *invoice.GetRecords();
    ASSERT_NO_THROW(kept.Totals(lines));
    ProductOf(lines, 2).TaxRate = std::nan("");
    kept.LineChanged(lines.GetRecordIncludingDeleted(2));
    EXPECT_THROW(lines.ComputeRateTotals(false), EMathError);
    EXPECT_THROW(kept.Totals(lines), EMathError);
    ProductOf(lines, 2).TaxRate = 8.0;
    kept.LineChanged(lines.GetRecordIncludingDeleted(2));
    ExpectSameTotals(kept.Totals(lines), lines.ComputeRateTotals(false), "the rate mended");
}

}  // namespace
