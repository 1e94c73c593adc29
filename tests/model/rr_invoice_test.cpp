// RR invoices: a new invoice's settings, the fund contribution in fixed
// point, the payable amount, the parties and the balance by who prints the
// invoice, the kind guard and the missing-data bits of the turned parties.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "invoice_builder.h"
#include "model/money_arithmetic.h"
#include "model/retail_documents.h"
#include "model/rr_invoice.h"
#include "model_test_support.h"

namespace {

// Returns the line itself, so that a caller can go on to mark it deleted or ask it for its
// document.
TRRInvoiceRecord& AddRRLine(TRRInvoice& invoice, const TLineInput& input) {
    return AddLineTo<TRRInvoiceRecord>(*invoice.GetRecords(), input);
}

TEST(RRInvoice, ANewInvoice) {
    TRRInvoice invoice;
    EXPECT_EQ(invoice.TypeId, ObjectType::kRRInvoice);
    EXPECT_EQ(invoice.GetKind(), kDocVatRR);
    EXPECT_FALSE(invoice.GetCompensateFund());
    EXPECT_EQ(invoice.GetFund(), 0u);
    EXPECT_EQ(invoice.GetFundMethod(), static_cast<uint32_t>(kFundPerUnit));
    EXPECT_EQ(invoice.GetFundPercent(), 0.001);
    EXPECT_EQ(invoice.GetFundPerUnitRate(), Amount("0.001"));
    EXPECT_TRUE(invoice.GetFundApproximate());
    // The stored kind is overwritten with other values, 0 included, and GetKind still answers the
    // RR kind. Code that needs the kind must therefore ask GetKind and not read the field.
    for (uint32_t kind : {1u, 7u, 0u}) {
        invoice.GetData()->Kind = kind;
        EXPECT_EQ(invoice.GetKind(), kDocVatRR);
    }
    TRRInvoiceRecordsList& lines = *invoice.GetRecords();
    EXPECT_EQ(lines.TypeId, ObjectType::kRRInvoiceRecord);
    EXPECT_EQ(lines.LinkColumn, kRRLinesLink);
    EXPECT_EQ(lines.GetSelectQuery()->QueryId, 29);
    EXPECT_EQ(lines.GetDocument(), &invoice);
    EXPECT_EQ(invoice.GetRecordsList(), &lines);
    // A line added through the list finds its invoice, so the link from line to document is set
    // without a step by the caller.
    EXPECT_EQ(AddRRLine(invoice, {7, "1.00", "1.07"}).GetDocument(), &invoice);

    // A head without parts answers the initial settings and no amounts.
    TRRInvoice shallow(nullptr, 0, true);
    // The third argument leaves the parts out. Lists and parties are then null pointers that a
    // caller has to test, while settings and amounts still answer with values.
    EXPECT_EQ(shallow.GetChildCount(), 0);
    EXPECT_EQ(shallow.GetRecords(), nullptr);
    EXPECT_EQ(shallow.GetFundMethod(), static_cast<uint32_t>(kFundPerUnit));
    EXPECT_TRUE(shallow.GetFundApproximate());
    EXPECT_EQ(shallow.GetFundAmount(), 0);
    EXPECT_EQ(shallow.GetSupplier(), nullptr);
}

// Amounts are given as decimal text and turned into Money by Amount, so no binary rounding enters
// the rate or the expected result.
struct TFundCase {
    const char* Name;
    uint32_t Method;
    bool Approximate;
    double Percent;
    const char* PerUnitRate;
    const char* Expected;
};

// Net total 12345.67 (one line at 7 %) for method 2; quantities 2.5 and 1.5,
// and a deleted line of 100, for method 1.
TEST(RRInvoice, FundContribution) {
    // By percentage, 12345.67 x 0.001 = 12.34567 is cut to 12.3456 and rounds to 12.35, or to
    // 12.00 in whole units. The fraction 0.00124 is first cut to 0.0012, which gives 14.8148 and
    // so 14.81; uncut it would give 15.31. Per unit, 4 x 0.625 = 2.50 goes up to 3.00. A method
    // that is neither of the two gives 0 and no error.
    const TFundCase cases[] = {
        {"fixed-point product 12.3456, rounded", kFundNetPercent, false, 0.001, "0", "12.35"},
        {"to whole units", kFundNetPercent, true, 0.001, "0", "12.00"},
        {"fraction to four places: 0.00124 is 0.0012", kFundNetPercent, false, 0.00124, "0",
         "14.81"},
        {"per unit 4 x 0.30", kFundPerUnit, false, 0.001, "0.30", "1.20"},
        {"per unit to whole units", kFundPerUnit, true, 0.001, "0.30", "1.00"},
        {"a half unit goes up", kFundPerUnit, true, 0.001, "0.625", "3.00"},
        {"unknown method", 3, false, 0.001, "0.30", "0"},
    };
    for (const TFundCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRRInvoice invoice;
        TRRInvoiceData& settings = *invoice.GetRRData();
        settings.CompensateFund = true;
        settings.FundMethod = c.Method;
        settings.FundApproximate = c.Approximate;
        settings.FundPercent = c.Percent;
        settings.FundPerUnitRate = Amount(c.PerUnitRate);
        SetCalcMode(invoice, kCalcNet);
        if (c.Method == kFundNetPercent) {
            AddRRLine(invoice, {7, "12345.67", "13209.87"});
        } else {
            AddRRLine(invoice, {7, "10.00", "10.70", kBasisNet, 2.5});
            AddRRLine(invoice, {7, "10.00", "10.70", kBasisNet, 1.5});
            // If deleted lines counted, the quantity would be 104 and not 4, and the rate of 0.30
            // would give 31.20 in place of 1.20.
            AddRRLine(invoice, {7, "10.00", "10.70", kBasisNet, 100}).IsDeleted = true;
        }
        const Money fund = invoice.GetFundAmount();
        EXPECT_EQ(fund, Amount(c.Expected));
        // The gross total comes from the invoice itself, so this relation is checked in every
        // case, also where the contribution is 0.
        EXPECT_EQ(invoice.GetPayableAmount(), invoice.GetGrossValue() - fund);
        EXPECT_EQ(invoice.GetAmountDue(), invoice.GetPayableAmount());
    }
}

TEST(RRInvoice, TheProductDropsTheRemainderBeforeRounding) {
    // 1234.95 x 0.001 = 1.23495: cut to 1.2349 it rounds to 1.23 (rounded
    // to 1.2350 first it would give 1.24).
    TRRInvoice invoice;
    TRRInvoiceData& settings = *invoice.GetRRData();
    settings.CompensateFund = true;
    settings.FundMethod = kFundNetPercent;
    // With whole units on, both ways of rounding would end at 1.00 and the test could not tell
    // them apart.
    settings.FundApproximate = false;
    AddRRLine(invoice, {7, "1234.95", "1321.40"});
    // Pins the factor first, so that a failure on the next line points to the multiplication or
    // the rounding and not to the total.
    EXPECT_EQ(invoice.GetNetValue(), Amount("1234.95"));
    EXPECT_EQ(invoice.GetFundAmount(), Amount("1.23"));
}

TEST(RRInvoice, WithoutADeductionThePayableAmountIsTheGrossTotal) {
    TRRInvoice invoice;
    // The method, percentage and rate are all filled in while CompensateFund keeps its default of
    // false. The zero below thus comes from the switch and not from empty settings.
    TRRInvoiceData& settings = *invoice.GetRRData();
    settings.FundMethod = kFundNetPercent;
    settings.FundPercent = 0.5;
    settings.FundPerUnitRate = Amount("3.00");
    settings.FundApproximate = false;
    AddRRLine(invoice, {7, "200.00", "214.00"});
    EXPECT_EQ(invoice.GetFundAmount(), 0);
    EXPECT_EQ(invoice.GetPayableAmount(), Amount("214.00"));
    EXPECT_EQ(invoice.GetAmountDue(), Amount("214.00"));
    // Turning the switch on is enough: 200.00 x 0.5 = 100.00 and 214.00 - 100.00 = 114.00. The
    // amounts follow the settings at the time of the call, with no step to recalculate them.
    settings.CompensateFund = true;
    EXPECT_EQ(invoice.GetFundAmount(), Amount("100.00"));
    EXPECT_EQ(invoice.GetPayableAmount(), Amount("114.00"));
    // The balance keeps to the gross total.
    EXPECT_EQ(invoice.GetBalanceAmount(), -Amount("214.00"));
}

TEST(RRInvoice, AContributionBeyondTheMoneyRangeThrows) {
    TRRInvoice invoice;
    TRRInvoiceData& settings = *invoice.GetRRData();
    settings.CompensateFund = true;
    // Money counts ten-thousandths in 64 bits, so its limit is about 922 trillion. This rate of
    // 900 trillion still fits, but times 100000 units it does not, and the overflow has to throw
    // and not wrap round. The method is left at its default, per unit.
    settings.FundPerUnitRate = Amount("900000000000000");
    AddRRLine(invoice, {7, "1.00", "1.07", kBasisNet, 100000});
    EXPECT_THROW(invoice.GetFundAmount(), EMathError);
}

TEST(RRInvoice, WhoPrintsTheInvoiceTurnsThePartiesAndTheBalance) {
    struct TCase {
        uint32_t PrintedBy;
        double Quantity;
        bool SupplierIsIssuer;
        const char* Balance;
    };
    // The amount is 2 x 10.70 = 21.40. A negative quantity gives the same balance as a positive
    // one, so the sign depends on who prints the invoice and not on the sign of the total.
    const TCase cases[] = {
        {kPrintedByPurchaser, 2, false, "-21.40"},
        {kPrintedByPurchaser, -2, false, "-21.40"},
        {kPrintedBySupplier, 2, true, "21.40"},
        {kPrintedBySupplier, -2, true, "21.40"},
        {7, 2, false, "-21.40"},  // only 1 names the supplier
    };
    for (const TCase& c : cases) {
        // Gives each case its own number: 11 is printed by the supplier with a positive quantity,
        // 10 the same with a negative one.
        SCOPED_TRACE(c.PrintedBy * 10 + (c.Quantity > 0));
        TRRInvoice invoice;
        invoice.GetData()->PrintedBy = c.PrintedBy;
        AddRRLine(invoice, {7, "10.00", "10.70", kBasisNet, c.Quantity});
        // These are compared as pointers below. The supplier and purchaser are the issuer or
        // recipient object itself and no copy, so a change made through one name is seen through
        // the other.
        TCustomer* issuer = invoice.GetIssuer();
        TCustomer* recipient = invoice.GetRecipient();
        EXPECT_EQ(invoice.GetSupplier(), c.SupplierIsIssuer ? issuer : recipient);
        EXPECT_EQ(invoice.GetPurchaser(), c.SupplierIsIssuer ? recipient : issuer);
        EXPECT_EQ(invoice.GetPayee(), invoice.GetSupplier());
        EXPECT_EQ(invoice.GetPayer(), invoice.GetPurchaser());
        EXPECT_EQ(invoice.GetBalanceAmount(), Amount(c.Balance));
    }
}

TEST(RRInvoice, CheckBlanksTestsTheFarmerWhereverItStands) {
    for (uint32_t printedBy : {0u, 1u}) {
        SCOPED_TRACE(printedBy);
        TRRInvoice invoice;
        invoice.GetData()->Number = u"RR 1";
        invoice.GetData()->PrintedBy = printedBy;
        // The parties are fetched after PrintedBy is set, because that field decides which object
        // is the supplier. Fetched earlier, the farmer's data could land on the wrong side.
        TCustomer& farmer = *invoice.GetSupplier();
        farmer.Name = u"Rolnik";
        farmer.Address = u"Wieś 1";
        farmer.Category = kFarmerCategory;
        farmer.Pesel = u"80010112345";
        farmer.IdNumber = u"ABC123456";
        farmer.IdIssuer = u"Wójt";
        TCustomer& buyer = *invoice.GetPurchaser();
        buyer.Name = u"Skup";
        buyer.Address = u"Miasto 2";
        buyer.VatId = u"5260001246";
        // The starting point has nothing missing. It also shows that a farmer without a VAT id and
        // an invoice without lines are not reported.
        EXPECT_EQ(invoice.CheckBlanks(), 0u);
        // One field at a time is emptied and then restored, and the whole mask is compared, so
        // each check also proves that no other bit is set.
        farmer.IdIssuer = u"";
        EXPECT_EQ(invoice.CheckBlanks(), kBlankSupplier);
        farmer.IdIssuer = u"Wójt";
        buyer.VatId = u"";
        EXPECT_EQ(invoice.CheckBlanks(), kBlankPurchaser);
        buyer.VatId = u"5260001246";
        TLineInput unnamed{7, "1.00", "1.07"};
        unnamed.Unit = u"";
        AddRRLine(invoice, unnamed);
        EXPECT_EQ(invoice.CheckBlanks(), kBlankLines);
    }
}

TEST(RRInvoice, TotalsComeFromTheLinesAndDuplicatesCopyThem) {
    RegisterRetailDocumentClasses();  // the copies are built by type code
    TRRInvoice source;
    SetCalcMode(source, kCalcNet);
    // Net is 3 x 100.00 + 40.00 = 340.00 and tax is 21.00 + 2.60 = 23.60. The deleted line would
    // raise the net to 341.00 if it counted.
    AddRRLine(source, {7, "100.00", "107.00", kBasisNet, 3});
    AddRRLine(source, {6.5, "40.00", "42.60"});
    AddRRLine(source, {7, "1.00", "1.07"}).IsDeleted = true;
    EXPECT_EQ(source.GetNetValue(), Amount("340.00"));
    EXPECT_EQ(source.GetTaxAmount(), Amount("23.60"));
    EXPECT_EQ(source.GetTaxRateCount(), 2);
    TRRInvoice copy;
    // The duplicate takes two of the three lines, as the deleted one is left behind. Its gross
    // total of 340.00 + 23.60 and its calculation mode match the source.
    copy.MakeDuplicateOf(source, k2024_01_31);
    EXPECT_EQ(copy.GetRecords()->GetCount(), 2);
    EXPECT_EQ(copy.GetGrossValue(), Amount("363.60"));
    EXPECT_EQ(copy.GetInvoiceData()->CalcMode.GetValue(), StoredCalcMode(kCalcNet));
}

}  // namespace
