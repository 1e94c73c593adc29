// The lists of cash vouchers and remittance forms (kinds 44 to 50), over
// documents stored through the database client: each row shows the invoice
// its document belongs to and what the document takes from it.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "database/payment_queries.h"
#include "document_query_fixture.h"
#include "framework/core/clock.h"
#include "framework/core/stream.h"
#include "framework/core/text_conversion.h"
#include "framework/storage/global_container.h"

namespace payment_queries_test {

using Rows = std::vector<std::vector<std::string>>;
using namespace Dbstorage;

class PaymentQueriesTest : public DocumentQueryTest {
  protected:
    // A VAT invoice of 100.00 net at 23 % (gross 123.00) with a KP that takes
    // its amount and parties from the invoice (its own amount 5.00 unused)
    // and a remittance form with its own amount and parties; then a KW that
    // belongs to no invoice, stored on its own.
    void StoreFixture() {
        TRegularInvoice invoice;
        Describe(invoice, u"FV 1/2024", "2024-03-05");
        AddStoredLine(invoice, {23, "100.00", "123.00"});

        TPaymentReceipt& kp = *invoice.AddKP(Today());
        Describe(kp, u"KP 1/2024", "2024-03-06");
        kp.GetData()->Agreement = u"Zapłata za FV 1/2024";
        TPaymentDocumentData& kpPayment = *kp.GetPaymentData();
        kpPayment.Amount = Amount("5.00");
        kpPayment.RemitterFromInvoice = true;
        kpPayment.RecipientFromInvoice = true;

        TRemittanceForm& form = *invoice.AddRemittanceForm(Today());
        Describe(form, u"", "2024-04-02");
        form.GetData()->Currency = static_cast<uint32_t>(CurrencyIdByCaption(*server, "EUR"));
        TPaymentDocumentData& formPayment = *form.GetPaymentData();
        formPayment.AmountFromInvoice = false;
        formPayment.Amount = Amount("12.50");
        formPayment.Remitter = u"Kowalski";
        formPayment.Recipient = u"Zelmora";
        form.SetRemitterAccount(u"11 1140 2004 0000 3002 0000 0001");
        form.SetRecipientAccount(u"22 1020 1026 0000 0102 0000 0002");
        form.SetTransactionType(kTransactionOutgoing);
        invoice.CreateWithChildren(*client, std::nullopt, std::nullopt);

        TPaymentReceipt kw;
        kw.GetData()->Kind = StoredKind(kDocKW);
        Describe(kw, u"KW 1/2024", "2024-05-10");
        TPaymentDocumentData& kwPayment = *kw.GetPaymentData();
        kwPayment.AmountFromInvoice = false;
        kwPayment.Amount = Amount("40.00");
        kwPayment.Remitter = u"Kasa";
        kwPayment.Recipient = u"Nowak\r\nul. Krótka 3";
        kw.CreateWithChildren(*client, std::nullopt, std::nullopt);
    }

    // The invoice data part's id: the link of the documents attached to it.
    std::string InvoiceLink() const {
        const TGlobalContainer& store = *storage->GetStore(ObjectType::kRegularInvoice);
        return store.GetItem(0)->GetProperty(kInvoiceDataLink)->GetUTF8Text();
    }
};

TEST_F(PaymentQueriesTest, AllKindsListVouchersThenFormsWithTheirInvoice) {
    StoreFixture();
    const TQueryTable table = RunQueryTable(QueryKind::kPaymentDocuments);
    EXPECT_EQ(table.Ids,
              (std::vector<std::string>{"12", "781", "92", "93", "94", "764", "762", "785", "783",
                                        "152", "766", "784", "786", "787"}));
    EXPECT_EQ(table.Types, (std::vector<std::string>{"3", "3", "3", "6", "8", "6", "6", "6", "6",
                                                     "3", "5", "5", "12", "12"}));
    EXPECT_EQ(table.Captions,
              (std::vector<std::string>{"", "", "", "Sequential no", "Issue date", "Recipient",
                                        "Remitter", "Title", "Invoice", "", "Amount", "Balance",
                                        "Currency", "Customer"}));
    const std::string link = InvoiceLink();
    const std::string seller = "Zelmora Sp. z o.o., ul. Polna 1, 00-001 Warszawa";
    const std::string buyer = "Kowalski, ul. Leśna 2";
    const Rows expected = {
        // The KP follows the invoice: its gross total, its currency and its
        // parties (the buyer pays the seller).
        {"39", "1", "11", "KP 1/2024", "2024-03-06", seller, buyer, "Zapłata za FV 1/2024",
         "FV 1/2024", link, "123", "123", "PLN", buyer},
        // Detached: its own values, no invoice, link 0.
        {"39", "2", "12", "KW 1/2024", "2024-05-10", "Nowak\r\nul. Krótka 3", "Kasa", "", "", "0",
         "40", "-40", "PLN", "Nowak\r\nul. Krótka 3"},
        // Its own amount in its own currency; outgoing, so the balance is
        // negative and the customer is the recipient.
        {"38", "1", "13", "", "2024-04-02", "Zelmora", "Kowalski", "", "FV 1/2024", link, "12.5",
         "-12.5", "EUR", "Zelmora"},
    };
    EXPECT_EQ(table.Rows, expected);
}

TEST_F(PaymentQueriesTest, EachKindKeepsItsDocumentKind) {
    StoreFixture();
    struct Case {
        int32_t Kind;
        size_t Columns;
        std::vector<std::string> Numbers;  // column 4, or the type code for forms
    };
    const Case cases[] = {
        {QueryKind::kIncomingVouchers, 14, {"KP 1/2024"}},
        {QueryKind::kOutgoingVouchers, 14, {"KW 1/2024"}},
        {QueryKind::kRemittanceForms, 14, {""}},
        {QueryKind::kIncomingVouchersCsv, 14, {"KP 1/2024"}},
        {QueryKind::kOutgoingVouchersCsv, 14, {"KW 1/2024"}},
        {QueryKind::kRemittanceFormsCsv, 18, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        const TQueryTable table = RunQueryTable(c.Kind);
        EXPECT_EQ(table.Ids.size(), c.Columns);
        std::vector<std::string> numbers;
        for (const auto& row : table.Rows)
            numbers.push_back(row[3]);
        EXPECT_EQ(numbers, c.Numbers);
    }
}

TEST_F(PaymentQueriesTest, RemittanceFormsCsvListAddsAccountsAndTwoEmptyColumns) {
    StoreFixture();
    const TQueryTable table = RunQueryTable(QueryKind::kRemittanceFormsCsv);
    EXPECT_EQ(std::vector<std::string>(table.Ids.begin() + 14, table.Ids.end()),
              (std::vector<std::string>{"804", "803", "806", "802"}));
    EXPECT_EQ(std::vector<std::string>(table.Captions.begin() + 14, table.Captions.end()),
              (std::vector<std::string>{"Recipient's account", "Remitter's account",
                                        "Form's recipient", "Payment mode"}));
    ASSERT_EQ(table.Rows.size(), 1u);
    EXPECT_EQ(std::vector<std::string>(table.Rows[0].begin() + 14, table.Rows[0].end()),
              (std::vector<std::string>{"22 1020 1026 0000 0102 0000 0002",
                                        "11 1140 2004 0000 3002 0000 0001", "", ""}));
}

TEST_F(PaymentQueriesTest, IssueDatePeriodNeedsBothDates) {
    StoreFixture();
    struct Case {
        std::vector<std::string> Params;
        std::vector<std::string> Ids;  // column 2 of kind 47
    };
    const Case cases[] = {
        {{}, {"1", "2", "1"}},
        {{"2024-04-01"}, {"1", "2", "1"}},  // one date: no filter
        {{"2024-03-06", "2024-04-02"}, {"1", "1"}},
        {{"2024-04-03", "2024-05-09"}, {}},
        {{"2024-05-10", "2024-05-10"}, {"2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Params));
        std::vector<std::string> ids;
        for (const auto& row : RunQueryTable(QueryKind::kPaymentDocuments, c.Params).Rows)
            ids.push_back(row[1]);
        EXPECT_EQ(ids, c.Ids);
    }
}

TEST_F(PaymentQueriesTest, EmptyStoresGiveColumnsOnly) {
    const TQueryTable table = RunQueryTable(QueryKind::kIncomingVouchersCsv);
    EXPECT_EQ(table.Ids.size(), 14u);
    EXPECT_TRUE(table.Rows.empty());
}

// The invoice is loaded whole, with every voucher of its list; the listed
// voucher replaces them there and is freed with the invoice, once (the
// sanitizers of the test build report a second free or a leak).
TEST_F(PaymentQueriesTest, InvoiceWithSeveralVouchersListsEachWithItsOwnValues) {
    TRegularInvoice invoice;
    Describe(invoice, u"FV 2/2024", "2024-03-05");
    AddStoredLine(invoice, {8, "50.00", "54.00"});
    for (const char16_t* number : {u"KP 2/2024", u"KP 3/2024"}) {
        TPaymentReceipt& kp = *invoice.AddKP(Today());
        Describe(kp, number, "2024-03-07");
    }
    invoice.GetPaymentReceipts()->TypedItem(1)->GetPaymentData()->AmountFromInvoice = false;
    invoice.GetPaymentReceipts()->TypedItem(1)->GetPaymentData()->Amount = Amount("4.00");
    invoice.CreateWithChildren(*client, std::nullopt, std::nullopt);

    Rows got;
    for (const auto& row : RunQueryTable(QueryKind::kIncomingVouchers).Rows)
        got.push_back({row[3], row[8], row[10]});
    EXPECT_EQ(got, (Rows{{"KP 2/2024", "FV 2/2024", "54"}, {"KP 3/2024", "FV 2/2024", "4"}}));
    EXPECT_EQ(storage->Count(ObjectType::kPaymentReceipt), 2);
}

}  // namespace payment_queries_test

namespace payment_queries_test {

// Payment documents of every sort read from their records give what the
// loaded documents give, cell by cell: vouchers and forms that belong to no
// invoice (one filed under an invoice that is gone), with and without
// their own parties and amounts, in two currencies, beside documents that
// belong to an invoice and follow it.
class PaymentRecordsTest : public PaymentQueriesTest {
  protected:
    Lines Run(int32_t kind, const Lines& params, bool fromObjects) const {
        TQueryRequest request;
        request.Kind = kind;
        request.Params = params;
        if (fromObjects)
            RunPaymentDocumentsQueryFromObjects(*storage, request);
        else
            storage->RunQuery(request);
        return request.ValueList;
    }

    // Every kind and period both ways; the rows of kind 47 over every date.
    size_t ExpectSameBothWays(const std::string& what) const {
        const Lines periods[] = {{},
                                 {"2024-03-01", "2024-03-31"},
                                 {"2024-02-29", "2024-02-29"},
                                 {"2030-01-01", "2030-12-31"}};
        size_t rows = 0;
        for (int32_t kind = QueryKind::kIncomingVouchers; kind <= QueryKind::kRemittanceFormsCsv;
             ++kind) {
            for (const Lines& params : periods) {
                const Lines records = Run(kind, params, false);
                const Lines objects = Run(kind, params, true);
                const std::string where = what + ", kind " + std::to_string(kind) + " " +
                                          ::testing::PrintToString(params);
                EXPECT_EQ(records.size(), objects.size()) << where;
                for (size_t k = 0; k < std::min(records.size(), objects.size()); ++k)
                    EXPECT_EQ(records[k], objects[k]) << "cell " << k << " of " << where;
                if (kind == QueryKind::kPaymentDocuments && params.empty())
                    rows = records.size() / 14;
            }
        }
        return rows;
    }

    void StoreVaried() {
        StoreFixture();
        const std::u16string parties[] = {u"Nowak\r\nul. Krótka 3", u"", u"Spółka \"Ćma\"",
                                          std::u16string(300, u'ł')};
        for (int n = 0; n < 24; ++n) {
            const std::string day =
                "2024-0" + std::to_string(2 + n % 3) + "-" + std::to_string(10 + n % 19);
            const bool form = n % 3 == 2;
            std::unique_ptr<TPaymentDocument> document;
            if (form) {
                auto made = std::make_unique<TRemittanceForm>();
                made->SetTransactionType(n % 2 == 0 ? kTransactionIncoming : kTransactionOutgoing);
                made->SetRemitterAccount(u"11 1140 2004 0000 3002 0000 0001");
                document = std::move(made);
            } else {
                auto made = std::make_unique<TPaymentReceipt>();
                made->GetData()->Kind = StoredKind(n % 2 == 0 ? kDocKP : kDocKW);
                document = std::move(made);
            }
            Describe(*document, u"D " + UTF8ToUnicode_2(std::to_string(n)), day);
            document->GetData()->Agreement = n % 4 == 0 ? u"" : u"Tytuł \"zapłaty\"";
            if (n % 5 == 0)
                document->GetData()->Currency =
                    static_cast<uint32_t>(CurrencyIdByCaption(*server, "EUR"));
            TPaymentDocumentData& payment = *document->GetPaymentData();
            payment.AmountFromInvoice = n % 2 == 0;
            payment.RemitterFromInvoice = n % 3 == 0;
            payment.Amount = Amount(std::to_string(n * 7 % 500) + ".0" + std::to_string(n % 10));
            payment.Remitter = parties[n % 4];
            payment.Recipient = parties[(n + 1) % 4];
            // Filed under an invoice data part that is not there.
            if (n % 7 == 3) {
                if (auto* voucher = dynamic_cast<TPaymentReceipt*>(document.get()))
                    voucher->ListOwner = 99999;
                else if (auto* remittance = dynamic_cast<TRemittanceForm*>(document.get()))
                    remittance->ListOwner = 99999;
            }
            document->CreateWithChildren(*client, std::nullopt, std::nullopt);
        }
    }
};

TEST_F(PaymentRecordsTest, DocumentsOfEverySortGiveTheSameCellsBothWays) {
    StoreVaried();
    const size_t asStored = ExpectSameBothWays("as stored");
    EXPECT_EQ(asStored, 3u + 24u);
    ReloadAsRecords();
    EXPECT_EQ(ExpectSameBothWays("as records"), asStored);
    // A form's payment part kept whole: that form is read from its objects.
    const TGlobalContainer& forms = *storage->GetStore(ObjectType::kRemittanceForm);
    ASSERT_GT(forms.Count(), 2);
    const uint32_t part = static_cast<uint32_t>(
        SafeStrToInt(forms.GetItem(2)->GetProperty(kPaymentDataLink)->GetUTF8Text()));
    ASSERT_NE(storage->GetStore(ObjectType::kPaymentDocumentData)->Get(part), nullptr);
    EXPECT_EQ(ExpectSameBothWays("a part kept whole"), asStored);
}

}  // namespace payment_queries_test
