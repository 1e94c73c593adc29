// The register and CSV lists of daily reports, correction notes and
// correction invoices over documents created through the database client
// the way the editors create them: a report's lines typed in; a note and a
// correction invoice made from a stored VAT invoice, the correction's after
// states edited and recalculated, payments added, then one
// CreateWithChildren each. Golden tables of ids, captions, types and cells.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_server_fixture.h"
#include "database/report_and_correction_queries.h"
#include "framework/core/canonical_text.h"
#include "model/amount_text.h"
#include "model/correction_invoice.h"
#include "model/correction_note.h"
#include "model/daily_report.h"
#include "model/invoice_builder.h"
#include "model/new_document_dates.h"
#include "model/payment.h"
#include "model/payment_document.h"
#include "model/regular_invoice.h"
#include "model/retail_documents.h"
#include "query_table.h"
#include "support/test_clock.h"

namespace report_and_correction_queries_test {

namespace Kind = Dbstorage::QueryKind;

// These ids mean something only once SetUp has called LoadDefaultCurrencies. The lists then show 1
// as PLN and 11 as EUR, so a change in the built-in order would break the golden rows.
constexpr uint32_t kPln = 1;
constexpr uint32_t kEur = 11;  // in the order of the built-in currencies
// An id outside the loaded currencies. Such a document is still listed, with an empty currency
// cell.
constexpr uint32_t kNoSuchCurrency = 999;

using Rows = std::vector<Lines>;

// Replaces name, address and VAT id together and leaves the party's other fields alone. After a
// Fill call it overwrites what was copied from the invoice, so it has to come later than that
// call.
void SetParty(TCustomer& party, const std::u16string& name, const std::u16string& address,
              const std::u16string& vatId) {
    party.Name = name;
    party.Address = address;
    party.VatId = vatId;
}

// Sets the two fields by which the tests recognise and filter a document: the number, and the
// issue date that the period parameters are compared with. Call it after SetNewDocumentDates or a
// Fill call, so that the typed values are the ones stored.
void Number(TBasicDocument& document, const std::u16string& number, const char* issued) {
    document.GetData()->Number = number;
    document.GetData()->IssueDate = ISOTextToDate(issued);
}

// The flag and the date surface in different lists: the register shows the flag as 0 or 1, the CSV
// list shows only the date. Documents that skip this call show 0 and 1899-12-30, the zero day of
// TDateTime.
void MakeDuplicate(TBasicDocument& document, const char* date) {
    document.GetData()->Duplicate = true;
    document.GetData()->DuplicateDate = ISOTextToDate(date);
}

// Filled by position in the braces of the tests, so reordering the fields would silently change
// what the numbers there mean. In {..., kBasisNet, "10", 8, 2, 0.05} the 8 is the rate, the 2 the
// quantity and the 0.05 the discount.
struct TTypedLine {
    std::u16string Name;
    std::u16string Unit;
    std::u16string Symbol;
    uint32_t Basis;
    std::string Price;  // of the basis side; the product computes the other
    // In percent, or -1 for exempt. The CSV list gives a percentage as a fraction (5 becomes 0.05)
    // but passes -1 through unchanged.
    double Rate;
    double Quantity;
    // A fraction, unlike the rate: 0.05 is five percent, and the CSV list shows it as 5.
    double Discount = 0.0;
    uint8_t Decimals = 2;
};

// A line as the item grid adds it: a new element of the list, its product
// snapshot typed in.
void TypeLine(TBasicObjectList& lines, const TTypedLine& typed) {
    // The cast is unchecked, so the list passed in must hold records derived from
    // TRegInvoiceRecordBase, as those of daily reports and regular invoices do.
    auto& line = static_cast<TRegInvoiceRecordBase&>(*lines.AddNew());
    line.IsNew = true;
    TProduct& product = *line.GetProduct();
    product.Name = typed.Name;
    product.Unit = typed.Unit;
    product.StatSymbol = typed.Symbol;
    product.TaxRate = typed.Rate;
    product.PriceDecimals = typed.Decimals;
    product.Discount = typed.Discount;
    product.CalcBy = typed.Basis;
    (typed.Basis == kBasisGross ? product.GrossPrice : product.NetPrice) = Amount(typed.Price);
    // Runs after the rate, decimals, basis and typed price are set, because the other price is
    // worked out from them. Coffee at 10 net and 8 % gets 10.80 gross, and bread at 4.20 gross and
    // 5 % gets 4.00 net. Called earlier, it would work from a product that is only partly filled
    // in.
    product.ComputeOtherPrice();
    line.GetQuantity()->Quantity = typed.Quantity;
}

// The sign carries the direction: a negative amount is money the seller has paid back, a positive
// one is money received. No date is set, since the lists tested here show only sums.
void AddPayment(TBasicInvoice& invoice, const char* amount) {
    TPayment& payment = *invoice.GetPayments()->TypedAddNew();
    payment.IsNew = true;
    payment.Amount = Amount(amount);
}

// Shared ground for the tests below: a running server and client, the document classes registered,
// a fixed clock and the default currencies. Derived fixtures call this SetUp first and then store
// their documents, so the tests themselves mostly just query.
class ReportAndCorrectionQueriesTest : public AppServerTest {
  protected:
    void SetUp() override {
        // Must come first, since the client and the storage used further down belong to the base
        // fixture.
        AppServerTest::SetUp();
        RegisterSaleDocumentClasses();
        RegisterRetailDocumentClasses();
        RegisterCorrectionClasses();
        RegisterPaymentClasses();
        // Pins the clock to the same day that is passed to SetNewDocumentDates, so no expected
        // date depends on when the tests run.
        TestClock().Set(madeOn_);
        storage->LoadDefaultCurrencies();
    }

    // The day the documents of these tests are made (SetNewDocumentDates).
    const TDateTime madeOn_ = ISOTextToDate("2024-03-01");
};

// --- Daily reports ---

class DailyReportQueriesTest : public ReportAndCorrectionQueriesTest {
  protected:
    // Stores four reports, and their order here matters: the second cell of each golden row counts
    // them from 1 to 4, and rows come back in this order rather than by issue date. The reports
    // are local variables that are gone when SetUp ends, so the queries can answer only from what
    // was stored.
    void SetUp() override {
        ReportAndCorrectionQueriesTest::SetUp();
        // Gross prices, the same bread on two lines.
        TDailyReport gross;
        SetNewDocumentDates(gross, madeOn_);
        Number(gross, u"RD 1/2024", "2024-03-05");
        SetParty(*gross.GetIssuer(), u"Sklep \"Pod Lipą\"", u"Rynek 1\r\n31-001 Kraków",
                 u"6762468521");
        gross.GetInvoiceData()->CalcMode = StoredCalcMode(kCalcGross);
        // Issue, VAT and sale date are three different days here, so a mix-up of these columns in
        // the CSV list would show. The next two reports leave the VAT and sale dates untyped, and
        // both read back as the made-on day, 2024-03-01.
        gross.GetInvoiceData()->VatDate = ISOTextToDate("2024-03-06");
        gross.GetReportData()->SaleDate = ISOTextToDate("2024-03-04");
        gross.GetData()->Currency = kPln;
        gross.GetData()->Remarks = u"utarg\r\nkasa 2";
        TDailyRecordsList& grossLines = *gross.GetRecords();
        TypeLine(grossLines, {u"Chleb", u"szt.", u"10.71.11", kBasisGross, "4.2", 5, 10});
        TypeLine(grossLines, {u"Woda", u"but.", u"", kBasisGross, "2.46", 23, 3});
        TypeLine(grossLines, {u"Chleb", u"szt.", u"10.71.11", kBasisGross, "4.2", 5, 2});
        gross.CreateWithChildren(*client, std::nullopt, std::nullopt);

        // Net prices in euro, a duplicate, 10 % off the whole report, an
        // exempt service by the hour.
        TDailyReport net;
        SetNewDocumentDates(net, madeOn_);
        Number(net, u"RD 2/2024", "2024-03-31");
        MakeDuplicate(net, "2024-04-02");
        SetParty(*net.GetIssuer(), u"Sklep", u"Rynek 1", u"6762468521");
        net.GetInvoiceData()->CalcMode = StoredCalcMode(kCalcNet);
        // The document-wide discount is a fraction as well: 1.5 hours at 100 make 150, less 0.1 of
        // it gives the 135 in the lists. The CSV list shows this discount as 10 in the line's
        // discount column.
        net.GetInvoiceData()->DiscountType = kDiscountDocument;
        net.GetInvoiceData()->Discount = 0.1;
        net.GetData()->Currency = kEur;
        // The rate is only shown, not applied: the totals stay at 135 in euro, and 4.3215 appears
        // in the CSV exchange rate column.
        net.GetData()->ExchangeRate = 4.3215;
        TypeLine(*net.GetRecords(), {u"Usługa", u"godz.", u"", kBasisNet, "100", -1, 1.5, 0, 0});
        net.CreateWithChildren(*client, std::nullopt, std::nullopt);

        // Mixed: both prices; the product's own discount.
        TDailyReport mixed;
        SetNewDocumentDates(mixed, madeOn_);
        Number(mixed, u"RD 3/2024", "2024-03-15");
        SetParty(*mixed.GetIssuer(), u"Sklep", u"Rynek 1", u"6762468521");
        // With this type the discount comes from the line's product: 2 kg at 10 less 5 % make 19
        // net, 8 % of that is 1.52 tax, and the gross is 20.52.
        mixed.GetInvoiceData()->DiscountType = kDiscountProduct;
        mixed.GetData()->Currency = kPln;
        TypeLine(*mixed.GetRecords(), {u"Kawa", u"kg", u"10.83.11", kBasisNet, "10", 8, 2, 0.05});
        mixed.CreateWithChildren(*client, std::nullopt, std::nullopt);

        // No lines, no issuer's data, a currency no one has, in April.
        TDailyReport empty;
        SetNewDocumentDates(empty, madeOn_);
        Number(empty, u"RD 4/2024", "2024-04-02");
        empty.GetData()->Currency = kNoSuchCurrency;
        empty.CreateWithChildren(*client, std::nullopt, std::nullopt);
    }
};

const Lines kGrossReport = {"25", "1",    "RD 1/2024", "0",   "2024-03-05",
                            "54", "3.78", "57.78",     "PLN", "Chleb\r\nWoda\r\nChleb\r\n"};
const Lines kNetReport = {"25",  "2", "RD 2/2024", "1",   "2024-03-31",
                          "135", "0", "135",       "EUR", "Usługa\r\n"};
const Lines kMixedReport = {"25", "3",    "RD 3/2024", "0",   "2024-03-15",
                            "19", "1.52", "20.52",     "PLN", "Kawa\r\n"};
// A report without lines still has its row in the register, with zero totals and an empty product
// cell. The unknown currency leaves its cell empty too.
const Lines kEmptyReport = {"25", "4", "RD 4/2024", "0", "2024-04-02", "0", "0", "0", "", ""};

TEST_F(DailyReportQueriesTest, RegisterListShowsTheReportsTotals) {
    // The braces give column ids, captions, types and rows in that order. Comparing the whole
    // table also catches a column that is moved, renamed or given another type. The first two
    // columns have empty captions.
    const TQueryTable all{{"12", "151", "93", "98", "94", "603", "604", "605", "326", "157"},
                          {"", "", "Sequential no", "Duplicate", "Issue date", "Net total",
                           "VAT total", "Gross total", "Currency", "Products"},
                          {"3", "3", "6", "6", "8", "5", "5", "5", "12", "10"},
                          {kGrossReport, kNetReport, kMixedReport, kEmptyReport}};
    EXPECT_EQ(RunQueryTable(Kind::kDailyReports), all);
    // The flag of the third parameter means nothing to this list.
    EXPECT_EQ(RunQueryTable(Kind::kDailyReports, {"", "", "1"}), all);

    const Rows march = {kGrossReport, kNetReport, kMixedReport};
    // Both ends of a period count: the report issued on 2024-03-31 is in this result and also in
    // the next one, which begins on that day.
    EXPECT_EQ(RunQueryTable(Kind::kDailyReports, {"2024-03-01", "2024-03-31", "1"}).Rows, march);
    EXPECT_EQ(RunQueryTable(Kind::kDailyReports, {"2024-03-31", "2024-04-02"}).Rows,
              (Rows{kNetReport, kEmptyReport}));
    // One date alone is no period.
    EXPECT_EQ(RunQueryTable(Kind::kDailyReports, {"2024-04-02"}).Rows.size(), 4u);
}

TEST_F(DailyReportQueriesTest, CsvListGivesTheFirstLineOrEveryLine) {
    // Each row has 25 cells, one for each id, caption and type in these three lists. They are
    // built from 10 report cells, 11 line cells and 4 closing cells, so a new column has to be
    // added at the same place in all of them.
    const Lines ids = {"93",  "94",  "99",  "138", "182", "123", "124", "125", "156",
                       "104", "213", "214", "464", "463", "465", "466", "467", "468",
                       "215", "216", "217", "153", "154", "155", "100"};
    const Lines captions = {
        "Sequential no", "Issue date",    "Duplicate date",   "VAT accounting date",
        "Date of sale",  "Issuer",        "Issuer's address", "Issuer's VAT ID",
        "Currency",      "Exchange rate", "Product",          "Quantity",
        "Meas. unit",    "Stat. symbol",  "Discount",         "Net price",
        "Gross price",   "VAT%",          "Net amount",       "Tax amount",
        "Gross amount",  "Net total",     "VAT total",        "Gross total",
        "Remarks"};
    const Lines types = {"6", "8", "8", "8", "8", "6", "10", "6", "12", "4", "6", "4", "6",
                         "6", "4", "5", "5", "4", "5", "5",  "5", "5",  "5", "5", "10"};

    // The report's own cells (number to exchange rate), then the line's,
    // then the totals and remarks.
    const Lines grossHead = {"RD 1/2024",
                             "2024-03-05",
                             "1899-12-30",
                             "2024-03-06",
                             "2024-03-04",
                             "Sklep \"Pod Lipą\"",
                             "Rynek 1\r\n31-001 Kraków",
                             "6762468521",
                             "PLN",
                             "1"};
    const Lines grossTail = {"54", "3.78", "57.78", "utarg\r\nkasa 2"};
    // The head is taken by value because it is extended and returned. The shared head cells
    // therefore stay unchanged and can serve all three lines of the gross report.
    const auto row = [](Lines head, const Lines& line, const Lines& tail) {
        head.insert(head.end(), line.begin(), line.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // A gross report's lines: no net price, gross amounts only.
    const Lines bread10 = row(
        grossHead, {"Chleb", "10", "szt.", "10.71.11", "0", "0.00", "4.20", "0.05", "0", "0", "42"},
        grossTail);
    const Lines water =
        row(grossHead, {"Woda", "3", "but.", "", "0", "0.00", "2.46", "0.23", "0", "0", "7.38"},
            grossTail);
    const Lines bread2 = row(
        grossHead, {"Chleb", "2", "szt.", "10.71.11", "0", "0.00", "4.20", "0.05", "0", "0", "8.4"},
        grossTail);
    // A net report: no gross price, net amounts only, the document's
    // discount in percent, the exempt code as it is, a duplicate's date.
    const Lines service =
        row({"RD 2/2024", "2024-03-31", "2024-04-02", "2024-03-01", "2024-03-01", "Sklep",
             "Rynek 1", "6762468521", "EUR", "4.3215"},
            {"Usługa", "1.5", "godz.", "", "10", "100.00", "0.00", "-1", "135", "0", "0"},
            {"135", "0", "135", ""});
    // A mixed report: both prices, every amount, the product's discount.
    const Lines coffee =
        row({"RD 3/2024", "2024-03-15", "1899-12-30", "2024-03-01", "2024-03-01", "Sklep",
             "Rynek 1", "6762468521", "PLN", "1"},
            {"Kawa", "2", "kg", "10.83.11", "5", "10.00", "10.80", "0.08", "19", "1.52", "20.52"},
            {"19", "1.52", "20.52", ""});

    // The report without lines gives no row in either form.
    EXPECT_EQ(RunQueryTable(Kind::kDailyReportLines),
              (TQueryTable{ids, captions, types, {bread10, service, coffee}}));
    // Only the text "1" in the third parameter asks for all lines. Another text, such as "x" here,
    // gives the first line of each report, the same as no parameter.
    EXPECT_EQ(RunQueryTable(Kind::kDailyReportLines, {"", "", "x"}).Rows,
              (Rows{bread10, service, coffee}));
    EXPECT_EQ(RunQueryTable(Kind::kDailyReportLines, {"", "", "1"}).Rows,
              (Rows{bread10, water, bread2, service, coffee}));
    // A period of a single day works, because both ends count. The three rows are the lines of the
    // one report issued that day, in the order they were typed.
    EXPECT_EQ(RunQueryTable(Kind::kDailyReportLines, {"2024-03-05", "2024-03-05", "1"}).Rows,
              (Rows{bread10, water, bread2}));
}

// --- Correction notes and correction invoices, made from one VAT invoice ---

class CorrectionQueriesTest : public ReportAndCorrectionQueriesTest {
  protected:
    // Stores the invoice that the corrections start from: 2 tables at 100, 4 chairs at 50 and 1
    // more table at 100, all net at 23 %. The expected changes are differences from these
    // quantities. Its sale date, 2024-02-27, reappears in the CSV rows of the corrections.
    void SetUp() override {
        ReportAndCorrectionQueriesTest::SetUp();
        Number(invoice, u"FV 7/2024", "2024-02-28");
        invoice.GetSaleData()->SaleDate = ISOTextToDate("2024-02-27");
        SetParty(*invoice.GetIssuer(), u"Meble Sp. z o.o.", u"ul. Leśna 2\r\n60-001 Poznań",
                 u"7781234567");
        SetParty(*invoice.GetRecipient(), u"Biuro Kowalski", u"ul. Długa 5", u"5260250274");
        invoice.GetData()->Currency = kPln;
        TRegularInvoiceRecordsList& lines = *invoice.GetRecords();
        TypeLine(lines, {u"Stół", u"szt.", u"", kBasisNet, "100", 23, 2});
        TypeLine(lines, {u"Krzesło", u"szt.", u"", kBasisNet, "50", 23, 4});
        TypeLine(lines, {u"Stół", u"szt.", u"", kBasisNet, "100", 23, 1});
        invoice.CreateWithChildren(*client, std::nullopt, std::nullopt);
    }

    // A correction invoice of the stored invoice as the editor starts it:
    // the invoice's parties, currency, mode and lines, each line's after
    // state equal to its before state.
    void StartCorrection(TCrtInvoice& correction, const std::u16string& number,
                         const char* issued) {
        // Both fills come before Number, so the correction ends up with its own number and issue
        // date. The invoice's number remains visible as the document referred to.
        invoice.FillCorrectionReference(correction, true);
        invoice.FillCorrectionInvoice(correction, false);
        Number(correction, number, issued);
    }
    // The user types the after quantity of a line; the editor recalculates.
    static void CorrectQuantity(TCrtInvoice& correction, int32_t n, double quantity) {
        TCrtSubrecord& after = *correction.GetRecords()->GetRecord(n)->GetAfter();
        after.GetQuantity()->Quantity = quantity;
        after.Recalculate();
    }

    // Kept as a member because the tests and derived fixtures read it after SetUp to fill notes
    // and corrections.
    TRegularInvoice invoice;
};

TEST_F(CorrectionQueriesTest, NoteListsShowTheNotesOwnParties) {
    TCrtNote note;
    invoice.FillCorrectionReference(note, true);
    Number(note, u"NK 1/2024", "2024-03-10");
    // Shortens the issuer's address copied from the invoice. The CSV row then shows the street
    // alone, which proves that the list reads the note's own issuer and not the invoice's. The
    // recipient is left as copied.
    SetParty(*note.GetIssuer(), u"Meble Sp. z o.o.", u"ul. Leśna 2", u"7781234567");
    *note.GetIncorrectContent() = u"NIP: 526-000-00-00\r\nAdres: ul. Krótka 1";
    *note.GetCorrectedContent() = u"NIP: 5260250274\nAdres: ul. Długa 5";
    note.CreateWithChildren(*client, std::nullopt, std::nullopt);

    // A duplicate with no recipient; the corrected document's parties are
    // filled but never shown.
    TCrtNote duplicate;
    Number(duplicate, u"NK 2/2024", "2024-04-01");
    MakeDuplicate(duplicate, "2024-04-05");
    // This note is not filled from an invoice, so the number it refers to is set by hand. The
    // lists show it, while the note's own issuer and recipient stay empty.
    duplicate.GetCorrectedData()->Number = u"FV 8/2024";
    SetParty(*duplicate.GetCorrectedData()->GetSeller(), u"Inny sprzedawca", u"x", u"1");
    SetParty(*duplicate.GetCorrectedData()->GetPurchaser(), u"Inny nabywca", u"y", u"2");
    duplicate.CreateWithChildren(*client, std::nullopt, std::nullopt);

    const Lines first = {"31", "1", "NK 1/2024", "0", "2024-03-10", "FV 7/2024", "Biuro Kowalski"};
    const Lines second = {"31", "2", "NK 2/2024", "1", "2024-04-01", "FV 8/2024", ""};
    const TQueryTable list{
        {"12", "151", "93", "98", "94", "642", "422"},
        {"", "", "Sequential no", "Duplicate", "Issue date", "Refers to", "Recipient"},
        {"3", "3", "6", "6", "8", "6", "6"},
        {first, second}};
    EXPECT_EQ(RunQueryTable(Kind::kCrtNotes), list);
    // The notes list uses only the two dates. The further parameters "0" and "x" change nothing.
    EXPECT_EQ(RunQueryTable(Kind::kCrtNotes, {"2024-04-01", "2024-04-30", "0", "x"}).Rows,
              (Rows{second}));

    // Line breaks in the contents stay as typed, a lone LF too.
    const TQueryTable csv{
        {"93", "94", "99", "642", "123", "124", "125", "126", "127", "128", "672", "673"},
        {"Sequential no", "Issue date", "Duplicate date", "Refers to", "Issuer", "Issuer's address",
         "Issuer's VAT ID", "Customer", "Customer's address", "Customer's VAT ID",
         "Incorrect content", "Corrected content"},
        {"6", "8", "8", "6", "6", "10", "6", "6", "10", "6", "10", "10"},
        {{"NK 1/2024", "2024-03-10", "1899-12-30", "FV 7/2024", "Meble Sp. z o.o.", "ul. Leśna 2",
          "7781234567", "Biuro Kowalski", "ul. Długa 5", "5260250274",
          "NIP: 526-000-00-00\r\nAdres: ul. Krótka 1", "NIP: 5260250274\nAdres: ul. Długa 5"},
         {"NK 2/2024", "2024-04-01", "2024-04-05", "FV 8/2024", "", "", "", "", "", "", "", ""}}};
    EXPECT_EQ(RunQueryTable(Kind::kCrtNotesCsv), csv);
    EXPECT_TRUE(RunQueryTable(Kind::kCrtNotesCsv, {"2024-05-01", "2024-05-31"}).Rows.empty());
}

class CorrectionInvoiceQueriesTest : public CorrectionQueriesTest {
  protected:
    // Stores three corrections of the same invoice, numbered 1 to 3 in this order: one that lowers
    // it, one that raises it and one without lines. Only the second falls in April, which is what
    // the period tests rely on.
    void SetUp() override {
        CorrectionQueriesTest::SetUp();
        // Lowers the invoice: one table less on the first line, half a table
        // on the third, the unit renamed on the first line's after state;
        // the seller has paid 100 back.
        TCrtInvoice lower;
        SetNewDocumentDates(lower, madeOn_);
        StartCorrection(lower, u"FK 1/2024", "2024-03-12");
        CorrectQuantity(lower, 0, 1);
        CorrectQuantity(lower, 2, 0.5);
        // Changes only the after state, and the CSV list shows this unit, so its unit cell comes
        // from the corrected side of the line. No recalculation is needed, because the unit does
        // not enter the amounts.
        lower.GetRecords()->GetRecord(0)->GetAfter()->GetProduct()->Unit = u"kpl.";
        lower.GetRecords()->GetRecord(0)->Title = u"zwrot";
        // Without this flag the settled and remaining columns would show 0 despite the payment
        // below, as they do for the raising correction, which leaves it unset.
        lower.GetInvoiceData()->PaymentInfoKept = true;
        lower.GetInvoiceData()->VatDate = ISOTextToDate("2024-03-12");
        lower.GetData()->Remarks = u"zwrot towaru";
        AddPayment(lower, "-100");
        lower.CreateWithChildren(*client, std::nullopt, std::nullopt);

        // Raises it, a duplicate in a currency no one has; it keeps no
        // payment information although a payment is attached.
        TCrtInvoice raise;
        SetNewDocumentDates(raise, madeOn_);
        StartCorrection(raise, u"FK 2/2024", "2024-04-03");
        MakeDuplicate(raise, "2024-04-04");
        CorrectQuantity(raise, 1, 5);
        raise.GetData()->Currency = kNoSuchCurrency;
        AddPayment(raise, "61.5");
        raise.CreateWithChildren(*client, std::nullopt, std::nullopt);

        // Every line taken out before it was saved.
        TCrtInvoice empty;
        SetNewDocumentDates(empty, madeOn_);
        StartCorrection(empty, u"FK 3/2024", "2024-03-20");
        // Runs before the document is created, so no line is stored. The register still lists the
        // correction with zero totals, and the CSV list has no row for it.
        empty.GetRecords()->RemoveAll();
        empty.CreateWithChildren(*client, std::nullopt, std::nullopt);
    }
};

TEST_F(CorrectionInvoiceQueriesTest, RegisterListKeepsTheSignOfTheAmountDue) {
    const Lines ids = {"12", "151", "93", "98", "94", "642", "422", "1163", "1164", "1165"};
    const Lines captions = {
        "",          "",          "Sequential no",  "Duplicate",      "Issue date",
        "Refers to", "Purchaser", "Net correction", "VAT correction", "Gross correction"};
    const Lines types = {"3", "3", "6", "6", "8", "6", "6", "5", "5", "5"};
    // The totals add up the changes of the lines: -100 and -50 net, -23 and -11.5 tax, which makes
    // -150, -34.5 and -184.5 gross.
    const Lines lowerHead = {"45",         "1",         "FK 1/2024",      "0",
                             "2024-03-12", "FV 7/2024", "Biuro Kowalski", "-150",
                             "-34.5",      "-184.5"};
    const Lines raiseHead = {"45",         "2",         "FK 2/2024",      "1",
                             "2024-04-03", "FV 7/2024", "Biuro Kowalski", "50",
                             "11.5",       "61.5"};
    const Lines emptyHead = {
        "45", "3", "FK 3/2024", "0", "2024-03-20", "FV 7/2024", "Biuro Kowalski", "0", "0", "0"};
    // Rows, ids, captions and types are split into a head and a tail because the payment columns
    // go between them, before the currency. The same pieces then build both the 12-column and the
    // 15-column table.
    const auto join = [](Lines head, const Lines& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const Lines tailIds = {"326", "157"};
    const Lines tailCaptions = {"Currency", "Products"};
    const Lines tailTypes = {"12", "10"};
    const Lines lowerTail = {"PLN", "Stół\r\nKrzesło\r\nStół\r\n"};
    const Lines raiseTail = {"", "Stół\r\nKrzesło\r\nStół\r\n"};
    const Lines emptyTail = {"PLN", ""};

    EXPECT_EQ(RunQueryTable(Kind::kCrtInvoices),
              (TQueryTable{join(ids, tailIds),
                           join(captions, tailCaptions),
                           join(types, tailTypes),
                           {join(lowerHead, lowerTail), join(raiseHead, raiseTail),
                            join(emptyHead, emptyTail)}}));

    // With the payment columns: what remains of a lowering correction is
    // still owed to the purchaser (negative); a correction that keeps no
    // payment information shows nothing whatever it holds. The key of the
    // flag column has no text.
    const Lines payIds = {"159", "160", "139"};
    const Lines payCaptions = {"Settled", "Remaining", ""};
    const Lines payTypes = {"5", "5", "1"};
    // The remaining amount is the gross correction less what was settled: -184.5 - (-100) = -84.5.
    EXPECT_EQ(RunQueryTable(Kind::kCrtInvoices, {"2024-03-01", "2024-04-30", "1"}),
              (TQueryTable{join(join(ids, payIds), tailIds),
                           join(join(captions, payCaptions), tailCaptions),
                           join(join(types, payTypes), tailTypes),
                           {join(join(lowerHead, {"-100", "-84.5", "1"}), lowerTail),
                            join(join(raiseHead, {"0", "0", "0"}), raiseTail),
                            join(join(emptyHead, {"0", "0", "0"}), emptyTail)}}));
    // A third parameter of "0" leaves the payment columns out, just as giving none does. The two
    // issue dates are the ends of the period, and both are included.
    EXPECT_EQ(RunQueryTable(Kind::kCrtInvoices, {"2024-03-12", "2024-03-20", "0"}).Rows,
              (Rows{join(lowerHead, lowerTail), join(emptyHead, emptyTail)}));
}

TEST_F(CorrectionInvoiceQueriesTest, CsvListGivesEachLinesChange) {
    // Holds the columns only. The rows stay empty here and are filled in on a copy below.
    const TQueryTable columns{
        {"93",  "94",  "99",  "138", "644",  "642", "156", "104", "123", "124", "125", "126", "127",
         "128", "213", "214", "464", "1123", "215", "216", "217", "153", "154", "155", "100"},
        {"Sequential no",
         "Issue date",
         "Duplicate date",
         "VAT accounting date",
         "Date of sale",
         "Refers to",
         "Currency",
         "Exchange rate",
         "Issuer",
         "Issuer's address",
         "Issuer's VAT ID",
         "Customer",
         "Customer's address",
         "Customer's VAT ID",
         "Product",
         "Quantity",
         "Meas. unit",
         "Correction title",
         "Net amount",
         "Tax amount",
         "Gross amount",
         "Net total",
         "VAT total",
         "Gross total",
         "Remarks"},
        {"6", "8", "8", "8", "8", "6", "12", "4", "6", "10", "6", "6", "10",
         "6", "6", "4", "6", "6", "5", "5",  "5", "5", "5",  "5", "10"},
        {}};
    const Lines parties = {"Meble Sp. z o.o.", "ul. Leśna 2\r\n60-001 Poznań",
                           "7781234567",       "Biuro Kowalski",
                           "ul. Długa 5",      "5260250274"};
    // Joins 8 head cells, 6 party cells, 7 line cells and 4 closing cells into the 25 columns. The
    // parties are the same for every row, as both corrections copied them from one invoice.
    const auto row = [&parties](Lines head, const Lines& line, const Lines& tail) {
        head.insert(head.end(), parties.begin(), parties.end());
        head.insert(head.end(), line.begin(), line.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const Lines lowerHead = {"FK 1/2024",  "2024-03-12", "1899-12-30", "2024-03-12",
                             "2024-02-27", "FV 7/2024",  "PLN",        "1"};
    const Lines lowerTail = {"-150", "-34.5", "-184.5", "zwrot towaru"};
    // The title a line carries when none was typed. Only the first line of the lowering correction
    // was given its own, "zwrot".
    const std::string title = "<reason for correction>";
    const Lines lower0 =
        row(lowerHead, {"Stół", "-1", "kpl.", "zwrot", "-100", "-23", "-123"}, lowerTail);
    const Lines lower1 = row(lowerHead, {"Krzesło", "0", "szt.", title, "0", "0", "0"}, lowerTail);
    const Lines lower2 =
        row(lowerHead, {"Stół", "-0.5", "szt.", title, "-50", "-11.5", "-61.5"}, lowerTail);
    // The VAT date was not typed and is the made-on day, 2024-03-01, although the correction is
    // issued in April. The currency is empty because its id is unknown.
    const Lines raiseHead = {"FK 2/2024",  "2024-04-03", "2024-04-04", "2024-03-01",
                             "2024-02-27", "FV 7/2024",  "",           "1"};
    const Lines raiseTail = {"50", "11.5", "61.5", ""};
    const Lines raise0 = row(raiseHead, {"Stół", "0", "szt.", title, "0", "0", "0"}, raiseTail);
    // Quantity and amounts are after minus before: 5 chairs instead of 4 give 1, 50 net, 11.5 tax
    // and 61.5 gross.
    const Lines raise1 =
        row(raiseHead, {"Krzesło", "1", "szt.", title, "50", "11.5", "61.5"}, raiseTail);
    const Lines raise2 = row(raiseHead, {"Stół", "0", "szt.", title, "0", "0", "0"}, raiseTail);

    TQueryTable firstLines = columns;
    // The short form takes the first line of each correction, not the first changed one: raise0
    // has no change at all and is still the row shown.
    firstLines.Rows = {lower0, raise0};
    EXPECT_EQ(RunQueryTable(Kind::kCrtInvoiceLines), firstLines);
    // Lines without a change are listed as well, with zeros, so each correction gives as many rows
    // as it has lines.
    EXPECT_EQ(RunQueryTable(Kind::kCrtInvoiceLines, {"", "", "1"}).Rows,
              (Rows{lower0, lower1, lower2, raise0, raise1, raise2}));
    EXPECT_EQ(RunQueryTable(Kind::kCrtInvoiceLines, {"2024-03-01", "2024-03-31", "1"}).Rows,
              (Rows{lower0, lower1, lower2}));
}

}  // namespace report_and_correction_queries_test
