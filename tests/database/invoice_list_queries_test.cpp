// The register lists of regular invoices, RR invoices, receipts and margin
// invoices and the CSV line lists of receipts and margin invoices, run
// through the real server's query path. The documents are created
// through the database client the way the editors create them: parts,
// lines and payments filled in, then one CreateWithChildren.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_server_fixture.h"
#include "database/invoice_list_queries.h"
#include "database/query_catalogue.h"
#include "framework/core/canonical_text.h"
#include "framework/core/text_conversion.h"
#include "framework/objects/select_result.h"
#include "model/amount_text.h"
#include "model/margin_invoice.h"
#include "model/payment.h"
#include "model/payment_document.h"
#include "model/payment_terms.h"
#include "model/receipt.h"
#include "model/regular_invoice.h"
#include "model/retail_documents.h"
#include "model/rr_invoice.h"

namespace invoice_list_queries_test {

namespace Kind = Dbstorage::QueryKind;

// Currency ids as the documents store them. The expected rows show them as the texts PLN and EUR,
// so both must match the ids that LoadDefaultCurrencies assigns in the fixture's SetUp.
constexpr uint32_t kPln = 1;
constexpr uint32_t kEur = 11;  // in the order of the built-in currencies

// A query answer in the shape the expected tables are written in. Each row holds as many cells as
// there are columns, in the same order, so a position found in Columns is also the index of its
// cell in a row.
struct TResult {
    Lines Columns;  // "field type caption" per column
    std::vector<Lines> Rows;
};

// Takes canonical text with a decimal point, such as "10.5". Money keeps more than two places:
// "3.299" comes back in the receipt line list as the price 3.2990, and only the line amount is
// rounded to 6.60.
Money Amount(const std::string& text) {
    return RoundToMoney(CanonicalTextToFloat(text));
}

void SetParty(TCustomer& party, const std::u16string& name, const std::u16string& address,
              const std::u16string& vatId) {
    party.Name = name;
    party.Address = address;
    party.VatId = vatId;
}

// A term counted in days or weeks passes its count and leaves the date at the default, while a
// fixed date passes a count of 0 and the date itself. The default 1899-12-30 is day zero of the
// date type, the value the lists also give back where they have no date to show.
void SetTerms(TBasicDocument& document, uint32_t mode, uint32_t kind, int32_t count,
              const std::string& dueDate = "1899-12-30") {
    TPaymentTerms& terms = *document.GetPaymentTerms();
    terms.Mode = mode;
    terms.Kind = kind;
    terms.Count = count;
    terms.DueDate = ISOTextToDate(dueDate);
}

// Attaches a payment in memory; it is stored with the invoice by the later CreateWithChildren, so
// it must be added before that call. It does not set PaymentInfoKept: without that flag the lists
// report 0 paid even though the payment exists.
void AddPayment(TBasicInvoice& invoice, const std::string& amount) {
    TPayment& payment = *invoice.GetPayments()->TypedAddNew();
    payment.IsNew = true;
    payment.Amount = Amount(amount);
}

// A net-priced line, its gross price computed by the product as the editor
// has it computed.
void AddNetLine(TBasicObjectList& lines, const std::u16string& name, const std::string& netPrice,
                double rate, double quantity) {
    // The cast is unchecked, so the list must be one that creates TRegInvoiceRecordBase records,
    // as those of regular and RR invoices do here.
    auto& line = static_cast<TRegInvoiceRecordBase&>(*lines.AddNew());
    line.IsNew = true;
    TProduct& product = *line.GetProduct();
    product.Name = name;
    product.Unit = u"kg";
    product.TaxRate = rate;
    product.PriceDecimals = 2;
    product.CalcBy = kBasisNet;
    product.NetPrice = Amount(netPrice);
    // Comes after the rate, the decimals, the basis and the net price, because the gross price is
    // derived from them. Setting any of these later would leave the two prices out of step.
    product.ComputeOtherPrice();
    line.GetQuantity()->Quantity = quantity;
}

// Adds a line priced gross, for receipts and margin invoices. The new line is returned so that a
// caller can still change its product, as the margin invoice does for the symbol, the tax rate and
// the discount, as long as this happens before the document is created.
TGrossPricedRecord& AddGrossLine(TBasicObjectList& lines, const std::u16string& name,
                                 const std::string& grossPrice, uint8_t decimals, double quantity) {
    // Unchecked as well: only a list whose AddNew makes TGrossPricedRecord objects may be passed.
    auto& line = static_cast<TGrossPricedRecord&>(*lines.AddNew());
    line.IsNew = true;
    TProduct& product = *line.GetProduct();
    product.Name = name;
    product.Unit = u"szt.";
    product.TaxRate = 23.0;
    product.PriceDecimals = decimals;
    // The price goes through the record's setter instead of straight into the product, after the
    // rate and the decimals have been set.
    line.SetPrice(Amount(grossPrice));
    line.GetQuantity()->Quantity = quantity;
    return line;
}

// The issue date matters beyond its own column: the period filter compares it, and terms in days
// or weeks count from it. Issued 2024-03-05 with 14 days gives a due date of 2024-03-19.
void Number(TBasicDocument& document, const std::u16string& number, const std::string& issued) {
    document.GetData()->Number = number;
    document.GetData()->IssueDate = ISOTextToDate(issued);
}

// Shared base of the list tests. It prepares the classes and currencies but stores no documents,
// so a test sees only what its own fixture or its own body creates.
class InvoiceListQueriesTest : public AppServerTest {
  protected:
    void SetUp() override {
        // Must run first, because the storage, server and client used below and in the tests come
        // from the base fixture.
        AppServerTest::SetUp();
        RegisterSaleDocumentClasses();
        RegisterRetailDocumentClasses();
        RegisterPaymentClasses();
        // Without the built-in currencies the ids 1 and 11 would have nothing to resolve to, and
        // the currency cells of the expected rows could not read PLN and EUR.
        storage->LoadDefaultCurrencies();
    }

    // The raw lists of the server's direct query path, the path every list
    // takes; TSelectResult would turn a lone LF into CR LF, so the exact
    // cells are read before it. The lists must also satisfy it.
    TResult Run(int32_t kind, const Lines& params) {
        // The parameters are positional texts: the first two are the ends of the period, the third
        // is a flag. The flag adds the payment columns in the register lists but asks for every
        // line in the CSV line lists.
        TQueryRequest request;
        request.Kind = kind;
        request.Params = params;
        // The answer is written back into the same request object, as parallel lists for the
        // columns and one flat list for the cells.
        server->ExecuteQuery(request);
        // Only used to see that the lists can be read this way; its contents are dropped, and the
        // result below is built from the request.
        TSelectResult check;
        check.ReadQueryLists(request);
        TResult out;
        for (size_t c = 0; c < request.IdList.size(); ++c) {
            out.Columns.push_back(request.IdList[c] + " " + request.TypeList[c] + " " +
                                  request.CaptionList[c]);
        }
        // ValueList holds the rows one after another, so it is cut every IdList.size() cells. With
        // 11 columns and 22 values the rows start at 0 and 11. This relies on the list holding
        // whole rows; an empty list gives no rows but still leaves the columns filled.
        for (size_t v = 0; v < request.ValueList.size(); v += request.IdList.size()) {
            out.Rows.emplace_back(
                request.ValueList.begin() + static_cast<ptrdiff_t>(v),
                request.ValueList.begin() + static_cast<ptrdiff_t>(v + request.IdList.size()));
        }
        return out;
    }
    // The cells of one column, row by row.
    static Lines Column(const TResult& result, size_t position) {
        Lines cells;
        // The bounds-checked at() makes a row that is too short throw, so it fails the test
        // instead of being read past its end.
        for (const Lines& row : result.Rows)
            cells.push_back(row.at(position));
        return cells;
    }
};

// --- Regular invoices (kinds 11 to 14) ---

class RegularInvoiceListTest : public InvoiceListQueriesTest {
  protected:
    void SetUp() override {
        InvoiceListQueriesTest::SetUp();
        // A VAT invoice in euro, due in 14 days by transfer, partly paid,
        // with the same product on two lines.
        TRegularInvoice vat;
        // No Kind is set on this invoice, unlike the others below, and the tests expect it in the
        // VAT list: the default kind of a new regular invoice is covered too.
        Number(vat, u"FV 1/2024", "2024-03-05");
        SetParty(*vat.GetIssuer(), u"Sprzedawca", u"Rynek 1", u"5260250274");
        // The address holds a line break, but the regular list shows only the name of the
        // recipient.
        SetParty(*vat.GetRecipient(), u"Kupiec Sp. z o.o.", u"ul. Długa 5\r\n00-001 Warszawa",
                 u"1132853869");
        vat.GetData()->Currency = kEur;
        SetTerms(vat, kPayTransfer, kTermDays, 14);
        // Makes the 100 paid below count: the list then shows 100 paid, 280.34 remaining of
        // 380.34, and 1 in field 139. The pro forma leaves the flag unset to show the opposite.
        vat.GetInvoiceData()->PaymentInfoKept = true;
        AddNetLine(*vat.GetRecords(), u"Stół", "100", 23.0, 2.0);
        AddNetLine(*vat.GetRecords(), u"Krzesło", "10.5", 8.0, 1.0);
        // The repeated product checks that names are not merged: the products cell must list Stół
        // twice, in line order.
        AddNetLine(*vat.GetRecords(), u"Stół", "100", 23.0, 1.0);
        AddPayment(vat, "100");
        // The returned id is kept because the second cell of each row is the document's id, which
        // the tests cannot know beforehand.
        vatId = vat.CreateWithChildren(*client, std::nullopt, std::nullopt);

        // A pro forma duplicate without lines, paid by card, that keeps no
        // payment information although a payment is attached.
        TRegularInvoice proForma;
        proForma.GetData()->Kind = StoredKind(kDocProForma);
        Number(proForma, u"PF 1/2024", "2024-03-31");
        proForma.GetData()->Duplicate = true;
        proForma.GetData()->Currency = kPln;
        SetParty(*proForma.GetRecipient(), u"Odbiorca", u"", u"");
        // The 7 days would give 2024-04-07, but the list is expected to show the empty date for a
        // card payment.
        SetTerms(proForma, kPayCreditCard, kTermDays, 7);
        AddPayment(proForma, "50");
        proFormaId = proForma.CreateWithChildren(*client, std::nullopt, std::nullopt);

        // One document for each remaining kind, plus a second VAT invoice. That one is stored last
        // but dated 2024-03-01, before FV 1/2024, so a list sorted by date would differ from one
        // in store order.
        for (const auto& [kind, number, issued] :
             {std::tuple{StoredKind(kDocVatMp), u"MP 1/2024", "2024-04-01"},
              std::tuple{StoredKind(kDocInternal), u"WEW 1/2024", "2024-02-29"},
              std::tuple{StoredKind(kDocVat), u"FV 2/2024", "2024-03-01"}}) {
            TRegularInvoice other;
            other.GetData()->Kind = kind;
            Number(other, number, issued);
            other.CreateWithChildren(*client, std::nullopt, std::nullopt);
        }
    }

    uint32_t vatId = 0;
    uint32_t proFormaId = 0;
};

TEST_F(RegularInvoiceListTest, VatListWithPaymentColumnsIsTheGoldenTable) {
    // The period starts one day after FV 2/2024 was issued, which leaves a single row. The "1" in
    // third place adds the five payment columns 165, 164, 159, 160 and 139.
    const TResult result = Run(Kind::kVatInvoices, {"2024-03-02", "2024-03-31", "1"});
    EXPECT_EQ(result.Columns, (Lines{
                                  "12 3 ",
                                  "151 3 ",
                                  "93 6 Sequential no",
                                  "98 6 Duplicate",
                                  "94 8 Issue date",
                                  "422 6 Purchaser",
                                  "165 12 Payment mode",
                                  "164 8 Payment maturity",
                                  "273 5 Net total",
                                  "274 5 VAT total",
                                  "275 5 Gross total",
                                  "159 5 Paid",
                                  "160 5 Remaining",
                                  "139 1 ",
                                  "326 12 Currency",
                                  "157 10 Products",
                              }));
    // 2 x 100 @ 23 % + 10.50 @ 8 % + 100 @ 23 %: 310.50 net, 69.84 tax.
    EXPECT_EQ(result.Rows,
              (std::vector<Lines>{{"15", std::to_string(vatId), "FV 1/2024", "0", "2024-03-05",
                                   "Kupiec Sp. z o.o.", "bank transfer", "2024-03-19", "310.5",
                                   "69.84", "380.34", "100", "280.34", "1", "EUR",
                                   "Stół\r\nKrzesło\r\nStół\r\n"}}));
}

TEST_F(RegularInvoiceListTest, ProFormaListWithoutPaymentColumnsIsTheGoldenTable) {
    // Two empty dates set no period, so the document is found whatever its date. With no third
    // parameter the payment columns are absent and the totals follow the purchaser directly.
    const TResult result = Run(Kind::kProFormaInvoices, {"", ""});
    EXPECT_EQ(result.Columns, (Lines{
                                  "12 3 ",
                                  "151 3 ",
                                  "93 6 Sequential no",
                                  "98 6 Duplicate",
                                  "94 8 Issue date",
                                  "422 6 Purchaser",
                                  "273 5 Net total",
                                  "274 5 VAT total",
                                  "275 5 Gross total",
                                  "326 12 Currency",
                                  "157 10 Products",
                              }));
    // A document without lines is still listed, with totals of 0 and an empty products cell. The
    // leading 15 is the same as for the VAT invoice; the two are told apart by the query kind.
    EXPECT_EQ(result.Rows,
              (std::vector<Lines>{{"15", std::to_string(proFormaId), "PF 1/2024", "1", "2024-03-31",
                                   "Odbiorca", "0", "0", "0", "PLN", ""}}));
}

TEST_F(RegularInvoiceListTest, PaymentCellsOfACardPaymentThatKeepsNoPaymentInformation) {
    const TResult result = Run(Kind::kProFormaInvoices, {"", "", "1"});
    ASSERT_EQ(result.Rows.size(), 1u);
    const Lines& row = result.Rows[0];
    // Mode and due date, then paid, remaining and field 139.
    EXPECT_EQ((Lines{row[6], row[7]}), (Lines{"credit card", "1899-12-30"}));
    // A payment of 50 is attached, yet paid is 0 because the payment information is not kept.
    // Remaining is 0 as well, not minus 50.
    EXPECT_EQ((Lines{row[11], row[12], row[13]}), (Lines{"0", "0", "0"}));
}

// Every kind is run on the same store of five documents, so a list that let another kind through
// would show an extra number. Position 2 is the document number, with or without payment columns.
TEST_F(RegularInvoiceListTest, EachKindListsOnlyItsDocumentTypeInStoreOrder) {
    const struct {
        int32_t kind;
        Lines numbers;
    } cases[] = {
        {Kind::kVatInvoices, {"FV 1/2024", "FV 2/2024"}},
        {Kind::kVatMpInvoices, {"MP 1/2024"}},
        {Kind::kProFormaInvoices, {"PF 1/2024"}},
        {Kind::kInternalInvoices, {"WEW 1/2024"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Column(Run(c.kind, {}), 2), c.numbers) << c.kind;
}

// FV 1/2024 lies on the upper end, 2024-03-05, and FV 2/2024 on the lower end, 2024-03-01; both
// are kept. Moving the start by one day drops the second. A start of 2024-03-06 with an end date
// finds nothing, while the same date alone filters nothing and finds both.
TEST_F(RegularInvoiceListTest, PeriodIncludesBothEndsAndNeedsBothDates) {
    const struct {
        Lines params;
        Lines numbers;
    } cases[] = {
        {{"2024-03-01", "2024-03-05"}, {"FV 1/2024", "FV 2/2024"}},
        {{"2024-03-02", "2024-03-05"}, {"FV 1/2024"}},
        {{"2024-03-06", "2024-12-31"}, {}},
        // One date alone is no period.
        {{"2024-03-06"}, {"FV 1/2024", "FV 2/2024"}},
    };
    // The failure message reads the first parameter, so a new case here needs at least one.
    for (const auto& c : cases)
        EXPECT_EQ(Column(Run(Kind::kVatInvoices, c.params), 2), c.numbers) << c.params.at(0);
}

// Text that is not a number, such as "yes", counts as no flag, and any number other than 0 works
// like "1". The flag adds five columns, from 11 to 16. Alone in first place, "1" is taken as a
// date position and adds nothing.
TEST_F(RegularInvoiceListTest, OnlyANonZeroNumberInTheThirdParameterAddsThePaymentColumns) {
    const struct {
        Lines params;
        size_t columns;
    } cases[] = {
        {{}, 11},
        {{"", ""}, 11},
        {{"", "", "0"}, 11},
        {{"", "", "yes"}, 11},
        {{"", "", "1"}, 16},
        {{"", "", "2"}, 16},
        // The flag is read only after the two dates.
        {{"1"}, 11},
    };
    for (const auto& c : cases) {
        const TResult result = Run(Kind::kVatInvoices, c.params);
        EXPECT_EQ(result.Columns.size(), c.columns) << ::testing::PrintToString(c.params);
        // The cells must follow the columns: a payment cell written without its column, or the
        // reverse, would shift every later row when the flat list is cut.
        for (const Lines& row : result.Rows)
            EXPECT_EQ(row.size(), c.columns);
    }
}

// --- RR invoices (kind 15) ---

class RRInvoiceListTest : public InvoiceListQueriesTest {
  protected:
    // An RR invoice between "Skup Zbóż" (issuer) and "Jan Rolnik"
    // (recipient), printed as field 97 says, with 100 kg of wheat at 8.00
    // net and 7 %: 800 net, 56 tax, 856 gross.
    uint32_t AddRRInvoice(const std::u16string& number, uint32_t printedBy, bool fund) {
        TRRInvoice invoice;
        Number(invoice, number, "2024-05-10");
        invoice.GetData()->PrintedBy = printedBy;
        SetParty(*invoice.GetIssuer(), u"Skup Zbóż", u"Polna 1", u"7740001454");
        SetParty(*invoice.GetRecipient(), u"Jan Rolnik", u"Wieś 7", u"");
        // Given as a fixed date, so the count is 0 and the issue date plays no part: the list
        // shows 2024-05-20 as it stands.
        SetTerms(invoice, kPayCash, kTermDate, 0, "2024-05-20");
        AddNetLine(*invoice.GetRecords(), u"Pszenica", "8", 7.0, 100.0);
        if (fund) {
            // 0.1 % of the net total, not rounded to whole units.
            TRRInvoiceData& data = *invoice.GetRRData();
            data.CompensateFund = true;
            data.FundMethod = kFundNetPercent;
            // A fraction, not a percentage: 0.001 of 800 is 0.80. Entering 0.1 would take 80 off
            // instead.
            data.FundPercent = 0.001;
            // With rounding to whole units the 0.80 would not stay visible in the fund column, and
            // the payable amount could not be the 855.20 the tests expect.
            data.FundApproximate = false;
            // The flag and the payment belong to the fund case only, so the same table also shows
            // an invoice with neither: fund 0, payable 856, paid 0 and remaining 0.
            invoice.GetInvoiceData()->PaymentInfoKept = true;
            AddPayment(invoice, "300");
        }
        return invoice.CreateWithChildren(*client, std::nullopt, std::nullopt);
    }
};

// Both invoices have the same issuer and recipient and differ in who prints them. Printed by the
// supplier, the issuer Skup Zbóż is the supplier; printed by the purchaser, the same issuer
// becomes the purchaser. Remaining is 855.20 less the 300 paid, 555.20.
TEST_F(RRInvoiceListTest, ListWithPaymentColumnsIsTheGoldenTable) {
    const uint32_t bySupplier = AddRRInvoice(u"RR 1/2024", kPrintedBySupplier, true);
    const uint32_t byPurchaser = AddRRInvoice(u"RR 2/2024", kPrintedByPurchaser, false);
    const TResult result = Run(Kind::kRRInvoices, {"2024-05-01", "2024-05-31", "1"});
    EXPECT_EQ(result.Columns, (Lines{
                                  "12 3 ",
                                  "151 3 ",
                                  "93 6 Sequential no",
                                  "98 6 Duplicate",
                                  "94 8 Issue date",
                                  "422 6 Customer",
                                  "733 6 Purchaser",
                                  "734 6 Supplier",
                                  "165 12 Payment mode",
                                  "164 8 Payment maturity",
                                  "735 5 Net total",
                                  "736 5 VAT total",
                                  "737 5 Gross total",
                                  "740 5 Fund (amount)",
                                  "741 5 Payable amount",
                                  "159 5 Paid",
                                  "160 5 Remaining",
                                  "139 1 ",
                                  "157 10 Products",
                              }));
    // The fund takes 0.80 (0.1 % of 800) off the 856 gross: what remains to
    // be paid is of the 855.20 payable, as the invoice asks.
    EXPECT_EQ(result.Rows,
              (std::vector<Lines>{
                  {"32", std::to_string(bySupplier), "RR 1/2024", "0", "2024-05-10", "Jan Rolnik",
                   "Jan Rolnik", "Skup Zbóż", "cash", "2024-05-20", "800", "56", "856", "0.8",
                   "855.2", "300", "555.2", "1", "Pszenica\r\n"},
                  {"32", std::to_string(byPurchaser), "RR 2/2024", "0", "2024-05-10", "Jan Rolnik",
                   "Skup Zbóż", "Jan Rolnik", "cash", "2024-05-20", "800", "56", "856", "0", "856",
                   "0", "0", "0", "Pszenica\r\n"},
              }));
}

TEST_F(RRInvoiceListTest, ListWithoutPaymentColumnsIsTheGoldenTable) {
    const uint32_t id = AddRRInvoice(u"RR 1/2024", kPrintedBySupplier, true);
    // The fund and payable columns are not payment columns: they stay when the flag is missing,
    // and only the five others go, from 19 columns to 14.
    const TResult result = Run(Kind::kRRInvoices, {});
    EXPECT_EQ(result.Columns, (Lines{
                                  "12 3 ",
                                  "151 3 ",
                                  "93 6 Sequential no",
                                  "98 6 Duplicate",
                                  "94 8 Issue date",
                                  "422 6 Customer",
                                  "733 6 Purchaser",
                                  "734 6 Supplier",
                                  "735 5 Net total",
                                  "736 5 VAT total",
                                  "737 5 Gross total",
                                  "740 5 Fund (amount)",
                                  "741 5 Payable amount",
                                  "157 10 Products",
                              }));
    EXPECT_EQ(result.Rows,
              (std::vector<Lines>{{"32", std::to_string(id), "RR 1/2024", "0", "2024-05-10",
                                   "Jan Rolnik", "Jan Rolnik", "Skup Zbóż", "800", "56", "856",
                                   "0.8", "855.2", "Pszenica\r\n"}}));
}

TEST_F(RRInvoiceListTest, AnyPrinterOtherThanZeroMakesTheRecipientThePurchaser) {
    // All three invoices share one number, so the rows can be told apart only by their position,
    // which is the order of creation. The value 2 checks that the test is for zero and not for one
    // particular constant.
    for (const uint32_t printedBy : {0u, 1u, 2u})
        AddRRInvoice(u"RR", printedBy, false);
    const TResult result = Run(Kind::kRRInvoices, {});
    EXPECT_EQ(Column(result, 6), (Lines{"Skup Zbóż", "Jan Rolnik", "Jan Rolnik"}));
    EXPECT_EQ(Column(result, 7), (Lines{"Jan Rolnik", "Skup Zbóż", "Skup Zbóż"}));
    // Column 422 is the recipient whoever prints.
    EXPECT_EQ(Column(result, 5), (Lines{"Jan Rolnik", "Jan Rolnik", "Jan Rolnik"}));
}

// --- Receipts (kinds 17 and 38) and margin invoices (kinds 16 and 37) ---

class GrossPricedListTest : public InvoiceListQueriesTest {
  protected:
    // A receipt of bread and milk paid in cash with 20 paid of 24.60, and a
    // duplicate receipt without lines, due on a date by transfer.
    void AddReceipts() {
        TReceipt receipt;
        Number(receipt, u"PAR 1/2024", "2024-03-05");
        SetParty(*receipt.GetIssuer(), u"Sklep", u"Rynek 1", u"5260250274");
        SetParty(*receipt.GetRecipient(), u"Jan Kowalski", u"ul. Polna 3\r\n00-950 Warszawa", u"");
        receipt.GetData()->Currency = kPln;
        receipt.GetData()->Agreement = u"U/7";
        receipt.GetData()->Remarks = u"Dziękujemy";
        // Already paid: the list shows no due date, the CSV file the term's.
        SetTerms(receipt, kPaidInCash, kTermDays, 7);
        receipt.GetInvoiceData()->PaymentInfoKept = true;
        // Decimals 0 (a record older than the field) price with 2 places.
        AddGrossLine(*receipt.GetRecords(), u"Chleb", "4.5", 0, 3.0);
        // Four decimals keep 3.299 whole in the price cell as 3.2990. The amount, 2 x 3.299 =
        // 6.598, is rounded to 6.60 before it is added up.
        AddGrossLine(*receipt.GetRecords(), u"Mleko", "3.299", 4, 2.0);
        AddGrossLine(*receipt.GetRecords(), u"Chleb", "4.5", 0, 1.0);
        AddPayment(receipt, "20");
        receiptId = receipt.CreateWithChildren(*client, std::nullopt, std::nullopt);

        TReceipt empty;
        Number(empty, u"PAR 2/2024", "2024-03-15");
        empty.GetData()->Duplicate = true;
        empty.GetData()->DuplicateDate = ISOTextToDate("2024-03-20");
        empty.GetData()->Currency = kPln;
        // Not yet paid, so the register list does show the due date, unlike for the receipt above,
        // which is paid in cash.
        SetTerms(empty, kPayTransfer, kTermDate, 0, "2024-04-01");
        emptyReceiptId = empty.CreateWithChildren(*client, std::nullopt, std::nullopt);
    }

    // A margin invoice in euro (a duplicate) with a painting and two frames
    // at the product's own 10 % discount, tax-exempt; and one without lines
    // whose currency and payment mode are unknown.
    void AddMarginInvoices() {
        TMarginInvoice invoice;
        Number(invoice, u"VM 1/2024", "2024-03-07");
        invoice.GetSaleData()->SaleDate = ISOTextToDate("2024-03-06");
        invoice.GetData()->Duplicate = true;
        invoice.GetData()->DuplicateDate = ISOTextToDate("2024-03-09");
        invoice.GetData()->Currency = kEur;
        invoice.GetData()->ExchangeRate = 4.3123;
        SetParty(*invoice.GetIssuer(), u"Galeria", u"Rynek 2", u"5260250274");
        SetParty(*invoice.GetRecipient(), u"Anna Nowak", u"ul. Krótka 1\r\n30-001 Kraków",
                 u"6760000000");
        SetTerms(invoice, kPaidByTransfer, kTermWeeks, 2);
        // Selects the discount stored on each product. The 0.1 set on the frames then counts: 161
        // less 16.10 is 144.90.
        invoice.GetInvoiceData()->DiscountType = kDiscountProduct;
        invoice.GetInvoiceData()->PaymentInfoKept = true;
        TGrossPricedRecord& painting =
            AddGrossLine(*invoice.GetRecords(), u"Obraz olejny", "1500", 2, 1.0);
        painting.GetProduct()->StatSymbol = u"97.01";
        TGrossPricedRecord& frame = AddGrossLine(*invoice.GetRecords(), u"Rama", "80.5", 4, 2.0);
        // The exempt rate is stored as -1 and appears in the line list as -1, whereas the 23 of
        // the painting appears as the fraction 0.23.
        frame.GetProduct()->TaxRate = -1.0;
        frame.GetProduct()->Discount = 0.1;
        AddPayment(invoice, "1000");
        marginId = invoice.CreateWithChildren(*client, std::nullopt, std::nullopt);

        TMarginInvoice odd;
        Number(odd, u"VM 2/2024", "2024-03-08");
        // Neither 999 nor the mode 9 below has a name to show. The lists must still give the row,
        // with those two cells empty, instead of failing or leaving the document out.
        odd.GetData()->Currency = 999;
        odd.GetPaymentTerms()->Mode = 9;
        oddMarginId = odd.CreateWithChildren(*client, std::nullopt, std::nullopt);
    }

    uint32_t receiptId = 0;
    uint32_t emptyReceiptId = 0;
    uint32_t marginId = 0;
    uint32_t oddMarginId = 0;
};

// Also used for the margin invoices, whose list differs only in the field number of the total at
// index 8. Inserting a column before it means changing that index there too.
const Lines kReceiptListColumnsWithPayments = {
    "12 3 ",
    "151 3 ",
    "93 6 Sequential no",
    "98 6 Duplicate",
    "94 8 Issue date",
    "422 6 Purchaser",
    "165 12 Payment mode",
    "164 8 Payment maturity",
    "513 5 Total amount",
    "159 5 Paid",
    "160 5 Remaining",
    "139 1 ",
    "326 12 Currency",
    "157 10 Products",
};

TEST_F(GrossPricedListTest, ReceiptListWithPaymentColumnsIsTheGoldenTable) {
    AddReceipts();
    const TResult result = Run(Kind::kReceipts, {"2024-03-01", "2024-03-31", "1"});
    EXPECT_EQ(result.Columns, kReceiptListColumnsWithPayments);
    // 3 x 4.50 + 2 x 3.299 (6.60) + 4.50 = 24.60.
    EXPECT_EQ(result.Rows,
              (std::vector<Lines>{
                  {"19", std::to_string(receiptId), "PAR 1/2024", "0", "2024-03-05", "Jan Kowalski",
                   "paid in cash", "1899-12-30", "24.6", "20", "4.6", "1", "PLN",
                   "Chleb\r\nMleko\r\nChleb\r\n"},
                  {"19", std::to_string(emptyReceiptId), "PAR 2/2024", "1", "2024-03-15", "",
                   "bank transfer", "2024-04-01", "0", "0", "0", "0", "PLN", ""},
              }));
}

TEST_F(GrossPricedListTest, ReceiptListWithoutPaymentColumnsIsTheGoldenTable) {
    AddReceipts();
    const TResult result = Run(Kind::kReceipts, {});
    EXPECT_EQ(result.Columns, (Lines{
                                  "12 3 ",
                                  "151 3 ",
                                  "93 6 Sequential no",
                                  "98 6 Duplicate",
                                  "94 8 Issue date",
                                  "422 6 Purchaser",
                                  "513 5 Total amount",
                                  "326 12 Currency",
                                  "157 10 Products",
                              }));
    EXPECT_EQ(result.Rows, (std::vector<Lines>{
                               {"19", std::to_string(receiptId), "PAR 1/2024", "0", "2024-03-05",
                                "Jan Kowalski", "24.6", "PLN", "Chleb\r\nMleko\r\nChleb\r\n"},
                               {"19", std::to_string(emptyReceiptId), "PAR 2/2024", "1",
                                "2024-03-15", "", "0", "PLN", ""},
                           }));
}

// The first 12 columns and the last 4 repeat the receipt's own data on each row; the 6 from
// Product to Amount belong to the line. ReceiptLineRow builds its rows with the same split.
const Lines kReceiptLineColumns = {
    "93 6 Sequential no",
    "94 8 Issue date",
    "99 8 Duplicate date",
    "156 12 Currency",
    "104 4 Exchange rate",
    "96 6 Agreement",
    "123 6 Issuer",
    "124 10 Issuer's address",
    "125 6 Issuer's VAT ID",
    "126 6 Customer",
    "127 10 Customer's address",
    "128 6 Customer's VAT ID",
    "213 6 Product",
    "214 4 Quantity",
    "464 6 Meas. unit",
    "465 4 Discount",
    "455 5 Price",
    "456 5 Amount",
    "155 5 Gross total",
    "100 10 Remarks",
    "165 12 Payment mode",
    "164 8 Payment maturity",
};

// The receipt's own cells around the line's, for the receipt of AddReceipts.
Lines ReceiptLineRow(const Lines& line) {
    Lines row = {"PAR 1/2024",
                 "2024-03-05",
                 "1899-12-30",
                 "PLN",
                 "1",
                 "U/7",
                 "Sklep",
                 "Rynek 1",
                 "5260250274",
                 "Jan Kowalski",
                 "ul. Polna 3\r\n00-950 Warszawa",
                 ""};
    row.insert(row.end(), line.begin(), line.end());
    // The 24.6 is the total of the whole receipt, repeated on each line's row. The due date is
    // 2024-03-05 plus 7 days, given here although the register list hides it for a paid receipt.
    row.insert(row.end(), {"24.6", "Dziękujemy", "paid in cash", "2024-03-12"});
    return row;
}

TEST_F(GrossPricedListTest, ReceiptLinesAreTheGoldenTableAndTheFlagAsksForEveryLine) {
    AddReceipts();
    // Prices are text with a fixed number of places, here two for a stored 0, while amounts drop
    // trailing zeros: 4.50 against 13.5.
    const Lines bread = {"Chleb", "3", "szt.", "0", "4.50", "13.5"};
    const Lines milk = {"Mleko", "2", "szt.", "0", "3.2990", "6.6"};
    const Lines lastBread = {"Chleb", "1", "szt.", "0", "4.50", "4.5"};

    const TResult all = Run(Kind::kReceiptLines, {"", "", "1"});
    EXPECT_EQ(all.Columns, kReceiptLineColumns);
    // The receipt without lines gives no row.
    EXPECT_EQ(all.Rows, (std::vector<Lines>{ReceiptLineRow(bread), ReceiptLineRow(milk),
                                            ReceiptLineRow(lastBread)}));

    // With the flag at 0 only the first line of the receipt is given, and the columns stay the
    // same.
    const TResult first = Run(Kind::kReceiptLines, {"", "", "0"});
    EXPECT_EQ(first.Columns, kReceiptLineColumns);
    EXPECT_EQ(first.Rows, (std::vector<Lines>{ReceiptLineRow(bread)}));
}

TEST_F(GrossPricedListTest, MarginInvoiceListsAreTheGoldenTables) {
    AddMarginInvoices();
    // 1500 + 2 x 80.50 less 10 % (144.90) = 1644.90.
    const TResult withPayments = Run(Kind::kMarginInvoices, {"", "", "1"});
    Lines columns = kReceiptListColumnsWithPayments;
    // Replaces the receipt total, field 513, with the margin invoice's own field 543 under the
    // same caption.
    columns[8] = "543 5 Total amount";
    EXPECT_EQ(withPayments.Columns, columns);
    EXPECT_EQ(withPayments.Rows,
              (std::vector<Lines>{
                  {"22", std::to_string(marginId), "VM 1/2024", "1", "2024-03-07", "Anna Nowak",
                   "paid by bank transfer", "1899-12-30", "1644.9", "1000", "644.9", "1", "EUR",
                   "Obraz olejny\r\nRama\r\n"},
                  {"22", std::to_string(oddMarginId), "VM 2/2024", "0", "2024-03-08", "", "",
                   "1899-12-30", "0", "0", "0", "0", "", ""},
              }));

    // A period of a single day, with both ends on it, keeps VM 1/2024 and leaves out VM 2/2024,
    // issued one day later.
    const TResult plain = Run(Kind::kMarginInvoices, {"2024-03-07", "2024-03-07"});
    EXPECT_EQ(plain.Columns, (Lines{
                                 "12 3 ",
                                 "151 3 ",
                                 "93 6 Sequential no",
                                 "98 6 Duplicate",
                                 "94 8 Issue date",
                                 "422 6 Purchaser",
                                 "543 5 Total amount",
                                 "326 12 Currency",
                                 "157 10 Products",
                             }));
    EXPECT_EQ(plain.Rows,
              (std::vector<Lines>{{"22", std::to_string(marginId), "VM 1/2024", "1", "2024-03-07",
                                   "Anna Nowak", "1644.9", "EUR", "Obraz olejny\r\nRama\r\n"}}));
}

TEST_F(GrossPricedListTest, MarginInvoiceLinesAreTheGoldenTable) {
    AddMarginInvoices();
    const Lines columns = {
        "93 6 Sequential no",
        "94 8 Issue date",
        "99 8 Duplicate date",
        "182 8 Date of sale",
        "156 12 Currency",
        "104 4 Exchange rate",
        "96 6 Agreement",
        "123 6 Issuer",
        "124 10 Issuer's address",
        "125 6 Issuer's VAT ID",
        "126 6 Customer",
        "127 10 Customer's address",
        "128 6 Customer's VAT ID",
        "213 6 Product",
        "214 4 Quantity",
        "464 6 Meas. unit",
        "463 6 Stat. symbol",
        "465 4 Discount",
        "565 5 Price",
        "566 5 Amount",
        "468 6 VAT%",
        "155 5 Gross total",
        "100 10 Remarks",
        "165 12 Payment mode",
        "164 8 Payment maturity",
    };
    // Puts the invoice's 13 cells before the line's 8 and its 4 closing cells after them, 25 in
    // all, matching the columns above.
    const auto row = [](const Lines& line) {
        Lines cells = {"VM 1/2024", "2024-03-07", "2024-03-09", "2024-03-06",
                       "EUR",       "4.3123",     "",           "Galeria",
                       "Rynek 2",   "5260250274", "Anna Nowak", "ul. Krótka 1\r\n30-001 Kraków",
                       "6760000000"};
        cells.insert(cells.end(), line.begin(), line.end());
        // Paid by transfer two weeks after issue.
        cells.insert(cells.end(), {"1644.9", "", "paid by bank transfer", "2024-03-21"});
        return cells;
    };
    const Lines painting = {"Obraz olejny", "1", "szt.", "97.01", "0", "1500.00", "1500", "0.23"};
    // The discount is stored as 0.1 but shown as the percentage 10. The price cell stays the
    // undiscounted 80.5000; only the amount of 144.9 has the discount taken off.
    const Lines frames = {"Rama", "2", "szt.", "", "10", "80.5000", "144.9", "-1"};

    // VM 2/2024 falls within this period but has no lines, so it adds no row, neither here nor in
    // the run below.
    const TResult all = Run(Kind::kMarginInvoiceLines, {"2024-03-01", "2024-03-31", "1"});
    EXPECT_EQ(all.Columns, columns);
    EXPECT_EQ(all.Rows, (std::vector<Lines>{row(painting), row(frames)}));

    // A missing flag works like 0: only the first line of the invoice is given.
    const TResult first = Run(Kind::kMarginInvoiceLines, {});
    EXPECT_EQ(first.Columns, columns);
    EXPECT_EQ(first.Rows, (std::vector<Lines>{row(painting)}));
}

// Calls none of the helpers, so the stores hold no documents. A caller can therefore build its
// table or CSV heading even when nothing is found. The flag gives the register lists their full
// width; in the two line lists it does not change the column count.
TEST_F(GrossPricedListTest, EmptyStoresGiveTheColumnsAndNoRows) {
    const struct {
        int32_t kind;
        size_t columns;
    } cases[] = {
        {Kind::kVatInvoices, 16},    {Kind::kRRInvoices, 19},   {Kind::kReceipts, 14},
        {Kind::kMarginInvoices, 14}, {Kind::kReceiptLines, 22}, {Kind::kMarginInvoiceLines, 25},
    };
    for (const auto& c : cases) {
        const TResult result = Run(c.kind, {"", "", "1"});
        EXPECT_EQ(result.Columns.size(), c.columns) << c.kind;
        EXPECT_TRUE(result.Rows.empty()) << c.kind;
    }
}

}  // namespace invoice_list_queries_test
