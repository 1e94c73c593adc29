// Daily reports: a new report's values, missing-data bits, totals that match
// a VAT invoice's, the recipient's discount without a recipient, the kind
// guard and duplicates.

#include <gtest/gtest.h>

#include "invoice_builder.h"
#include "model/daily_report.h"
#include "model/money_arithmetic.h"
#include "model/new_document_dates.h"
#include "model/retail_documents.h"
#include "model/sale_document.h"
#include "model_test_support.h"

namespace {

// Adds one line made from the input and returns it, so that a test can go on to change it.
TDailyRecord& AddDailyLine(TDailyReport& report, const TLineInput& input) {
    return AddLineTo<TDailyRecord>(*report.GetRecords(), input);
}

// Fills the three seller fields that CheckBlanks asks for. A test that has blanked one of them
// calls this again to start clean.
void CompleteSeller(TDailyReport& report) {
    TCustomer& seller = *report.GetIssuer();
    seller.Name = u"Sklep";
    seller.Address = u"Rynek 1";
    seller.VatId = u"5260001246";
}

TEST(DailyReport, ANewReport) {
    TDailyReport report;
    SetNewDocumentDates(report, k2024_01_31);
    EXPECT_EQ(report.TypeId, ObjectType::kDailyReport);
    EXPECT_EQ(report.GetKind(), kDocDailyReport);
    EXPECT_EQ(report.GetDateOfSale(), k2024_01_31);
    EXPECT_EQ(report.GetReportType(), static_cast<uint32_t>(kDailyDetailed));
    // A report has no buyer side: recipient, purchaser and payer are all null, and the supplier is
    // the issuer itself.
    EXPECT_EQ(report.GetRecipient(), nullptr);
    EXPECT_EQ(report.GetPurchaser(), nullptr);
    EXPECT_EQ(report.GetPayer(), nullptr);
    EXPECT_EQ(report.GetSupplier(), report.GetIssuer());
    ASSERT_NE(report.GetSupplier(), nullptr);
    EXPECT_EQ(report.PartyRoleOf(*report.GetIssuer()), kDrawerRole);
    TDailyRecordsList& lines = *report.GetRecords();
    EXPECT_EQ(lines.TypeId, ObjectType::kDailyRecord);
    EXPECT_EQ(lines.LinkColumn, kDailyLinesLink);
    EXPECT_EQ(lines.GetSelectQuery()->QueryId, 28);
    EXPECT_EQ(lines.GetDocument(), &report);
    EXPECT_EQ(AddDailyLine(report, {23, "1.00", "1.23"}).GetDocument(), &report);
    // The kind comes from the class, not from the stored field: writing the VAT kind into the data
    // does not change the answer.
    report.GetData()->Kind = StoredKind(kDocVat);
    EXPECT_EQ(report.GetKind(), kDocDailyReport);

    // Built shallow, the report has no child objects. The getters must allow for that and give a
    // neutral value: null, the null date or zero.
    TDailyReport shallow(nullptr, 0, true);
    EXPECT_EQ(shallow.GetChildCount(), 0);
    EXPECT_EQ(shallow.GetRecords(), nullptr);
    EXPECT_EQ(shallow.GetDateOfSale(), kNullDate);
    EXPECT_EQ(shallow.GetReportType(), 0u);
    EXPECT_EQ(shallow.GetGrossValue(), 0);
    EXPECT_EQ(shallow.GetTaxRateCount(), 0);
}

TEST(DailyReport, EveryPartyHasTheDrawersRole) {
    // The seller, the data part's unused recipient snapshot, a customer of no
    // document and the parties of another report: none is a buyer here.
    TDailyReport report;
    TDailyReport other;
    TCustomer stranger;
    const TDailyReport shallow(nullptr, 0, true);
    const TCustomer* parties[] = {report.GetIssuer(), report.GetData()->GetRecipient(), &stranger,
                                  other.GetIssuer()};
    // The role does not depend on who the party is, and a shallow report, which has no issuer to
    // compare with, gives the same answer.
    for (const TCustomer* party : parties) {
        ASSERT_NE(party, nullptr);
        EXPECT_EQ(party->GetPartyRole(&report), kDrawerRole);
        EXPECT_EQ(party->GetPartyRole(&shallow), kDrawerRole);
    }
    // Without a document there is no role, so the drawer's role comes from the report and not from
    // the customer.
    EXPECT_EQ(stranger.GetPartyRole(nullptr), kNotAParty);
}

TEST(DailyReport, CheckBlanksLooksAtTheSellerAndTheLinesOnly) {
    TDailyReport report;
    // Missing parts are reported together as bits of one value. A new report lacks its number and
    // its seller; no bit is raised for the recipient.
    EXPECT_EQ(report.CheckBlanks(), kBlankOwnNumber | kBlankSupplier);
    report.GetData()->Number = u"RD 1";
    CompleteSeller(report);
    EXPECT_EQ(report.CheckBlanks(), 0u);  // no lines: nothing missing
    struct TCase {
        const char16_t *Name, *Address, *VatId;
    };
    const TCase sellers[] = {
        {u" ", u"Rynek 1", u"5260001246"},
        {u"Sklep", u"", u"5260001246"},
        {u"Sklep", u"Rynek 1", u""},
    };
    // Each row blanks one field and fills the other two, so each field is shown to be enough to
    // raise the seller's bit. A name of one blank counts as empty.
    for (const TCase& c : sellers) {
        report.GetIssuer()->Name = c.Name;
        report.GetIssuer()->Address = c.Address;
        report.GetIssuer()->VatId = c.VatId;
        EXPECT_EQ(report.CheckBlanks(), kBlankSupplier);
    }
    CompleteSeller(report);
    TLineInput unnamed{23, "1.00", "1.23"};
    unnamed.Name = u"";
    TDailyRecord& line = AddDailyLine(report, unnamed);
    EXPECT_EQ(report.CheckBlanks(), kBlankLines);
    // A deleted line stays in the list but is no longer checked, so its missing name stops
    // counting.
    line.IsDeleted = true;
    EXPECT_EQ(report.CheckBlanks(), 0u);
}

TEST(DailyReport, TotalsEqualThoseOfAVatInvoiceWithTheSameLines) {
    // The lines mix net and gross bases, a fractional quantity and a repeated rate: 23 comes
    // twice, so four lines give three rates. Prices such as 4.63 and 5.00 at 8 % make the result
    // depend on which price the sums start from.
    const TLineInput inputs[] = {
        {23, "10.01", "12.31", kBasisNet, 3},
        {8, "4.63", "5.00", kBasisGross, 7},
        {23, "0.99", "1.22", kBasisGross, 1.5},
        {-1, "100.00", "100.00", kBasisNet, 1},
    };
    for (const TCalcMode mode : {kCalcNet, kCalcGross, kCalcMixed}) {
        SCOPED_TRACE(mode);
        TRegularInvoice invoice;
        TDailyReport report;
        // Both documents get their settings through the shared base class in one loop, so they
        // cannot drift apart. The 5 % document discount and the second currency bring further
        // rounding into the comparison.
        for (TBasicInvoice* document :
             {static_cast<TBasicInvoice*>(&invoice), static_cast<TBasicInvoice*>(&report)}) {
            SetCalcMode(*document, mode);
            SetSecondCurrency(*document, 1, 3, 4.3117, 1, kRecalcFromGross);
            document->GetInvoiceData()->DiscountType = kDiscountDocument;
            document->GetInvoiceData()->Discount = 0.05;
        }
        for (const TLineInput& input : inputs) {
            AddLine(invoice, input);
            AddDailyLine(report, input);
        }
        // Guards the equalities below, which two documents totalling zero would also meet.
        EXPECT_NE(report.GetGrossValue(), 0);
        EXPECT_EQ(report.GetNetValue(), invoice.GetNetValue());
        EXPECT_EQ(report.GetTaxAmount(), invoice.GetTaxAmount());
        EXPECT_EQ(report.GetGrossValue(), invoice.GetGrossValue());
        EXPECT_EQ(report.GetRecalcNetValue(), invoice.GetRecalcNetValue());
        EXPECT_EQ(report.GetRecalcTaxAmount(), invoice.GetRecalcTaxAmount());
        EXPECT_EQ(report.GetRecalcGrossValue(), invoice.GetRecalcGrossValue());
        ASSERT_EQ(report.GetTaxRateCount(), 3);
        for (int32_t i = 0; i < report.GetTaxRateCount(); ++i) {
            const double rate = report.GetTaxRate(i);
            // Rates are compared by position, so both documents must also list them in the same
            // order. The sums are then asked by rate and must agree exactly, with no tolerance.
            EXPECT_EQ(rate, invoice.GetTaxRate(i));
            EXPECT_EQ(report.GetNetValueAtRate(rate), invoice.GetNetValueAtRate(rate));
            EXPECT_EQ(report.GetTaxAmountAtRate(rate), invoice.GetTaxAmountAtRate(rate));
            EXPECT_EQ(report.GetGrossValueAtRate(rate), invoice.GetGrossValueAtRate(rate));
            EXPECT_EQ(report.GetRecalcNetValueAtRate(rate), invoice.GetRecalcNetValueAtRate(rate));
            EXPECT_EQ(report.GetRecalcTaxAmountAtRate(rate),
                      invoice.GetRecalcTaxAmountAtRate(rate));
            EXPECT_EQ(report.GetRecalcGrossValueAtRate(rate),
                      invoice.GetRecalcGrossValueAtRate(rate));
        }
    }
}

TEST(DailyReport, TheRecipientsDiscountIsNoneWithoutARecipient) {
    TDailyReport report;
    report.GetInvoiceData()->DiscountType = kDiscountCustomer;
    report.GetInvoiceData()->Discount = 0.3;           // not the one chosen
    report.GetData()->GetRecipient()->Discount = 0.5;  // the part a report never shows
    // 2 x 10.00 net. Three discounts are at hand: 0.3 on the document, 0.5 on the unused recipient
    // and 0.2 on the line. The customer's discount is chosen and there is no customer, so none
    // applies and the net stays 20.00.
    TDailyRecord& line = AddDailyLine(report, {23, "10.00", "12.30", kBasisNet, 2});
    line.SetDiscount(0.2);
    EXPECT_EQ(line.GetDiscount(), 0.0);
    EXPECT_EQ(report.GetNetValue(), Amount("20.00"));
    EXPECT_EQ(report.GetGrossValue(), Amount("24.60"));
    // The line kept its own 0.2 all along; choosing the product discount brings it into force:
    // 20.00 less 20 % is 16.00.
    report.GetInvoiceData()->DiscountType = kDiscountProduct;
    EXPECT_EQ(report.GetNetValue(), Amount("16.00"));
}

TEST(DailyReport, NamesAndDuplicates) {
    RegisterRetailDocumentClasses();  // the copies are built by type code
    TDailyReport source;
    source.GetReportData()->ReportType = kDailySummary;
    TLineInput bread{5, "3.00", "3.15"};
    bread.Name = u"Chleb";
    AddDailyLine(source, bread);
    AddDailyLine(source, bread);
    AddDailyLine(source, {23, "9.00", "11.07"}).IsDeleted = true;
    // Starts with a stale entry to show that the call does not add to what the list held. Two
    // lines with one name give one entry, and the deleted line gives none.
    std::vector<WideString> names = {u"left over"};
    source.GetProductNames(names, true);
    EXPECT_EQ(names, std::vector<WideString>{u"Chleb"});

    TDailyReport copy;
    copy.MakeDuplicateOf(source, k2024_01_31);
    EXPECT_EQ(copy.GetReportType(), static_cast<uint32_t>(kDailySummary));
    // The deleted line is not copied, so three source lines become two, 2 x 3.00 net. The copies
    // are marked as new, and the report type is taken over.
    ASSERT_EQ(copy.GetRecords()->GetCount(), 2);
    EXPECT_TRUE(copy.GetRecords()->GetRecord(1)->IsNew);
    EXPECT_EQ(copy.GetNetValue(), Amount("6.00"));
    EXPECT_EQ(copy.GetData()->Duplicate.GetValue(), 1);
}

}  // namespace
