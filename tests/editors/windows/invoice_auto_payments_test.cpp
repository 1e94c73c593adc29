// The automatic payment objects of a new sales document: the full payment
// with each of its conditions, the remittance form and the cash voucher
// with their fixed texts, the voucher's kind and number, and their order on
// the first save.

#include <gtest/gtest.h>

#include <QLineEdit>

#include "editor_fixture.h"
#include "model/correction_invoice.h"
#include "model/payment.h"
#include "model/payment_document.h"
#include "shell/settings/serial_no_templates.h"
#include "test_invoice_wnd.h"
#include "windows/gui_test_support.h"

namespace {

// Holds one editor and one unstored invoice per test and calls the editor's AddAuto methods
// directly, without a save. The settings that steer those methods come from the base fixture and
// are changed in place.
class AutoPayments : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        editor = std::make_unique<TTestInvoiceWnd>();
        invoice = NewInvoice(u"FV/1/2026");
    }
    // The editor goes first because it still points at the invoice, and the base is torn down
    // last.
    void TearDown() override {
        editor.reset();
        invoice.reset();
        EditorTest::TearDown();
    }
    // Hands over whichever invoice the member holds at this moment. A test that replaces the
    // invoice must call this again before using the editor, which otherwise keeps a pointer to the
    // destroyed one.
    void Open() {
        editor->GivenObject = invoice.get();
        editor->StoredId = 0;
        editor->SetMode(2);
    }
    // Every PAYMENTS switch off.
    void NoAutoPaid() {
        // Each entry is a pointer to a member, so the loop clears the flags in this fixture's own
        // settings object.
        for (bool TMySettings::*flag : kSwitches)
            settings_.*flag = false;
    }

    // The position in this table is the payment mode's number: mode 1 asks TransferAutoPaid, mode
    // 4 asks CardAutoPaid. Reordering the entries would break the test that indexes the table by
    // mode.
    static constexpr bool TMySettings::*kSwitches[] = {
        &TMySettings::CashAutoPaid,         &TMySettings::TransferAutoPaid,
        &TMySettings::PaidInCashAutoPaid,   &TMySettings::PaidByTransferAutoPaid,
        &TMySettings::CardAutoPaid,         &TMySettings::CashOnDeliveryAutoPaid,
        &TMySettings::CompensationAutoPaid, &TMySettings::SkipAutoPaid};

    std::unique_ptr<TTestInvoiceWnd> editor;
    std::unique_ptr<TRegularInvoice> invoice;
};

// Counted in ten-thousandths: 300.00 plus 69.00 of tax is 369.00, written as 3690000.
constexpr Money kGross = 3690000;  // 300.00 net + 23 %

TEST_F(AutoPayments, TheFullPaymentTakesTheRemainingAmountAndTheDateOfSale) {
    Open();
    ASSERT_TRUE(editor->AddAutoFullPayment());
    TPaymentsList& payments = *invoice->GetPayments();
    ASSERT_EQ(payments.GetActiveCount(), 1);
    const TPayment& payment = *payments.TypedItem(0);
    EXPECT_TRUE(payment.IsNew);
    EXPECT_EQ(payment.Amount.GetValue(), kGross);
    // The expected date lies two days before kToday, so a payment stamped with the current day
    // would fail here.
    EXPECT_EQ(payment.Date.GetValue(), kToday - 2);
    EXPECT_EQ(payments.GetRemainingAmount(), 0);
}

// Each case spoils a single condition of a document that would otherwise get its payment, so a
// refusal can be traced to that condition alone.
TEST_F(AutoPayments, EachConditionOfTheFullPaymentHolds) {
    struct TCase {
        const char* name;
        std::function<void()> change;
    };
    // The lambdas capture the fixture, not an invoice. They therefore change the invoice created
    // for their own pass of the loop, although the table is built before it exists.
    const std::vector<TCase> cases = {
        {"a stored document", [this] { invoice->Id = 77; }},
        {"payments edited", [this] { editor->PaymentsEdited = true; }},
        {"payment information not kept",
         [this] { invoice->GetInvoiceData()->PaymentInfoKept = false; }},
        {"nothing remains to pay", [this] { invoice->GetRecords()->RemoveAll(); }},
        {"a payment already there",
         [this] {
             // A payment of 1.00 leaves 368.00 still to pay. The refusal thus comes from the
             // payment being there, not from a settled amount.
             TPayment* payment = invoice->GetPayments()->TypedAddNew();
             payment->IsNew = true;
             payment->Amount = 10000;
         }},
        {"the setting of the payment mode is off",
         [this] { settings_.PaidInCashAutoPaid = false; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The old invoice is destroyed by this assignment while the editor still points at it, so
        // Open has to follow at once.
        invoice = NewInvoice(u"FV/1/2026");
        Open();
        // One editor and one settings object serve all the cases, so what an earlier case changed
        // is put back before the next change.
        editor->PaymentsEdited = false;
        settings_.PaidInCashAutoPaid = true;
        c.change();
        // Counted after the change, because one case adds a payment of its own: there the count
        // must stay at 1, not at 0.
        const int before = invoice->GetPayments()->GetActiveCount();
        EXPECT_FALSE(editor->AddAutoFullPayment());
        EXPECT_EQ(invoice->GetPayments()->GetActiveCount(), before);
    }
}

TEST_F(AutoPayments, EachPaymentModeAsksItsOwnSwitch) {
    // Runs through the eight modes that have an entry in kSwitches.
    for (uint32_t mode = 0; mode < 8; ++mode) {
        SCOPED_TRACE(mode);
        invoice = NewInvoice(u"FV/1/2026");
        invoice->GetPaymentTerms()->Mode = mode;
        Open();
        // With every switch off the payment is refused, and turning on the mode's own switch alone
        // is enough to get it. Together the two checks show that no other switch is asked.
        NoAutoPaid();
        EXPECT_FALSE(editor->AddAutoFullPayment());
        settings_.*kSwitches[mode] = true;
        EXPECT_TRUE(editor->AddAutoFullPayment());
    }
}

TEST_F(AutoPayments, OnlyASaleDocumentGetsAFullPayment) {
    std::unique_ptr<TBasicDataObject> correction = CreateDataObject(ObjectType::kCrtInvoice, false);
    // The correction is put straight into CurrentObject instead of going through Open, so only the
    // type of the object is on trial.
    editor->CurrentObject = correction.get();
    // Payment information is kept on purpose, since its absence would be a reason to refuse by
    // itself.
    static_cast<TBasicInvoice&>(*correction).GetInvoiceData()->PaymentInfoKept = true;
    EXPECT_FALSE(editor->AddAutoFullPayment());
    // The editor lives until TearDown but the correction dies at the end of this test, so the
    // pointer is cleared first.
    editor->CurrentObject = nullptr;
}

// The buyer pays, so the buyer is the remitter and the seller the recipient, each with its own
// account. The texts are compared as name and address joined into one line.
TEST_F(AutoPayments, TheRemittanceFormFixesThePartiesAmountAndAccounts) {
    Open();
    ASSERT_TRUE(editor->AddAutoRemittance());
    TRemittanceForm* form = invoice->GetFirstRemittanceForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->IsNew);
    const TPaymentDocumentData& own = *form->GetPaymentData();
    EXPECT_EQ(Utf8(own.Remitter.GetText()), "Sklep Pod Lipą, Rynek 1, Kraków");
    EXPECT_EQ(Utf8(own.Recipient.GetText()), "Hurtownia Zenit, ul. Długa 5, Warszawa");
    EXPECT_EQ(own.Amount.GetValue(), kGross);
    EXPECT_EQ(Utf8(form->GetRemittanceData()->RemitterAccount.GetValue()), "22 2222 2222");
    EXPECT_EQ(Utf8(form->GetRemittanceData()->RecipientAccount.GetValue()), "11 1111 1111");
    // A second form is never added.
    EXPECT_FALSE(editor->AddAutoRemittance());
    EXPECT_EQ(invoice->GetRemittanceForms()->GetActiveCount(), 1);
}

TEST_F(AutoPayments, TheRemittanceFormFollowsItsSettings) {
    settings_.RemittanceAutoCreate = false;
    Open();
    EXPECT_FALSE(editor->AddAutoRemittance());
    settings_.RemittanceAutoCreate = true;
    // The new invoice is not paid by bank transfer, so this option alone makes the editor refuse.
    settings_.RemittanceAutoCreateOption = 1;  // bank transfers only
    EXPECT_FALSE(editor->AddAutoRemittance());
    // The mode is changed without opening the editor again: the terms are read when the form is
    // asked for, not when the document is opened.
    invoice->GetPaymentTerms()->Mode = 1u;
    EXPECT_TRUE(editor->AddAutoRemittance());
}

// An amount to receive gives an incoming voucher (KP), an amount to give back an outgoing one
// (KW). Both halves also check that the other kind is absent.
TEST_F(AutoPayments, TheVoucherKindFollowsTheSignOfTheAmountDue) {
    Open();
    ASSERT_TRUE(editor->AddAutoPaymentReceipt());
    ASSERT_NE(invoice->GetFirstKP(), nullptr);
    EXPECT_EQ(invoice->GetFirstKW(), nullptr);

    invoice = NewInvoice(u"FV/2/2026");
    // Negative quantities turn the amount due into -369.00.
    for (int32_t i = 0; i < invoice->GetRecords()->GetActiveCount(); ++i)
        invoice->GetRecords()->GetRecord(i)->GetQuantity()->Quantity = -1.0;
    Open();
    ASSERT_LT(invoice->GetAmountDue(), 0);
    ASSERT_TRUE(editor->AddAutoPaymentReceipt());
    EXPECT_EQ(invoice->GetFirstKP(), nullptr);
    TPaymentReceipt* voucher = invoice->GetFirstKW();
    ASSERT_NE(voucher, nullptr);
    // The kind already tells the direction, so the voucher's amount is positive: -369.00 due gives
    // a KW of 369.00.
    EXPECT_EQ(voucher->GetPaymentData()->Amount.GetValue(), kGross);
}

TEST_F(AutoPayments, TheVoucherFixesItsTextsAndTakesItsKindsNumber) {
    Open();
    ASSERT_TRUE(editor->AddAutoPaymentReceipt());
    TPaymentReceipt& voucher = *invoice->GetFirstKP();
    EXPECT_TRUE(voucher.IsNew);
    EXPECT_EQ(Utf8(voucher.GetPaymentData()->Remitter.GetText()),
              "Sklep Pod Lipą, Rynek 1, Kraków");
    EXPECT_EQ(Utf8(voucher.GetPaymentData()->Recipient.GetText()),
              "Hurtownia Zenit, ul. Długa 5, Warszawa");
    EXPECT_EQ(voucher.GetPaymentData()->Amount.GetValue(), kGross);
    // Without any payments the voucher follows the invoice's amount, and this flag records it.
    // With payments the flag is off and the voucher has an amount of its own.
    EXPECT_TRUE(voucher.GetPaymentData()->AmountFromInvoice.GetValue());
    const std::string number = Utf8(voucher.GetData()->Number.GetValue());
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(number.rfind("KP/", 0), 0u) << number;
    EXPECT_NE(number.find("2026"), std::string::npos) << number;
}

// The payments decide both sign and amount, not the invoice's total: a payment of -150.00 on an
// invoice of 369.00 gives an outgoing voucher of 150.00. The currency is carried over from the
// invoice.
TEST_F(AutoPayments, WithPaymentsTheVoucherTakesTheirSumAsItsOwnAmount) {
    TPayment* payment = invoice->GetPayments()->TypedAddNew();
    payment->IsNew = true;
    payment->Amount = -1500000;
    invoice->GetData()->Currency = 2u;
    Open();
    ASSERT_TRUE(editor->AddAutoPaymentReceipt());
    TPaymentReceipt* voucher = invoice->GetFirstKW();
    ASSERT_NE(voucher, nullptr);
    EXPECT_FALSE(voucher->GetPaymentData()->AmountFromInvoice.GetValue());
    EXPECT_EQ(voucher->GetAmount(), 1500000);
    EXPECT_EQ(voucher->GetData()->Currency.GetValue(), 2u);
}

// The reasons to refuse are tried one after another on the same editor. Each setting is put back
// before the next one is changed, so that every refusal has a single cause.
TEST_F(AutoPayments, NoVoucherWithoutAutomaticNumberingOrBesideAnotherVoucher) {
    settings_.SerialNoMode = 1;
    Open();
    EXPECT_FALSE(editor->AddAutoPaymentReceipt());
    settings_.SerialNoMode = 2;
    settings_.PaymentReceiptAutoCreate = false;
    EXPECT_FALSE(editor->AddAutoPaymentReceipt());
    settings_.PaymentReceiptAutoCreate = true;
    // An incoming voucher there: never an outgoing one beside it.
    invoice->AddKP(kToday)->GetData()->Number = u"KP/9";
    // A negative amount due would call for an outgoing voucher, the kind not yet on the invoice.
    // The refusal therefore shows that a voucher of either kind blocks a new one.
    for (int32_t i = 0; i < invoice->GetRecords()->GetActiveCount(); ++i)
        invoice->GetRecords()->GetRecord(i)->GetQuantity()->Quantity = -1.0;
    EXPECT_FALSE(editor->AddAutoPaymentReceipt());
    EXPECT_EQ(invoice->GetPaymentReceipts()->GetActiveCount(), 1);
    // Nothing to pay, nothing to note.
    invoice = NewInvoice(u"FV/3/2026");
    // Without records the amount due is zero, so neither kind of voucher would fit.
    invoice->GetRecords()->RemoveAll();
    Open();
    EXPECT_FALSE(editor->AddAutoPaymentReceipt());
}

TEST_F(AutoPayments, AMissingTemplateNumbersTheVoucherWithTheBareCounter) {
    // A default-built set of templates overwrites the configured ones, which leaves the number
    // without the prefix and the year: the first voucher is plain "1".
    TSerialNoTemplates none;
    settings_.SerialNoTemplates->Copy(none);
    Open();
    ASSERT_TRUE(editor->AddAutoPaymentReceipt());
    EXPECT_EQ(Utf8(invoice->GetFirstKP()->GetData()->Number.GetValue()), "1");
}

TEST_F(AutoPayments, TheFirstSaveStoresFormPaymentAndVoucherInThatOrder) {
    Open();
    // Typed after Open, so this number is the one that gets saved and not a proposal.
    editor->SerialNoFrame->ESerialNo->setText("FV/1/2026");
    ASSERT_TRUE(editor->SaveObject(true));
    // The checks run on a copy loaded by its id, so they prove what was stored and not just what
    // the editor holds in memory.
    std::unique_ptr<TRegularInvoice> stored = LoadInvoice(editor->StoredId);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetRemittanceForms()->GetActiveCount(), 1);
    ASSERT_EQ(stored->GetPayments()->GetActiveCount(), 1);
    EXPECT_EQ(stored->GetPayments()->TypedItem(0)->Amount.GetValue(), kGross);
    // The voucher came after the payment: it carries the paid sum as its own.
    TPaymentReceipt* voucher = stored->GetFirstKP();
    ASSERT_NE(voucher, nullptr);
    // Had the voucher been made before the payment, this flag would be on, as it is for a voucher
    // on an invoice without payments.
    EXPECT_FALSE(voucher->GetPaymentData()->AmountFromInvoice.GetValue());
    EXPECT_EQ(voucher->GetPaymentData()->Amount.GetValue(), kGross);
}

}  // namespace
