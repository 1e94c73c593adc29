// An invoice's totals in the saved-invoices list are the editor's to the
// grosz at every size the bounds let through: read from the stored objects
// and, after the data file is written and loaded back, from its records.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/invoice_list_queries.h"
#include "database/sales_register_query.h"
#include "document_fixture.h"
#include "model/calc_mode.h"
#include "model/money_arithmetic.h"
#include "model/payment_amounts.h"
#include "query_table.h"

namespace large_amounts_in_lists_test {

// The price stays text until AddLine turns it into Money. ByGross says which of the product's two
// prices that text is; the other one is left to be computed.
struct TLargeLine {
    double Rate;  // -1 exempt, -2 outside the tax
    const char* Price;
    double Quantity;
    bool ByGross;
};

// Net, Tax and Gross are either three texts or three nulls. The test looks at Net alone before it
// builds strings from them, so a case with Net given and another one null would construct a
// std::string from a null pointer. A case with nulls is compared with the invoice's own GetTotals
// and nothing else.
struct TLargeInvoice {
    const char* Name;
    TCalcMode Mode;
    std::vector<TLargeLine> Lines;
    // The editor's totals, as the canonical texts the list keeps.
    const char* Net;
    const char* Tax;
    const char* Gross;
};

class LargeAmountsInLists : public DocumentFixture {
  protected:
    // Returns void because ASSERT_NE requires it. A failed assertion leaves AddLine, not the test
    // that called it.
    static void AddLine(TRegularInvoice& invoice, const TLargeLine& input) {
        auto* line = NewLine<TRegInvoiceRecord>(
            invoice.GetRecords(), {u"Turbina", input.Rate, input.Price, input.Quantity});
        ASSERT_NE(line, nullptr);
        TProduct& product = *line->GetProduct();
        // The basis and the price it names are filled first and ComputeOtherPrice runs last, so
        // that it finds both in place.
        product.CalcBy = input.ByGross ? kBasisGross : kBasisNet;
        const Money price = RoundToMoney(CanonicalTextToFloat(input.Price));
        if (input.ByGross)
            product.GrossPrice = price;
        else
            product.NetPrice = price;
        product.ComputeOtherPrice();
    }

    // The cells of a list's one row by column id.
    static std::vector<std::string> ListCells(int32_t kind, const char* currencyOnly,
                                              const std::vector<std::string>& ids) {
        const std::vector<Lines> table = Table(kind, {"2024-03-01", "2024-03-31", currencyOnly});
        EXPECT_EQ(table.size(), 3u);
        // The document is read from index 2, after the header and one more row. With another row
        // count the empty result makes the caller's comparison fail as well, instead of indexing
        // past the end.
        if (table.size() != 3u)
            return {};
        std::vector<std::string> cells;
        for (const std::string& id : ids) {
            // Header cells begin with the column id and a colon. The colon belongs to the match:
            // id "27" must not find "273:". Searching with rfind from position 0 tests the prefix
            // alone.
            const auto at = std::find_if(table[0].begin(), table[0].end(),
                                         [&](const auto& c) { return c.rfind(id + ":", 0) == 0; });
            EXPECT_NE(at, table[0].end()) << id;
            if (at != table[0].end())
                cells.push_back(table[2][static_cast<size_t>(at - table[0].begin())]);
        }
        return cells;
    }
    // The saved-invoices list's net, VAT and gross.
    static std::vector<std::string> ListTotals() {
        return ListCells(Dbstorage::QueryKind::kVatInvoices, "1", {"273", "274", "275"});
    }

    // The sales register's cells by column id: one row per rate.
    static std::vector<std::vector<std::string>> RegisterCells(
        const std::vector<std::string>& ids) {
        const TQueryTable table =
            RunQueryTable(Dbstorage::QueryKind::kSalesRegister,
                          {"2024-03-01", "2024-03-31", "1", "1", "1", "1", "1", "1", "1", "1"});
        std::vector<std::vector<std::string>> rows;
        for (const auto& row : table.Rows) {
            std::vector<std::string>& cells = rows.emplace_back();
            // Cells come out in the order of `ids`, not in the table's own column order, so
            // callers can line them up with their expected rows.
            for (const std::string& id : ids) {
                const auto at = std::find(table.Ids.begin(), table.Ids.end(), id);
                EXPECT_NE(at, table.Ids.end()) << id;
                if (at != table.Ids.end())
                    cells.push_back(row[static_cast<size_t>(at - table.Ids.begin())]);
            }
        }
        return rows;
    }
};

TEST_F(LargeAmountsInLists, TheListShowsTheEditorsTotalsBeforeAndAfterTheFileIsReadBack) {
    // First case: 99999999999.99 * 1000 = 99999999999990 net, 23 % of it is 22999999999997.7,
    // together 122999999999987.7. Second case goes the other way: 99999999999990 / 1.23 rounds to
    // 81300813008121.95 net, and the tax is the rest, 18699186991868.05.
    const std::vector<TLargeInvoice> cases = {
        {"a thousand at the largest price, 23 %",
         kCalcNet,
         {{23, "99999999999.99", 1000, false}},
         "99999999999990",
         "22999999999997.7",
         "122999999999987.7"},
        {"the same priced gross, totals by gross",
         kCalcGross,
         {{23, "99999999999.99", 1000, true}},
         "81300813008121.95",
         "18699186991868.05",
         "99999999999990"},
        {"several rates, exempt and outside the tax, net totals",
         kCalcNet,
         {{23, "99999999999.99", 700, false},
          {8, "12345678901.23", 333.3333, false},
          {5, "98765432109.87", 77, false},
          {0, "11111111111.11", 10, false},
          {-1, "22222222222.22", 10, false},
          {-2, "33333333333.33", 10, false}},
         nullptr,
         nullptr,
         nullptr},
        {"several rates in full, mixed",
         kCalcMixed,
         {{23, "99999999999.99", 700, true},
          {8, "12345678901.23", 333.3333, false},
          {7, "98765432109.87", 77, true},
          {-1, "22222222222.22", 10, false}},
         nullptr,
         nullptr,
         nullptr},
    };
    for (const TLargeInvoice& input : cases) {
        SCOPED_TRACE(input.Name);
        // A fresh data file for each: the list then has one row.
        TearDown();
        // GoogleTest has already run SetUp once before the body and runs TearDown once after it.
        // Tearing down first and setting up second keeps the calls paired on every pass.
        SetUp();
        TRegularInvoice invoice;
        Head(invoice, u"FV 1/2024", "2024-03-05", u"Odbiorca");
        // The VAT date and the sale date equal the issue date, so the invoice falls in the queried
        // month whichever of the three a list filters by.
        invoice.GetInvoiceData()->VatDate = ISOTextToDate("2024-03-05");
        invoice.GetSaleData()->SaleDate = ISOTextToDate("2024-03-05");
        invoice.GetData()->Kind = StoredKind(kDocVat);
        invoice.GetData()->Currency = 1;
        invoice.GetInvoiceData()->CalcMode = static_cast<uint32_t>(input.Mode);
        for (const TLargeLine& line : input.Lines)
            AddLine(invoice, line);
        // The reference figures are taken before anything is stored. Both lists, in both forms,
        // and the reopened invoice are compared with them.
        const TBasicInvoice::TTotals editor = invoice.GetTotals();
        EXPECT_EQ(MoneySum(editor.Net, editor.Tax), editor.Gross);
        EXPECT_EQ(AmountToTheGrosz(editor.Gross), editor.Gross) << "whole grosze";
        // The bound is 4 * 2^50 = 2^52 = 4503599627370496, held against the number the Money value
        // converts to. It guards the test data: a smaller case would pass without exercising the
        // large range.
        EXPECT_GE(std::abs(static_cast<double>(editor.Gross)), 4.0 * (1LL << 50))
            << "the case is past the bound where a double drops grosze";
        const std::vector<std::string> expected = {Dbstorage::AmountCellText(editor.Net),
                                                   Dbstorage::AmountCellText(editor.Tax),
                                                   Dbstorage::AmountCellText(editor.Gross)};
        if (input.Net != nullptr) {
            EXPECT_EQ(expected, (std::vector<std::string>{input.Net, input.Tax, input.Gross}));
        }
        // The register: the document's totals on every row, and each
        // rate's amounts as the editor's summary by rate gives them.
        std::vector<std::vector<std::string>> register_;
        // The rows are compared as an ordered vector, so the register has to list its rates in the
        // order GetRateValues returns them.
        for (const auto& rate : invoice.GetRateValues(false)) {
            std::vector<std::string> row = expected;
            for (Money amount : {rate.Net, rate.Tax, rate.Gross})
                row.push_back(Dbstorage::AmountCellText(amount));
            register_.push_back(row);
        }
        // The ids follow the layout of the expected rows: three document totals first, then net,
        // tax and gross of the one rate.
        const std::vector<std::string> registerIds = {"874", "875", "876", "871", "872", "873"};
        Create(invoice);
        EXPECT_EQ(ListTotals(), expected) << "from the stored objects";
        EXPECT_EQ(RegisterCells(registerIds), register_) << "from the stored objects";
        ReloadAsRecords();
        EXPECT_EQ(ListTotals(), expected) << "from the records read back";
        EXPECT_EQ(RegisterCells(registerIds), register_) << "from the records read back";
        // A fresh object loaded by the stored id is compared as Money values, so a difference that
        // the text form might hide still shows.
        TRegularInvoice stored;
        stored.Id = invoice.Id;
        storage->LoadTree(stored);
        const TBasicInvoice::TTotals reopened = stored.GetTotals();
        EXPECT_EQ((std::vector<Money>{reopened.Net, reopened.Tax, reopened.Gross}),
                  (std::vector<Money>{editor.Net, editor.Tax, editor.Gross}))
            << "the editor reopened";
    }
}

// The other lists keep their own totals: an RR invoice's net, VAT, gross,
// fund and payable, a receipt's value.
TEST_F(LargeAmountsInLists, TheRRAndReceiptListsShowTheDocumentsAmounts) {
    TRRInvoice rr;
    Head(rr, u"RR 1/2024", "2024-03-05", u"Rolnik");
    // 99999999999.99 * 1000 gives 99999999999990 net; 7 % adds 6999999999999.3. With a fund amount
    // of 0 the payable sum equals the gross, 106999999999989.3.
    AddNetLine<TRRInvoiceRecord>(rr.GetRecords(), {u"Zboże", 7, "99999999999.99", 1000});
    const std::vector<std::string> rrExpected = {"99999999999990", "6999999999999.3",
                                                 "106999999999989.3", "0", "106999999999989.3"};
    EXPECT_EQ((std::vector<std::string>{Dbstorage::AmountCellText(rr.GetNetValue()),
                                        Dbstorage::AmountCellText(rr.GetTaxAmount()),
                                        Dbstorage::AmountCellText(rr.GetGrossValue()),
                                        Dbstorage::AmountCellText(rr.GetFundAmount()),
                                        Dbstorage::AmountCellText(rr.GetPayableAmount())}),
              rrExpected)
        << "the editor's figures";
    Create(rr);
    TReceipt receipt;
    Head(receipt, u"PAR 1/2024", "2024-03-05");
    // 99999999999.99 * 9000 = 899999999999910, the 0.01 short of a round price costing 90 over the
    // quantity.
    AddGrossLine<TReceiptRecord>(receipt.GetRecords(), {u"Kawa", 23, "99999999999.99", 9000});
    EXPECT_EQ(Dbstorage::AmountCellText(receipt.GetGrossValue()), "899999999999910");
    Create(receipt);
    const std::vector<std::string> rrIds = {"735", "736", "737", "740", "741"};
    // The pass over stored objects has to come first, because the reload in the second pass
    // replaces them with records for the rest of the test.
    for (bool records : {false, true}) {
        SCOPED_TRACE(records ? "from the records read back" : "from the stored objects");
        if (records)
            ReloadAsRecords();
        // ListCells expects a single document in the list, which holds here because the RR invoice
        // and the receipt are of different kinds.
        EXPECT_EQ(ListCells(Dbstorage::QueryKind::kRRInvoices, "1", rrIds), rrExpected);
        EXPECT_EQ(ListCells(Dbstorage::QueryKind::kReceipts, "0", {"513"}),
                  (std::vector<std::string>{"899999999999910"}));
    }
}

}  // namespace large_amounts_in_lists_test
