// The VAT sales register (kind 30) over a fixture quarter stored through the
// database client: which documents enter, one row per rate with the
// document's totals repeated, the home-currency amounts, the varchar rule on
// the number and the customer.

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "database/correction_records.h"
#include "database/report_and_correction_queries.h"
#include "database/sales_register_query.h"
#include "document_query_fixture.h"
#include "framework/core/text_utils.h"
#include "model/daily_report.h"
#include "model/sales_register.h"
#include "support/test_database.h"

namespace sales_register_query_test {

using Rows = std::vector<std::vector<std::string>>;
using namespace Dbstorage;

// Dates of the first quarter of 2024, then every flag on.
const std::vector<std::string> kQuarter = {"2024-01-01", "2024-03-31", "1", "1", "1",
                                           "1",          "1",          "1", "1", "1"};

struct TInvoiceInput {
    std::u16string Number;
    TDocumentKind Kind = kDocVat;
    std::string VatDate = "2024-02-10";
    std::vector<TLineInput> Lines;
    uint32_t Territory = 0;
    bool Duplicate = false;
};

class SalesRegisterQueryTest : public DocumentQueryTest {
  protected:
    TRegularInvoice& StoreInvoice(const TInvoiceInput& input) {
        auto& invoice = *invoices.emplace_back(std::make_unique<TRegularInvoice>());
        Describe(invoice, input.Number, "2024-02-08");
        invoice.GetData()->Kind = StoredKind(input.Kind);
        invoice.GetData()->Duplicate = input.Duplicate;
        invoice.GetSaleData()->SaleDate = ISOTextToDate("2024-02-07");
        invoice.GetInvoiceData()->VatDate = ISOTextToDate(input.VatDate);
        invoice.GetInvoiceData()->Territoriality = input.Territory;
        for (const TLineInput& line : input.Lines)
            AddStoredLine(invoice, line);
        return invoice;
    }
    void Create(TBasicDataObject& document) {
        document.CreateWithChildren(*client, std::nullopt, std::nullopt);
    }

    // The quarter's documents, in store order.
    void StoreQuarter() {
        TRegularInvoice& vat = StoreInvoice({u"FV 1/2024",
                                             kDocVat,
                                             "2024-02-10",
                                             {{8, "50.00", "54.00"}, {23, "100.00", "123.00"}}});
        // Made one line, CR LF a space, and whole: the address of 257 bytes
        // is not cut.
        vat.GetData()->GetRecipient()->Name = u"Kowalski\r\ni Syn";
        vat.GetData()->GetRecipient()->Address = std::u16string(254, u'a') + u"ąb";
        Create(vat);
        // Outside the quarter by its VAT date, though issued inside it.
        Create(StoreInvoice({u"FV 2/2024", kDocVat, "2024-04-01", {{23, "10.00", "12.30"}}}));
        // In euro without recalculation: never enters.
        TRegularInvoice& euro =
            StoreInvoice({u"FV 3/2024", kDocVat, "2024-03-01", {{23, "10.00", "12.30"}}});
        euro.GetData()->Currency = static_cast<uint32_t>(CurrencyIdByCaption(*server, "EUR"));
        Create(euro);
        // In euro recalculated into zloty at 4.00: enters with zloty amounts.
        TRegularInvoice& recalculated =
            StoreInvoice({u"FV 4/2024", kDocVat, "2024-03-31", {{23, "10.00", "12.30"}}});
        SetSecondCurrency(recalculated, static_cast<uint32_t>(CurrencyIdByCaption(*server, "EUR")),
                          1, 4.0, 1, 1);
        Create(recalculated);
        Create(StoreInvoice({u"PRO 1/2024", kDocProForma, "2024-02-10", {{23, "10.00", "12.30"}}}));
        Create(StoreInvoice({u"FV 1/2024",
                             kDocVat,
                             "2024-02-10",
                             {{23, "10.00", "12.30"}},
                             0,
                             /*Duplicate=*/true}));
        Create(StoreInvoice({u"WEW 1/2024", kDocInternal, "2024-01-01", {{8, "10.00", "10.80"}}}));
        Create(StoreInvoice({u"MP 1/2024", kDocVatMp, "2024-01-15", {{5, "20.00", "21.00"}}, 1}));
        Create(StoreInvoice({u"EX 1/2024", kDocVat, "2024-01-20", {{0, "30.00", "30.00"}}, 2}));

        TDailyReport report;
        Describe(report, u"RD 1/2024", "2024-03-02");
        report.GetInvoiceData()->VatDate = ISOTextToDate("2024-03-02");
        report.GetReportData()->SaleDate = ISOTextToDate("2024-03-01");
        AddStoredProductLine<TDailyRecord>(*report.GetRecords(),
                                           {5, "4.00", "4.20", kBasisNet, 1.0, u"Chleb"});
        Create(report);

        // Cancels an invoice of 100.00 at 23 %: the corrected invoice's date
        // of sale, negative amounts.
        TRegularInvoice& corrected =
            StoreInvoice({u"FV 9/2023", kDocVat, "2023-12-10", {{23, "100.00", "123.00"}}});
        TCrtInvoice correction;
        corrected.FillCorrectionInvoice(correction, true);
        Describe(correction, u"KOR 1/2024", "2024-03-15");
        correction.GetInvoiceData()->VatDate = ISOTextToDate("2024-03-15");
        for (int32_t i = 0; i < correction.GetRecords()->GetCount(); ++i)
            correction.GetRecords()->GetItem(i)->IsNew = true;
        Create(correction);
    }

    std::vector<std::unique_ptr<TRegularInvoice>> invoices;
};

TEST_F(SalesRegisterQueryTest, QuarterGivesOneRowPerDocumentAndRate) {
    StoreQuarter();
    const TQueryTable table = RunQueryTable(QueryKind::kSalesRegister, kQuarter);
    EXPECT_EQ(table.Ids, (std::vector<std::string>{"864", "865", "866", "867", "868", "869", "874",
                                                   "875", "876", "870", "871", "872", "873"}));
    EXPECT_EQ(table.Types, (std::vector<std::string>{"6", "8", "8", "6", "6", "6", "5", "5", "5",
                                                     "12", "5", "5", "5"}));
    EXPECT_EQ(table.Captions,
              (std::vector<std::string>{"Seq no", "Date of issue", "Date of sale", "Customer",
                                        "Address", "VAT ID", "Total net", "Total VAT",
                                        "Total gross", "VAT rate", "Net", "VAT", "Gross"}));
    const std::string whole = std::string(254, 'a') + "ąb";
    const std::string buyer = "Kowalski";
    const std::string address = "ul. Leśna 2";
    const std::string id = "7680002466";
    const Rows expected = {
        {"FV 1/2024", "2024-02-08", "2024-02-07", "Kowalski i Syn", whole, id, "150", "27", "177",
         "23", "100", "23", "123"},
        {"FV 1/2024", "2024-02-08", "2024-02-07", "Kowalski i Syn", whole, id, "150", "27", "177",
         "8", "50", "4", "54"},
        {"FV 4/2024", "2024-02-08", "2024-02-07", buyer, address, id, "40", "9.2", "49.2", "23",
         "40", "9.2", "49.2"},
        {"WEW 1/2024", "2024-02-08", "2024-02-07", buyer, address, id, "10", "0.8", "10.8", "8",
         "10", "0.8", "10.8"},
        {"MP 1/2024", "2024-02-08", "2024-02-07", buyer, address, id, "20", "1", "21", "5", "20",
         "1", "21"},
        {"EX 1/2024", "2024-02-08", "2024-02-07", buyer, address, id, "30", "0", "30", "0", "30",
         "0", "30"},
        // No recipient; the reported day is the date of sale.
        {"RD 1/2024", "2024-03-02", "2024-03-01", "", "", "", "4", "0.2", "4.2", "5", "4", "0.2",
         "4.2"},
        {"KOR 1/2024", "2024-03-15", "2024-02-07", buyer, address, id, "-100", "-23", "-123", "23",
         "-100", "-23", "-123"},
    };
    EXPECT_EQ(table.Rows, expected);
}

// A document an earlier version kept with a rate that takes its amounts in
// złoty past the largest amount: the register is made all the same, read
// from the records as from the objects, and shows the document by its
// number, dates and customer, with no amounts and no rate.
TEST_F(SalesRegisterQueryTest, ADocumentWhoseAmountsCannotBeComputedHasARowWithoutThem) {
    StoreQuarter();
    const uint32_t euro = static_cast<uint32_t>(CurrencyIdByCaption(*server, "EUR"));
    TRegularInvoice& huge =
        StoreInvoice({u"FV 5/2024",
                      kDocVat,
                      "2024-03-20",
                      {{23, "99999999999", "122999999998.77", kBasisNet, 1000}}});
    SetSecondCurrency(huge, euro, 1, 100000.0, 1, 1);
    Create(huge);
    TCrtInvoice correction;
    huge.FillCorrectionInvoice(correction, true);
    Describe(correction, u"KOR 2/2024", "2024-03-21");
    SetSecondCurrency(correction, euro, 1, 100000.0, 1, 1);
    correction.GetInvoiceData()->VatDate = ISOTextToDate("2024-03-21");
    for (int32_t i = 0; i < correction.GetRecords()->GetCount(); ++i)
        correction.GetRecords()->GetItem(i)->IsNew = true;
    Create(correction);

    const std::string buyer = "Kowalski";
    const std::string address = "ul. Leśna 2";
    const std::string id = "7680002466";
    const std::vector<std::string> hugeRow = {
        "FV 5/2024", "2024-02-08", "2024-02-07", buyer, address, id, "", "", "", "", "", "", ""};
    const std::vector<std::string> correctionRow = {
        "KOR 2/2024", "2024-03-21", "2024-02-07", buyer, address, id, "", "", "", "", "", "", ""};
    TQueryRequest fromObjects;
    fromObjects.Kind = QueryKind::kSalesRegister;
    fromObjects.Params = kQuarter;
    RunSalesRegisterQueryFromObjects(*storage, fromObjects);
    const TQueryTable table = RunQueryTable(QueryKind::kSalesRegister, kQuarter);
    EXPECT_EQ(fromObjects.ValueList.size(), table.Rows.size() * table.Ids.size());
    std::vector<std::string> numbers;
    for (const auto& row : table.Rows)
        numbers.push_back(row[0]);
    // In store order: the invoice after the quarter's invoices.
    EXPECT_EQ(numbers, (std::vector<std::string>{
                           "FV 1/2024", "FV 1/2024", "FV 4/2024", "WEW 1/2024", "MP 1/2024",
                           "EX 1/2024", "FV 5/2024", "RD 1/2024", "KOR 1/2024", "KOR 2/2024"}));
    ASSERT_EQ(table.Rows.size(), 10u);
    EXPECT_EQ(table.Rows[6], hugeRow);
    EXPECT_EQ(table.Rows[9], correctionRow);
    // The other rows as the quarter gives them alone, the same both ways.
    EXPECT_EQ(table.Rows[2][8], "49.2");
    for (size_t k = 0; k < fromObjects.ValueList.size(); ++k)
        EXPECT_EQ(fromObjects.ValueList[k], table.Rows[k / 13][k % 13]) << k;
}

TEST_F(SalesRegisterQueryTest, DialogFlagsChooseKindsAndTransactions) {
    StoreQuarter();
    struct Case {
        int Flag;  // parameter index turned off
        std::vector<std::string> Numbers;
    };
    const Case cases[] = {
        {2, {"WEW 1/2024", "MP 1/2024", "RD 1/2024", "KOR 1/2024"}},  // no VAT invoices
        {3,
         {"FV 1/2024", "FV 1/2024", "FV 4/2024", "WEW 1/2024", "EX 1/2024", "RD 1/2024",
          "KOR 1/2024"}},
        {4,
         {"FV 1/2024", "FV 1/2024", "FV 4/2024", "WEW 1/2024", "MP 1/2024", "EX 1/2024",
          "KOR 1/2024"}},
        {5,
         {"FV 1/2024", "FV 1/2024", "FV 4/2024", "WEW 1/2024", "MP 1/2024", "EX 1/2024",
          "RD 1/2024"}},
        {6,
         {"FV 1/2024", "FV 1/2024", "FV 4/2024", "MP 1/2024", "EX 1/2024", "RD 1/2024",
          "KOR 1/2024"}},
        {7, {"MP 1/2024", "EX 1/2024"}},  // no domestic transactions
        {8,
         {"FV 1/2024", "FV 1/2024", "FV 4/2024", "WEW 1/2024", "EX 1/2024", "RD 1/2024",
          "KOR 1/2024"}},
        {9,
         {"FV 1/2024", "FV 1/2024", "FV 4/2024", "WEW 1/2024", "MP 1/2024", "RD 1/2024",
          "KOR 1/2024"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Flag);
        std::vector<std::string> params = kQuarter;
        params[static_cast<size_t>(c.Flag)] = "0";
        std::vector<std::string> numbers;
        for (const auto& row : RunQueryTable(QueryKind::kSalesRegister, params).Rows)
            numbers.push_back(row[0]);
        EXPECT_EQ(numbers, c.Numbers);
    }
}

TEST_F(SalesRegisterQueryTest, PeriodNeedsItsLastDate) {
    StoreQuarter();
    struct Case {
        std::string From;
        std::string To;
        size_t Rows;
    };
    const Case cases[] = {
        {"2024-01-01", "", 0},  // an empty last date admits nothing
        {"", "2024-01-15", 2},  // an empty first date admits all before
        {"2024-03-31", "2024-03-31", 1},
        {"2024-04-01", "2024-06-30", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.From + ".." + c.To);
        std::vector<std::string> params = kQuarter;
        params[0] = c.From;
        params[1] = c.To;
        EXPECT_EQ(RunQueryTable(QueryKind::kSalesRegister, params).Rows.size(), c.Rows);
    }
}

// The rows of a document as a register record of their own per row gives
// them: the document's totals and rate values asked of the document, each
// cell its record property's text.
Rows ReferenceRows(const TRegularInvoice& invoice, const std::vector<std::string>& fields) {
    Rows rows;
    const TBasicInvoice::TTotals totals = invoice.GetTotals();
    for (const TBasicInvoice::TRateValues& rate : invoice.GetRateValues(false)) {
        TSalesRegisterRecord record;
        record.Number.SetUTF8Text(invoice.GetData()->Number.GetUTF8Text());
        record.IssueDate = invoice.GetData()->IssueDate.GetValue();
        record.SaleDate = invoice.GetSaleData()->SaleDate.GetValue();
        // Each on one line of the register.
        record.CustomerName = ReplaceLineBreaksW(invoice.GetRecipient()->Name.GetText(), u" ");
        record.CustomerAddress =
            ReplaceLineBreaksW(invoice.GetRecipient()->Address.GetText(), u" ");
        record.CustomerVatId = invoice.GetRecipient()->VatId.GetText();
        record.TotalNet = totals.Net;
        record.TotalTax = totals.Tax;
        record.TotalGross = totals.Gross;
        record.TaxRate = rate.Rate;
        record.NetValue = rate.Net;
        record.TaxAmount = rate.Tax;
        record.GrossValue = rate.Gross;
        std::vector<std::string> row;
        for (const std::string& field : fields)
            row.push_back(record.GetProperty(std::stoi(field))->GetUTF8Text());
        rows.push_back(row);
    }
    return rows;
}

// Invoices of several rates whose lines round to the grosz each (gross
// prices, odd quantities), one customer after another: every row matches
// the record built for it alone, and the totals are the invoice's own.
TEST_F(SalesRegisterQueryTest, RowsMatchARecordPerRowOverManyInvoices) {
    const std::u16string names[] = {u"Nowak", u"", u"Spółka \"Ćma\"\r\nz o.o.", u"Zięba"};
    for (int i = 0; i < 12; ++i) {
        std::vector<TLineInput> lines;
        const double rates[] = {23, 8, 5, 0, 23, 8};
        for (int l = 0; l <= i % 5; ++l) {
            const double rate = rates[(i + l) % 6];
            const std::string net = std::to_string(1 + i * 7 + l) + ".0" + std::to_string(l % 10);
            TLineInput line{rate, net, net, (i + l) % 2 == 0 ? kBasisNet : kBasisGross};
            line.Quantity = 1.0 + (l * 3 + i) % 7 / 3.0;
            lines.push_back(line);
        }
        TRegularInvoice& invoice = StoreInvoice(
            {u"FV " + std::u16string(1, static_cast<char16_t>(u'A' + i)) + u"/2024", kDocVat,
             "2024-0" + std::to_string(1 + i % 3) + "-1" + std::to_string(i % 10), lines});
        invoice.GetData()->GetRecipient()->Name = names[i % 4];
        invoice.GetData()->GetRecipient()->VatId = i % 3 == 0 ? u"" : u"5260250274";
        Create(invoice);
    }
    const TQueryTable table = RunQueryTable(QueryKind::kSalesRegister, kQuarter);
    Rows expected;
    const TGlobalContainer& store = *storage->GetStore(ObjectType::kRegularInvoice);
    ASSERT_EQ(store.Count(), 12);
    for (int32_t i = 0; i < store.Count(); ++i) {
        TRegularInvoice stored;
        stored.Id = store.IdAt(i);
        storage->LoadTree(stored);
        const Rows rows = ReferenceRows(stored, table.Ids);
        expected.insert(expected.end(), rows.begin(), rows.end());
    }
    // One row per distinct rate of each invoice's lines.
    EXPECT_EQ(expected.size(), 28u);
    EXPECT_EQ(table.Rows, expected);
}

struct TRateChangeMode {
    const char* Name;
    TCalcMode Mode;
    uint32_t Basis;
};

void PrintTo(const TRateChangeMode& mode, std::ostream* out) {
    *out << mode.Name;
}

class SalesRegisterRateChange : public SalesRegisterQueryTest,
                                public ::testing::WithParamInterface<TRateChangeMode> {};

// A stored correction that moves a line of 400.00 net (492.00 gross) from
// 23 % to 5 %: the sales register takes -400.00 / -92.00 out of 23 % and
// puts +400.00 / +20.00 under 5 %; the register of corrections, the
// correction read back from the store and the register's totals agree
// (net 0, VAT -72.00, gross -72.00).
TEST_P(SalesRegisterRateChange, RowsOfTheOldAndTheNewRateAndTheTotalsAgree) {
    const TRateChangeMode& mode = GetParam();
    TRegularInvoice& corrected =
        StoreInvoice({u"FV 8/2023", kDocVat, "2023-12-10", {{23, "400.00", "492.00", mode.Basis}}});
    SetCalcMode(corrected, mode.Mode);
    TCrtInvoice correction;
    corrected.FillCorrectionInvoice(correction, false);
    Describe(correction, u"KOR 2/2024", "2024-03-15");
    correction.GetInvoiceData()->VatDate = ISOTextToDate("2024-03-15");
    TCrtSubrecord& after = *correction.GetRecords()->GetRecord(0)->GetAfter();
    after.GetProduct()->TaxRate = 5;
    if (mode.Basis == kBasisGross)
        after.GetProduct()->GrossPrice = RoundToMoney(420.0);  // the net 400.00 kept
    after.Recalculate();
    for (int32_t i = 0; i < correction.GetRecords()->GetCount(); ++i)
        correction.GetRecords()->GetItem(i)->IsNew = true;
    Create(correction);

    const TQueryTable table = RunQueryTable(QueryKind::kSalesRegister, kQuarter);
    ASSERT_EQ(table.Rows.size(), 2u);
    // Total net, VAT, gross, then the rate and its net, VAT, gross.
    const auto tail = [](const std::vector<std::string>& row) {
        return std::vector<std::string>(row.end() - 7, row.end());
    };
    EXPECT_EQ(table.Rows[0][0], "KOR 2/2024");
    EXPECT_EQ(tail(table.Rows[0]),
              (std::vector<std::string>{"0", "-72", "-72", "23", "-400", "-92", "-492"}));
    EXPECT_EQ(tail(table.Rows[1]),
              (std::vector<std::string>{"0", "-72", "-72", "5", "400", "20", "420"}));

    // The same rows when the correction is read from its stored records.
    ReloadAsRecords();
    Dbstorage::TCorrectionRecords records(*storage);
    ASSERT_TRUE(records.Usable());
    Dbstorage::TRegisterRow row;
    EXPECT_EQ(records.ReadRegister(
                  0, [](TDateTime) { return true; },
                  [](const Dbstorage::TRegisterHead&, bool&) { return true; }, row),
              Dbstorage::TCorrectionRecords::TResult::Row);
    EXPECT_EQ(RunQueryTable(QueryKind::kSalesRegister, kQuarter).Rows, table.Rows);

    const TQueryTable list = RunQueryTable(QueryKind::kCrtInvoices);
    ASSERT_EQ(list.Rows.size(), 1u);
    const auto column = [&list](const char* id) {
        for (size_t c = 0; c < list.Ids.size(); ++c)
            if (list.Ids[c] == id)
                return list.Rows[0][c];
        return std::string("no column");
    };
    EXPECT_EQ(column("1163"), "0");
    EXPECT_EQ(column("1164"), "-72");
    EXPECT_EQ(column("1165"), "-72");

    const TGlobalContainer& store = *storage->GetStore(ObjectType::kCrtInvoice);
    ASSERT_EQ(store.Count(), 1);
    TCrtInvoice stored;
    stored.Id = store.IdAt(0);
    storage->LoadTree(stored);
    EXPECT_EQ(stored.GetNetValue(), 0);
    EXPECT_EQ(stored.GetTaxAmount(), RoundToMoney(-72.0));
    EXPECT_EQ(stored.GetGrossValue(), RoundToMoney(-72.0));
    EXPECT_EQ(stored.GetBalanceAmount(), RoundToMoney(-72.0));
    EXPECT_EQ(stored.GetTaxAmountAtRate(23), RoundToMoney(-92.0));
    EXPECT_EQ(stored.GetTaxAmountAtRate(5), RoundToMoney(20.0));
}

INSTANTIATE_TEST_SUITE_P(AllModes, SalesRegisterRateChange,
                         ::testing::Values(TRateChangeMode{"Net", kCalcNet, kBasisNet},
                                           TRateChangeMode{"Gross", kCalcGross, kBasisGross},
                                           TRateChangeMode{"Mixed", kCalcMixed, kBasisNet}),
                         [](const ::testing::TestParamInfo<TRateChangeMode>& info) {
                             return std::string(info.param.Name);
                         });

TEST_F(SalesRegisterQueryTest, FewerThanTenParametersThrow) {
    TQueryRequest request;
    request.Kind = QueryKind::kSalesRegister;
    request.Params.assign(kQuarter.begin(), kQuarter.end() - 1);
    EXPECT_THROW(TestDatabase().Server().ExecuteQuery(request), std::out_of_range);
}

}  // namespace sales_register_query_test
