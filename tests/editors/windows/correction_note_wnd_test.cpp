// The correction note editor driven as a user drives it: a picked invoice
// fills the reference and the parties but keeps what the note says of
// itself, a customer taken into the addressee lands in the corrected
// invoice's seller fields, the prompts of blank data in their order, the
// addressee's tax id, and a saved note that carries no payment of any kind.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>

#include "dictionary_recorder.h"
#include "editor_fixture.h"
#include "editors/correction_note_wnd.h"
#include "editors/correction_ref_frame.h"
#include "editors/products_grid_frame.h"
#include "editors/serial_no_frame.h"
#include "lists/list_month_filter_wnd.h"
#include "lists/pick/invoices_pick_wnd.h"
#include "lists/select_result_frame.h"
#include "masterdata/customer_frame.h"
#include "model/correction_note.h"
#include "model/customer.h"
#include "model/payment.h"
#include "model/payment_document.h"
#include "recording_output.h"
#include "sale_document_builders.h"
#include "shell/services/application_services.h"
#include "shell/services/document_service_requests.h"
#include "shell/services/sale_documents.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/document_editors.h"
#include "support/window_services.h"
#include "tab_walk.h"
#include "windows/gui_test_support.h"

namespace {

// Notes what the editor hands to the customer and product lists.
using TRecordingNoteWnd = TDictionaryRecorder<TCrtNoteWnd>;

// Each test gets its own editor, wrapped in the recorder, plus Open to load a note the test has
// built. The editor only holds a plain pointer to that note, so the test owns it and must keep it
// alive while the editor works on it.
class CrtNoteWnd : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        // Switched on before the editor exists. The saved-note test counts the addressee that a
        // save hands to the customer list.
        settings_.CustomersAutoSave = true;
        editor = std::make_unique<TRecordingNoteWnd>();
    }
    void TearDown() override {
        // The window goes first, while the services that the base fixture set up are still there.
        editor.reset();
        EditorTest::TearDown();
    }

    // Loads a note that is not in the database yet: GivenObject is set, StoredId is 0 and the mode
    // is 2. A stored note is opened the other way round, with a null GivenObject, its id and mode
    // 1.
    void Open(TCrtNote& note) {
        editor->GivenObject = &note;
        editor->StoredId = 0;
        editor->SetMode(2);
        // Typed in after SetMode, so the field ends up with the number the test chose whatever
        // opening the note put there.
        editor->SerialNoFrame->ESerialNo->setText(
            QString::fromStdU16String(note.GetData()->Number.GetValue()));
    }

    std::unique_ptr<TRecordingNoteWnd> editor;
};

TEST_F(CrtNoteWnd, APickedInvoiceFillsTheReferenceAndPartiesAndKeepsTheNotesOwnData) {
    const uint32_t invoiceId = StoreInvoice(u"FV/3/2026");
    std::unique_ptr<TCrtNote> note = NewCorrectionNote(u"NK/1/2026");
    Open(*note);
    editor->show();
    editor->SerialNoFrame->ESerialNo->setText("NK/9/2026");
    editor->MIncorrect->setPlainText("Cena: 100,00");
    editor->MCorrected->setPlainText("Cena: 90,00");
    // Read before the pick, because afterwards it could no longer be told whether the invoice's
    // date had replaced it.
    const TDateTime issued = editor->IssueDateFrame->GetDate();
    std::string openedFrom;
    // Registered before the click that opens the pick window, since that click returns only after
    // the modal has closed.
    WhenModalShows([&](QWidget* modal) {
        auto* pick = dynamic_cast<TInvoicesPickWnd*>(modal);
        ASSERT_NE(pick, nullptr);
        // Taken before the month filter is touched below, so it shows the range the window opened
        // with.
        openedFrom = pick->Query->GetConditions().at(1);
        // The stored invoice is of another month: every date.
        TListPeriodFilterExWnd* period = pick->PeriodFilter->GetFilterWnd();
        period->CBMonths->setCurrentIndex(0);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is
        // sent by hand to make the filter react.
        emit period->CBMonths->activated(0);
        pick->SelectResultFrame->SelectId(invoiceId);
        pick->SelectResultFrame->SelectionChanged();
        // If the invoice was not found the window is rejected instead. The modal then closes and
        // the test fails on the checks below rather than hanging.
        if (pick->BPick->isEnabled())
            pick->BPick->click();
        else
            pick->reject();
    });
    QTest::mouseClick(editor->CrtFrame->SBSearch, Qt::LeftButton);
    // The pick opened on the month of the corrected document's date of
    // issue as the note gives it (kToday - 20).
    EXPECT_EQ(openedFrom, "2026-02-01");

    EXPECT_EQ(editor->CrtFrame->ESerialNo->text(), "FV/3/2026");
    // The reference now has the invoice's own date of issue, no longer the kToday - 20 the note
    // came with.
    EXPECT_EQ(editor->CrtFrame->IssueDateFrame->GetDate(), kToday);
    // The buyer on the invoice lands in two places: as the addressee of the note and as the
    // purchaser of the corrected invoice.
    EXPECT_EQ(editor->RecipientFrame->EName->text(), "Sklep Pod Lipą");
    EXPECT_EQ(editor->ECIPurchaserName->text(), "Sklep Pod Lipą");
    EXPECT_EQ(editor->MCIPurchaserAddress->toPlainText(), "Rynek 1, Kraków");
    EXPECT_EQ(editor->ECISellerName->text(), "Hurtownia Zenit");
    EXPECT_EQ(editor->ECISellerNIP->text(), "5260001246");
    // The note's own number, date and texts stay as typed.
    EXPECT_EQ(editor->SerialNoFrame->GetText(), "NK/9/2026");
    EXPECT_EQ(editor->IssueDateFrame->GetDate(), issued);
    EXPECT_EQ(editor->MIncorrect->toPlainText(), "Cena: 100,00");
    EXPECT_EQ(editor->MCorrected->toPlainText(), "Cena: 90,00");
    // The pick writes into the note object as well as the screen, with no ValidateObject in
    // between. Retyping the addressee behaves differently: there the note changes only on
    // validation.
    EXPECT_EQ(Utf8(note->GetRecipient()->Name.GetValue()), "Sklep Pod Lipą");
}

TEST_F(CrtNoteWnd, AnInvoiceThatCannotBeLoadedLeavesTheReferenceAsItWas) {
    std::unique_ptr<TCrtNote> note = NewCorrectionNote(u"NK/2/2026");
    Open(*note);
    editor->ECISellerName->setText("typed seller");
    // No invoice has this id, so loading throws. It has to throw before anything is written, which
    // is why both the screen and the note are checked afterwards.
    EXPECT_THROW(editor->CorrectedInvoicePicked(1, 987654), std::exception);
    EXPECT_EQ(editor->CrtFrame->ESerialNo->text(), "FZ/15/2026");
    EXPECT_EQ(editor->ECISellerName->text(), "typed seller");
    EXPECT_EQ(Utf8(note->GetCorrectedData()->Number.GetValue()), "FZ/15/2026");
    EXPECT_EQ(Utf8(note->GetRecipient()->Name.GetValue()), "Biuro Rachunkowe Saldo");
    // A kind without an invoice class changes nothing either.
    editor->CorrectedInvoicePicked(11, 1);
    EXPECT_EQ(editor->CrtFrame->ESerialNo->text(), "FZ/15/2026");
}

TEST_F(CrtNoteWnd, ACustomerTakenIntoTheAddresseeOverwritesTheSellerFieldsOnScreenOnly) {
    std::unique_ptr<TCrtNote> note = NewCorrectionNote(u"NK/3/2026");
    Open(*note);
    editor->RecipientFrame->EName->setText("Kwiaciarnia Róża");
    editor->RecipientFrame->MAddress->setPlainText("ul. Kwiatowa 1\nGdańsk");
    editor->RecipientFrame->ENIP->setText("5840000011");
    // Called directly, in place of a choice from the customer list. It copies name, address and
    // tax id from the addressee's fields to the corrected seller's.
    editor->RecipientChanged();
    EXPECT_EQ(editor->ECISellerName->text(), "Kwiaciarnia Róża");
    EXPECT_EQ(editor->MCISellerAddress->toPlainText(), "ul. Kwiatowa 1\nGdańsk");
    EXPECT_EQ(editor->ECISellerNIP->text(), "5840000011");
    EXPECT_EQ(editor->ECIPurchaserName->text(), "Hurtownia Zenit");
    // GetSupplier is the corrected invoice's seller inside the note. It still has the old name
    // here because only the screen has changed so far.
    EXPECT_EQ(Utf8(note->GetSupplier()->Name.GetValue()), "Biuro Rachunkowe Saldo");
    // Validation moves the fields into the note. Passing false leaves out the questions, so no box
    // has to be answered.
    ASSERT_TRUE(editor->ValidateObject(false));
    EXPECT_EQ(Utf8(note->GetSupplier()->Name.GetValue()), "Kwiaciarnia Róża");
    EXPECT_EQ(Utf8(note->GetSupplier()->VatId.GetValue()), "5840000011");
}

TEST_F(CrtNoteWnd, BlankDataAsksInItsOrderAndNoRefusesTheSave) {
    // Each row blanks one thing and names the question it must raise. The drawer is blanked on the
    // note itself, so its row does nothing to the window and leaves the prompt empty; the loop
    // puts in the real text. Some rows use spaces, tabs or a line break, as these count as blank
    // too.
    const struct {
        const char* what;
        std::function<void(TCrtNoteWnd&)> blank;
        std::string prompt;
    } table[] = {
        {"drawer", [](TCrtNoteWnd&) {}, ""},
        {"addressee", [](TCrtNoteWnd& w) { w.RecipientFrame->MAddress->setPlainText(" "); },
         "Addressee's data lack: address. Continue anyway?"},
        {"corrected number", [](TCrtNoteWnd& w) { w.CrtFrame->ESerialNo->setText("  "); },
         "Information about an invoice the note refers to lacks some obligatory items. Continue "
         "anyway?"},
        {"corrected seller", [](TCrtNoteWnd& w) { w.ECISellerNIP->setText(""); },
         "Information about an invoice the note refers to lacks some obligatory items. Continue "
         "anyway?"},
        {"corrected purchaser", [](TCrtNoteWnd& w) { w.MCIPurchaserAddress->setPlainText(""); },
         "Information about an invoice the note refers to lacks some obligatory items. Continue "
         "anyway?"},
        {"incorrect content", [](TCrtNoteWnd& w) { w.MIncorrect->setPlainText(" \n\t "); },
         "Incorrect content has not been entered. Continue anyway?"},
        {"corrected content", [](TCrtNoteWnd& w) { w.MCorrected->setPlainText(""); },
         "Corrected content has not been entered. Continue anyway?"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<TCrtNote> note = NewCorrectionNote(u"NK/4/2026");
        // Has to happen before Open, which is when the editor takes its data from the note.
        if (std::string(row.what) == "drawer")
            note->GetIssuer()->VatId = u"";
        Open(*note);
        // Done after Open, which would otherwise fill the field again.
        row.blank(*editor);
        // Answering No ends validation at the first question, so exactly one text is recorded for
        // each row.
        TBoxAnswers boxes({QMessageBox::No});
        EXPECT_FALSE(editor->ValidateObject(true));
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], row.prompt.empty()
                                      ? "Drawer's data lack: VAT ID (NIP). Continue anyway?"
                                      : row.prompt);
    }
    // All of them at once, answered Yes, come in the order of the table.
    std::unique_ptr<TCrtNote> note = NewCorrectionNote(u"NK/5/2026");
    note->GetIssuer()->VatId = u"";
    Open(*note);
    for (const auto& row : table)
        row.blank(*editor);
    TBoxAnswers boxes;
    EXPECT_TRUE(editor->ValidateObject(true));
    // Seven rows give five questions. The corrected number, seller and purchaser (rows 2 to 4)
    // share one prompt that is asked once, so the contents in rows 5 and 6 follow at positions 3
    // and 4.
    ASSERT_EQ(boxes.texts.size(), 5u);
    EXPECT_EQ(boxes.texts[0], "Drawer's data lack: VAT ID (NIP). Continue anyway?");
    EXPECT_EQ(boxes.texts[1], table[1].prompt);
    EXPECT_EQ(boxes.texts[2], table[2].prompt);
    EXPECT_EQ(boxes.texts[3], table[5].prompt);
    EXPECT_EQ(boxes.texts[4], table[6].prompt);
    // The field held only a space, a line break and a tab, and the note receives an empty string:
    // the text is trimmed on its way in.
    EXPECT_EQ(Utf8(note->GetIncorrectContent()->GetValue()), "");
}

TEST_F(CrtNoteWnd, OutputIsRefusedWithTheWarningAndANumberIsAlwaysRequired) {
    std::unique_ptr<TCrtNote> note = NewCorrectionNote(u"NK/6/2026");
    Open(*note);
    editor->MCorrected->setPlainText("");
    // With output requested, the same gap is no longer a question but a refusal. The text loses
    // its "Continue anyway?" and validation fails whatever the box returns.
    editor->OutputRequested = true;
    {
        TBoxAnswers boxes;
        EXPECT_FALSE(editor->ValidateObject(true));
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "Corrected content has not been entered.");
    }
    editor->OutputRequested = false;
    // The corrected content is still blank, yet only one box appears. The missing number is
    // checked first and stops the save outright.
    editor->SerialNoFrame->ESerialNo->setText(" ");
    TBoxAnswers boxes;
    EXPECT_FALSE(editor->ValidateObject(true));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "You cannot save a document without a sequential number.");
}

TEST_F(CrtNoteWnd, TheAddresseesTaxIdIsAskedOnEverySaveWithChecksWhateverTheTransaction) {
    // The kind of transaction must make no difference, so all three values expect the same
    // question.
    for (uint32_t territoriality : {0u, 1u, 2u}) {
        SCOPED_TRACE(territoriality);
        std::unique_ptr<TCrtNote> note = NewCorrectionNote(u"NK/7/2026");
        note->GetInvoiceData()->Territoriality = territoriality;
        // Ten digits that fail the NIP checksum. The weighted sum is 6+10+21+8+15+24+35+48+63 =
        // 230, which leaves 10 modulo 11, and no single check digit can equal that.
        note->GetRecipient()->VatId = u"1234567890";
        Open(*note);
        TBoxAnswers boxes({QMessageBox::No});
        EXPECT_FALSE(editor->ValidateObject(true));
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0],
                  "Addressee's VAT ID \"1234567890\" seems to be incorrect. Continue anyway?");
        // The same wrong id passes silently when validation runs without checks.
        TBoxAnswers none;
        EXPECT_TRUE(editor->ValidateObject(false));
        EXPECT_TRUE(none.texts.empty());
    }
}

TEST_F(CrtNoteWnd, ASavedNoteCarriesNoPaymentAndOnlyTheAddresseeGoesToTheList) {
    std::unique_ptr<TCrtNote> note = NewCorrectionNote(u"NK/8/2026");
    Open(*note);
    editor->show();
    // Meaningful only because the window has been shown: in a hidden window every child reports
    // that it is not visible.
    EXPECT_FALSE(editor->BExtras->isVisible());
    // Cleared so that the counts below cover this save alone and not the work of opening the note.
    seam_->Log.clear();
    TBoxAnswers boxes;
    ASSERT_TRUE(editor->SaveObject(true));
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(seam_->Count(4, ObjectType::kRemittanceForm), 0);
    EXPECT_EQ(seam_->Count(4, ObjectType::kPaymentReceipt), 0);
    EXPECT_EQ(seam_->Count(4, ObjectType::kPayment), 0);
    // One entry means that neither the drawer nor the corrected invoice's seller was handed over,
    // and no product either.
    ASSERT_EQ(editor->saved.size(), 1u);
    EXPECT_EQ(editor->saved[0].type, ObjectType::kCustomer);
    for (uint32_t column : {422u, 423u, 424u, 427u})
        EXPECT_TRUE(editor->saved[0].columns.Contains(column)) << column;
    EXPECT_FALSE(editor->saved[0].columns.Contains(429));

    // The factory returns an owner of the base type. Its object is released into a pointer of the
    // note type, and the cast holds because kCrtNote was the type asked for.
    std::unique_ptr<TCrtNote> stored(
        static_cast<TCrtNote*>(CreateDataObject(ObjectType::kCrtNote, false).release()));
    // LoadFrom finds the record by this id, so it is set first. Reading a fresh object back shows
    // what reached the database, not what the editor still holds in memory.
    stored->Id = editor->StoredId;
    stored->LoadFrom(client->RequiredServer(), 0);
    EXPECT_EQ(Utf8(stored->GetData()->Number.GetValue()), "NK/8/2026");
    EXPECT_EQ(Utf8(stored->GetCorrectedData()->Number.GetValue()), "FZ/15/2026");
    EXPECT_EQ(Utf8(stored->GetIncorrectContent()->GetValue()), "Nabywca: Hurtownia Zenith");
    EXPECT_EQ(stored->GetPayments()->GetActiveCount(), 0);
    EXPECT_EQ(stored->GetPaymentReceipts()->GetActiveCount(), 0);
    EXPECT_EQ(stored->GetRemittanceForms()->GetActiveCount(), 0);
    SaveScreenshot(editor.get(), "crt_note_wnd_filled");
}

TEST_F(CrtNoteWnd, PrintStoresTheNoteAndPrintsWhatWasStoredPreviewToo) {
    // Installed before the click, so the output goes to the recorder.
    TInstalledRecordingOutput scope;
    std::unique_ptr<TCrtNote> note = NewCorrectionNote(u"NK/11/2026");
    Open(*note);
    editor->show();
    TBoxAnswers boxes;
    QTest::mouseClick(editor->BPrint, Qt::LeftButton);
    // The front() on the right is evaluated only when the check fails, that is when there is a
    // text to show, so an empty list does no harm.
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    // Open set the id to 0, so a value here proves that printing saved the note first.
    ASSERT_NE(editor->StoredId, 0u);
    ASSERT_EQ(scope.output->printed.size(), 1u);
    std::unique_ptr<TCrtNote> stored(
        static_cast<TCrtNote*>(CreateDataObject(ObjectType::kCrtNote, false).release()));
    stored->Id = editor->StoredId;
    stored->LoadFrom(client->RequiredServer(), 0);
    // The expected markup is built from the reloaded record with the editor's own copy headers and
    // count, so a printout of unsaved data would differ.
    EXPECT_EQ(scope.output->printed[0],
              ScriptMarkup(editor->Services().Database.Server(), *stored, editor->GetCopyHeaders(),
                           editor->GetCopyCount()));
    // Equal markup could still lack the note's content, so two known texts are looked for as well.
    const std::string joined = JoinedMarkup(scope.output->printed[0]);
    EXPECT_NE(joined.find("NK/11/2026"), std::string::npos);
    EXPECT_NE(joined.find("Nabywca: Hurtownia Zenith"), std::string::npos);

    QTest::mouseClick(editor->BPreview, Qt::LeftButton);
    ASSERT_EQ(scope.output->previewed.size(), 1u);
    EXPECT_EQ(scope.output->previewed[0], scope.output->printed[0]);
}

TEST_F(CrtNoteWnd, TheNewNoteCommandOpensTheEditorWithTheSellerAsTheCorrectedPurchaser) {
    RegisterCorrectionEditors(std::make_shared<TItemGridEntries>());
    // The checks inside the handler run only if a window opens. Without this flag the test would
    // pass when none did.
    bool shown = false;
    WhenModalShows([&](QWidget* modal) {
        auto* window = dynamic_cast<TCrtNoteWnd*>(modal);
        ASSERT_NE(window, nullptr);
        shown = true;
        EXPECT_EQ(window->ECIPurchaserName->text(), "Hurtownia Zenit");
        EXPECT_EQ(window->ECIPurchaserNIP->text(), "5260001246");
        EXPECT_EQ(window->windowTitle(),
                  QString::fromStdU16String(GetDocumentTypeCaption(kDocCorrectionNote)));
        // Cancelling closes the modal and lets the command return, with id 0 because nothing was
        // saved.
        window->BCancel->click();
    });
    int kind = 4;
    EXPECT_EQ(NewSaleDocument(TestWindowServices(), kind, false, nullptr, nullptr, nullptr), 0u);
    EXPECT_TRUE(shown);
    EXPECT_EQ(kind, 4);
}

TEST_F(CrtNoteWnd, AFailedPickIsShownTheWindowStaysAndAStoredNoteOpensByItsId) {
    std::unique_ptr<TCrtNote> note = NewCorrectionNote(u"NK/12/2026");
    Open(*note);
    editor->show();
    {
        TBoxAnswers boxes;
        // Calls the handler the frame uses after a pick. CorrectedInvoicePicked throws for this
        // id, but here the error must end up in one message box and not escape.
        editor->CrtFrame->OnInvoicePicked(*editor->CrtFrame, 1, 987654);
        EXPECT_EQ(boxes.texts.size(), 1u);
    }
    EXPECT_TRUE(editor->isVisible());
    TBoxAnswers boxes;
    ASSERT_TRUE(editor->SaveObject(true));
    const uint32_t id = editor->StoredId;
    editor->BCancel->click();

    // With the given note gone and only the id left, what the reopened window shows has to come
    // from the database.
    editor->GivenObject = nullptr;
    editor->StoredId = id;
    editor->SetMode(1);
    ASSERT_NE(editor->Document, nullptr);
    EXPECT_EQ(editor->SerialNoFrame->GetText(), "NK/12/2026");
    EXPECT_EQ(editor->CrtFrame->ESerialNo->text(), "FZ/15/2026");
    EXPECT_EQ(editor->ECISellerName->text(), "Biuro Rachunkowe Saldo");
    EXPECT_EQ(editor->MCorrected->toPlainText(), "Nabywca: Hurtownia Zenit");
    // isVisible would also be false just because the window is closed. isVisibleTo asks whether
    // the frame would show if the editor did.
    EXPECT_FALSE(editor->DuplicateFrame->isVisibleTo(editor.get()));
}

TEST_F(CrtNoteWnd, TabGoesThroughTheGroupsInReadingOrder) {
    std::unique_ptr<TCrtNote> note = NewCorrectionNote(u"NK/13/2026");
    Open(*note);
    editor->show();
    // Qt reports a focus widget only for the active window, so the window is activated before the
    // focus is set.
    QApplication::setActiveWindow(editor.get());
    editor->SerialNoFrame->ESerialNo->setFocus();
    // The first field is listed again at the end, which proves that Tab wraps round. Full paths
    // are needed because names such as ESerialNo and EDate occur in more than one frame.
    const std::vector<std::string> expected = {
        "GBNote/SerialNoFrame/ESerialNo",
        "GBNote/IssueDateFrame/EDate",
        "GBNote/IssueDateFrame/BChange",
        "GBNote/BAdvanced",
        "GBRecipient/RecipientFrame/EName",
        "GBRecipient/RecipientFrame/SBName",
        "GBRecipient/RecipientFrame/MAddress",
        "GBRecipient/RecipientFrame/ENIP",
        "GBRecipient/RecipientFrame/SBNIP",
        "GBIssuer/IssuerFrame/BDefault",
        "GBIssuer/IssuerFrame/BEdit",
        "GBCorrectedInvoice/CrtFrame/ESerialNo",
        "GBCorrectedInvoice/CrtFrame/SBSearch",
        "GBCorrectedInvoice/CrtFrame/IssueDateFrame/EDate",
        "GBCorrectedInvoice/CrtFrame/IssueDateFrame/BChange",
        "GBCorrectedInvoice/CrtFrame/DateOfSaleFrame/EDate",
        "GBCorrectedInvoice/CrtFrame/DateOfSaleFrame/SBDateOfSale",
        "GBCorrectedInvoice/CrtFrame/DateOfSaleFrame/SBContinuous",
        "GBCorrectedInvoice/ECISellerName",
        "GBCorrectedInvoice/MCISellerAddress",
        "GBCorrectedInvoice/ECISellerNIP",
        "GBCorrectedInvoice/ECIPurchaserName",
        "GBCorrectedInvoice/MCIPurchaserAddress",
        "GBCorrectedInvoice/ECIPurchaserNIP",
        "GBCorrection/MIncorrect",
        "GBCorrection/MCorrected",
        "ActionPanel/BPrinter",
        "ActionPanel/BPreview",
        "ActionPanel/BPrint",
        "ActionPanel/BPDF",
        "ActionPanel/BSave",
        "ActionPanel/BCancel",
        "GBNote/SerialNoFrame/ESerialNo"};
    std::vector<std::string> visited;
    // Runs a fixed number of steps, so a wrong or endless tab chain shows up as a difference
    // between the lists. The focus is noted before Tab is pressed, which makes the starting field
    // the first entry.
    for (size_t i = 0; i < expected.size(); ++i) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        std::string path = focused->objectName().toStdString();
        // Climbs from the focused control and puts each parent's name in front, stopping below the
        // body or the window. ESerialNo becomes SerialNoFrame/ESerialNo and then
        // GBNote/SerialNoFrame/ESerialNo.
        for (QWidget* p = focused->parentWidget();
             p != nullptr && p != editor->Body && p != editor.get(); p = p->parentWidget())
            path = p->objectName().toStdString() + "/" + path;
        visited.push_back(path);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_EQ(visited, expected);
}

// Tab alone goes through the whole window the way it reads, area by area,
// reaches every control once and keeps the focus where it can be seen.
TEST_F(CrtNoteWnd, TabGoesThroughEveryControlOnceInReadingOrder) {
    Settings().GridNavigationHint = false;
    std::unique_ptr<TCrtNote> document = NewCorrectionNote(u"NK/9/2026");
    Open(*document);
    // The areas come in the same order as the groups in the path list of the test above, so moving
    // a group means changing both.
    ExpectReadingOrder(
        editor.get(), editor->SerialNoFrame->ESerialNo,
        {"GBNote", "GBRecipient", "GBIssuer", "GBCorrectedInvoice", "GBCorrection", "ActionPanel"});
}

}  // namespace
