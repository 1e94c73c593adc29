// The sales-document editor base through a minimal invoice editor: saving
// with the number check and the replacement of another document, the steps
// after a store, the close handling and the caption (a failed insert, for
// every editor over the base, in editor_failed_insert_test.cpp).

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "database/run_database.h"
#include "editor_fixture.h"
#include "editors/invoice_base_wnd.h"
#include "model/correction_invoice.h"
#include "model/party_items.h"
#include "model/payment.h"
#include "model/payment_document.h"
#include "platform/translation/language_registry.h"
#include "shell/services/application_services.h"
#include "shell/services/run_session.h"
#include "shell/toolkit/command_end.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/managed_list_wnd.h"
#include "shell/toolkit/window_manager.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "test_invoice_wnd.h"
#include "windows/gui_test_support.h"

namespace {

// Gives each test a fresh minimal editor, while the documents belong to the tests. Most tests open
// a document, clear the request log, save, and then read from the log what reached the store.
// TBoxAnswers supplies the answers to message boxes and keeps their texts.
class InvoiceBaseWnd : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        editor = std::make_unique<TTestInvoiceWnd>();
    }
    void TearDown() override {
        editor.reset();
        EditorTest::TearDown();
    }

    // The editor on `document` as the services open it (mode 2), with the
    // document's number typed over the proposal.
    void Open(TRegularInvoice& document) {
        // The number is read before SetMode and typed in after it, so the save uses the document's
        // own number whatever SetMode put into the field.
        const QString number = QString::fromStdU16String(document.GetData()->Number.GetValue());
        editor->GivenObject = &document;
        editor->StoredId = 0;
        editor->SetMode(2);
        editor->SerialNoFrame->ESerialNo->setText(number);
    }

    std::unique_ptr<TTestInvoiceWnd> editor;
};

// Follows a confirmed replacement through its requests: the number check (15), the inserts (action
// 4) and the deletion of the other document (6). The insert has to come first, so that a failing
// one cannot cost the user the old document.
TEST_F(InvoiceBaseWnd, ReplacingDeletesTheOtherDocumentAfterTheInsertByTheNewId) {
    const uint32_t otherId = StoreInvoice(u"FV/8/2026");
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/8/2026");
    Open(*invoice);
    // Storing the first invoice left its own requests in the log. Clearing it here makes the
    // counts below cover this save alone.
    seam_->Log.clear();
    TBoxAnswers boxes({QMessageBox::Yes});
    ASSERT_TRUE(editor->SaveObject(true));
    ASSERT_EQ(boxes.texts.size(), 1u);

    // These pointers lead into the log itself, and one of them is used below to compute a
    // position. Nothing that sends a request may run between this line and that comparison.
    const std::vector<const Network::TPostArray*> check = seam_->Service(15);
    const std::vector<const Network::TPostArray*> replace = seam_->Service(6);
    ASSERT_EQ(check.size(), 1u);
    ASSERT_EQ(replace.size(), 1u);
    EXPECT_EQ(check[0]->GetString("referentialseqno"), "FV/8/2026");
    // An unstored document has no id yet and sends 0.
    EXPECT_EQ(check[0]->GetString("referentialdocumentid"), "0");
    EXPECT_EQ(check[0]->GetString("referentialobjecttype"), "15");
    EXPECT_EQ(replace[0]->GetString("referentialseqno"), "FV/8/2026");
    // The id sent is that of the new document, the one to keep. Both documents bear the same
    // number at this point, so the id tells them apart, and it exists only once the insert is
    // done.
    EXPECT_EQ(replace[0]->GetInteger("referentialdocumentid"),
              static_cast<int32_t>(editor->StoredId));
    // The delete came after the document's head was created.
    ptrdiff_t lastHead = -1;
    for (size_t i = 0; i < seam_->Log.size(); ++i)
        if (seam_->Log[i].GetInteger("action") == 4 &&
            seam_->Log[i].GetInteger("objecttype") == ObjectType::kRegularInvoice)
            lastHead = static_cast<ptrdiff_t>(i);
    EXPECT_GE(lastHead, 0);
    // Subtracting the start of the log turns the pointer into a position, comparable with the one
    // found by the loop.
    EXPECT_LT(lastHead, replace[0] - seam_->Log.data());

    // The old document can no longer be loaded, while the new one bears the number.
    EXPECT_EQ(LoadInvoice(otherId), nullptr);
    std::unique_ptr<TRegularInvoice> stored = LoadInvoice(editor->StoredId);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(Utf8(stored->GetData()->Number.GetValue()), "FV/8/2026");
    EXPECT_EQ(editor->dictionarySaves, 1);
    EXPECT_FALSE(DataFileBytes().empty());
}

// The question names the document it would delete (kind, number, date,
// buyer) and No is its default: Enter keeps the stored document.
TEST_F(InvoiceBaseWnd, TheReplaceQuestionNamesTheDocumentAndEnterKeepsIt) {
    const uint32_t otherId = StoreInvoice(u"FV/20/2026");
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/20/2026");
    Open(*invoice);
    editor->show();
    seam_->Log.clear();
    QString text;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Registered before the click, because the click does not return until the question is
    // answered. The handler fills the two locals by reference, and they are checked after the box
    // has closed.
    WhenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // An assertion inside the lambda leaves only the lambda, not the test.
        ASSERT_NE(box, nullptr);
        text = box->text();
        if (box->defaultButton() != nullptr)
            defaultButton = box->standardButton(box->defaultButton());
        SaveScreenshot(box, "replace_question_en");
        // Enter goes to the box itself and not to a chosen button, so the default button is what
        // answers.
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::mouseClick(editor->BSave, Qt::LeftButton);
    EXPECT_EQ(defaultButton, QMessageBox::No);
    // Each part is searched for on its own, so the wording around the parts may change. The date
    // is formatted by the same function the program uses and follows the current language.
    for (const QString& part :
         {QStringLiteral("VAT invoice FV/20/2026"), FormatShortDate(QDate(2026, 3, 2)),
          QStringLiteral("Sklep Pod Lipą"), QStringLiteral("Overwrite")})
        EXPECT_TRUE(text.contains(part)) << text.toStdString() << " / " << part.toStdString();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->StoredId, 0u);
    // No insert and no deletion were sent: keeping the old document also means that the new one is
    // not stored.
    EXPECT_EQ(seam_->Count(4), 0);
    EXPECT_TRUE(seam_->Service(6).empty());
    EXPECT_NE(LoadInvoice(otherId), nullptr);
    editor->hide();
}

// Each kind numbers on its own: a VAT invoice saved with the number of a
// stored correction invoice or cash voucher asks nothing and deletes
// nothing, and a stored correction numbered like a new invoice stays.
TEST_F(InvoiceBaseWnd, ADocumentOfAnotherKindBearingTheNumberIsNeverReplaced) {
    std::unique_ptr<TRegularInvoice> corrected = NewInvoice(u"1");
    // The correction is made from a stored invoice, so that one goes into the database first under
    // number 1, which no later invoice in this test uses.
    corrected->CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    // The factory returns a pointer to the base type. Ownership is released there and taken up
    // here at once under the real type, so the object still has exactly one owner.
    auto correction = std::unique_ptr<TCrtInvoice>(
        static_cast<TCrtInvoice*>(CreateDataObject(ObjectType::kCrtInvoice, false).release()));
    corrected->FillCorrectionInvoice(*correction, true);
    correction->GetData()->Number = u"2";
    correction->GetData()->IssueDate = kToday;
    for (int32_t i = 0; i < correction->GetRecords()->GetCount(); ++i)
        correction->GetRecords()->GetItem(i)->IsNew = true;
    const uint32_t correctionId =
        correction->CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    TPaymentReceipt voucher;
    voucher.GetData()->Kind = StoredKind(kDocKP);
    voucher.GetData()->Number = u"3";
    const uint32_t voucherId =
        voucher.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);

    // 2 is the stored correction's number and 3 the stored voucher's, so each pass meets a
    // document of another kind with the same number.
    for (const char16_t* number : {u"2", u"3"}) {
        SCOPED_TRACE(Utf8(number));
        std::unique_ptr<TRegularInvoice> invoice = NewInvoice(number);
        Open(*invoice);
        seam_->Log.clear();
        // No answers are prepared because no question may come up.
        TBoxAnswers boxes;
        EXPECT_TRUE(editor->SaveObject(true));
        EXPECT_TRUE(boxes.texts.empty());
        EXPECT_TRUE(seam_->Service(6).empty());
        EXPECT_NE(editor->StoredId, 0u);
        ASSERT_EQ(seam_->Service(15).size(), 1u);
        // The kind travels with the number check, which lets the check pass over documents of
        // other kinds with that number.
        EXPECT_EQ(seam_->Service(15)[0]->GetString("referentialdocumentkind"), "1");
    }
    TCrtInvoice stored;
    stored.Id = correctionId;
    // Loading without an exception is the proof that the document is still there. The same holds
    // for the voucher below.
    EXPECT_NO_THROW(stored.LoadFrom(client->RequiredServer(), 0));
    EXPECT_EQ(Utf8(stored.GetData()->Number.GetValue()), "2");
    TPaymentReceipt storedVoucher;
    storedVoucher.Id = voucherId;
    EXPECT_NO_THROW(storedVoucher.LoadFrom(client->RequiredServer(), 0));
}

TEST_F(InvoiceBaseWnd, DecliningTheReplacementStoresNothing) {
    const uint32_t otherId = StoreInvoice(u"FV/9/2026");
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/9/2026");
    Open(*invoice);
    // The data file holds the stored invoice.
    ASSERT_TRUE(SaveData(TestWindowServices(), true));
    const std::string before = DataFileBytes();
    seam_->Log.clear();
    // Declining has to leave four things alone: the requests sent, the editor's id, the other
    // document and the data file.
    TBoxAnswers boxes({QMessageBox::No});
    EXPECT_FALSE(editor->SaveObject(true));
    EXPECT_EQ(seam_->Count(4), 0);
    EXPECT_TRUE(seam_->Service(6).empty());
    EXPECT_EQ(editor->StoredId, 0u);
    EXPECT_NE(LoadInvoice(otherId), nullptr);
    // The automatic voucher must not stay behind on the document in memory, or a second try at
    // saving would find one already there.
    EXPECT_EQ(Live(invoice->GetPaymentReceipts()), 0);
    EXPECT_EQ(DataFileBytes(), before);
}

// A duplicate shares its number with the original on purpose. The check is skipped altogether, and
// both documents can be loaded afterwards.
TEST_F(InvoiceBaseWnd, ADuplicateIsStoredWithoutAnyNumberCheck) {
    const uint32_t otherId = StoreInvoice(u"FV/10/2026");
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/10/2026");
    invoice->GetData()->Duplicate = true;
    Open(*invoice);
    seam_->Log.clear();
    TBoxAnswers boxes;
    ASSERT_TRUE(editor->SaveObject(true));
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_TRUE(seam_->Service(15).empty());
    EXPECT_TRUE(seam_->Service(6).empty());
    EXPECT_NE(LoadInvoice(otherId), nullptr);
    EXPECT_NE(LoadInvoice(editor->StoredId), nullptr);
}

TEST_F(InvoiceBaseWnd, AnEmptyNumberReachesTheCheckAsAnEmptyText) {
    // Set before Open, so the empty number is typed into an editor that already works in this
    // mode.
    settings_.SerialNoMode = 0;
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"");
    Open(*invoice);
    seam_->Log.clear();
    TBoxAnswers boxes;
    ASSERT_TRUE(editor->SaveObject(true));
    const std::vector<const Network::TPostArray*> check = seam_->Service(15);
    ASSERT_EQ(check.size(), 1u);
    // A missing field and an empty one could both read as an empty text, so the field's presence
    // is checked separately.
    ASSERT_TRUE(check[0]->Has("referentialseqno"));
    EXPECT_EQ(check[0]->GetString("referentialseqno"), "");
}

// Invoices and vouchers are numbered in series of their own: a voucher
// bearing the invoice's number never stops the invoice's save.
TEST_F(InvoiceBaseWnd, AVoucherWithTheInvoicesNumberDoesNotStopTheSave) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"1");
    // The voucher belongs to the very invoice being saved, and both bear number 1.
    TPaymentReceipt* voucher = invoice->AddKP(kToday);
    voucher->GetData()->Number = u"1";
    Open(*invoice);
    seam_->Log.clear();
    TBoxAnswers boxes;
    EXPECT_TRUE(editor->SaveObject(true));
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_NE(editor->StoredId, 0u);
}

TEST_F(InvoiceBaseWnd, AFailingNumberCheckShowsTheErrorAndStoresNothing) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/12/2026");
    Open(*invoice);
    // Makes the number check itself fail. An unanswered check must not count as a free number, so
    // nothing is inserted.
    seam_->FailExAction = 15;
    seam_->Log.clear();
    TBoxAnswers boxes;
    EXPECT_FALSE(editor->SaveObject(true));
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"The store refused the document."});
    EXPECT_EQ(seam_->Count(4), 0);
    // The dictionaries are saved only after the document is stored, so a failed check never gets
    // that far.
    EXPECT_EQ(editor->dictionarySaves, 0);
}

// Two later steps fail at once here, and the save still succeeds because the document is already
// stored. Only the data file's trouble is told to the user.
TEST_F(InvoiceBaseWnd, ARefusingDictionaryOrDataFileNeverFailsTheSave) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/13/2026");
    Open(*invoice);
    editor->failDictionary = true;
    TestSession().SetDataFileProtected("The disk is full.");
    bool saved = false;
    std::vector<std::string> texts;
    {
        TBoxAnswers boxes;
        saved = editor->SaveObject(true);
        // The save's command ends: the data file is written, or why not is
        // told.
        EndOfCommand();
        // The texts are copied out because the object holding them ends with this block.
        texts = boxes.texts;
    }
    // The session is shared with other tests, so the protection is lifted before the first
    // assertion that could end this test early.
    TestSession().SetDataFileProtected("");
    EXPECT_TRUE(saved);
    // The attempt is counted although it failed. With only one message below, the dictionary's
    // failure stays silent.
    EXPECT_EQ(editor->dictionarySaves, 1);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("The disk is full."), std::string::npos) << texts[0];
    EXPECT_NE(LoadInvoice(editor->StoredId), nullptr);
}

TEST_F(InvoiceBaseWnd, AStoredDocumentSavesItsChangesUnderItsId) {
    const uint32_t id = StoreInvoice(u"FV/14/2026");
    // No object is handed over this time: the stored id with mode 1 makes the editor work on the
    // document from the database.
    editor->StoredId = id;
    editor->SetMode(1);
    editor->SerialNoFrame->ESerialNo->setText("FV/14a/2026");
    seam_->Log.clear();
    TBoxAnswers boxes;
    ASSERT_TRUE(editor->SaveObject(true));
    // A stored document is changed, never inserted again: no action 4 for the invoice and at least
    // one action 5.
    EXPECT_EQ(seam_->Count(4, ObjectType::kRegularInvoice), 0);
    EXPECT_GE(seam_->Count(5, ObjectType::kRegularInvoice), 1);
    // The check carries the document's own id, where a new document sends 0, so its own stored
    // entry can be told from a clash.
    EXPECT_EQ(seam_->Service(15)[0]->GetInteger("referentialdocumentid"), static_cast<int32_t>(id));
    EXPECT_EQ(editor->StoredId, id);
    EXPECT_EQ(Utf8(LoadInvoice(id)->GetData()->Number.GetValue()), "FV/14a/2026");
    // No automatic objects on a stored document.
    EXPECT_EQ(Live(LoadInvoice(id)->GetPayments()), 0);
}

// The dialog's result tells the caller whether a document now exists, not which button was
// pressed. Discarding gives Rejected before the first store and Accepted after it.
TEST_F(InvoiceBaseWnd, DiscardClosesWithOkOnlyAfterSomethingWasStored) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/17/2026");
    Open(*invoice);
    editor->show();
    QTest::mouseClick(editor->BCancel, Qt::LeftButton);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->result(), QDialog::Rejected);

    Open(*invoice);
    editor->show();
    // This save leaves the window open, so the document is stored while the editor can still be
    // discarded.
    ASSERT_TRUE(editor->SaveForNewSlip());
    EXPECT_TRUE(editor->Printed);
    // Escape takes the same way out as the Discard button.
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->result(), QDialog::Accepted);
}

TEST_F(InvoiceBaseWnd, SaveClosesOnlyWhenTheSaveSucceeds) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/18/2026");
    Open(*invoice);
    // Makes the editor's own validation fail. The window stays open with nothing inserted, and the
    // user can correct the data and press Save again.
    editor->validates = false;
    editor->show();
    seam_->Log.clear();
    QTest::mouseClick(editor->BSave, Qt::LeftButton);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(seam_->Count(4), 0);
    editor->validates = true;
    QTest::mouseClick(editor->BSave, Qt::LeftButton);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->result(), QDialog::Accepted);
}

// With nothing to doubt the method agrees at once, without a box. On a plain save the user
// decides, but when output was requested the doubt is final and only a message is shown.
TEST_F(InvoiceBaseWnd, ConfirmOrRefuseAsksOnSaveAndRefusesOutput) {
    EXPECT_TRUE(editor->ConfirmOrRefuse(false, "ask", "refuse"));
    {
        // The answers are used up in order: No makes the first call false, Yes makes the second
        // one true.
        TBoxAnswers boxes({QMessageBox::No, QMessageBox::Yes});
        EXPECT_FALSE(editor->ConfirmOrRefuse(true, "ask", "refuse"));
        EXPECT_TRUE(editor->ConfirmOrRefuse(true, "ask", "refuse"));
        EXPECT_EQ(boxes.texts, (std::vector<std::string>{"ask", "ask"}));
    }
    editor->OutputRequested = true;
    // Made after the earlier set of answers has ended, so its list holds only the refusal.
    TBoxAnswers boxes;
    EXPECT_FALSE(editor->ConfirmOrRefuse(true, "ask", "refuse"));
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"refuse"});
}

TEST_F(InvoiceBaseWnd, TheMissingPartyItemsAreNamedInOrderInBothLanguages) {
    // Each missing item is one bit, and a call passes any combination of them. The mask carries no
    // order, so the sequence of the names comes from the text builder.
    const uint32_t all =
        kItemName | kItemAddress | kItemVatId | kItemVatIdOrPesel | kItemIdNumber | kItemIdIssuer;
    const struct {
        int language;
        uint32_t items;
        const char* text;
    } table[] = {
        {translation::kLangEnglish, kItemVatId, "Seller's data lack: VAT ID (NIP)."},
        {translation::kLangEnglish, kItemIdIssuer | kItemName,
         "Seller's data lack: name, identity document issuer."},
        {translation::kLangEnglish, all,
         "Seller's data lack: name, address, VAT ID (NIP), VAT ID (NIP) or PESEL, identity "
         "document number, identity document issuer."},
        {translation::kLangPolish, kItemVatId, "W danych sprzedawcy brakuje: NIP."},
        {translation::kLangPolish, kItemAddress | kItemVatIdOrPesel,
         "W danych sprzedawcy brakuje: adres, NIP lub PESEL."},
        {translation::kLangPolish, kItemIdNumber | kItemIdIssuer,
         "W danych sprzedawcy brakuje: numer dowodu osobistego, organ wydający dowód osobisty."},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.text);
        // Loaded again for each row, because activating a language is not enough once another one
        // has been loaded over it.
        translation::GUILanguages().FindByCode(row.language)->Load();
        translation::ActivateGUILang(row.language);
        EXPECT_EQ(
            TInvoiceBaseWnd::PartyBlanksText("REGULARINVOICEWND", "SellerBlanksWarn", row.items)
                .toStdString(),
            row.text);
    }
    // Polish is only activated here and not loaded, which works because the table's last row is
    // Polish. A row of another language added at the end would need a load before this line.
    translation::ActivateGUILang(translation::kLangPolish);
    EXPECT_EQ(TInvoiceBaseWnd::PartyBlanksText("RRINVOICEWND", "SupplierBlanksPrompt", kItemName)
                  .toStdString(),
              "W danych dostawcy brakuje: nazwa. Czy mimo to kontynuować?");
    // The window and the text's key choose the sentence, so the party appears in the grammatical
    // case its language needs.
    EXPECT_EQ(TInvoiceBaseWnd::PartyBlanksText("CRTNOTEWND", "AddresseeBlanksWarn", kItemAddress)
                  .toStdString(),
              "W danych adresata brakuje: adres.");
    // Every GUI language loads into the same shell: English back for the
    // tests that follow.
    translation::GUILanguages().FindByCode(translation::kLangEnglish)->Load();
    translation::ActivateGUILang(translation::kLangEnglish);
}

// The question quotes the identifier it doubts.
TEST_F(InvoiceBaseWnd, VatIdAndPeselAreAskedAboutOnlyWhenInvalid) {
    // Three answers for three doubtful values: No for 5260001247, Yes for 1234 and No for the last
    // PESEL. The empty and the two valid identifiers must use up none, or the later answers would
    // shift.
    TBoxAnswers boxes({QMessageBox::No, QMessageBox::Yes, QMessageBox::No});
    EXPECT_TRUE(editor->ConfirmVatId("", "vat %s?", nullptr));
    // Valid by its check digit: the weighted sum of the first nine digits is 127, and 127 mod 11
    // is 6, the last digit. The next value ends in 7 and fails.
    EXPECT_TRUE(editor->ConfirmVatId("5260001246", "vat %s?", nullptr));
    EXPECT_FALSE(editor->ConfirmVatId("5260001247", "vat %s?", nullptr));
    // Too short to be a VAT ID, yet accepted, because the user's Yes overrules the doubt.
    EXPECT_TRUE(editor->ConfirmVatId("1234", "vat %s?", nullptr));
    // The weighted sum of the first ten digits is 101, so the check digit is 10 - 1 = 9. The same
    // number ending in 8 is doubted.
    EXPECT_TRUE(editor->ConfirmPesel("44051401359", "pesel %s?", nullptr));
    EXPECT_FALSE(editor->ConfirmPesel("44051401358", "pesel %s?", nullptr));
    EXPECT_EQ(boxes.texts,
              (std::vector<std::string>{"vat 5260001247?", "vat 1234?", "pesel 44051401358?"}));
}

TEST_F(InvoiceBaseWnd, TheCaptionNamesKindNumberAndDuplicate) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/19/2026");
    Open(*invoice);
    // The number is already typed in but not shown, since the document has no id yet.
    EXPECT_EQ(editor->windowTitle().toStdString(), "VAT invoice");
    invoice->Id = 5;
    invoice->GetData()->Duplicate = true;
    // The id and the flag were set directly on the document, so the caption has to be refreshed by
    // hand.
    editor->UpdateCaption();
    EXPECT_EQ(editor->windowTitle().toStdString(), "VAT invoice FV/19/2026 (duplicate)");
}

TEST_F(InvoiceBaseWnd, NumberPickedMakesADuplicateOfTheSameTypeOnly) {
    const uint32_t otherId = StoreInvoice(u"FV/20/2026");
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"");
    Open(*invoice);
    // A picked number of another type leaves the document as it was.
    editor->NumberPicked(3, otherId);  // an RR invoice is another type
    EXPECT_FALSE(invoice->GetData()->Duplicate.GetValue());
    // Picking a number of the same type marks the document as a duplicate and copies the picked
    // number into the field, which was empty until now.
    editor->NumberPicked(6, otherId);  // pro forma: the same type
    EXPECT_TRUE(invoice->GetData()->Duplicate.GetValue());
    EXPECT_EQ(editor->SerialNoFrame->GetText().toStdString(), "FV/20/2026");
    // The window is never shown in this test, so isVisible would be false in any case. isVisibleTo
    // asks whether the button would appear once the editor is shown.
    EXPECT_TRUE(editor->SerialNoFrame->SBSearch->isVisibleTo(editor.get()));
    EXPECT_EQ(Live(invoice->GetPayments()), 0);
}

TEST_F(InvoiceBaseWnd, TheButtonBarInItsOrderWithTheMenu) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/21/2026");
    Open(*invoice);
    editor->show();
    std::vector<std::string> order;
    // The order is read from the keyboard focus chain, which is the order the Tab key follows, and
    // not from positions on the screen.
    QWidget* widget = editor->BPrinter;
    for (int i = 0; i < 7; ++i) {
        order.push_back(widget->objectName().toStdString());
        widget = widget->nextInFocusChain();
        // Skips whatever is not a push button lying directly on the panel. The chain is a ring
        // that contains BPrinter, so the loop always ends; with a button missing, names would
        // repeat and the comparison would fail.
        while (qobject_cast<QPushButton*>(widget) == nullptr ||
               widget->parentWidget() != editor->ActionPanel)
            widget = widget->nextInFocusChain();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"BPrinter", "BPreview", "BExtras", "BPrint", "BPDF",
                                               "BSave", "BCancel"}));
    EXPECT_TRUE(editor->BExtras->isEnabled());
    EXPECT_EQ(editor->BExtras->text().toStdString(), "Payments...");
    EXPECT_EQ(editor->BCancel->text().toStdString(), "Discard");
    // The size is asserted because the next line reads the third entry, which must be a separator.
    ASSERT_EQ(editor->PdfMenu->actions().size(), 4);
    EXPECT_TRUE(editor->PdfMenu->actions()[2]->isSeparator());
    EXPECT_EQ(editor->popEmail->text().toStdString(), "Send by e-mail...");
    // The buttons sit on the right.
    EXPECT_GT(editor->BCancel->geometry().right(), editor->ActionPanel->width() - 20);
    EXPECT_GT(editor->BPrinter->x(), 20);
    SaveScreenshot(editor.get(), "invoice_base_wnd");
}

// A list window of the advanced view that counts its whole refreshes and
// notes the objects of each re-reading of rows.
class TCountingListWnd : public QDialog, public TBaseForm, public TManagedListWnd {
  public:
    TCountingListWnd() : TBaseForm(this) {}
    void ApplyViewMode() override {}
    QString GetCaption() const override { return "List"; }
    void RunQuery() override {}
    void ShowQueryResult() override {}
    void RefreshList() override { ++refreshed; }
    // One entry per call, holding all the objects of that call, so a test can tell one request for
    // two rows from two requests.
    void RefreshListRows(const std::vector<TObjectKey>& objects) override {
        rowsRead.push_back(objects);
    }
    int refreshed = 0;
    std::vector<std::vector<TObjectKey>> rowsRead;
};

TEST_F(InvoiceBaseWnd, TheListsAreRefreshedOnlyInTheMultiWindowView) {
    TXDI xdi;
    SetXDI(&xdi);
    QMdiArea area;
    xdi.SetMdiArea(&area);
    const std::vector<std::string> lists = {"TCustomersListWnd", "TProductsListWnd",
                                            "TSlipsListWnd"};
    // The counting windows are registered under the names of the real lists, so that the editor's
    // refresh reaches them when it looks the windows up.
    for (const std::string& name : lists)
        RegisterWindow(name, [] { return std::make_unique<TCountingListWnd>(); });
    // Mode 1 is the view with several windows. The lists have to be shown before the save, as
    // there is nothing to refresh otherwise.
    xdi.SetMode(1);
    for (const std::string& name : lists)
        xdi.ShowForm(name, TestWindowServices());
    // Gives the counts in the order of the list names. A window that cannot be found gives -1, so
    // it is not mistaken for one that was never refreshed.
    const auto refreshes = [&] {
        std::vector<int> counts;
        for (const std::string& name : lists) {
            auto* list = dynamic_cast<TCountingListWnd*>(xdi.FindManagedWindow(name));
            counts.push_back(list != nullptr ? list->refreshed : -1);
        }
        return counts;
    };

    // The customers and products are read whole; of the payment documents
    // only the invoice's own, which show its number.
    std::unique_ptr<TRegularInvoice> first = NewInvoice(u"FV/30/2026");
    first->AddKP(kToday)->GetData()->Number = u"KP/30/2026";
    first->AddRemittanceForm(kToday);
    Open(*first);
    ASSERT_TRUE(editor->SaveObject(true));
    EXPECT_EQ(refreshes(), (std::vector<int>{1, 1, 0}));
    auto* slips = dynamic_cast<TCountingListWnd*>(xdi.FindManagedWindow("TSlipsListWnd"));
    ASSERT_NE(slips, nullptr);
    // The save writes the new ids into the objects in memory, so they are read only now.
    const uint32_t voucher = first->GetPaymentReceipts()->TypedItem(0)->Id;
    const uint32_t form = first->GetRemittanceForms()->TypedItem(0)->Id;
    ASSERT_NE(voucher, 0u);
    ASSERT_NE(form, 0u);
    // A single call names both rows, the voucher before the remittance form.
    EXPECT_EQ(slips->rowsRead,
              (std::vector<std::vector<TObjectKey>>{
                  {{ObjectType::kPaymentReceipt, voucher}, {ObjectType::kRemittanceForm, form}}}));
    // An invoice saved without payment documents of its own gets the
    // automatic ones: theirs are the rows read.
    std::unique_ptr<TRegularInvoice> plain = NewInvoice(u"FV/32/2026");
    Open(*plain);
    ASSERT_TRUE(editor->SaveObject(true));
    EXPECT_EQ(refreshes(), (std::vector<int>{2, 2, 0}));
    std::vector<TObjectKey> automatic;
    // Collected in the order the editor uses, vouchers first and then forms, because the
    // comparison below depends on it.
    for (int32_t i = 0; i < plain->GetPaymentReceipts()->GetCount(); ++i)
        automatic.push_back(
            {ObjectType::kPaymentReceipt, plain->GetPaymentReceipts()->TypedItem(i)->Id});
    for (int32_t i = 0; i < plain->GetRemittanceForms()->GetCount(); ++i)
        automatic.push_back(
            {ObjectType::kRemittanceForm, plain->GetRemittanceForms()->TypedItem(i)->Id});
    // Without this, an empty list would match an empty request and the test would prove nothing.
    ASSERT_FALSE(automatic.empty());
    // The counters run on from the first save, so the second save's rows are the second entry, and
    // the whole refreshes stand at 2.
    ASSERT_EQ(slips->rowsRead.size(), 2u);
    EXPECT_EQ(slips->rowsRead[1], automatic);

    xdi.SetMode(0);
    std::unique_ptr<TRegularInvoice> second = NewInvoice(u"FV/31/2026");
    Open(*second);
    ASSERT_TRUE(editor->SaveObject(true));
    for (const std::string& name : lists) {
        auto* list = dynamic_cast<TCountingListWnd*>(xdi.FindManagedWindow(name));
        // The counters never go back. A customers or products window kept from the other view
        // would still show 2 and fail, so it must be gone, or new and untouched by this save.
        EXPECT_TRUE(list == nullptr || list->refreshed == 0) << name;
    }
}

}  // namespace
