// Sub-actions 12 and 13 of action 51 through the database client: cash
// vouchers and remittance forms detached from their invoice keep what they
// showed, and documents are made fully paid once.

#include <gtest/gtest.h>

#include <algorithm>

#include "database/document_requests.h"
#include "database/invoice_list_queries.h"
#include "document_fixture.h"
#include "framework/network/database_error.h"
#include "model/payment_amounts.h"
#include "support/test_clock.h"

namespace payment_requests_test {

using namespace Network::ExAction;

// TDateTime counts whole days from 1899-12-30: 45292 is 2024-01-01, and 92 days later comes 2
// April.
constexpr TDateTime k2024_04_02 = 45384.0;

class PaymentRequestsTest : public DocumentFixture {
  protected:
    static std::u16string Text(uint32_t value) { return UTF8ToUnicode_2(std::to_string(value)); }

    // What a payment document shows: remitter, recipient, amount, currency.
    static std::vector<std::string> Shown(const TPaymentDocument& document) {
        // The texts come from the getters, not from the stored fields, so a document that still
        // borrows a party from its invoice and one that stands alone can be compared with the same
        // list.
        return {UnicodeToUTF8_2(document.GetRemitterText()),
                UnicodeToUTF8_2(document.GetRecipientText()),
                Dbstorage::AmountCellText(document.GetAmount()),
                std::to_string(document.GetCurrency())};
    }

    // The stored payments of an invoice data part: "amount@date" each.
    Lines Payments(uint32_t invoiceData) const {
        // Walks the whole payment store and filters by owner, so the payments come in store order
        // and the expected lists must name them in that order. The owner is the id of the
        // invoice's data part, which InvoiceDataOf gives, not the id of the invoice.
        Lines payments;
        for (const TBasicDataObject* stored : storage->GetStore(ObjectType::kPayment)->Objects()) {
            const auto& payment = static_cast<const TPayment&>(*stored);
            if (payment.ListOwner.GetValue() == invoiceData)
                payments.push_back(payment.Amount.GetUTF8Text() + "@" + payment.Date.GetUTF8Text());
        }
        return payments;
    }
    // Reads the stored flag as text, where "1" means set. The id must be that of a stored data
    // part, because the object found is used at once.
    bool KeepsPaymentInfo(uint32_t invoiceData) const {
        return storage->GetStore(ObjectType::kBasicInvoiceData)
                   ->Get(invoiceData)
                   ->GetProperty(139)
                   ->GetUTF8Text() == "1";
    }
};

TEST_F(PaymentRequestsTest, DetachedDocumentsKeepWhatTheyShowedAndLeaveTheInvoice) {
    const uint32_t id = StoreInvoice(u"FV 1/2024", "2024-03-05", [](TRegularInvoice& i) {
        i.GetData()->Currency = 1;
        i.GetIssuer()->Name = u"Sprzedawca";
        i.GetIssuer()->Address = u"Rynek 2";
        i.GetRecipient()->Address = u"ul. Długa 1";
        // Two vouchers, so that a detach that stopped after the first would leave one in the list
        // and fail the counts below.
        for (int n = 0; n < 2; ++n) {
            TPaymentReceipt* kp = i.AddKP(TestClock().Day());
            kp->GetPaymentData()->RemitterFromInvoice = true;
            kp->GetPaymentData()->RecipientFromInvoice = true;
        }
        TRemittanceForm* form = i.AddRemittanceForm(TestClock().Day());
        // Only the remitter is taken from the invoice here, unlike the vouchers above, which
        // borrow both parties.
        form->GetPaymentData()->RemitterFromInvoice = true;
    });
    // Payment documents hang on the invoice's data part, so the link indexes below are searched by
    // this id.
    const uint32_t invoiceData = InvoiceDataOf(15, id);

    // What the documents show must be read while they still belong to the invoice, because this is
    // the only point to compare with after the detach.
    TRegularInvoice before;
    before.Id = id;
    storage->LoadTree(before);
    ASSERT_EQ(before.GetPaymentReceipts()->GetCount(), 2);
    ASSERT_EQ(before.GetRemittanceForms()->GetCount(), 1);
    // The remitter is the invoice's recipient and the recipient is its issuer, since the buyer
    // pays the seller. Name and address are joined by a comma, the amount is the invoice's gross
    // 123.00, and the last text is the currency set above.
    const std::vector<std::string> kpShows = {"Odbiorca, ul. Długa 1", "Sprzedawca, Rynek 2", "123",
                                              "1"};
    EXPECT_EQ(Shown(*before.GetPaymentReceipts()->TypedItem(0)), kpShows);
    const std::vector<std::string> formShows = Shown(*before.GetRemittanceForms()->TypedItem(0));

    EXPECT_EQ(Service(kDetachPaymentDocuments, {{"id", Text(id)}, {"objecttype", u"15"}}), "OK");

    // A fresh object is loaded, because the one read earlier still holds its lists from before the
    // request.
    TRegularInvoice after;
    after.Id = id;
    storage->LoadTree(after);
    EXPECT_EQ(after.GetPaymentReceipts()->GetCount(), 0);
    EXPECT_EQ(after.GetRemittanceForms()->GetCount(), 0);
    // Counting in the link index checks the stored links themselves, apart from what loading the
    // tree finds.
    EXPECT_EQ(storage->GetStore(ObjectType::kPaymentReceipt)
                  ->FindIndex(kReceiptsListLink)
                  ->Count(invoiceData),
              0u);
    EXPECT_EQ(storage->GetStore(ObjectType::kRemittanceForm)
                  ->FindIndex(kRemittanceListLink)
                  ->Count(invoiceData),
              0u);
    // An id of 0 still gets a pair as its reply, both halves zero, and not a failure.
    EXPECT_EQ(Service(kParentOfPaymentDocument, {{"id", u"0"}}), "0;0");

    // Each stays a document of its own, showing what it showed.
    ASSERT_EQ(storage->Count(ObjectType::kPaymentReceipt), 2);
    // The invoice no longer leads to the vouchers, so each is loaded by its own id. With an owner
    // of 0 there is no invoice to borrow from: equal texts mean that the detach wrote the parties
    // into the document itself.
    for (uint32_t voucherId : {1u, 2u}) {
        TPaymentReceipt voucher;
        voucher.Id = voucherId;
        voucher.LoadFrom(client->RequiredServer(), 0);
        EXPECT_EQ(voucher.ListOwner.GetValue(), 0u);
        EXPECT_EQ(Shown(voucher), kpShows) << voucherId;
    }
    // Ids are counted for each type apart, so the form is number 1 although a voucher has that
    // number too.
    TRemittanceForm form;
    form.Id = 1;
    form.LoadFrom(client->RequiredServer(), 0);
    EXPECT_EQ(form.ListOwner.GetValue(), 0u);
    EXPECT_EQ(Shown(form), formShows);

    // Nothing is left to detach.
    EXPECT_EQ(Service(kDetachPaymentDocuments, {{"id", Text(id)}, {"objecttype", u"15"}}), "OK");
}

TEST_F(PaymentRequestsTest, DetachingFromWhatIsNoStoredInvoiceChangesNothing) {
    // A customer that really is stored, so the first case is passed over for its type and not
    // because the id is unknown.
    TCustomer customer;
    customer.Name = u"Klient";
    const uint32_t customerId = Create(customer);
    const uint32_t id = StoreInvoice(u"FV 1/2024", "2024-03-05",
                                     [](TRegularInvoice& i) { i.AddKP(TestClock().Day()); });
    struct Case {
        std::vector<std::pair<std::string, std::u16string>> items;
        const char* reply;
    };
    // A target that cannot have payment documents is answered with OK and left alone: a customer,
    // an id that is not stored, a stored id under another type. Only a request that lacks one of
    // its two items fails.
    const Case cases[] = {
        {{{"id", Text(customerId)}, {"objecttype", u"2"}}, "OK"},
        {{{"id", u"77"}, {"objecttype", u"15"}}, "OK"},
        {{{"id", Text(id)}, {"objecttype", u"39"}}, "OK"},
        {{{"id", Text(id)}}, "FAIL 7"},
        {{{"objecttype", u"15"}}, "FAIL 7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Service(kDetachPaymentDocuments, c.items), c.reply);
    // The one voucher must still point to its invoice after all five requests.
    const TBasicDataObject* kp = storage->GetStore(ObjectType::kPaymentReceipt)->Get(1);
    EXPECT_EQ(kp->GetProperty(kReceiptsListLink)->GetUTF8Text(),
              std::to_string(InvoiceDataOf(15, id)));
}

TEST_F(PaymentRequestsTest, SettlingAddsWhatRemainsOnce) {
    const TClockAt today(TestClock(), k2024_04_02);
    // 123.00 with 23.00 paid; 50.00 without payment information.
    const uint32_t part = StoreInvoice(u"FV 1/2024", "2024-03-05", [](TRegularInvoice& i) {
        // With the flag set and 23.00 paid, 100.00 of the 123.00 remains, so a settlement that
        // ignored earlier payments would show up as a second payment of 123.
        i.GetInvoiceData()->PaymentInfoKept = true;
        AddPayment(i, "23", "2024-03-10");
    });
    TRegularInvoice fifty;
    Head(fifty, u"FV 2/2024", "2024-03-05");
    // 40.00 net at 25 % is 50.00 gross.
    AddNetLine<TRegInvoiceRecord>(fifty.GetRecords(), {u"Usługa", 25, "40"});
    const uint32_t none = Create(fifty);
    const uint32_t partData = InvoiceDataOf(15, part);
    const uint32_t noneData = InvoiceDataOf(15, none);
    // The flag must be off at the start, or finding it on later would not prove that settling sets
    // it.
    ASSERT_FALSE(KeepsPaymentInfo(noneData));

    // Ids are separated by semicolons, and the kinds in documenttype match them by position, so
    // two ids need "1;1".
    const std::u16string ids = Text(part) + u";" + Text(none);
    EXPECT_EQ(Service(kSettleDocuments,
                      {{"id", ids}, {"documenttype", u"1;1"}, {"documentdate", u"2024-04-02"}}),
              "OK");
    // The earlier payment stays as it was, and one new payment covers 123 - 23 = 100 on the day
    // the request names.
    EXPECT_EQ(Payments(partData), (Lines{"23@2024-03-10", "100@2024-04-02"}));
    EXPECT_TRUE(KeepsPaymentInfo(noneData));
    EXPECT_EQ(Payments(noneData), (Lines{"50@2024-04-02"}));

    // The same request again finds nothing due on either document: it succeeds, and the store
    // keeps its three payments, two for the first invoice and one for the second.
    EXPECT_EQ(Service(kSettleDocuments,
                      {{"id", ids}, {"documenttype", u"1;1"}, {"documentdate", u"2024-04-02"}}),
              "OK");
    EXPECT_EQ(storage->Count(ObjectType::kPayment), 3);
}

TEST_F(PaymentRequestsTest, SettlingPassesOverWhatCannotBePaid) {
    TDailyReport report;
    Head(report, u"RD 1", "2024-03-07");
    // The line gives the report an amount, so it is not passed over merely for having nothing to
    // pay.
    AddNetLine<TDailyRecord>(report.GetRecords(), {u"Pieczywo", 8, "50"});
    const uint32_t reportId = Create(report);
    TCrtNote note;
    Head(note, u"KOR 1", "2024-03-08");
    const uint32_t noteId = Create(note);
    const uint32_t invoice = StoreInvoice(u"FV 1/2024", "2024-03-05");
    struct Case {
        std::u16string ids;
        std::u16string kinds;
        const char* reply;
    };
    // Documents that cannot be settled are skipped with OK, while lists of unequal length are
    // refused: "5;9" has two ids for one kind. Two empty lists are of equal length and simply do
    // nothing.
    const Case cases[] = {
        {Text(reportId), u"10", "OK"},                       // a daily report
        {u"77", u"1", "OK"},                                 // not stored: no orphan payment
        {Text(invoice), u"0", "OK"},                         // no such kind
        {Text(invoice), u"14", "OK"},  {u"1", u"11", "OK"},  // no cash voucher is stored
        {u"5;9", u"1", "FAIL 7"},      {u"", u"", "OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(UnicodeToUTF8_2(c.ids + u" " + c.kinds));
        EXPECT_EQ(
            Service(kSettleDocuments,
                    {{"id", c.ids}, {"documenttype", c.kinds}, {"documentdate", u"2024-04-02"}}),
            c.reply);
    }
    EXPECT_EQ(Service(kSettleDocuments, {{"id", Text(invoice)}}), "FAIL 7");
    // The payments' day is the asker's: without a day, or with one that is
    // none, nothing is paid.
    for (const std::u16string day : {u"", u"jutro"}) {
        std::vector<std::pair<std::string, std::u16string>> items = {{"id", Text(invoice)},
                                                                     {"documenttype", u"1"}};
        // The empty day leaves the item out of the request, so the first pass tries a missing day
        // and the second a text that is no date.
        if (!day.empty())
            items.push_back({"documentdate", day});
        EXPECT_EQ(Service(kSettleDocuments, items), "FAIL 7") << UnicodeToUTF8_2(day);
    }
    // Counts the whole store, so a payment written without an owner would be noticed as well.
    EXPECT_EQ(storage->Count(ObjectType::kPayment), 0);
    EXPECT_FALSE(KeepsPaymentInfo(InvoiceDataOf(25, reportId)));
    EXPECT_FALSE(KeepsPaymentInfo(InvoiceDataOf(31, noteId)));
    EXPECT_FALSE(KeepsPaymentInfo(InvoiceDataOf(15, invoice)));
}

// A document paid beyond its amount is never "settled" with a payment of
// the other sign, and when one payment cannot hold what is due on one of
// the selected documents, nothing is marked paid and the refusal names it.
TEST_F(PaymentRequestsTest, SettlingNeverPaysBackAndRefusesWhatOnePaymentCannotHold) {
    const TClockAt today(TestClock(), k2024_04_02);
    // 123.00 with 150.00 paid.
    const uint32_t overpaid = StoreInvoice(u"FV 1/2024", "2024-03-05", [](TRegularInvoice& i) {
        // 123.00 less 150.00 is -27.00, which a settlement that blindly booked the balance would
        // store as a negative payment.
        i.GetInvoiceData()->PaymentInfoKept = true;
        AddPayment(i, "150", "2024-03-10");
    });
    EXPECT_EQ(
        Service(kSettleDocuments,
                {{"id", Text(overpaid)}, {"documenttype", u"1"}, {"documentdate", u"2024-04-02"}}),
        "OK");
    EXPECT_EQ(Payments(InvoiceDataOf(15, overpaid)), (Lines{"150@2024-03-10"}));

    // 1000 x 99 999 999 999.00 at 23 %: 122 999 999 998 770.00 due.
    TRegularInvoice large;
    Head(large, u"FV 2/2024", "2024-03-05");
    AddNetLine<TRegInvoiceRecord>(large.GetRecords(), {u"Maszyna", 23, "99999999999", 1000});
    const uint32_t largeId = Create(large);
    const uint32_t small = StoreInvoice(u"FV 3/2024", "2024-03-05");
    // The request is posted directly here because the test needs the text of the refusal, not just
    // the reply Service gives. Clearing first keeps items of the previous request out of this one.
    Network::TRequest& request = client->Request();
    request.Clear();
    request.Add("action", u"51");
    request.Add("exaction", u"13");
    // The payable invoice stands first on purpose: if documents were settled one by one, it would
    // already be paid when the large one is refused.
    request.Add("id", Text(small) + u";" + Text(largeId));
    request.Add("documenttype", u"1;1");
    request.Add("documentdate", u"2024-04-02");
    try {
        client->PostText();
        ADD_FAILURE() << "settled";
    } catch (const Network::EDatabaseError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("Nothing was marked as paid"), std::string::npos) << text;
        // Only the number and the first digits of the amount are compared, so the check does not
        // depend on how the rest is formatted. The small invoice must not be named, since one
        // payment could hold its amount.
        EXPECT_NE(text.find("FV 2/2024: 122"), std::string::npos) << text;
        EXPECT_EQ(text.find("FV 3/2024"), std::string::npos) << text;
    }
    EXPECT_TRUE(Payments(InvoiceDataOf(15, small)).empty());
    // Besides having no payment, the small invoice must not have had its flag switched on before
    // the refusal.
    EXPECT_FALSE(KeepsPaymentInfo(InvoiceDataOf(15, small)));
    EXPECT_TRUE(Payments(InvoiceDataOf(15, largeId)).empty());
}

// The list's remaining amount is the payments window's: the balance to the
// grosz less what is paid. An amount beyond what the line arithmetic holds
// exactly, paid to the grosz, leaves nothing remaining, not 0.0032.
TEST_F(PaymentRequestsTest, AnInvoicePaidExactlyHasNothingRemainingInTheListAsInTheWindow) {
    // 1000 x 99 999 999 999.99 at 23 %: 22 999 999 999 997.70 of VAT, kept to
    // the grosz; the list and the window settle to the grosz all the same.
    TRegularInvoice large;
    Head(large, u"FV 2/2024", "2024-03-05");
    AddNetLine<TRegInvoiceRecord>(large.GetRecords(), {u"Maszyna", 23, "99999999999.99", 1000});
    large.GetInvoiceData()->PaymentInfoKept = true;
    const Money shown = AmountToTheGrosz(large.GetGrossValue());
    ASSERT_EQ(large.GetGrossValue(), shown) << "the line arithmetic keeps whole grosze";
    // Splits the amount into payments of at most the largest one allowed. The last takes just the
    // rest, so the sum meets the total exactly and the loop cannot overshoot.
    for (Money paid = 0; paid < shown;) {
        const Money amount = std::min(LargestPaymentAmount(), shown - paid);
        TPayment* payment = large.GetPayments()->TypedAddNew();
        payment->IsNew = true;
        payment->Amount = amount;
        paid += amount;
    }
    ASSERT_EQ(large.GetPayments()->GetRemainingAmount(), 0);
    Create(large);
    // The first line of the table holds the column ids and the third the only invoice, whose date
    // lies within the March range asked for.
    const std::vector<Lines> table =
        Table(Dbstorage::QueryKind::kVatInvoices, {"2024-03-01", "2024-03-31", "1"});
    ASSERT_EQ(table.size(), 3u);
    const Lines& columns = table[0];
    // The column is looked up by its id, not by a fixed position. If it is absent, the distance
    // equals the number of columns, and the assertion stops the test before the row is indexed.
    const auto column = std::find(columns.begin(), columns.end(), "160:5") - columns.begin();
    ASSERT_LT(column, static_cast<std::ptrdiff_t>(columns.size()));
    EXPECT_EQ(table[2][static_cast<size_t>(column)], "0");
}

}  // namespace payment_requests_test
