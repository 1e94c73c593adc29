// The CSV line lists of regular and RR invoices (kinds 32 to 36) over
// documents stored through the database client: the column set of each
// kind, one row per line or per document, and the cells that depend on the
// calculation mode, the price decimals and the fund.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "database/line_list_queries.h"
#include "database/run_database.h"
#include "document_query_fixture.h"
#include "framework/core/canonical_text.h"
#include "framework/core/text_conversion.h"
#include "model/amount_text.h"
#include "model/payment_terms.h"
#include "model/rr_invoice.h"
#include "support/test_database.h"

namespace line_list_queries_test {

using Rows = std::vector<std::vector<std::string>>;
using Texts = std::vector<std::string>;
using namespace Dbstorage;

// Tests store documents through the client and then compare whole query tables or single columns
// of them. StoreInvoice fixes the dates and the payment terms, so that the golden rows can spell
// them out.
class LineListQueriesTest : public DocumentQueryTest {
  protected:
    // A stored regular invoice of the kind, issued 2024-02-08, sold
    // 2024-02-07, VAT date 2024-02-10, due 14 days after issue by transfer.
    // `adjust` changes it before it is stored.
    void StoreInvoice(const std::u16string& number, uint32_t kind,
                      const std::vector<TLineInput>& lines, TCalcMode calcMode = kCalcMixed,
                      const std::function<void(TRegularInvoice&)>& adjust = {}) {
        TRegularInvoice invoice;
        Describe(invoice, number, "2024-02-08");
        invoice.GetData()->Kind = kind;
        invoice.GetSaleData()->SaleDate = ISOTextToDate("2024-02-07");
        invoice.GetInvoiceData()->VatDate = ISOTextToDate("2024-02-10");
        invoice.GetInvoiceData()->CalcMode = StoredCalcMode(calcMode);
        invoice.GetInvoiceData()->DiscountType = kDiscountProduct;
        TPaymentTerms& terms = *invoice.GetPaymentTerms();
        terms.Kind = kTermDays;
        // 14 days after the issue date 2024-02-08 is 2024-02-22, the maturity the golden rows
        // expect in their last cell.
        terms.Count = 14;
        terms.Mode = kPayTransfer;
        for (const TLineInput& input : lines)
            AddStoredLine(invoice, input);
        // Runs after the lines are added, so the callback can reach them by index, and before the
        // invoice is stored, so its changes are saved. The default is an empty std::function,
        // which tests false; calling it would throw.
        if (adjust)
            adjust(invoice);
        invoice.CreateWithChildren(*client, std::nullopt, std::nullopt);
    }

    // Gives one cell per row in row order. An unknown field and a table without rows both give an
    // empty result, so a caller that tests for a missing column needs a table that has rows.
    static Texts Column(const TQueryTable& table, const std::string& field) {
        Texts cells;
        const auto at = std::find(table.Ids.begin(), table.Ids.end(), field);
        if (at == table.Ids.end())
            return cells;
        for (const auto& row : table.Rows)
            cells.push_back(row[static_cast<size_t>(at - table.Ids.begin())]);
        return cells;
    }
};

// Each entry gives the rate, net price, gross price, basis and quantity, then optionally a name
// and a unit. Left out, these two appear in the lists as "Item" and "szt.". The rate -1 is a code,
// not a percentage.
const std::vector<TLineInput> kThreeLines = {
    {23, "100.00", "123.00", kBasisNet, 2.5},
    {8, "10.00", "10.80", kBasisNet, 1.0, u"Chleb"},
    {-1, "5.00", "5.00", kBasisNet, 1.0, u"Usługa", u"h"},
};

TEST_F(LineListQueriesTest, VatInvoiceLinesGoldenRows) {
    StoreInvoice(u"FV 5/2024", StoredKind(kDocVat), kThreeLines, kCalcMixed,
                 [](TRegularInvoice& invoice) {
                     // Record 1 is the "Chleb" line. The discount of 0.1 turns its 10.00 into 9
                     // net, 0.72 tax at 8 % and 9.72 gross, and shows in the list as "10", a
                     // percentage.
                     invoice.GetRecords()->GetRecord(1)->GetProduct()->Discount = 0.1;
                 });
    // The two empty texts leave the period open; the "1" asks for every line of a document instead
    // of its first.
    const TQueryTable table = RunQueryTable(QueryKind::kVatInvoiceLines, {"", "", "1"});
    EXPECT_EQ(table.Ids,
              (Texts{"93",  "94",  "99",  "138", "182", "156", "104", "96",  "123", "124", "125",
                     "126", "127", "128", "213", "214", "464", "463", "465", "466", "467", "468",
                     "215", "216", "217", "153", "154", "155", "100", "165", "164"}));
    EXPECT_EQ(table.Types, (Texts{"6", "8",  "8", "8", "8", "12", "4",  "6",  "6", "10", "6",
                                  "6", "10", "6", "6", "4", "6",  "6",  "4",  "5", "5",  "4",
                                  "5", "5",  "5", "5", "5", "5",  "10", "12", "8"}));
    // Captions run parallel to Ids: index 3 is column 138 and index 30, the last, is column 164.
    EXPECT_EQ(table.Captions[3], "VAT accounting date");
    EXPECT_EQ(table.Captions[30], "Payment maturity");
    // Each expected row is 14 document cells, 11 line cells and 6 closing cells, which makes the
    // 31 columns. The third cell, column 99, is a date StoreInvoice does not fill in, and it reads
    // 1899-12-30.
    const Texts head = {"FV 5/2024",
                        "2024-02-08",
                        "1899-12-30",
                        "2024-02-10",
                        "2024-02-07",
                        "PLN",
                        "1",
                        "",
                        "Zelmora Sp. z o.o.",
                        "ul. Polna 1\r\n00-001 Warszawa",
                        "5260250274",
                        "Kowalski",
                        "ul. Leśna 2",
                        "7680002466"};
    // Document totals over the three lines: net 250 + 9 + 5 = 264, tax 57.5 + 0.72 + 0 = 58.22,
    // gross 322.22. They repeat on each line's row.
    const Texts tail = {"264", "58.22", "322.22", "", "bank transfer", "2024-02-22"};
    // First line: 2.5 * 100.00 = 250 net and 57.5 tax at 23 %. Rates are written as fractions,
    // 0.23 and 0.08, while the code -1 stays as it is. Prices keep two decimals; amounts drop
    // trailing zeros.
    const Rows lines = {
        {"Item", "2.5", "szt.", "", "0", "100.00", "123.00", "0.23", "250", "57.5", "307.5"},
        {"Chleb", "1", "szt.", "", "10", "10.00", "10.80", "0.08", "9", "0.72", "9.72"},
        {"Usługa", "1", "h", "", "0", "5.00", "5.00", "-1", "5", "0", "5"},
    };
    // Has to be an assertion that stops the test, since the loop below indexes Rows without a
    // check.
    ASSERT_EQ(table.Rows.size(), 3u);
    for (size_t i = 0; i < lines.size(); ++i) {
        Texts expected = head;
        expected.insert(expected.end(), lines[i].begin(), lines[i].end());
        expected.insert(expected.end(), tail.begin(), tail.end());
        EXPECT_EQ(table.Rows[i], expected) << "line " << i;
    }
    // The same rows when the invoice is read from its stored records.
    ReloadAsRecords();
    EXPECT_EQ(RunQueryTable(QueryKind::kVatInvoiceLines, {"", "", "1"}).Rows, table.Rows);
}

TEST_F(LineListQueriesTest, AllLinesFlagOffGivesTheFirstLineOnly) {
    StoreInvoice(u"FV 5/2024", StoredKind(kDocVat), kThreeLines);
    // An invoice without lines has no first line to show, so it gives no row at all; the checks
    // below find FV 5/2024 alone.
    StoreInvoice(u"FV 6/2024", StoredKind(kDocVat), {});
    // The flag counts as off when it is absent, when the list is too short to hold it, when it is
    // "0" and when it is some other text such as "x".
    for (const Texts& params : {Texts{}, Texts{"", ""}, Texts{"", "", "0"}, Texts{"", "", "x"}}) {
        SCOPED_TRACE(testing::PrintToString(params));
        const TQueryTable table = RunQueryTable(QueryKind::kVatInvoiceLines, params);
        EXPECT_EQ(Column(table, "93"), (Texts{"FV 5/2024"}));
        EXPECT_EQ(Column(table, "213"), (Texts{"Item"}));
    }
}

// The four documents are in the store together, so each query also shows that it leaves the other
// three kinds out.
TEST_F(LineListQueriesTest, EachRegularKindListsItsDocumentsWithItsColumns) {
    StoreInvoice(u"FV 5/2024", StoredKind(kDocVat), kThreeLines);
    StoreInvoice(u"MP 1/2024", StoredKind(kDocVatMp), kThreeLines);
    StoreInvoice(u"PRO 1/2024", StoredKind(kDocProForma), kThreeLines);
    StoreInvoice(u"WEW 1/2024", StoredKind(kDocInternal), kThreeLines);
    struct Case {
        int32_t Kind;
        size_t Columns;
        bool HasVatDate;
        std::string Number;
    };
    // Pro forma documents have no VAT date column, 138, which accounts for 30 columns instead of
    // 31.
    const Case cases[] = {
        {QueryKind::kVatInvoiceLines, 31, true, "FV 5/2024"},
        {QueryKind::kVatMpInvoiceLines, 31, true, "MP 1/2024"},
        {QueryKind::kProFormaLines, 30, false, "PRO 1/2024"},
        {QueryKind::kInternalInvoiceLines, 31, true, "WEW 1/2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        const TQueryTable table = RunQueryTable(c.Kind);
        EXPECT_EQ(table.Ids.size(), c.Columns);
        // The document gives one row, so an empty result here means the column is missing, not
        // that its cell is blank.
        EXPECT_EQ(Column(table, "138").empty(), !c.HasVatDate);
        EXPECT_EQ(Column(table, "93"), (Texts{c.Number}));
    }
}

// Only a mixed invoice carries a tax amount per line; the price the
// calculation does not go by is zero, in the product's own decimals.
TEST_F(LineListQueriesTest, CalculationModeShapesPricesAndLineTax) {
    // Both prices are given on the line, so a zero in the list comes from the calculation mode and
    // not from missing input.
    TLineInput line{23, "100.00", "123.00"};
    struct Case {
        TCalcMode Mode;
        Texts Cells;  // 466, 467, 215, 216, 217
    };
    // At quantity 1 and 23 %, net mode shows 100.0000 and a net amount of 100, gross mode 123.0000
    // and a gross amount of 123. Mixed mode shows both prices and the tax between them, 23.
    const Case cases[] = {
        {kCalcNet, {"100.0000", "0.0000", "100", "0", "0"}},
        {kCalcGross, {"0.0000", "123.0000", "0", "0", "123"}},
        {kCalcMixed, {"100.0000", "123.0000", "100", "23", "123"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mode);
        // Drops the invoice of the previous mode. Left in the store it would give a row of its
        // own, and the cells below, taken from the first row, could belong to the wrong mode.
        storage->GetStore(ObjectType::kRegularInvoice)->Clear();
        StoreInvoice(u"FV 7/2024", StoredKind(kDocVat), {line}, c.Mode,
                     [](TRegularInvoice& invoice) {
                         // Four decimals on the product give "100.0000" and also the "0.0000" of
                         // the unused price; the line amounts are not affected.
                         invoice.GetRecords()->GetRecord(0)->GetProduct()->PriceDecimals = 4;
                     });
        const TQueryTable table = RunQueryTable(QueryKind::kVatInvoiceLines);
        Texts cells;
        for (const char* field : {"466", "467", "215", "216", "217"})
            cells.push_back(Column(table, field).at(0));
        EXPECT_EQ(cells, c.Cells);
    }
}

// An RR invoice of 1000.00 net at 7 % whose fund deduction is 0.1 % of the
// net total when `compensate` is on.
void StoreRRInvoice(const std::u16string& number, bool compensate, uint32_t fund) {
    TRRInvoice invoice;
    DocumentQueryTest::Describe(invoice, number, "2024-02-08");
    TCustomer& farmer = *invoice.GetData()->GetRecipient();
    farmer.Pesel = u"44051401359";
    farmer.BankAccount = u"61 1090 1014 0000 0712 1981 2874";
    farmer.IdNumber = u"ABC123456";
    farmer.IdIssuer = u"Wójt Gminy";
    farmer.IdDate = ISOTextToDate("2019-05-06");
    TRRInvoiceData& data = *invoice.GetRRData();
    data.CompensateFund = compensate;
    data.Fund = fund;
    data.FundMethod = kFundNetPercent;
    // 0.001 of the net 1000.00 is a deduction of 1, so the payable amount is 1070 - 1 = 1069. With
    // compensation off it stays 1070.
    data.FundPercent = 0.001;
    data.FundApproximate = false;
    DocumentQueryTest::AddStoredProductLine<TRRInvoiceRecord>(
        *invoice.GetRecords(), {7, "1000.00", "1070.00", kBasisNet, 1.0, u"Mleko", u"l"});
    invoice.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
}

// The rows are checked in the order the invoices are stored. Fund 0 has a name of its own, so an
// empty name comes from compensation being off or from a code such as 100.
TEST_F(LineListQueriesTest, RRInvoiceRowsHaveIdentityAndFundColumns) {
    StoreRRInvoice(u"RR 1/2024", true, 0);
    StoreRRInvoice(u"RR 2/2024", true, 7);
    StoreRRInvoice(u"RR 3/2024", false, 0);
    StoreRRInvoice(u"RR 4/2024", true, 100);  // 100: no fund named
    const TQueryTable table = RunQueryTable(QueryKind::kRRInvoiceLines);
    EXPECT_EQ(table.Ids, (Texts{"93",  "94",  "99",  "182", "96",  "123", "124", "125", "126",
                                "127", "128", "129", "130", "141", "142", "143", "213", "214",
                                "464", "463", "465", "466", "467", "468", "215", "216", "217",
                                "153", "154", "155", "100", "165", "164", "713", "740", "741"}));
    ASSERT_EQ(table.Rows.size(), 4u);
    // Positions 11 to 15 are columns 129, 130, 141, 142 and 143, the farmer's identity cells. A
    // column added before them in the id list shifts this range.
    EXPECT_EQ(Texts(table.Rows[0].begin() + 11, table.Rows[0].begin() + 16),
              (Texts{"44051401359", "61 1090 1014 0000 0712 1981 2874", "ABC123456", "Wójt Gminy",
                     "2019-05-06"}));
    Rows fund;
    for (const Texts& row : table.Rows)
        fund.emplace_back(row.end() - 3, row.end());
    // The last three columns are the fund name, the deduction and the payable amount. The fourth
    // invoice shows that a fund without a name still has its 1 deducted.
    EXPECT_EQ(fund, (Rows{{"Milk Promotion Fund", "1", "1069"},
                          {"Poultry Promotion Fund", "1", "1069"},
                          {"", "0", "1070"},
                          {"", "1", "1069"}}));
    // The RR invoices must not leak into the list of regular VAT invoices, which is empty here
    // because none was stored.
    EXPECT_TRUE(RunQueryTable(QueryKind::kVatInvoiceLines).Rows.empty());
}

}  // namespace line_list_queries_test

namespace line_list_queries_test {

// Many lines of distinct quantities, discounts, prices (of two to four
// decimals) and rates, more of each than the list keeps texts of: every
// line's cells are what the loaded line gives cell by cell, and the
// document's totals repeat on each of its rows.
TEST_F(LineListQueriesTest, ManyDistinctNumbersGiveEachLineItsOwnTexts) {
    const double rates[] = {23, 8, 5, 0, -1, -2, 7, 22};
    for (int n = 0; n < 24; ++n) {
        std::vector<TLineInput> lines;
        for (int k = 0; k < 20; ++k) {
            // A running number over the whole test, 0 to 479, from which the inputs of a line are
            // derived. For n = 5 and k = 0 it is 100.
            const int v = n * 20 + k;
            // The product is taken before the remainder: v = 100 gives 1 + 3700 % 9973 = 3701 and
            // the decimals 10 + 100 % 90 = 20, so "3701.20". Decimals stay within 10 to 99, so
            // they have two digits.
            const std::string net =
                std::to_string(1 + v * 37 % 9973) + "." + std::to_string(10 + v % 90);
            // Both prices get the same text and v % 3 decides which is the basis. For v = 100 the
            // rate is rates[4] = -1, the basis is net and the quantity is 0.25 + 1.37 = 1.62.
            TLineInput line{rates[v % 8], net, net, v % 3 == 0 ? kBasisGross : kBasisNet,
                            0.25 + v * 0.0137};
            lines.push_back(line);
        }
        StoreInvoice(u"FV " + UTF8ToUnicode_2(std::to_string(n)), StoredKind(kDocVat), lines,
                     CalcModeOf(StoredCalcMode(kCalcNet) + static_cast<uint32_t>(n % 3)),
                     [n](TRegularInvoice& invoice) {
                         TRegularInvoiceRecordsList& records = *invoice.GetRecords();
                         for (int32_t k = 0; k < records.GetCount(); ++k) {
                             TProduct& product = *records.GetRecord(k)->GetProduct();
                             // The remainder is taken on integers before the division, so
                             // discounts run from 0 to 0.40 in steps of 0.01; v = 100 gives 18 /
                             // 100.0 = 0.18. Decimals run from 2 to 4.
                             product.Discount = (n * 20 + k) % 41 / 100.0;
                             product.PriceDecimals = 2 + (n + k) % 3;
                         }
                     });
    }
    // Read from the stored records, checked against the loaded lines.
    ReloadAsRecords();
    // Queried before any invoice is loaded below, so the cells are produced from the stored
    // records and not from objects the test itself has opened.
    const TQueryTable table = RunQueryTable(QueryKind::kVatInvoiceLines, {"", "", "1"});
    ASSERT_EQ(table.Rows.size(), 24u * 20u);
    const TGlobalContainer& store = *storage->GetStore(ObjectType::kRegularInvoice);
    ASSERT_EQ(store.Count(), 24);
    // Counts across all invoices and is not reset per document. This relies on the list giving
    // documents in store order and their lines in record order.
    size_t row = 0;
    for (int32_t i = 0; i < store.Count(); ++i) {
        TRegularInvoice invoice;
        invoice.Id = store.IdAt(i);
        storage->LoadTree(invoice);
        const TRegularInvoiceRecordsList& records = *invoice.GetRecords();
        for (int32_t k = 0; k < records.GetActiveCount(); ++k, ++row) {
            const TRegInvoiceRecordBase& line = *records.GetRecord(k);
            const TProduct& product = *line.GetProduct();
            const TCalcMode mode = CalcModeOf(invoice.GetInvoiceData()->CalcMode.GetValue());
            const int decimals = product.PriceDecimals.GetValue();
            // The order matches the field list further down: quantity, discount, two prices, rate,
            // three line amounts, three document totals. The price the mode does not use is
            // expected as zero, written in the product's own decimals.
            const Texts expected = {
                FloatToCanonicalText(line.GetQuantity()->Quantity.GetValue(), -1),
                FloatToCanonicalText(line.GetDiscount() * 100.0, -1),
                CurrencyToStorageText(mode == kCalcGross ? 0 : product.NetPrice.GetValue(),
                                      decimals),
                CurrencyToStorageText(mode == kCalcNet ? 0 : product.GrossPrice.GetValue(),
                                      decimals),
                HundredthsToText(product.TaxRate.GetValue()),
                AmountCellText(line.GetNetAmount()),
                AmountCellText(line.GetTaxAmount()),
                AmountCellText(line.GetGrossAmount()),
                AmountCellText(invoice.GetNetValue()),
                AmountCellText(invoice.GetTaxAmount()),
                AmountCellText(invoice.GetGrossValue()),
            };
            Texts cells;
            for (const char* field :
                 {"214", "465", "466", "467", "468", "215", "216", "217", "153", "154", "155"})
                cells.push_back(Column(table, field)[row]);
            EXPECT_EQ(cells, expected) << "line " << k << " of invoice " << i;
        }
    }
}

}  // namespace line_list_queries_test
