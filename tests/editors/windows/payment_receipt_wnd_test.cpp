// The cash voucher editor and the payment-document editor base under it:
// the number check against the database with ReplacePrompt, the numbers of
// an attached voucher against its siblings, a failed insert, the data file,
// the direction switch, the pick buttons, the blank-field prompts (asked on
// save, refused in output), and the undo of a cancelled edit of an attached
// voucher.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/run_database.h"
#include "editor_fixture.h"
#include "editors/payment_receipt_wnd.h"
#include "editors/remittance_wnd.h"
#include "editors/serial_no_frame.h"
#include "framework/core/canonical_text.h"
#include "framework/objects/object_factory.h"
#include "lists/pick/customers_pick_wnd.h"
#include "lists/select_result_frame.h"
#include "masterdata/currency_frame.h"
#include "masterdata/customer_product_registration.h"
#include "model/correction_invoice.h"
#include "model/payment_document.h"
#include "shell/services/application_services.h"
#include "shell/settings/serial_no_templates.h"
#include "shell/toolkit/calendar_wnd.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/window_translation.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// One editor per test, over the database, settings and call log that EditorTest sets up. A test
// fills a voucher, hands it over through GivenObject or names a stored one through StoredId, calls
// SetMode, works the controls, and then looks at the voucher, the message boxes, the log or a
// freshly loaded copy.
class PaymentReceiptWnd : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        editor = std::make_unique<TPaymentReceiptWnd>(TestWindowServices());
        // The texts as the program puts them in by the controls' names.
        GLS_UpdateMe(editor.get());
    }
    void TearDown() override {
        // Without this the unique_ptr would keep the editor until the fixture's destructor, which
        // runs after the base TearDown.
        editor.reset();
        EditorTest::TearDown();
    }

    // A new voucher of the kind, standing alone, with both parties and an
    // amount of 123.45 PLN.
    static std::unique_ptr<TPaymentReceipt> NewVoucher(uint32_t kind,
                                                       const std::u16string& number) {
        // The factory returns an owning pointer to the base type. Releasing it into a new
        // unique_ptr passes the ownership on, and the downcast holds because the object type asked
        // for is the payment receipt.
        auto voucher = std::unique_ptr<TPaymentReceipt>(static_cast<TPaymentReceipt*>(
            CreateDataObject(ObjectType::kPaymentReceipt, false).release()));
        voucher->IsNew = true;
        FillVoucher(*voucher, kind, number);
        return voucher;
    }
    // Writes into a voucher the caller already has, so it serves both standalone vouchers and
    // those an invoice made with AddKP or AddKW and still owns.
    static void FillVoucher(TPaymentReceipt& voucher, uint32_t kind, const std::u16string& number) {
        TBasicDocumentData& data = *voucher.GetData();
        data.Kind = kind;
        data.Number = number;
        data.Currency = 1u;
        data.IssueDate = kToday;
        TPaymentDocumentData& payment = *voucher.GetPaymentData();
        // With these three flags off, the voucher's own texts and amount count. Once
        // AmountFromInvoice is on, the editor shows the invoice's gross amount instead.
        payment.RemitterFromInvoice = false;
        payment.RecipientFromInvoice = false;
        payment.AmountFromInvoice = false;
        payment.Remitter = u"Sklep Pod Lipą, Rynek 1, Kraków";
        payment.Recipient = u"Hurtownia Zenit, ul. Długa 5, Warszawa";
        // Amounts are integers with four decimal places: 1234500 / 10000 = 123.45.
        payment.Amount = 1234500;
    }

    // The editor on the voucher as the services open it (mode 2), with the
    // voucher's number typed over the proposal.
    void Open(TPaymentReceipt& voucher) {
        editor->GivenObject = &voucher;
        // A save leaves the new record's id here. Clearing it lets a test that opens several
        // vouchers tell a fresh save from an earlier one.
        editor->StoredId = 0;
        editor->SetMode(2);
        // This has to follow SetMode, which fills the number line itself; typed earlier, the text
        // would be overwritten.
        editor->SerialNoFrame->ESerialNo->setText(
            QString::fromStdU16String(voucher.GetData()->Number.GetValue()));
    }

    // Stores a KP directly through the client, past the editor and its number check, so a test can
    // prepare a clash without a question being asked. Returns the id of the new record.
    uint32_t StoreVoucher(const std::u16string& number) {
        std::unique_ptr<TPaymentReceipt> voucher = NewVoucher(11, number);
        return voucher->CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    }

    // Loading a record that isn't there throws, and that is the answer here. Any other
    // std::exception from the load also counts as "not stored".
    bool IsStored(uint32_t id) {
        TPaymentReceipt voucher;
        voucher.Id = id;
        try {
            voucher.LoadFrom(client->RequiredServer(), 0);
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }

    std::unique_ptr<TPaymentReceiptWnd> editor;
};

TEST_F(PaymentReceiptWnd, ANumberUsedElsewhereAsksReplacePromptNoStoresNothingYesReplaces) {
    const uint32_t otherId = StoreVoucher(u"KP/5/2026");
    // No comes first because it leaves the stored voucher in place; Yes removes it, and a second
    // round would have nothing to clash with.
    for (bool agree : {false, true}) {
        SCOPED_TRACE(agree ? "Yes" : "No");
        std::unique_ptr<TPaymentReceipt> voucher = NewVoucher(11, u"KP/5/2026");
        Open(*voucher);
        editor->show();
        // Cleared after the editor is open, so the counts below cover only what the save itself
        // does.
        seam_->Log.clear();
        {
            // The box is modal and holds the click until it is answered, so the answer has to be
            // prepared beforehand. The texts of the boxes that appeared are kept for the checks.
            TBoxAnswers boxes({agree ? QMessageBox::Yes : QMessageBox::No});
            QTest::mouseClick(editor->BOK, Qt::LeftButton);
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_NE(boxes.texts[0].find("KP/5/2026"), std::string::npos) << boxes.texts[0];
            EXPECT_NE(boxes.texts[0].find("Overwrite"), std::string::npos) << boxes.texts[0];
        }
        EXPECT_EQ(seam_->Service(15).size(), 1u);
        if (!agree) {
            EXPECT_TRUE(editor->isVisible());
            // After No the editor stays open on the unsaved voucher: no id, no insert, and the
            // older record is untouched.
            EXPECT_EQ(editor->StoredId, 0u);
            EXPECT_EQ(seam_->Count(4), 0);
            EXPECT_TRUE(seam_->Service(6).empty());
            EXPECT_TRUE(IsStored(otherId));
            editor->hide();
        } else {
            EXPECT_FALSE(editor->isVisible());
            EXPECT_NE(editor->StoredId, 0u);
            EXPECT_EQ(seam_->Service(6).size(), 1u);
            // Yes stores the new voucher under its own id and removes the older one with the same
            // number, so exactly one KP/5/2026 remains.
            EXPECT_FALSE(IsStored(otherId));
            EXPECT_TRUE(IsStored(editor->StoredId));
        }
    }
}

TEST_F(PaymentReceiptWnd, SaveWritesTheDataFileAndAFailedInsertSendsNoReplacement) {
    // Writes the data file once, so that its bytes give a starting point to compare with after the
    // successful save.
    ASSERT_TRUE(SaveData(TestWindowServices(), true));
    const std::string before = DataFileBytes();
    StoreVoucher(u"KP/6/2026");
    {
        std::unique_ptr<TPaymentReceipt> voucher = NewVoucher(11, u"KP/6/2026");
        Open(*voucher);
        editor->show();
        seam_->Log.clear();
        seam_->FailCreate = true;
        // Two boxes are expected in this order: Yes to the overwrite question, then Ok to the
        // message that the insert failed.
        TBoxAnswers boxes({QMessageBox::Yes, QMessageBox::Ok});
        QTest::mouseClick(editor->BOK, Qt::LeftButton);
        ASSERT_EQ(boxes.texts.size(), 2u);
        EXPECT_EQ(boxes.texts[1], "The store refused the document.");
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->StoredId, 0u);
        // The replacement is sent only after a successful insert. In the other order a refused
        // insert would cost the user the old voucher as well.
        EXPECT_TRUE(seam_->Service(6).empty());
        EXPECT_EQ(editor->ERemitter->text().toStdString(), "Sklep Pod Lipą, Rynek 1, Kraków");
        editor->hide();
    }
    // From here the store accepts inserts again. KP/7/2026 isn't in use, so this save has no
    // question to ask.
    seam_->FailCreate = false;
    std::unique_ptr<TPaymentReceipt> voucher = NewVoucher(11, u"KP/7/2026");
    Open(*voucher);
    editor->show();
    TBoxAnswers boxes;
    QTest::mouseClick(editor->BOK, Qt::LeftButton);
    EXPECT_TRUE(boxes.texts.empty());
    ASSERT_NE(editor->StoredId, 0u);
    // The save turns the given object itself into a stored one; the flag set by NewVoucher is gone
    // afterwards.
    EXPECT_FALSE(voucher->IsNew);
    EXPECT_NE(DataFileBytes(), before);
}

// KP and KW number in series of their own, apart from the invoices: an
// attached voucher clashes only with a sibling of its kind, never with its
// parent's number.
TEST_F(PaymentReceiptWnd, AnAttachedVoucherNumberIsComparedWithItsSiblingsOfItsKindInLowerCase) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"KP/1");
    // AddKP and AddKW return plain pointers to vouchers the invoice owns, so the invoice has to
    // outlive their use here.
    TPaymentReceipt* sibling = invoice->AddKP(kToday);
    FillVoucher(*sibling, 11, u"KP/2");
    TPaymentReceipt* otherKind = invoice->AddKW(kToday);
    FillVoucher(*otherKind, 12, u"KW/9");
    TPaymentReceipt* voucher = invoice->AddKP(kToday);
    FillVoucher(*voucher, 11, u"");
    // Both sides are compared in lower case: "Kp/2" and the sibling's "KP/2" both become "kp/2"
    // and clash. "kp/1" meets only the invoice's number and "kw/9" only a voucher of the other
    // kind, so both pass. A blank number is not a duplicate either; ValidateObject refuses it
    // separately.
    struct Case {
        const char* number;
        const char* error;           // null: the check passes
    } cases[] = {{"kp/1", nullptr},  // the parent's number
                 {"Kp/2", "another document attached"},
                 {"kw/9", nullptr},  // a KW's number
                 {"kp/3", nullptr},
                 {"", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        voucher->GetData()->Number = QString(c.number).toStdU16String();
        editor->GivenObject = voucher;
        // SetMode runs again for each case so that the editor takes up the number just written
        // into the voucher.
        editor->SetMode(2);
        TBoxAnswers boxes;
        EXPECT_EQ(editor->CheckNumberDuplicates(), c.error == nullptr);
        if (c.error == nullptr) {
            EXPECT_TRUE(boxes.texts.empty());
        } else {
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_NE(boxes.texts[0].find(c.error), std::string::npos) << boxes.texts[0];
        }
    }
}

// Invoice 1 and its correction invoice 2 are stored; a KP numbered 2, then
// one numbered 1, is saved: neither asks to replace anything and the
// correction stays.
TEST_F(PaymentReceiptWnd, AVoucherNeverReplacesAnInvoiceOrCorrectionOfItsNumber) {
    std::unique_ptr<TRegularInvoice> corrected = NewInvoice(u"1");
    // The invoice is stored before the correction is made from it, so the correction refers to a
    // record that exists.
    corrected->CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    auto correction = std::unique_ptr<TCrtInvoice>(
        static_cast<TCrtInvoice*>(CreateDataObject(ObjectType::kCrtInvoice, false).release()));
    corrected->FillCorrectionInvoice(*correction, true);
    correction->GetData()->Number = u"2";
    correction->GetData()->IssueDate = kToday;
    // The correction's records were filled in from the invoice, so each one is marked as new
    // before the correction is inserted together with its children.
    for (int32_t i = 0; i < correction->GetRecords()->GetCount(); ++i)
        correction->GetRecords()->GetItem(i)->IsNew = true;
    const uint32_t correctionId =
        correction->CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    const uint32_t invoiceId = corrected->Id;

    // "2" is the correction's number and "1" the invoice's, so each voucher meets one stored
    // document with an equal number.
    for (const char16_t* number : {u"2", u"1"}) {
        SCOPED_TRACE(Utf8(number));
        std::unique_ptr<TPaymentReceipt> voucher = NewVoucher(11, number);
        Open(*voucher);
        editor->show();
        seam_->Log.clear();
        // No answers are prepared: any question about a replacement would show up in `texts` and
        // fail the check.
        TBoxAnswers boxes;
        QTest::mouseClick(editor->BOK, Qt::LeftButton);
        EXPECT_TRUE(boxes.texts.empty());
        EXPECT_FALSE(editor->isVisible());
        EXPECT_NE(editor->StoredId, 0u);
        EXPECT_TRUE(seam_->Service(6).empty());
    }
    TCrtInvoice stored;
    stored.Id = correctionId;
    // LoadFrom throws for a missing record, so loading without an exception proves that the
    // correction is still stored.
    EXPECT_NO_THROW(stored.LoadFrom(client->RequiredServer(), 0));
    EXPECT_NE(LoadInvoice(invoiceId), nullptr);
}

// A stored voucher whose remitter was overwritten asks before the
// title-bar button closes it; Cancel keeps the edit, Discard leaves the
// stored voucher as it was.
TEST_F(PaymentReceiptWnd, AChangedStoredVoucherAsksBeforeItClosesAndDiscardKeepsTheStoredOne) {
    const uint32_t id = StoreVoucher(u"KP/30/2026");
    // A stored voucher is opened by its id: GivenObject is null and mode 1 loads the record. Mode
    // 2 is the way in for an object the caller already holds.
    editor->GivenObject = nullptr;
    editor->StoredId = id;
    editor->SetMode(1);
    editor->show();
    {
        TBoxAnswers boxes;
        // Nothing has been edited yet, so the window closes without a question.
        editor->close();
        EXPECT_TRUE(boxes.texts.empty());
        EXPECT_FALSE(editor->isVisible());
    }
    editor->StoredId = id;
    editor->SetMode(1);
    editor->show();
    editor->ERemitter->setText(QStringLiteral("Ktoś inny"));
    seam_->Log.clear();
    {
        TBoxAnswers boxes({QMessageBox::Cancel});
        editor->close();
        EXPECT_EQ(boxes.texts.size(), 1u);
    }
    EXPECT_TRUE(editor->isVisible());
    {
        TBoxAnswers boxes({QMessageBox::Discard});
        // Escape is a second way out and has to ask just like close(). The edit is still there
        // because Cancel kept it.
        QTest::keyClick(editor.get(), Qt::Key_Escape);
        EXPECT_EQ(boxes.texts.size(), 1u);
    }
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(seam_->Count(5), 0);
    // Loaded afresh from the server, so the check sees the stored remitter and not the editor's
    // copy.
    TPaymentReceipt stored;
    stored.Id = id;
    stored.LoadFrom(client->RequiredServer(), 0);
    EXPECT_EQ(stored.GetPaymentData()->Remitter.GetValue(), u"Sklep Pod Lipą, Rynek 1, Kraków");
}

TEST_F(PaymentReceiptWnd, SwitchingDirectionSwapsTheTextsChangesTheKindAndTheWorkingPickButton) {
    std::unique_ptr<TPaymentReceipt> voucher = NewVoucher(11, u"");
    editor->GivenObject = voucher.get();
    editor->SetMode(2);
    // Index 0 is the incoming direction: only the payer's pick button works. The voucher has no
    // parent, so taking the amount from one is switched off and the amount can be typed.
    EXPECT_EQ(editor->CBDocType->currentIndex(), 0);
    EXPECT_TRUE(editor->SBRemitter->isEnabled());
    EXPECT_FALSE(editor->SBRecipient->isEnabled());
    EXPECT_TRUE(editor->CBDocType->isEnabled());
    EXPECT_FALSE(editor->CBAmountFromParent->isEnabled());
    EXPECT_TRUE(editor->EAmount->isEnabled());
    EXPECT_EQ(editor->EAmount->text().toStdString(), "123.45");

    editor->CBDocType->setCurrentIndex(1);
    // Setting the index in code does not send Qt's `activated` signal, so the test calls the
    // handler for a user's choice itself.
    editor->CBDocTypeSelect();
    EXPECT_EQ(voucher->GetKind(), kDocKW);
    // The payer and the payee trade places with the direction, so neither text is lost and a
    // second switch brings both back.
    EXPECT_EQ(editor->ERemitter->text().toStdString(), "Hurtownia Zenit, ul. Długa 5, Warszawa");
    EXPECT_EQ(editor->ERecipient->text().toStdString(), "Sklep Pod Lipą, Rynek 1, Kraków");
    EXPECT_FALSE(editor->SBRemitter->isEnabled());
    EXPECT_TRUE(editor->SBRecipient->isEnabled());

    editor->CBDocType->setCurrentIndex(0);
    editor->CBDocTypeSelect();
    EXPECT_EQ(voucher->GetKind(), kDocKP);
    EXPECT_EQ(editor->ERemitter->text().toStdString(), "Sklep Pod Lipą, Rynek 1, Kraków");
    // Choosing the shown direction again changes nothing.
    editor->CBDocTypeSelect();
    EXPECT_EQ(editor->ERemitter->text().toStdString(), "Sklep Pod Lipą, Rynek 1, Kraków");
}

TEST_F(PaymentReceiptWnd, AnAttachedVoucherKeepsItsDirectionAndACancelRestoresTheParentsCopy) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/1/2026");
    TPaymentReceipt* voucher = invoice->AddKP(kToday);
    FillVoucher(*voucher, 11, u"KP/1/2026");
    voucher->GetData()->Agreement = u"FV/1/2026";
    Open(*voucher);
    // An attached voucher belongs to the invoice's list of its kind, so the direction is fixed,
    // while the amount may now be taken from the parent.
    EXPECT_FALSE(editor->CBDocType->isEnabled());
    EXPECT_TRUE(editor->CBAmountFromParent->isEnabled());
    EXPECT_NE(editor->LAttachedTo->text().toStdString().find("FV/1/2026"), std::string::npos);

    // Taking the amount from the invoice shows the invoice's gross amount.
    editor->CBAmountFromParent->setChecked(true);
    // The invoice's gross amount, 369.00, replaces the voucher's own 123.45 in the line, which is
    // locked so that the two can't differ.
    editor->ApplyAmountFromParent();
    EXPECT_FALSE(editor->EAmount->isEnabled());
    EXPECT_EQ(editor->EAmount->text().toStdString(), "369.00");

    editor->show();
    editor->EAgreement->setText("changed");
    editor->ERemitter->setText("someone else");
    // Validation copies the controls into the invoice's own voucher. Without this step Cancel
    // would have nothing to undo.
    ASSERT_TRUE(editor->ValidateObject(false));
    EXPECT_EQ(voucher->GetData()->Agreement.GetValue(), u"changed");
    // Cancel restores the voucher as it was when opened: the texts and also the AmountFromInvoice
    // flag, which was switched on above.
    QTest::mouseClick(editor->BCancel, Qt::LeftButton);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(voucher->GetData()->Agreement.GetValue(), u"FV/1/2026");
    EXPECT_EQ(voucher->GetPaymentData()->Remitter.GetValue(), u"Sklep Pod Lipą, Rynek 1, Kraków");
    EXPECT_FALSE(voucher->GetPaymentData()->AmountFromInvoice.GetValue());
}

TEST_F(PaymentReceiptWnd, ABlankPayerAsksOnSaveAndRefusesInOutputABlankNumberAlwaysRefuses) {
    std::unique_ptr<TPaymentReceipt> voucher = NewVoucher(11, u"KP/9/2026");
    Open(*voucher);
    // Spaces alone count as blank.
    editor->ERemitter->setText("  ");
    {
        TBoxAnswers boxes({QMessageBox::No});
        // The result follows the answer: No stops the save, Yes lets the blank payer through.
        EXPECT_FALSE(editor->ValidateObject(true));
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "Payer's name/address has not been entered. Continue anyway?");
    }
    {
        TBoxAnswers boxes({QMessageBox::Yes});
        EXPECT_TRUE(editor->ValidateObject(true));
        EXPECT_EQ(boxes.texts.size(), 1u);
    }
    // In strict mode the same blank field is an error with no choice: the box drops "Continue
    // anyway?" and validation fails.
    editor->Strict = true;
    {
        TBoxAnswers boxes;
        EXPECT_FALSE(editor->ValidateObject(true));
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "Payer's name/address has not been entered.");
    }
    // Strict is switched off and the payer filled in again, so the refusal that follows can come
    // only from the missing number.
    editor->Strict = false;
    editor->ERemitter->setText("Sklep");
    editor->SerialNoFrame->ESerialNo->setText("");
    {
        TBoxAnswers boxes;
        EXPECT_FALSE(editor->ValidateObject(true));
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "You cannot save a payment receipt without a sequential number.");
    }
}

TEST_F(PaymentReceiptWnd, AStoredAttachedVoucherOpenedAloneLoadsItsParent) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/3/2026");
    TPaymentReceipt* attached = invoice->AddKP(kToday);
    FillVoucher(*attached, 11, u"KP/3/2026");
    // Storing the invoice stores its vouchers too and gives each an id, which is how the attached
    // voucher can be opened alone afterwards.
    const uint32_t invoiceId =
        invoice->CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    ASSERT_NE(invoiceId, 0u);
    const uint32_t voucherId = attached->Id;
    ASSERT_NE(voucherId, 0u);

    editor->StoredId = voucherId;
    editor->SetMode(1);
    // The editor owns the invoice it loaded for the voucher, and the document's parent pointer
    // leads to that same object. LoadedParent therefore has to live as long as the document refers
    // to it.
    ASSERT_NE(editor->LoadedParent, nullptr);
    EXPECT_EQ(editor->Document->GetParentInvoice(), editor->LoadedParent.get());
    EXPECT_NE(editor->LAttachedTo->text().toStdString().find("FV/3/2026"), std::string::npos);
    EXPECT_FALSE(editor->CBDocType->isEnabled());
    // A new edit lets go of the parent without taking the voucher along.
    std::unique_ptr<TPaymentReceipt> other = NewVoucher(12, u"");
    editor->GivenObject = other.get();
    editor->SetMode(2);
    EXPECT_EQ(editor->LoadedParent, nullptr);
    // The new voucher is of kind 12, so the list stands at the outgoing direction, free of what
    // the attached KP showed before.
    EXPECT_EQ(editor->CBDocType->currentIndex(), 1);
}

// An editor is made once and kept until the program ends; the last document
// it showed may be an attached one opened on its own, whose parent the
// editor loaded. Destroying the editor then (at Exit) lets go of that parent
// without reaching into the part of the editor already gone.
TEST_F(PaymentReceiptWnd, AnEditorLeftOnAnAttachedDocumentOpenedAloneGoesCleanly) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/7/2026");
    TPaymentReceipt* voucher = invoice->AddKW(kToday);
    FillVoucher(*voucher, 12, u"KW/7/2026");
    TRemittanceForm* form = invoice->AddRemittanceForm(kToday);
    form->GetData()->Kind = 13u;
    form->GetData()->Currency = 1u;
    // Four decimal places again: 1000000 is 100.00.
    form->GetPaymentData()->Amount = 1000000;
    const uint32_t invoiceId =
        invoice->CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    ASSERT_NE(invoiceId, 0u);
    // The table is built after the insert, so the ids it copies are already set. Each case makes
    // its own editor, because both window types share the base whose destruction is tested.
    struct Case {
        const char* name;
        uint32_t storedId;
        std::function<std::unique_ptr<TBasePaymentDocWnd>()> make;
    } cases[] = {
        {"cash voucher", voucher->Id,
         [] { return std::make_unique<TPaymentReceiptWnd>(TestWindowServices()); }},
        {"remittance form", form->Id,
         [] { return std::make_unique<TRemittanceWnd>(TestWindowServices()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.storedId, 0u);
        std::unique_ptr<TBasePaymentDocWnd> kept = c.make();
        kept->StoredId = c.storedId;
        kept->SetMode(1);
        kept->show();
        // Cancel only hides the window. The document and the loaded parent stay with the editor,
        // as the two ASSERTs confirm, and this is the state in which it has to be destroyed.
        QTest::mouseClick(kept->BCancel, Qt::LeftButton);
        EXPECT_FALSE(kept->isVisible());
        ASSERT_NE(kept->LoadedParent, nullptr);
        ASSERT_EQ(kept->GetDocument()->GetParentInvoice(), kept->LoadedParent.get());
        // The step under test: the editor goes while its document still points to the parent the
        // editor owns.
        kept.reset();
    }
    // Nothing of the stored invoice went with the editors.
    std::unique_ptr<TRegularInvoice> stored = LoadInvoice(invoiceId);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetPaymentReceipts()->GetCount(), 1);
    EXPECT_EQ(stored->GetRemittanceForms()->GetCount(), 1);
}

TEST_F(PaymentReceiptWnd, Screenshot) {
    std::unique_ptr<TPaymentReceipt> voucher = NewVoucher(11, u"KP/12/2026");
    voucher->GetData()->Agreement = u"FV/12/2026";
    Open(*voucher);
    editor->show();
    // Key presses go to the application's focus widget, which is null while no window is active,
    // so the test waits for activation first.
    QApplication::setActiveWindow(editor.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    // Tab goes down the window as it reads (the payer's pick button too; the
    // payee's is off for an incoming voucher), then the buttons, and round
    // to the number again; Shift+Tab goes back the same way.
    const std::vector<std::string> expected{
        "ESerialNo",  "EDate",   "BChange",  "CBDocType",  "ERemitter", "SBRemitter",
        "ERecipient", "EAmount", "SBChange", "EAgreement", "BPrinter",  "BPreview",
        "BPrint",     "BPDF",    "BOK",      "BCancel",    "ESerialNo"};
    // The walk starts from a known control. It is already the first entry of `walked`, so the
    // loops begin at 1: 17 names take 16 key presses, and the last one comes back to the number.
    editor->SerialNoFrame->ESerialNo->setFocus(Qt::TabFocusReason);
    std::vector<std::string> walked{"ESerialNo"};
    for (size_t i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(walked, expected);
    std::vector<std::string> back{"ESerialNo"};
    for (size_t i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        back.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    // Shift+Tab also starts at the number, so its path has to be the expected list read backwards.
    EXPECT_EQ(back, std::vector<std::string>(expected.rbegin(), expected.rend()));
    SaveScreenshot(editor.get(), "payment_receipt_wnd");
    editor->hide();
}

TEST_F(PaymentReceiptWnd, OnlyThePickButtonOfTheDirectionTakesAPickedCustomer) {
    TCustomer stored;
    stored.Name = u"Beta";
    // The address has two lines, but the voucher's party is a single line: the line break becomes
    // a comma and a space when the customer is picked.
    stored.Address = u"ul. Krótka 2\r\n00-950 Warszawa";
    const uint32_t beta =
        stored.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::optional<int32_t>(0));
    // The windows are registered before one is asked for by its name. The editor is expected to
    // open this same kept instance, which the handler checks.
    RegisterCustomerProductWindows();
    auto* pick = GetWindowAs<TCustomersPickWnd>("TCustomersPickWnd", TestWindowServices());
    ASSERT_NE(pick, nullptr);

    std::unique_ptr<TPaymentReceipt> voucher = NewVoucher(11, u"");
    editor->GivenObject = voucher.get();
    editor->SetMode(2);
    editor->show();
    // Counts the openings of the pick window, which is how the test sees that a button did not
    // open it.
    int shown = 0;
    auto pickBeta = [&](QWidget* modal) {
        ++shown;
        ASSERT_EQ(modal, pick);
        EXPECT_EQ(pick->SearchColumn, 422u);
        pick->SelectResultFrame->SelectId(beta);
        // The row is selected in code, so the frame is told of the selection by hand before the
        // pick button is clicked.
        pick->SelectResultFrame->SelectionChanged();
        pick->BPick->click();
    };
    // Incoming: the payer's button picks; the payee's does nothing.
    WhenModalShows(pickBeta);
    QTest::mouseClick(editor->SBRemitter, Qt::LeftButton);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(editor->ERemitter->text().toStdString(), "Beta, ul. Krótka 2, 00-950 Warszawa");
    // The payee's button is disabled and would ignore a click, so its handler is called directly;
    // it has to check the direction itself.
    editor->SBRecipientClick();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(editor->ERecipient->text().toStdString(), "Hurtownia Zenit, ul. Długa 5, Warszawa");
    // A cancelled pick changes nothing.
    WhenModalShows([&](QWidget*) {
        ++shown;
        pick->BCancel->click();
    });
    // A text different from the earlier pick, so the check can tell "left alone" from "filled in
    // again".
    editor->ERemitter->setText("Ktoś");
    QTest::mouseClick(editor->SBRemitter, Qt::LeftButton);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(editor->ERemitter->text().toStdString(), "Ktoś");

    // Outgoing: the other way round.
    editor->CBDocType->setCurrentIndex(1);
    editor->CBDocTypeSelect();
    editor->SBRemitterClick();
    EXPECT_EQ(shown, 2);
    // Each expected opening gets its own handler, set just before the click. The direct call above
    // needed none because no window was to appear.
    WhenModalShows(pickBeta);
    QTest::mouseClick(editor->SBRecipient, Qt::LeftButton);
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(editor->ERecipient->text().toStdString(), "Beta, ul. Krótka 2, 00-950 Warszawa");
    editor->hide();
    // The pick window is kept beyond its use, so it is destroyed here, before the fixture takes
    // down what the windows work on.
    DestroyKeptWindows();
}

TEST_F(PaymentReceiptWnd, ANewIssueDateProposesTheNumberOfItsMonth) {
    std::unique_ptr<TPaymentReceipt> voucher = NewVoucher(11, u"");
    editor->GivenObject = voucher.get();
    editor->SetMode(2);
    // A voucher without a number gets a proposal that follows the month of its issue date. No KP
    // of that month is stored, so the counter is 1.
    EXPECT_EQ(editor->SerialNoFrame->ESerialNo->text().toStdString(), "KP/1/03/2026");
    editor->show();
    WhenModalShows([](QWidget* modal) {
        auto* calendar = qobject_cast<TCalendarWnd*>(modal);
        ASSERT_NE(calendar, nullptr);
        calendar->Calendar->setSelectedDate(QDate(2026, 4, 15));
        calendar->BOK->click();
    });
    QTest::mouseClick(editor->IssueDateFrame->BChange, Qt::LeftButton);
    // The pick goes straight into the voucher, and the proposal moves with it: from month 03 to
    // 04, again starting at 1.
    EXPECT_EQ(voucher->GetData()->IssueDate.GetValue(), QDateToDateTime(QDate(2026, 4, 15)));
    EXPECT_EQ(editor->SerialNoFrame->ESerialNo->text().toStdString(), "KP/1/04/2026");
    // A stored voucher keeps its own number whatever its date.
    voucher->Id = 99;
    voucher->GetData()->Number = u"KP/7/03/2026";
    editor->SetMode(2);
    WhenModalShows([](QWidget* modal) {
        auto* calendar = qobject_cast<TCalendarWnd*>(modal);
        ASSERT_NE(calendar, nullptr);
        calendar->Calendar->setSelectedDate(QDate(2026, 5, 4));
        calendar->BOK->click();
    });
    QTest::mouseClick(editor->IssueDateFrame->BChange, Qt::LeftButton);
    EXPECT_EQ(voucher->GetData()->IssueDate.GetValue(), QDateToDateTime(QDate(2026, 5, 4)));
    // The voucher is now dated in May, but its number still says 03: a number already given is not
    // renewed by a change of date.
    EXPECT_EQ(editor->SerialNoFrame->ESerialNo->text().toStdString(), "KP/7/03/2026");
    editor->hide();
}

}  // namespace

namespace {

// A stored voucher numbered by a template that writes the month and year,
// re-dated into another month: the save asks, as the invoice editors do;
// Enter (No) keeps the stored date, Yes saves it.
TEST_F(PaymentReceiptWnd, AVoucherRedatedIntoAnotherMonthIsAskedAbout) {
    TSerialNoTemplates numbering;
    // The text before and after the running number: number 3 in December 2026 gives KP/3/12/2026,
    // the number the voucher is given below.
    numbering.Add(11, "KP/", "/#MM#/#RRRR#", 1);
    settings_.SerialNoTemplates->Copy(numbering);
    std::unique_ptr<TPaymentReceipt> voucher = NewVoucher(11, u"KP/3/12/2026");
    // Replaces the date from FillVoucher, so that the stored voucher's month agrees with the 12 in
    // its number before it is re-dated.
    voucher->GetData()->IssueDate = ISOTextToDate("2026-12-15");
    const uint32_t id =
        voucher->CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    // Loads a fresh copy on every call, so it reports the date in the database and not the one in
    // the editor.
    const auto storedDate = [&] {
        TPaymentReceipt stored;
        stored.Id = id;
        stored.LoadFrom(client->RequiredServer(), 0);
        return DateToISOText(stored.GetData()->IssueDate.GetValue());
    };
    editor->GivenObject = nullptr;
    editor->StoredId = id;
    editor->SetMode(1);
    editor->show();
    editor->IssueDateFrame->SetDate(ISOTextToDate("2027-01-03"));
    // Setting the date in code is followed by a direct call of the change handler, so the editor
    // takes up the new date as after a user's change.
    editor->IssueDateFrame->OnChange(*editor->IssueDateFrame);
    // Enter comes first: it saves nothing, so the changed date is still waiting when the second
    // round answers Yes.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "Enter");
        std::vector<std::string> asked;
        // SaveObject does not return while the box is open, so the answer has to come from the
        // box's own event loop. The timer looks for a box every 5 ms, and a tick that finds none
        // does nothing.
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QMessageBox* box = TakeBoxToAnswer();
            if (box == nullptr)
                return;
            asked.push_back(box->text().toStdString());
            // Yes is clicked by name, while Enter presses whichever button is the default; the
            // false result of that round shows that it is No.
            if (yes)
                box->button(QMessageBox::Yes)->click();
            else
                QTest::keyClick(box, Qt::Key_Return);
        });
        timer.start();
        EXPECT_EQ(editor->SaveObject(true), yes);
        timer.stop();
        // Exactly one question per save; a second box would be answered by the same timer and
        // would show up here.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_TRUE(
            asked[0].starts_with("The number \"KP/3/12/2026\" was made by the numbering "
                                 "template"))
            << asked[0];
        EXPECT_NE(asked[0].find("\"KP/\u2026/01/2027\""), std::string::npos) << asked[0];
        EXPECT_EQ(storedDate(), yes ? "2027-01-03" : "2026-12-15");
        // No: the cursor in the date's own line, to type the date again.
        if (!yes) {
            EXPECT_EQ(editor->focusWidget(), editor->IssueDateFrame->EDate)
                << (editor->focusWidget() != nullptr
                        ? editor->focusWidget()->objectName().toStdString()
                        : "none");
        }
    }
}

}  // namespace
