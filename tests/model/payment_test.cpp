// Payments and the payment lists of an invoice: the three lists of the
// invoice data part, the first voucher or form of a kind, adding and
// removing them, paid and remaining amounts, what a duplicate does with the
// payments, and the link columns written when an invoice is created.

#include "model/payment.h"
#include "model/new_document_dates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/network/database_client.h"
#include "framework/objects/object_factory.h"
#include "model/payment_document.h"
#include "model_test_support.h"
#include "payable_invoice.h"
#include "support/in_process_server.h"

namespace {

// 100.00 and 23.00 in ten-thousandths. Together they make 1230000, the amount the remaining-amount
// test has the invoice owe.
constexpr Money k100 = 1000000;
constexpr Money k23 = 230000;

// Supplies an invoice with its three payment lists, plus a way to plant payments that look as if
// they came from the database. That difference matters throughout: removing a stored element only
// flags it, while a new one leaves the list.
class PaymentListsTest : public ::testing::Test {
  protected:
    void SetUp() override { RegisterPaymentTestClasses(); }

    // A payment as loaded from the database: in the list, not flagged new.
    TPayment& StoredPayment(TBasicInvoice& owner, uint32_t id, Money amount) {
        // TypedAddNew leaves IsNew unset, and that is what makes the payment count as stored. The
        // tests that need an unsaved one set the flag themselves.
        TPayment* payment = owner.GetPayments()->TypedAddNew();
        payment->Id = id;
        payment->Amount = amount;
        return *payment;
    }

    TTestPayableInvoice invoice;
};

// The amount 230000 is 38270 in hex and so appears as 70 82 03. The remark has eight characters,
// giving the length 0800.
TEST(Payment, RecordAndDefaults) {
    TPayment payment;
    SetNewDocumentDates(payment, k2024_01_31);
    payment.Id = 9;
    payment.ListOwner = 5;
    payment.Amount = k23;
    payment.Remarks = u"zaliczka";
    EXPECT_EQ(RecordHex(payment),
              "09000000"
              "05000000"          // 1192 invoice data part
              "000000004021E640"  // 1193 paid today
              "7082030000000000"  // 1194 23.00
              "0800"
              "7A616C69637A6B61");  // 1195 remarks (2-byte length)
    // A payment reaches its invoice through the list that holds it; this one is in no list.
    EXPECT_EQ(payment.GetInvoice(), nullptr);
}

// Each list knows its element type, the query that fills it and the link column under which
// elements store the owner's id. If one of these disagreed with the element class, loading or
// creating would connect the wrong records.
TEST_F(PaymentListsTest, InvoiceDataBuildsTheThreeListsInEveryCase) {
    const TBasicInvoiceData& data = *invoice.GetInvoiceData();
    const struct {
        const TBasicObjectList* list;
        TObjectTypeCode type;
        int32_t query;
        int32_t link;
    } cases[] = {
        {data.GetPaymentReceipts(), ObjectType::kPaymentReceipt, 42, kReceiptsListLink},
        {data.GetRemittanceForms(), ObjectType::kRemittanceForm, 43, kRemittanceListLink},
        {data.GetPayments(), ObjectType::kPayment, 51, kPaymentsListLink},
    };
    // Fatal on mismatch, because the loop below reads the children at index 0 to 2 in this same
    // order.
    ASSERT_EQ(data.GetChildCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(data.GetChildAt(i), c.list);
        EXPECT_EQ(c.list->TypeId, c.type);
        EXPECT_EQ(c.list->GetSelectQuery()->QueryId, c.query);
        EXPECT_EQ(c.list->LinkColumn, c.link);
        // The element's field at the list's link column holds the owner's id.
        const auto element = CreateDataObject(c.type, true);
        // Checked on a shallow element, since the link is a field of the element's own record and
        // needs no parts.
        ASSERT_NE(element->GetProperty(c.link), nullptr) << c.type;
    }
    EXPECT_EQ(invoice.GetPaymentReceipts(), data.GetPaymentReceipts());
    EXPECT_EQ(invoice.GetRemittanceForms(), data.GetRemittanceForms());
    EXPECT_EQ(invoice.GetPayments(), data.GetPayments());
    // Lists carry no values of their own: the record is unchanged.
    TBasicInvoiceData bare;
    // Two hex digits for each byte: the fields add up to 49 bytes, so the record is 98 digits
    // long. A list that wrote anything would make it longer.
    EXPECT_EQ(RecordHex(bare).size(), 2 * (4 + 16 + 8 + 4 + 8 + 1 + 4 + 4));
    // Even shallow invoice data builds its lists, whereas a shallow document leaves out its parts.
    EXPECT_EQ(CreateDataObject(ObjectType::kBasicInvoiceData, true)->GetChildCount(), 3);

    // A shallow head has no invoice data and so no lists.
    TTestSaleInvoice shallow(true);
    // The accessors pass the missing data part on as null, and AddKP returns null without creating
    // anything, so callers have to test the result.
    EXPECT_EQ(shallow.GetPayments(), nullptr);
    EXPECT_EQ(shallow.GetFirstKP(), nullptr);
    EXPECT_EQ(shallow.AddKP(k2024_01_31), nullptr);
}

// Follows a load from the owner's id to the query, from the returned ids to the stored objects,
// and from a loaded payment back to its invoice.
TEST_F(PaymentListsTest, ListsLoadTheElementsOfTheirInvoiceData) {
    TInProcessServer server;
    for (int32_t query : {42, 43, 51})
        server.Tables[query] = {{"1"}, {"Id"}, {"3"}, {}};
    // Only the payments query returns ids; they refer to the two objects stored below.
    server.Tables[51].Rows = {{"4"}, {"9"}};
    for (uint32_t id : {4u, 9u}) {
        auto stored = std::make_unique<TPayment>();
        stored->Id = id;
        // The amount is derived from the id, so id 4 has 4.00 and id 9 has 9.00, which makes 13.00
        // or 130000 in total.
        stored->Amount = id * 10000;
        server.Stored[{ObjectType::kPayment, id}] = std::move(stored);
    }
    TBasicInvoiceData& data = *invoice.GetInvoiceData();
    // Has to be set before loading, because the lists pass their owner's id as the first query
    // parameter, seen below as "7".
    data.Id = 7;
    data.GetPaymentReceipts()->LoadFrom(server, 0);
    data.GetRemittanceForms()->LoadFrom(server, 0);
    data.GetPayments()->LoadFrom(server, 0);

    const int32_t kinds[] = {42, 43, 51};
    // Stops the test before the loop indexes the recorded queries.
    ASSERT_EQ(server.Queries.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(server.Queries[i].Kind, kinds[i]);
        EXPECT_EQ(server.Queries[i].Params, (std::vector<std::string>{"7", "8"}));
    }
    const TPaymentsList& payments = *data.GetPayments();
    // The list keeps the order of the returned rows, so item 1 is the payment with id 9.
    ASSERT_EQ(payments.GetCount(), 2);
    EXPECT_EQ(payments.TypedItem(1)->Amount.GetValue(), 90000);
    EXPECT_EQ(payments.GetPaidAmount(), 130000);
    // Works only if the loaded payment got the list as its parent, since the way to the invoice
    // leads from there through the data part.
    EXPECT_EQ(payments.TypedItem(0)->GetInvoice(), &invoice);
}

// The remainder is what the invoice owes minus the payments not flagged deleted: 123.00 - 100.00 -
// 23.00 = 0, and 23.00 once the second is removed.
TEST_F(PaymentListsTest, RemainingAmountCountsOnlyLivePayments) {
    invoice.Owe(1230000);
    invoice.GetInvoiceData()->PaymentInfoKept = true;
    StoredPayment(invoice, 1, k100);
    TPayment& second = StoredPayment(invoice, 2, k23);
    TPaymentsList& payments = *invoice.GetPayments();
    EXPECT_EQ(payments.GetPaidAmount(), 1230000);
    EXPECT_EQ(payments.GetRemainingAmount(), 0);

    ASSERT_TRUE(payments.Remove(&second));  // stored: flagged deleted
    EXPECT_EQ(payments.GetPaidAmount(), k100);
    EXPECT_EQ(payments.GetRemainingAmount(), k23);
    // The flagged payment stays in the list with its parent, so both it and the list still find
    // the invoice.
    EXPECT_EQ(payments.GetInvoice(), &invoice);
    EXPECT_EQ(second.GetInvoice(), &invoice);

    // Overpaid: the remainder goes below zero. A correction owes back.
    invoice.Owe(500000);
    // 50.00 owed less 100.00 paid gives -50.00; the result is not cut off at zero.
    EXPECT_EQ(payments.GetRemainingAmount(), -500000);
    invoice.Owe(-k23);
    // For a correction the two negatives add up: -23.00 - 100.00 = -123.00.
    EXPECT_EQ(payments.GetRemainingAmount(), -1230000);

    // A list outside an invoice counts a balance of 0.
    TPaymentsList loose(nullptr, 0);
    // With no invoice to ask, the balance counts as 0, and 0 - 5 = -5.
    loose.AddItem(new TPayment);
    loose.TypedItem(0)->Amount = 5;
    EXPECT_EQ(loose.GetInvoice(), nullptr);
    EXPECT_EQ(loose.GetRemainingAmount(), -5);
}

// The sum is checked: INT64_MAX + 1 raises EMathError and does not wrap round to a negative total
// that would look like a valid amount.
TEST_F(PaymentListsTest, PaidAmountRefusesToOverflow) {
    StoredPayment(invoice, 1, INT64_MAX);
    StoredPayment(invoice, 2, 1);
    EXPECT_THROW(invoice.GetPayments()->GetPaidAmount(), EMathError);
}

// Documents added through the invoice are marked new, unlike those from TypedAddNew. KP and KW
// share the receipts list and are told apart by kind alone, while forms have a list of their own.
TEST_F(PaymentListsTest, AddedDocumentsAreNewAndOfTheirKind) {
    TPaymentReceipt* kp = invoice.AddKP(k2024_01_31);
    TPaymentReceipt* kw = invoice.AddKW(k2024_01_31);
    TRemittanceForm* form = invoice.AddRemittanceForm(k2024_01_31);
    ASSERT_TRUE(kp && kw && form);
    EXPECT_EQ(kp->GetKind(), kDocKP);
    EXPECT_EQ(kw->GetKind(), kDocKW);
    EXPECT_EQ(form->GetKind(), kDocRemittance);
    EXPECT_TRUE(kp->IsNew && kw->IsNew && form->IsNew);
    EXPECT_EQ(invoice.GetPaymentReceipts()->GetCount(), 2);
    EXPECT_EQ(invoice.GetRemittanceForms()->GetCount(), 1);
    EXPECT_EQ(kw->GetParentInvoice(), &invoice);
    EXPECT_EQ(invoice.GetFirstKP(), kp);
    // The KW is second in the shared list, so finding it means passing over the KP.
    EXPECT_EQ(invoice.GetFirstKW(), kw);
    EXPECT_EQ(invoice.GetFirstRemittanceForm(), form);
}

// The search goes in list order and returns the first document of the right kind that is not
// flagged deleted. The order here is old KW, old KP, new KW, new KP.
TEST_F(PaymentListsTest, FirstOfAKindSkipsDeletedDocuments) {
    TPaymentReceiptsList& receipts = *invoice.GetPaymentReceipts();
    TPaymentReceipt* oldKW = receipts.TypedAddNew();  // stored ones
    oldKW->GetData()->Kind = StoredKind(kDocKW);
    // No kind is assigned because KP is the default of a new receipt.
    TPaymentReceipt* oldKP = receipts.TypedAddNew();
    TPaymentReceipt* kw = receipts.TypedAddNew();
    kw->GetData()->Kind = StoredKind(kDocKW);
    TPaymentReceipt* kp = receipts.TypedAddNew();
    EXPECT_EQ(invoice.GetFirstKW(), oldKW);
    EXPECT_EQ(invoice.GetFirstKP(), oldKP);

    invoice.RemovePaymentDocument(*oldKW);
    invoice.RemovePaymentDocument(*oldKP);
    EXPECT_TRUE(oldKW->IsDeleted && oldKP->IsDeleted);
    // Stored documents are only flagged, so all four are still in the list, and later searches
    // must skip the first two.
    EXPECT_EQ(receipts.GetCount(), 4);
    EXPECT_EQ(invoice.GetFirstKW(), kw);
    EXPECT_EQ(invoice.GetFirstKP(), kp);
    // No form was ever added, and an empty list gives null.
    EXPECT_EQ(invoice.GetFirstRemittanceForm(), nullptr);

    TRemittanceFormsList& forms = *invoice.GetRemittanceForms();
    TRemittanceForm* gone = forms.TypedAddNew();
    TRemittanceForm* live = forms.TypedAddNew();
    invoice.RemovePaymentDocument(*gone);
    EXPECT_EQ(invoice.GetFirstRemittanceForm(), live);
}

// Covers a new document, one that belongs to another invoice, one already flagged, and one whose
// class has no list here.
TEST_F(PaymentListsTest, RemovingDropsNewDocumentsAndIgnoresStrangers) {
    TPaymentReceipt* added = invoice.AddKP(k2024_01_31);
    invoice.RemovePaymentDocument(*added);
    EXPECT_EQ(invoice.GetPaymentReceipts()->GetCount(), 0);
    // The removed voucher leaves the count but keeps the list as its parent, so pointers held
    // elsewhere remain valid.
    EXPECT_EQ(added->GetParent(), invoice.GetPaymentReceipts());  // not destroyed

    // A voucher of another invoice, a document already flagged deleted:
    // nothing changes.
    TTestPayableInvoice other;
    TPaymentReceipt* foreign = other.AddKP(k2024_01_31);
    // Stays in place as a witness: none of the removals below may touch it.
    TRemittanceForm* form = invoice.AddRemittanceForm(k2024_01_31);
    TPaymentReceipt* stored = invoice.GetPaymentReceipts()->TypedAddNew();
    invoice.RemovePaymentDocument(*foreign);
    EXPECT_EQ(other.GetPaymentReceipts()->GetCount(), 1);
    invoice.RemovePaymentDocument(*stored);
    // The second call meets a document already flagged and leaves it as it is. The count of 1 is
    // this document, since the first voucher was dropped.
    invoice.RemovePaymentDocument(*stored);
    EXPECT_TRUE(stored->IsDeleted);
    EXPECT_EQ(invoice.GetPaymentReceipts()->GetCount(), 1);

    // A plain payment document has no list of its own kind.
    TPaymentDocument plain;
    // Kind 0 matches neither a voucher nor a form, so no list is searched.
    plain.GetData()->Kind = 0;
    invoice.RemovePaymentDocument(plain);
    EXPECT_EQ(invoice.GetRemittanceForms()->TypedItem(0), form);
    EXPECT_FALSE(form->IsDeleted);
}

// Records the source its item-line step was given.
class TLinedInvoice : public TTestPayableInvoice {
  public:
    // Null until the item-line step has run, so a step that was skipped can be told from one given
    // the wrong source.
    const TBasicInvoice* LinesFrom = nullptr;

  protected:
    // Keeps just the address and copies no lines; the source must outlive the comparison.
    void DuplicateItemLinesOf(const TBasicInvoice& source) override { LinesFrom = &source; }
};

// A duplicate starts unpaid: whatever payments it holds are removed by the usual rules, the
// kept-information flag is cleared and the source is left alone.
TEST_F(PaymentListsTest, DuplicateDropsItsPaymentsAndCopiesTheLinesLast) {
    TLinedInvoice source;
    // Set on the source so that the 0 found on the duplicate proves a reset; with both at 0 a
    // plain copy would pass too.
    source.GetInvoiceData()->PaymentInfoKept = true;
    StoredPayment(source, 1, k100);

    TLinedInvoice duplicate;
    TPayment& first = StoredPayment(duplicate, 2, k100);
    TPayment& second = StoredPayment(duplicate, 3, k23);
    // Unsaved, so removal takes it out of the list. That is why three payments become a count of
    // 2, the two stored ones being only flagged.
    TPayment* unsaved = duplicate.GetPayments()->TypedAddNew();
    unsaved->IsNew = true;
    duplicate.MakeDuplicateOf(source, k2024_01_31);

    const TPaymentsList& payments = *duplicate.GetPayments();
    EXPECT_EQ(payments.GetCount(), 2);
    EXPECT_TRUE(first.IsDeleted && second.IsDeleted);
    EXPECT_EQ(payments.GetPaidAmount(), 0);
    EXPECT_EQ(duplicate.GetInvoiceData()->PaymentInfoKept.GetValue(), 0);
    EXPECT_EQ(duplicate.LinesFrom, &source);
    // The source keeps its payment.
    EXPECT_EQ(source.GetPayments()->GetPaidAmount(), k100);

    // Another class: nothing at all.
    TTestTotalsInvoice otherClass;
    // Source and target must be of the same class. With a different one the call returns without
    // touching the payments that are already there.
    TPayment& kept = StoredPayment(otherClass, 4, 1);
    otherClass.MakeDuplicateOf(source, k2024_01_31);
    EXPECT_FALSE(kept.IsDeleted);
}

// The owner's id exists only once the invoice data has been created, so the elements must be
// written after it, each with that id in its link column.
TEST_F(PaymentListsTest, CreatingTheInvoiceWritesTheOwnersIdIntoEachElement) {
    TInProcessServer server;
    TTestPayableInvoice fresh;
    TPaymentReceipt* kp = fresh.AddKP(k2024_01_31);
    kp->SetRemitterText(u"R");
    TRemittanceForm* form = fresh.AddRemittanceForm(k2024_01_31);
    TPayment* payment = fresh.GetPayments()->TypedAddNew();
    // Marked by hand, since TypedAddNew alone would pass it off as stored and it would not count
    // as something to create.
    payment->IsNew = true;
    Network::TDatabaseClient client(&server);
    fresh.CreateWithChildren(client, std::nullopt, std::nullopt);

    // Read after the call, because the id is assigned during creation.
    const uint32_t dataId = fresh.GetInvoiceData()->Id;
    EXPECT_NE(dataId, 0u);
    EXPECT_EQ(kp->ListOwner.GetValue(), dataId);
    EXPECT_EQ(form->ListOwner.GetValue(), dataId);
    EXPECT_EQ(payment->ListOwner.GetValue(), dataId);
    // The flags must be cleared, or a later save would create the same records again.
    EXPECT_FALSE(kp->IsNew || form->IsNew || payment->IsNew);

    // The voucher's own create request carries the link and its kind's
    // parts were created before it.
    bool voucherSeen = false;
    for (size_t i = 0; i < server.Requests.size(); ++i) {
        // Picks out the voucher's create request and passes over those for the invoice, its parts
        // and the other elements.
        if (server.Value(i, "objecttype") != "39")
            continue;
        voucherSeen = true;
        EXPECT_EQ(server.Value(i, "842"), std::to_string(dataId));
        // The voucher's request can name its payment data only if that part already had its id,
        // which is why parts are created before the document that links to them.
        EXPECT_EQ(server.Value(i, "782"), std::to_string(kp->GetPaymentData()->Id));
    }
    // Without this the test would pass when no voucher request was sent at all, as the checks
    // inside the loop would never run.
    EXPECT_TRUE(voucherSeen);
}

}  // namespace
