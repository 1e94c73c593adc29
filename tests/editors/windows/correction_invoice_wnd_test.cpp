// The correction invoice editor driven as a user drives it: picking the
// corrected invoice into an empty correction and into one with typed lines,
// the prompts in their order and the ones skipped, the VAT date, the
// customer's discount after a purchaser pick, the calculation mode, and a
// correction to zero from the new-correction service saved and read back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <memory>

#include "database/run_database.h"
#include "editor_fixture.h"
#include "editors/correction_invoice_wnd.h"
#include "editors/correction_note_wnd.h"
#include "editors/correction_ref_frame.h"
#include "editors/issuer_frame.h"
#include "editors/products_grid_frame.h"
#include "editors/serial_no_frame.h"
#include "lists/grid/smart_list_cell.h"
#include "lists/grid/smart_list_value.h"
#include "lists/grid/smart_list_view.h"
#include "masterdata/customer_frame.h"
#include "model/correction_invoice.h"
#include "model/customer.h"
#include "model/payment.h"
#include "model/payment_document.h"
#include "recording_output.h"
#include "shell/services/application_services.h"
#include "shell/services/email_service.h"
#include "shell/services/sale_documents.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/document_editors.h"
#include "support/comma_locale.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "tab_walk.h"
#include "windows/gui_test_support.h"

namespace {

// Notes what the editor hands to the customer list.
class TRecordingCrtInvoiceWnd : public TCrtInvoiceWnd {
  public:
    // The services are passed to the base here, so a test can build the editor with no arguments.
    TRecordingCrtInvoiceWnd() : TCrtInvoiceWnd(TestWindowServices()) {}
    // The type and the changed columns are noted before the base class runs, so the record shows
    // the object as the editor handed it over, whatever the base does with it afterwards. The call
    // is still forwarded, so the editor's own saving goes on as usual.
    void SaveToDictionary(const TBasicDataObject& object) override {
        saved.push_back({object.TypeId, object.GetChangedColumns()});
        TCrtInvoiceWnd::SaveToDictionary(object);
    }
    struct TSaved {
        uint32_t type;
        TSmartColsRange columns;
    };
    // Entries pile up in call order for as long as the window lives. A test that opens several
    // documents in one editor has to clear the list before it counts.
    std::vector<TSaved> saved;
};

// A send window that notes each showing and sends nothing.
class TNotingMail : public TEmailService {
  public:
    // False is returned after the showing is counted, so the caller is never told that the window
    // was accepted.
    bool ShowSendEmailWindow(QWidget*) override {
        ++shown;
        return false;
    }
    TSendEmailValues GetSendEmailValues() const override { return values; }
    void SetSendEmailValues(const TSendEmailValues& v, TMessageTemplates&) override { values = v; }
    bool AskSMTPPassword(QWidget*, std::string&) override { return false; }
    bool AskCertificatePassword(QWidget*, std::string&) override { return false; }
    bool AskSignatureOptions(QWidget*, TSignatureOptions&) override { return false; }
    // There is no sender behind this service. A command that got as far as asking for one would
    // receive null.
    std::unique_ptr<TEmailSender> MakeSender() override { return nullptr; }

    // Whatever the editor sets is handed back unchanged by the getter, so values prepared by one
    // call can be read by the next.
    TSendEmailValues values;
    int shown = 0;
};

// Fixture for the tests below. Each test gets its own editor but builds its own correction, which
// the editor reaches through a raw pointer, so the correction has to stay alive while the editor
// works on it.
class CrtInvoiceWnd : public EditorTest {
  protected:
    // The base fixture runs first, and the settings are filled before the editor is built. The
    // rate of 23 and the unit also feed the lines that AddLine initialises: a test that sets 8 on
    // one state of a line relies on the other state holding 23.
    void SetUp() override {
        EditorTest::SetUp();
        settings_.CustomersAutoSave = true;
        settings_.TaxRate = 23.0;
        settings_.Unit = "szt.";
        editor = std::make_unique<TRecordingCrtInvoiceWnd>();
    }
    // The window goes before the base fixture takes its part down, the reverse of the order in
    // SetUp.
    void TearDown() override {
        editor.reset();
        EditorTest::TearDown();
    }

    // A new correction with its parties and reference filled and `lines`
    // lines as the new-line initialiser makes them (untouched placeholders).
    std::unique_ptr<TCrtInvoice> NewCorrection(int lines) {
        // The factory hands back a base-class pointer, so it is released and cast down at once
        // into a new owner. The cast is unchecked; it holds because the same call asks for
        // kCrtInvoice.
        std::unique_ptr<TCrtInvoice> correction(
            static_cast<TCrtInvoice*>(CreateDataObject(ObjectType::kCrtInvoice, false).release()));
        correction->IsNew = true;
        TBasicDocumentData& data = *correction->GetData();
        // The number is the same for each correction made here. The replace test builds on that:
        // storing one correction and then saving a second one brings up the question about the
        // number already in use.
        data.Number = u"FK/1/2026";
        data.IssueDate = kToday;
        data.Currency = 1u;
        correction->GetInvoiceData()->CalcMode = 3u;
        // Five days before the issue date on purpose: a VAT date that was copied from the issue
        // date during loading would show up as kToday instead.
        correction->GetInvoiceData()->VatDate = kToday - 5;
        TCustomer& issuer = *data.GetIssuer();
        issuer.Name = u"Hurtownia Zenit";
        issuer.Address = u"ul. Długa 5, Warszawa";
        issuer.VatId = u"5260001246";
        // The recipient gets no VAT ID. Validation does not complain about that: in the prompt
        // test the purchaser is said to lack only the address.
        TCustomer& recipient = *data.GetRecipient();
        recipient.Name = u"Sklep Pod Lipą";
        recipient.Address = u"Rynek 1, Kraków";
        // This number marks the reference as untouched. Tests look for it after a refused or
        // failed pick, and for the picked invoice's number after a successful one.
        correction->GetCorrectedData()->Number = u"FV/9/2026";
        for (int i = 0; i < lines; ++i)
            AddLine(*correction);
        return correction;
    }

    // The new record belongs to the correction's list, so the returned reference is good only
    // while the correction lives. After initialisation the title holds the prompt text and both
    // states agree, which makes the line an unchanged one until a test alters a state.
    static TCrtInvoiceRecord& AddLine(TCrtInvoice& correction) {
        auto* line = static_cast<TCrtInvoiceRecord*>(correction.GetRecords()->AddNew());
        line->IsNew = true;
        InitCrtInvoiceRecord(Settings(), *line, nullptr, &correction);
        return *line;
    }

    // Mode 2 works on the object given by pointer, with StoredId at 0 until something is stored.
    // The number is written into the frame after SetMode because the frame does not take it from
    // the document: the numbering test, which skips this helper, finds the field empty although
    // the correction has a number.
    void Open(TCrtInvoice& correction) {
        editor->GivenObject = &correction;
        editor->StoredId = 0;
        editor->SetMode(2);
        editor->SerialNoFrame->ESerialNo->setText(
            QString::fromStdU16String(correction.GetData()->Number.GetValue()));
    }

    // Selects the grid's cell, starts editing with F2, puts the text over
    // the cell's text and presses Enter, as a user does.
    void Type(int row, int column, const QString& text) {
        // Rows come in pairs: line n has its before state in row 2n and its after state in row 2n
        // + 1. In an after row the name column holds the reason for the correction, so Type(3,
        // ColName, ...) writes the second line's title.
        TSmartListView* list = editor->ProductsGridFrame->List;
        TSmartListItem* item = list->Items->GetItems(row);
        list->setFocus();
        list->Items->Select(item, column);
        QTest::keyClick(list, Qt::Key_F2);
        // The cell has an editor only once F2 has opened it, and the cast gives null for an editor
        // of another kind. The assertion then leaves this helper alone; the calling test carries
        // on, with the failure recorded.
        auto* edit = qobject_cast<QLineEdit*>(item->GetCell(column)->Editor());
        ASSERT_NE(edit, nullptr);
        // With the whole text selected, the insertion replaces it instead of adding to it. An
        // empty text is entered as Delete on that selection.
        edit->selectAll();
        // Typed as one insertion: the test's key clicks know no Polish
        // letters.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            edit->insert(text);
        // Return ends the editing, and the new text then counts for the cell and the document.
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Gives the text a user would see, not the stored value: a discount stored as 0.15 reads "15"
    // here.
    QString Cell(int row, int column) const {
        return ValueToText(
            editor->ProductsGridFrame->List->Items->GetItems(row)->GetValues(column));
    }

    // The names and titles of the live lines, "name|title".
    static std::vector<std::string> Lines(const TCrtInvoice& correction) {
        // The count covers active lines only, so lines that a pick has replaced do not turn up in
        // the result.
        std::vector<std::string> result;
        const TCrtInvoiceRecordsList& lines = *correction.GetRecords();
        for (int32_t i = 0; i < lines.GetActiveCount(); ++i)
            result.push_back(Utf8(lines.GetRecord(i)->Name.GetValue()) + "|" +
                             Utf8(lines.GetRecord(i)->Title.GetValue()));
        return result;
    }

    // Built anew for each test, and used several times in a row by the tests that loop over a
    // table.
    std::unique_ptr<TRecordingCrtInvoiceWnd> editor;
};

// The two lines of the invoice that StoreInvoice makes, as they look right after a pick: names
// from the invoice, reasons still at the prompt text.
const std::vector<std::string> kPickedLines = {"Młotek|<reason for correction>",
                                               "Piła|<reason for correction>"};

// Both lines are named here because a correction to zero changes the quantity of each. An
// unchanged line with the same prompt text would not be asked about.
const std::string kLinesPrompt =
    "Required data are missing in the lines of the correction: line 1: reason for correction; "
    "line 2: reason for correction. Save anyway?";

// The lines' question names each incomplete line and what it lacks, and
// its default (Enter) is No: back to editing, nothing stored.
TEST_F(CrtInvoiceWnd, TheLinesQuestionNamesWhatEachLineLacksAndEnterGoesBackToEditing) {
    // Three lines in three conditions: the first complete, the second untouched and so without a
    // name, the third named but with its unit removed.
    std::unique_ptr<TCrtInvoice> correction = NewCorrection(3);
    TCrtInvoiceRecord& first = *correction->GetRecords()->GetRecord(0);
    first.Name = u"Usługa";
    first.Title = u"zła cena";
    TCrtInvoiceRecord& third = *correction->GetRecords()->GetRecord(2);
    third.Name = u"Dostawa";
    // Clearing the unit in the after state alone makes the two states differ, so this line
    // corrects something and its reason is required as well. The second line has the same prompt
    // text for a reason but is unchanged, and is reported only for its name.
    third.GetAfter()->GetProduct()->Unit = u"";
    Open(*correction);
    editor->show();
    std::vector<std::string> texts;
    std::vector<QString> defaults;
    // The handler returns void because ASSERT_NE leaves its function with a plain return.
    std::function<void(QWidget*)> answer = [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        texts.push_back(box->text().toStdString());
        // A box without a default button is noted as an empty string, so the comparison further
        // down fails instead of a null pointer being followed.
        defaults.push_back(box->defaultButton() != nullptr ? box->defaultButton()->text()
                                                           : QString());
        SaveScreenshot(box, "crt_invoice_wnd_lines_question");
        QTest::keyClick(box, Qt::Key_Return);
    };
    // Set before the click, because the click does not return until the question has been closed;
    // the handler is what closes it.
    WhenModalShows(answer);
    QTest::mouseClick(editor->BSave, Qt::LeftButton);
    // Fatal, since the next checks read element 0 of both vectors.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0],
              "Required data are missing in the lines of the correction: line 2: name; line 3: "
              "reason for correction, unit. Save anyway?");
    // The expected label is taken from a real message box with the same button, so the check holds
    // in whatever language Qt labels its buttons.
    EXPECT_EQ(defaults[0], QMessageBox(QMessageBox::Question, "", "", QMessageBox::No)
                               .button(QMessageBox::No)
                               ->text());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->StoredId, 0u);
    // The same count is 1 after the successful save in the last test, so 0 here means that the
    // document never reached the store.
    EXPECT_EQ(seam_->Count(4, ObjectType::kCrtInvoice), 0);
}

TEST_F(CrtInvoiceWnd, PickingIntoAnEmptyCorrectionOrAPlaceholderReplacesWithoutAQuestion) {
    // Stored once, outside the loop, so both rounds pick the same invoice.
    const uint32_t invoiceId = StoreInvoice(u"FV/3/2026");
    for (int lines : {0, 1}) {
        SCOPED_TRACE(lines);
        std::unique_ptr<TCrtInvoice> correction = NewCorrection(lines);
        Open(*correction);
        // No is lined up on purpose. If a question did appear, it would be refused, and the line
        // check would fail along with the check on the texts.
        TBoxAnswers boxes({QMessageBox::No});
        editor->CorrectedInvoicePicked(1, invoiceId);
        EXPECT_TRUE(boxes.texts.empty());
        EXPECT_EQ(Lines(*correction), kPickedLines);
        EXPECT_EQ(editor->CrtFrame->ESerialNo->text(), "FV/3/2026");
        // Two lines with a before and an after row each.
        EXPECT_EQ(editor->ProductsGridFrame->List->Items->GetCount(), 4);
        // Both states of each pair come from the invoice line.
        const TCrtInvoiceRecord& second = *correction->GetRecords()->GetRecord(1);
        // Money is held in ten-thousandths: 2000000 is the 200.00 of the invoice's second line.
        EXPECT_EQ(second.GetBefore()->GetProduct()->NetPrice.GetValue(), 2000000);
        EXPECT_EQ(second.GetAfter()->GetProduct()->NetPrice.GetValue(), 2000000);
        EXPECT_EQ(second.GetAfter()->GetQuantity()->Quantity.GetValue(), 1.0);
        EXPECT_EQ(Utf8(correction->GetRecipient()->Name.GetValue()), "Sklep Pod Lipą");
        EXPECT_EQ(editor->PurchaserFrame->EName->text(), "Sklep Pod Lipą");
    }
}

TEST_F(CrtInvoiceWnd, APickedInvoiceWithoutTheSellersTaxIdGetsItFromTheSettings) {
    // Changed after the editor was built in SetUp, so the value has to be read from the settings
    // later than that, by the time of the pick.
    settings_.NIP = "725-18-01-126";
    // An invoice with no seller's tax ID takes the one from the settings; an invoice that has its
    // own keeps it, even though the settings hold another.
    const struct {
        const char16_t* stored;
        const char* expected;
    } table[] = {{u"", "725-18-01-126"}, {u"6760000003", "6760000003"}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.expected);
        std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/8/2026");
        invoice->GetIssuer()->VatId = row.stored;
        const uint32_t invoiceId =
            invoice->CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
        // This correction starts with 5260001246 as the seller's tax ID. Neither expected value
        // equals it, so a pick that left the seller alone would fail in both rounds.
        std::unique_ptr<TCrtInvoice> correction = NewCorrection(0);
        Open(*correction);
        editor->CorrectedInvoicePicked(1, invoiceId);
        // The ID is checked in the document and in the seller's box, because filling one does not
        // prove that the other was refreshed.
        EXPECT_EQ(Utf8(correction->GetIssuer()->VatId.GetValue()), row.expected);
        EXPECT_TRUE(editor->IssuerFrame->MIssuer->toPlainText().contains(row.expected));
        EXPECT_EQ(correction->MissingSupplierItems(), 0u);
    }
}

TEST_F(CrtInvoiceWnd, PickingOverTypedLinesAsksAndNoKeepsEverything) {
    const uint32_t invoiceId = StoreInvoice(u"FV/4/2026");
    std::unique_ptr<TCrtInvoice> correction = NewCorrection(1);
    // A name and a reason turn the placeholder into a typed line, and that is what makes the pick
    // ask before it replaces anything.
    correction->GetRecords()->GetRecord(0)->Name = u"Wiertarka";
    correction->GetRecords()->GetRecord(0)->Title = u"zła cena";
    Open(*correction);
    // The settlement text is not part of what a pick takes over. It is checked after the accepted
    // pick below.
    editor->ESettlement->setText("przelew");
    {
        TBoxAnswers boxes({QMessageBox::No});
        editor->CorrectedInvoicePicked(1, invoiceId);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0],
                  "Taking over the lines of the picked invoice replaces the lines of this "
                  "correction. Continue?");
    }
    // After No the lines, the reference in the frame, the reference in the document and the grid
    // are all compared, so a pick that changed one of them before asking would be caught.
    EXPECT_EQ(Lines(*correction), std::vector<std::string>{"Wiertarka|zła cena"});
    EXPECT_EQ(editor->CrtFrame->ESerialNo->text(), "FV/9/2026");
    EXPECT_EQ(Utf8(correction->GetCorrectedData()->Number.GetValue()), "FV/9/2026");
    // Still one line in two rows.
    EXPECT_EQ(editor->ProductsGridFrame->List->Items->GetCount(), 2);

    // The same pick once more, now accepted. It must ask again, because the refusal left the typed
    // line in place.
    TBoxAnswers boxes({QMessageBox::Yes});
    editor->CorrectedInvoicePicked(1, invoiceId);
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(Lines(*correction), kPickedLines);
    EXPECT_EQ(editor->CrtFrame->ESerialNo->text(), "FV/4/2026");
    EXPECT_EQ(editor->ESettlement->text(), "przelew");
    // Row 0 is the before row of the first line, where the name column shows the product's name.
    EXPECT_EQ(Cell(0, editor->ProductsGridFrame->ColName), "Młotek");
}

TEST_F(CrtInvoiceWnd, AnInvoiceThatCannotBeLoadedLeavesTheCorrectionAsItWas) {
    std::unique_ptr<TCrtInvoice> correction = NewCorrection(1);
    // With a typed name the line would bring up the replace question. None is shown, so the
    // invoice is loaded before the user is asked, and a failed load leaves nothing to undo.
    correction->GetRecords()->GetRecord(0)->Name = u"Wiertarka";
    Open(*correction);
    TBoxAnswers boxes;
    // Called directly, the pick lets the exception through. When the same failure arrives through
    // the frame's event, as in a later test, it is turned into a message box.
    EXPECT_THROW(editor->CorrectedInvoicePicked(1, 987654), std::exception);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(Lines(*correction), std::vector<std::string>{"Wiertarka|<reason for correction>"});
    EXPECT_EQ(editor->CrtFrame->ESerialNo->text(), "FV/9/2026");
}

TEST_F(CrtInvoiceWnd, ThePromptsComeInTheirOrder) {
    std::unique_ptr<TCrtInvoice> correction = NewCorrection(1);
    correction->GetIssuer()->VatId = u"";
    correction->GetRecords()->GetRecord(0)->Name = u"";
    Open(*correction);
    // A blank is not a number: the text " " is treated like an empty field.
    editor->CrtFrame->ESerialNo->setText(" ");
    editor->PurchaserFrame->MAddress->setPlainText("");
    {
        // With no answers listed, the boxes are answered so that the work goes on. All four
        // questions therefore appear in one pass and validation succeeds.
        TBoxAnswers boxes;
        EXPECT_TRUE(editor->ValidateObject(true));
        EXPECT_EQ(boxes.texts,
                  (std::vector<std::string>{
                      "No sequential number of the corrected invoice has been entered. Continue "
                      "anyway?",
                      "Purchaser's data lack: address. Continue anyway?",
                      "Seller's data lack: VAT ID (NIP). Continue anyway?",
                      "Required data are missing in the lines of the correction: line 1: "
                      "name. Save anyway?"}));
    }
    {
        // The second question is refused, so the check ends there: two boxes are shown and the
        // seller and the lines are not reached.
        TBoxAnswers boxes({QMessageBox::Yes, QMessageBox::No});
        EXPECT_FALSE(editor->ValidateObject(true));
        EXPECT_EQ(boxes.texts.size(), 2u);
    }
    // When output is wanted, a gap that could be waved through on saving becomes a refusal. The
    // first one found ends the check, so one box appears where four did before, and its text no
    // longer asks to continue.
    editor->OutputRequested = true;
    {
        TBoxAnswers boxes;
        EXPECT_FALSE(editor->ValidateObject(true));
        EXPECT_EQ(boxes.texts,
                  std::vector<std::string>{"No sequential number of the corrected invoice has been "
                                           "entered."});
    }
    editor->OutputRequested = false;
    // The document's own number comes before all the rest. The other gaps are still there, but
    // this single warning ends the validation, and it offers no way to continue.
    editor->SerialNoFrame->ESerialNo->setText("");
    TBoxAnswers boxes;
    EXPECT_FALSE(editor->ValidateObject(true));
    EXPECT_EQ(boxes.texts,
              std::vector<std::string>{"You cannot save a document without a sequential number."});
}

TEST_F(CrtInvoiceWnd, TheTaxIdIsAskedForALocalTransactionOnly) {
    // Only territoriality 0 has the purchaser's tax ID checked; with 1 and 2 the same wrong ID
    // passes without a box.
    const struct {
        uint32_t territoriality;
        bool asked;
    } table[] = {{0, true}, {1, false}, {2, false}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.territoriality);
        std::unique_ptr<TCrtInvoice> correction = NewCorrection(1);
        correction->GetInvoiceData()->Territoriality = row.territoriality;
        // This ID fails the check digit of the Polish NIP: the weights 6, 5, 7, 2, 3, 4, 5, 6, 7
        // give the sum 230, and 230 modulo 11 is 10, which no single digit can match.
        correction->GetRecipient()->VatId = u"1234567890";
        // Name and reason are filled so that the question about the lines cannot add a box of its
        // own to the count.
        correction->GetRecords()->GetRecord(0)->Name = u"Usługa";
        correction->GetRecords()->GetRecord(0)->Title = u"zła cena";
        Open(*correction);
        TBoxAnswers boxes({QMessageBox::No});
        // The one answer lined up is No, so validation fails exactly when the question is asked.
        EXPECT_EQ(editor->ValidateObject(true), !row.asked);
        EXPECT_EQ(boxes.texts.size(), row.asked ? 1u : 0u);
        if (row.asked) {
            EXPECT_EQ(boxes.texts[0],
                      "Purchaser's VAT ID \"1234567890\" seems to be incorrect. Continue anyway?");
        }
    }
}

TEST_F(CrtInvoiceWnd, AChangedRateAsksUnlessADuplicateAndNeverWithoutChecks) {
    // The question needs both conditions: the document is not a duplicate and the checks are
    // switched on. The fourth combination, a duplicate without checks, is not tried.
    const struct {
        bool duplicate;
        bool check;
        bool asked;
    } table[] = {{false, true, true}, {true, true, false}, {false, false, false}};
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << row.duplicate << row.check);
        std::unique_ptr<TCrtInvoice> correction = NewCorrection(1);
        correction->GetData()->Duplicate = row.duplicate;
        correction->GetRecords()->GetRecord(0)->Name = u"Usługa";
        correction->GetRecords()->GetRecord(0)->Title = u"zmiana stawki";
        // Only the after state gets 8 %; the before state keeps the 23 % from the settings, and
        // that difference is what the question is about.
        correction->GetRecords()->GetRecord(0)->GetAfter()->GetProduct()->TaxRate = 8.0;
        Open(*correction);
        TBoxAnswers boxes({QMessageBox::No});
        EXPECT_EQ(editor->ValidateObject(row.check), !row.asked);
        ASSERT_EQ(boxes.texts.size(), row.asked ? 1u : 0u);
        if (row.asked) {
            // A starts-with test: rfind with position 0 can match only at the beginning and gives
            // npos otherwise. The rest of the message is left open.
            EXPECT_EQ(boxes.texts[0].rfind("At some positions the correction is done by adjusting "
                                           "tax rates.",
                                           0),
                      0u);
        }
    }
}

TEST_F(CrtInvoiceWnd, TheVatDateFollowsTheIssueDateAndALoadLeavesItAlone) {
    std::unique_ptr<TCrtInvoice> correction = NewCorrection(1);
    Open(*correction);
    // Opening fills the issue date frame with kToday. The VAT date still holds its own value, so
    // filling the frame does not count as a change made by the user.
    EXPECT_EQ(correction->GetInvoiceData()->VatDate.GetValue(), kToday - 5);
    editor->IssueDateFrame->SetDate(kToday + 3);
    // The frame's change event is raised by hand, as if the user had altered the date. It has to
    // carry the new date to both the issue date and the VAT date.
    editor->IssueDateFrame->OnChange(*editor->IssueDateFrame);
    EXPECT_EQ(correction->GetInvoiceData()->VatDate.GetValue(), kToday + 3);
    EXPECT_EQ(correction->GetData()->IssueDate.GetValue(), kToday + 3);
}

TEST_F(CrtInvoiceWnd, APickedPurchaserRewritesTheDiscountCellsUnderTheCustomersDiscount) {
    std::unique_ptr<TCrtInvoice> correction = NewCorrection(1);
    correction->GetInvoiceData()->DiscountType = kDiscountCustomer;
    correction->GetRecords()->GetRecord(0)->Name = u"Usługa";
    Open(*correction);
    const int column = editor->ProductsGridFrame->ColDiscount;
    // Checked before the column is used as an index into the row.
    ASSERT_GE(column, 0);
    EXPECT_EQ(Cell(1, column), "0");
    // The discount is put on the recipient directly, which does not touch the grid. The event on
    // the next line is what makes the cells follow, turning 0.15 into "15".
    correction->GetRecipient()->Discount = 0.15;
    editor->PurchaserFrame->OnCustomerPicked(*editor->PurchaserFrame);
    EXPECT_EQ(Cell(1, column), "15");
}

// The price after the correction typed key by key with decimals: the cell
// keeps the text as it is typed (only the other price follows it), so the
// decimals typed after the whole złoty land after them and the price is
// the one typed, never "1 150,00,5".
TEST_F(CrtInvoiceWnd, ThePriceAfterIsTypedWithItsDecimals) {
    TCommaLocale locale;
    std::unique_ptr<TCrtInvoice> correction = NewCorrection(1);
    TCrtInvoiceRecord& line = *correction->GetRecords()->GetRecord(0);
    line.Name = u"Usługa";
    Open(*correction);
    editor->show();
    // Focus and key strokes need a window that is really on screen, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    TProductsGridFrame& grid = *editor->ProductsGridFrame;
    TSmartListView* list = grid.List;
    // The after row is found through the state object it carries, not through its position in the
    // grid.
    TSmartListItem* after = nullptr;
    for (int i = 0; i < list->Items->GetCount(); ++i)
        if (list->Items->GetItems(i)->Data == line.GetAfter())
            after = list->Items->GetItems(i);
    ASSERT_NE(after, nullptr);
    // Both columns are tried because typing in one makes the other price follow. The column being
    // edited must be the one that is left alone.
    for (const int column : {grid.ColNetPrice, grid.ColGrossPrice}) {
        SCOPED_TRACE(column == grid.ColNetPrice ? "net" : "gross");
        list->setFocus();
        list->Items->Select(after, column);
        QTest::keyClick(list, Qt::Key_F2);
        auto* edit = qobject_cast<QLineEdit*>(after->GetCell(column)->Editor());
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        // A whole amount is typed first and then overtyped in the same editor. Had the cell put
        // its own format over "1200", the text would no longer be what was typed, and the next
        // strokes would land in the wrong place.
        QTest::keyClicks(edit, "1200");
        EXPECT_EQ(edit->text(), "1200");
        edit->selectAll();
        QTest::keyClicks(edit, "1150,5");
        EXPECT_EQ(edit->text(), "1150,5");
        QTest::keyClick(edit, Qt::Key_Return);
        TProduct& product = *line.GetAfter()->GetProduct();
        // 1150.50 in ten-thousandths. The thousands space and the second decimal appear in the
        // cell only once the editing has ended, as the next check shows.
        EXPECT_EQ(column == grid.ColNetPrice ? product.NetPrice.GetValue()
                                             : product.GrossPrice.GetValue(),
                  11505000);
        EXPECT_EQ(ValueToText(after->GetValues(column)), "1 150,50");
    }
}

TEST_F(CrtInvoiceWnd, TheCalculationModeReachesEveryAfterState) {
    // Two lines, so that a mode applied to the first line alone would be noticed.
    std::unique_ptr<TCrtInvoice> correction = NewCorrection(2);
    Open(*correction);
    for (const auto& [mode, basis] :
         {std::pair{kCalcNet, kBasisNet}, std::pair{kCalcGross, kBasisGross}}) {
        // The modes are applied one after the other to the same open document, so the second round
        // also shows that the basis is switched over and not just set once.
        editor->ApplyCalculationMode(mode);
        for (int32_t i = 0; i < 2; ++i)
            EXPECT_EQ(
                correction->GetRecords()->GetRecord(i)->GetAfter()->GetProduct()->CalcBy.GetValue(),
                basis);
    }
}

TEST_F(CrtInvoiceWnd, OnlyThePurchaserGoesToTheListWithTheDiscountUnderTheCustomersDiscount) {
    for (uint32_t type : {0u, 1u}) {
        std::unique_ptr<TCrtInvoice> correction = NewCorrection(1);
        correction->GetInvoiceData()->DiscountType = type;
        correction->GetRecords()->GetRecord(0)->Name = u"Usługa";
        Open(*correction);
        // The editor serves both rounds, so whatever was noted earlier is dropped before counting.
        editor->saved.clear();
        editor->AutoSaveToDictionaries();
        // The seller is filled in as well, so a single entry means that the seller was left out.
        ASSERT_EQ(editor->saved.size(), 1u);
        EXPECT_EQ(editor->saved[0].type, ObjectType::kCustomer);
        for (uint32_t column : {422u, 423u, 424u, 427u, 429u})
            EXPECT_TRUE(editor->saved[0].columns.Contains(column)) << column;
        // Column 437 goes along only when the document uses the customer's discount. Under the
        // other type the customer's own discount in the list must not be overwritten by what this
        // document holds.
        EXPECT_EQ(editor->saved[0].columns.Contains(437), type == kDiscountCustomer);
    }
}

TEST_F(CrtInvoiceWnd, EscInTheGridStaysThereEscElsewhereDiscards) {
    std::unique_ptr<TCrtInvoice> correction = NewCorrection(1);
    Open(*correction);
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    editor->ProductsGridFrame->List->setFocus();
    // The key goes to the window, not to the list, so the window itself has to see that the focus
    // is in the grid and stay open.
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    EXPECT_TRUE(editor->isVisible());
    editor->ESettlement->setFocus();
    // Nothing was changed in the document, so the window closes without the discard question and
    // no answer is lined up for one.
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
}

// Each time the editor becomes the active window its item grid lays its rows
// out again (another window may have changed the list's look), as the sale
// editors' grids do.
TEST_F(CrtInvoiceWnd, BecomingTheActiveWindowLaysTheGridOutAgain) {
    std::unique_ptr<TCrtInvoice> correction = NewCorrection(2);
    Open(*correction);
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    TSmartListView* list = editor->ProductsGridFrame->List;
    ASSERT_GE(list->Items->GetCount(), 2);
    // The last row is used because its place depends on the rows above it.
    QWidget* last = list->Items->GetItems(list->Items->GetCount() - 1)->Bar();
    const QRect arranged = last->geometry();
    // Moved 40 pixels off its place as a marker. Only a fresh layout of the rows puts it back, so
    // equal geometry at the end proves that one took place.
    last->move(arranged.x(), arranged.y() + 40);
    QApplication::setActiveWindow(editor.get());
    QEvent activation(QEvent::ActivationChange);
    // sendEvent delivers the event before it returns, so the layout can be checked straight away.
    QApplication::sendEvent(editor.get(), &activation);
    ASSERT_TRUE(editor->isActiveWindow());
    EXPECT_EQ(last->geometry(), arranged);
}

// Product names typed over in the correction's grid are changes: the
// discard button asks, Cancel keeps them, Discard stores nothing.
TEST_F(CrtInvoiceWnd, TypedOverNamesAreChangesTheDiscardButtonAsks) {
    std::unique_ptr<TCrtInvoice> correction = NewCorrection(1);
    Open(*correction);
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    Type(1, editor->ProductsGridFrame->ColName, "Młotek ciesielski");
    // Cleared after the typing, so the count at the end covers just the two presses of the discard
    // button.
    seam_->Log.clear();
    {
        TBoxAnswers boxes({QMessageBox::Cancel});
        QTest::mouseClick(editor->BCancel, Qt::LeftButton);
        EXPECT_EQ(boxes.texts.size(), 1u);
    }
    EXPECT_TRUE(editor->isVisible());
    // Cancel has to keep the text as well as the window: the cell still shows what was typed.
    EXPECT_EQ(Cell(1, editor->ProductsGridFrame->ColName), "Młotek ciesielski");
    {
        TBoxAnswers boxes({QMessageBox::Discard});
        QTest::mouseClick(editor->BCancel, Qt::LeftButton);
        EXPECT_EQ(boxes.texts.size(), 1u);
    }
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(seam_->Count(4), 0);
}

TEST_F(CrtInvoiceWnd, ACorrectionToZeroFromTheServiceIsSavedAndReadBack) {
    // NewCrtInvoice opens an editor on its own instead of using the fixture's, so the correction
    // editors have to be registered first.
    RegisterCorrectionEditors(std::make_shared<TItemGridEntries>());
    const uint32_t invoiceId = StoreInvoice(u"FV/12/2026");
    // Declared outside the handler because the editor inside is gone by the time the values are
    // compared.
    std::vector<double> shownAfter;
    // Set before the service is called, since that call returns only after its window has closed.
    // The handler reads what it needs and then presses Save itself.
    WhenModalShows([&](QWidget* modal) {
        auto* shown = dynamic_cast<TCrtInvoiceWnd*>(modal);
        ASSERT_NE(shown, nullptr);
        const TCrtInvoiceRecordsList& lines = *shown->Document->GetRecords();
        for (int32_t i = 0; i < lines.GetActiveCount(); ++i)
            shownAfter.push_back(
                lines.GetRecord(i)->GetAfter()->GetQuantity()->Quantity.GetValue());
        EXPECT_EQ(shown->CrtFrame->ESerialNo->text(), "FV/12/2026");
        SaveScreenshot(shown, "crt_invoice_wnd_filled");
        shown->BSave->click();
    });
    TBoxAnswers boxes;
    // With true the after quantities start at 0 instead of the invoice's. The result is the id of
    // the stored correction, which must not be 0.
    const uint32_t id = NewCrtInvoice(TestWindowServices(), invoiceId, true, nullptr);
    // The lines still hold the prompt for their reasons: Save asks, Yes
    // stores them as they are.
    EXPECT_EQ(boxes.texts, std::vector<std::string>{kLinesPrompt});
    EXPECT_EQ(shownAfter, (std::vector<double>{0.0, 0.0}));
    ASSERT_NE(id, 0u);

    // Read back into a fresh object, so the checks see what the database holds and not what the
    // editor still had in memory.
    std::unique_ptr<TCrtInvoice> stored(
        static_cast<TCrtInvoice*>(CreateDataObject(ObjectType::kCrtInvoice, false).release()));
    stored->Id = id;
    stored->LoadFrom(client->RequiredServer(), 0);
    EXPECT_EQ(Lines(*stored), kPickedLines);
    EXPECT_EQ(Utf8(stored->GetCorrectedData()->Number.GetValue()), "FV/12/2026");
    EXPECT_EQ(stored->GetRecords()->GetRecord(0)->GetAfter()->GetQuantity()->Quantity.GetValue(),
              0.0);
    EXPECT_EQ(stored->GetRecords()->GetRecord(0)->GetBefore()->GetQuantity()->Quantity.GetValue(),
              1.0);
    // 100.00 + 200.00 net at 23 % taken back in full.
    EXPECT_EQ(stored->GetGrossValue(), -3690000);
}

TEST_F(CrtInvoiceWnd, AFailedInsertAfterReplaceKeepsTheOtherCorrectionTheFileAndTheWindow) {
    settings_.StorePaymentInformation = true;
    // This correction has the same number as the one saved further down, so that save has to offer
    // to replace it.
    std::unique_ptr<TCrtInvoice> other = NewCorrection(1);
    other->GetRecords()->GetRecord(0)->Name = u"Stara usługa";
    const uint32_t otherId =
        other->CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    // The file is written out before its bytes are taken, so the comparison at the end starts from
    // a state that already contains the other correction.
    ASSERT_TRUE(SaveData(TestWindowServices(), true));
    const std::string fileBefore = DataFileBytes();

    std::unique_ptr<TCrtInvoice> correction = NewCorrection(1);
    correction->GetInvoiceData()->PaymentInfoKept = true;
    TCrtInvoiceRecord& line = *correction->GetRecords()->GetRecord(0);
    line.Name = u"Usługa";
    line.Title = u"zła cena";
    line.GetAfter()->GetProduct()->NetPrice = 500000;
    // The order matters: the price is set, the other price is worked out from it, and then the
    // amounts of the state are recalculated from both.
    line.GetAfter()->GetProduct()->ComputeOtherPrice();
    line.GetAfter()->Recalculate();
    Open(*correction);
    editor->show();
    // Payment records are counted before the save. A save that fails must leave the same numbers
    // behind, or trying again would add the records a second time.
    const int forms = Live(correction->GetRemittanceForms());
    const int payments = Live(correction->GetPayments());
    const int vouchers = Live(correction->GetPaymentReceipts());
    seam_->Log.clear();
    // Makes the insert fail, which comes after the user has agreed to replace the stored
    // correction. That is the moment at which the old document could be lost.
    seam_->FailCreate = true;
    {
        // Yes agrees to the replacement, Ok closes the message about the failure.
        TBoxAnswers boxes({QMessageBox::Yes, QMessageBox::Ok});
        QTest::mouseClick(editor->BSave, Qt::LeftButton);
        ASSERT_EQ(boxes.texts.size(), 2u);
        EXPECT_NE(boxes.texts[0].find("FK/1/2026"), std::string::npos) << boxes.texts[0];
        EXPECT_EQ(boxes.texts[1], "The store refused the document.");
    }
    EXPECT_EQ(seam_->Service(15).size(), 1u);
    EXPECT_TRUE(seam_->Service(6).empty());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->StoredId, 0u);
    // The customer list is not touched either: the purchaser is handed over only after the
    // document has been stored.
    EXPECT_TRUE(editor->saved.empty());
    EXPECT_EQ(Live(correction->GetRemittanceForms()), forms);
    EXPECT_EQ(Live(correction->GetPayments()), payments);
    EXPECT_EQ(Live(correction->GetPaymentReceipts()), vouchers);
    EXPECT_EQ(Lines(*correction), std::vector<std::string>{"Usługa|zła cena"});

    // The replaced correction is loaded by its old id. Finding it with its line shows that the
    // replacement was undone together with the failed insert.
    std::unique_ptr<TCrtInvoice> still(
        static_cast<TCrtInvoice*>(CreateDataObject(ObjectType::kCrtInvoice, false).release()));
    still->Id = otherId;
    still->LoadFrom(client->RequiredServer(), 0);
    EXPECT_EQ(Lines(*still), std::vector<std::string>{"Stara usługa|<reason for correction>"});
    EXPECT_EQ(DataFileBytes(), fileBefore);
}

TEST_F(CrtInvoiceWnd, PrintStoresTheCorrectionAndPrintsWhatWasStoredPreviewToo) {
    TInstalledRecordingOutput scope;
    const uint32_t invoiceId = StoreInvoice(u"FV/21/2026");
    std::unique_ptr<TCrtInvoice> correction = NewCorrection(0);
    Open(*correction);
    editor->show();
    editor->CorrectedInvoicePicked(1, invoiceId);
    // The number is entered after the pick. Text put in with setText does not count as typed by
    // the user, so a pick made later would overwrite it with a new proposal.
    editor->SerialNoFrame->ESerialNo->setText("FK/21/2026");
    const int name = editor->ProductsGridFrame->ColName;
    // Rows 1 and 3 are the after rows of the two lines, so these texts become their reasons.
    Type(1, name, "zła cena");
    Type(3, name, "zwrot");
    TBoxAnswers boxes;
    QTest::mouseClick(editor->BPrint, Qt::LeftButton);
    // The streamed part is evaluated only when the expectation fails, and then the vector has a
    // first element, so front() is not called on an empty one.
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    ASSERT_NE(editor->StoredId, 0u);
    ASSERT_EQ(scope.output->printed.size(), 1u);
    std::unique_ptr<TCrtInvoice> stored(
        static_cast<TCrtInvoice*>(CreateDataObject(ObjectType::kCrtInvoice, false).release()));
    stored->Id = editor->StoredId;
    stored->LoadFrom(client->RequiredServer(), 0);
    EXPECT_EQ(Lines(*stored), (std::vector<std::string>{"Młotek|zła cena", "Piła|zwrot"}));
    // The expected markup is made from the correction read back from the database. Printing
    // something from the window that had not been stored would make the two differ.
    EXPECT_EQ(scope.output->printed[0],
              ScriptMarkup(editor->Services().Database.Server(), *stored, editor->GetCopyHeaders(),
                           editor->GetCopyCount()));
    const std::string joined = JoinedMarkup(scope.output->printed[0]);
    EXPECT_NE(joined.find("FK/21/2026"), std::string::npos);
    EXPECT_NE(joined.find("Młotek"), std::string::npos);

    QTest::mouseClick(editor->BPreview, Qt::LeftButton);
    ASSERT_EQ(scope.output->previewed.size(), 1u);
    // The preview goes through after the document is stored and must give the same markup as the
    // print did.
    EXPECT_EQ(scope.output->previewed[0], scope.output->printed[0]);
}

TEST_F(CrtInvoiceWnd, APickProposesTheNumberAgainUnlessTheUserTypedOne) {
    settings_.SerialNoMode = 0;
    const uint32_t invoiceId = StoreInvoice(u"FV/30/2026");
    std::unique_ptr<TCrtInvoice> correction = NewCorrection(0);
    // Open is not used here because it writes a number into the frame, which would hide what the
    // frame proposes by itself.
    editor->GivenObject = correction.get();
    editor->SetMode(2);
    editor->show();
    EXPECT_EQ(editor->SerialNoFrame->GetText(), "");
    // The frame's own proposal is asked for again after a pick...
    editor->SerialNoFrame->ESerialNo->setText("proposed");
    editor->CorrectedInvoicePicked(1, invoiceId);
    // The proposal is empty in this setup, so "proposed" disappearing shows that the pick asked
    // for a new one.
    EXPECT_EQ(editor->SerialNoFrame->GetText(), "");
    // ...but a number the user typed stays.
    editor->SerialNoFrame->ESerialNo->setFocus();
    // Real key strokes, unlike the setText above: this is how the frame learns that the number is
    // the user's own.
    QTest::keyClicks(editor->SerialNoFrame->ESerialNo, "FK/7/2026");
    TBoxAnswers boxes;  // the numbering hint the first typing may show
    editor->CorrectedInvoicePicked(1, invoiceId);
    EXPECT_EQ(editor->SerialNoFrame->GetText(), "FK/7/2026");
    // The number stays, yet the pick did its work on the lines.
    EXPECT_EQ(Lines(*correction), kPickedLines);
}

TEST_F(CrtInvoiceWnd, AFailedPickIsShownTheWindowStaysAndAStoredCorrectionOpensByItsId) {
    std::unique_ptr<TCrtInvoice> correction = NewCorrection(1);
    correction->GetRecords()->GetRecord(0)->Name = u"Usługa";
    Open(*correction);
    // The blanks around the text are deliberate: after storing and loading, the field shows it
    // without them.
    editor->ESettlement->setText("  zwrot przelewem ");
    editor->show();
    {
        TBoxAnswers boxes;
        // Raised through the frame's event, as the search button does it. The failed load ends in
        // one message box and no exception leaves the handler.
        editor->CrtFrame->OnInvoicePicked(*editor->CrtFrame, 1, 987654);
        EXPECT_EQ(boxes.texts.size(), 1u);
    }
    EXPECT_TRUE(editor->isVisible());
    TBoxAnswers boxes;
    ASSERT_TRUE(editor->SaveObject(true));
    // The id is kept before the window is closed and used to open the same correction again below.
    const uint32_t id = editor->StoredId;
    editor->BCancel->click();

    // Without a given object, mode 1 loads the correction by StoredId, so all that is checked next
    // comes from the database.
    editor->GivenObject = nullptr;
    editor->StoredId = id;
    editor->SetMode(1);
    ASSERT_NE(editor->Document, nullptr);
    EXPECT_EQ(editor->SerialNoFrame->GetText(), "FK/1/2026");
    EXPECT_EQ(editor->ESettlement->text(), "zwrot przelewem");
    EXPECT_EQ(editor->CrtFrame->ESerialNo->text(), "FV/9/2026");
    EXPECT_EQ(Lines(*editor->Document), std::vector<std::string>{"Usługa|<reason for correction>"});
    // One line in two rows; the failed pick left nothing extra behind in what was stored.
    EXPECT_EQ(editor->ProductsGridFrame->List->Items->GetCount(), 2);
    EXPECT_EQ(editor->windowTitle().toStdString().find("FK/1/2026") != std::string::npos, true);
}

// The first column (the head, then the corrected invoice under it) comes
// before the seller beside it.
TEST_F(CrtInvoiceWnd, TabGoesThroughTheGroupsInReadingOrder) {
    std::unique_ptr<TCrtInvoice> correction = NewCorrection(1);
    Open(*correction);
    editor->show();
    QApplication::setActiveWindow(editor.get());
    editor->IssueDateFrame->EDate->setFocus();
    // Each entry is the path of object names from the group box down to the control.
    // IssueDateFrame occurs twice, in the head and in the corrected invoice, and only the full
    // path tells the two apart.
    const std::vector<std::string> expected = {"GBInvoice/IssueDateFrame/EDate",
                                               "GBInvoice/IssueDateFrame/BChange",
                                               "GBInvoice/SerialNoFrame/ESerialNo",
                                               "GBInvoice/BAdvanced",
                                               "GBCorrected/CrtFrame/ESerialNo",
                                               "GBCorrected/CrtFrame/SBSearch",
                                               "GBCorrected/CrtFrame/IssueDateFrame/EDate",
                                               "GBCorrected/CrtFrame/IssueDateFrame/BChange",
                                               "GBCorrected/CrtFrame/DateOfSaleFrame/EDate",
                                               "GBCorrected/CrtFrame/DateOfSaleFrame/SBDateOfSale",
                                               "GBCorrected/CrtFrame/DateOfSaleFrame/SBContinuous",
                                               "GBSeller/IssuerFrame/BDefault",
                                               "GBSeller/IssuerFrame/BEdit",
                                               "GBPurchaser/PurchaserFrame/EName",
                                               "GBPurchaser/PurchaserFrame/SBName",
                                               "GBPurchaser/PurchaserFrame/MAddress",
                                               "GBPurchaser/PurchaserFrame/ENIP",
                                               "GBPurchaser/PurchaserFrame/SBNIP",
                                               "GBSettlement/ESettlement",
                                               "GBItems/ProductsGridFrame/List"};
    std::vector<std::string> visited;
    // The walk is limited by the expected list, so a tab order that runs in a circle cannot keep
    // the test going for ever.
    for (size_t i = 0; i < expected.size(); ++i) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        std::string path = focused->objectName().toStdString();
        // Names are put in front while climbing the parents; the climb stops below Body or the
        // window, so neither is part of the path.
        for (QWidget* p = focused->parentWidget();
             p != nullptr && p != editor->Body && p != editor.get(); p = p->parentWidget())
            path = p->objectName().toStdString() + "/" + path;
        // Noted before Tab is pressed, which makes the control that got the focus at the start the
        // first entry.
        visited.push_back(path);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_EQ(visited, expected);
}

// A reason left as the prompt text (in either interface language) is a
// missing reason: Save asks what it asks for an empty reason, and print,
// Save as PDF and e-mail refuse with the warning an empty reason gets;
// nothing is stored, output or sent until a reason is typed.
TEST_F(CrtInvoiceWnd, AReasonLeftAsThePromptIsTreatedAsAnEmptyOne) {
    TInstalledRecordingOutput scope;
    // Held here as well as by the session, so the number of showings can still be read at the end.
    auto mail = std::make_shared<TNotingMail>();
    TestSession().SetEmailService(mail);
    const uint32_t invoiceId = StoreInvoice(u"FV/22/2026");
    std::unique_ptr<TCrtInvoice> correction = NewCorrection(0);
    Open(*correction);
    editor->show();
    editor->CorrectedInvoicePicked(1, invoiceId);
    editor->SerialNoFrame->ESerialNo->setText("FK/22/2026");
    const int name = editor->ProductsGridFrame->ColName;
    // The first line corrects its quantity; it needs its reason.
    Type(1, editor->ProductsGridFrame->ColQuantity, "2");
    Type(3, name, "zwrot");
    // The boxes of Save (answered No), Print, Save as PDF and e-mail.
    const auto commands = [&] {
        // One list of box texts for each command, in the order Save, Print, PDF, e-mail. Two runs
        // can thus be compared as a whole.
        std::vector<std::vector<std::string>> asked;
        {
            // Each command has its own answers, and they end with the block, so texts from one
            // command do not mix with those of the next.
            TBoxAnswers boxes({QMessageBox::No});
            QTest::mouseClick(editor->BSave, Qt::LeftButton);
            asked.push_back(boxes.texts);
        }
        {
            TBoxAnswers boxes;
            QTest::mouseClick(editor->BPrint, Qt::LeftButton);
            asked.push_back(boxes.texts);
        }
        for (QAction* command : {editor->popSaveAsPdf, editor->popEmail}) {
            // Triggering a disabled action does nothing, and that would look like a command that
            // asked nothing.
            EXPECT_TRUE(command->isEnabled());
            TBoxAnswers boxes;
            command->trigger();
            asked.push_back(boxes.texts);
        }
        return asked;
    };
    // The common part of all four messages. Save adds a question that can be answered; the other
    // three end with a full stop and refuse.
    const std::string lacks =
        "Required data are missing in the lines of the correction: line 1: reason for correction";
    Type(1, name, "");
    // The result for an empty reason is checked against fixed texts once and then serves as the
    // measure for the two prompt texts.
    const std::vector<std::vector<std::string>> forEmpty = commands();
    EXPECT_EQ(forEmpty,
              (std::vector<std::vector<std::string>>{
                  {lacks + ". Save anyway?"}, {lacks + "."}, {lacks + "."}, {lacks + "."}}));
    for (const QString prompt : {"<reason for correction>", "<przyczyna korekty>"}) {
        SCOPED_TRACE(prompt.toStdString());
        Type(1, name, prompt);
        // The prompt text is not cleared from the cell; it is only treated as if nothing had been
        // entered.
        EXPECT_EQ(Cell(1, name), prompt);
        EXPECT_EQ(commands(), forEmpty);
    }
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->StoredId, 0u);
    EXPECT_EQ(seam_->Count(4, ObjectType::kCrtInvoice), 0);
    EXPECT_TRUE(scope.output->printed.empty());
    EXPECT_TRUE(scope.output->pdfs.empty());
    EXPECT_EQ(mail->shown, 0);

    // The same document and the same Print command, now with a real reason: no box appears and the
    // correction is stored and printed once.
    Type(1, name, "zła cena");
    SaveScreenshot(editor.get(), "crt_invoice_wnd_reasons");
    {
        TBoxAnswers boxes;
        QTest::mouseClick(editor->BPrint, Qt::LeftButton);
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    }
    EXPECT_NE(editor->StoredId, 0u);
    EXPECT_EQ(scope.output->printed.size(), 1u);
    EXPECT_EQ(Lines(*correction), (std::vector<std::string>{"Młotek|zła cena", "Piła|zwrot"}));
}

// A discounted line shows alike on its before and after rows, as the invoice
// shows it: the price before the discount, the discount and the discounted
// value. The before state keeps the invoice's price after the discount to
// the grosz through every read-back, and an unchanged line makes no
// difference; a price typed into the before row is before the discount.
TEST_F(CrtInvoiceWnd, ADiscountedLineShowsAlikeOnItsBeforeAndAfterRows) {
    // Decimal commas whatever the system's locale.
    TCommaLocale comma;
    // The price is the one shown before the discount, and kept is the one held after it. With 10 %
    // off, 249.99 gives 224.991, rounded to 224.99 (2249900), and 307.49 gives 276.741, rounded to
    // 276.74 (2767400).
    const struct {
        const char* what;
        TCalcMode mode;
        uint32_t basis;
        bool grossColumns;
        const char* price;
        const char* value;
        Money kept;
    } table[] = {
        {"mixed by net", kCalcMixed, kBasisNet, false, "249,99", "224,99", 2249900},
        {"mixed by gross", kCalcMixed, kBasisGross, false, "249,99", "224,99", 2249900},
        {"net", kCalcNet, kBasisNet, false, "249,99", "224,99", 2249900},
        {"gross", kCalcGross, kBasisGross, true, "307,49", "276,74", 2767400},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/23/2026");
        invoice->GetInvoiceData()->CalcMode = StoredCalcMode(row.mode);
        invoice->GetInvoiceData()->DiscountType = kDiscountProduct;
        TProduct& product =
            *static_cast<TRegInvoiceRecord*>(invoice->GetRecords()->GetRecordIncludingDeleted(0))
                 ->GetProduct();
        product.CalcBy = row.basis;
        // The two prices agree at 23 %: 249.99 net gives 307.4877, which is 307.49 gross.
        product.NetPrice = 2499900;
        product.GrossPrice = 3074900;
        product.Discount = 0.1;
        const uint32_t invoiceId =
            invoice->CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
        std::unique_ptr<TCrtInvoice> correction = NewCorrection(0);
        Open(*correction);
        editor->show();
        editor->CorrectedInvoicePicked(1, invoiceId);
        const TProductsGridFrame& grid = *editor->ProductsGridFrame;
        // The price is typed and read in the column the calculation mode works from: gross columns
        // in the gross mode, net ones in the other three.
        const int price = row.grossColumns ? grid.ColGrossPrice : grid.ColNetPrice;
        const int value = row.grossColumns ? grid.ColGrossValue : grid.ColNetValue;
        ASSERT_GE(grid.ColDiscount, 0);
        // Row 0 is the before state, row 1 the after state of the single line. Both must show the
        // same texts although they hold the price differently.
        for (int r : {0, 1}) {
            SCOPED_TRACE(r);
            EXPECT_EQ(Cell(r, grid.ColDiscount), "10");
            EXPECT_EQ(Cell(r, price), row.price);
            EXPECT_EQ(Cell(r, value), row.value);
        }
        SaveScreenshot(editor.get(),
                       "crt_invoice_wnd_discount_" + QString(row.what).replace(' ', '_'));
        const TCrtSubrecord& before = *correction->GetRecords()->GetRecord(0)->GetBefore();
        // Refers to the live state inside the correction, so kept() reads the present price each
        // time it is called.
        const auto kept = [&] {
            const TProduct& snapshot = *before.GetProduct();
            return row.grossColumns ? snapshot.GrossPrice.GetValue() : snapshot.NetPrice.GetValue();
        };
        // Run twice to catch a drift. If the discount were taken off again on each reading, 224.99
        // would turn into 202.49 and the unchanged line would no longer come to zero.
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_TRUE(editor->ValidateObject(false));
            EXPECT_EQ(kept(), row.kept);
            EXPECT_EQ(correction->GetNetValue(), 0);
            EXPECT_EQ(correction->GetTaxAmount(), 0);
            EXPECT_EQ(correction->GetGrossValue(), 0);
        }
        // Typed before the discount, kept after it; the shown text typed
        // back gives the invoice's price again.
        Type(0, price, "300,00");
        EXPECT_TRUE(editor->ValidateObject(false));
        // 300.00 less 10 % is 270.00, whichever of the two price columns it was typed into.
        EXPECT_EQ(kept(), 2700000);
        // Typing back the text that was shown at first must give the first price to the grosz, so
        // the way from shown to kept price loses nothing in rounding.
        Type(0, price, row.price);
        EXPECT_TRUE(editor->ValidateObject(false));
        EXPECT_EQ(kept(), row.kept);
        editor->BCancel->click();
    }
}

// A discounted product picked into a correction shows on both rows as an
// invoice shows it, and its before state keeps the price after the discount
// as a state taken from an invoice line does: both rows, and the difference
// of the unchanged line, to the grosz.
TEST_F(CrtInvoiceWnd, APickedDiscountedProductShowsAlikeOnBothRows) {
    TCommaLocale comma;
    TProduct stored;
    stored.Name = u"Wiertarka";
    stored.Unit = u"szt.";
    stored.TaxRate = 23;
    // The product holds its price before the discount, 249.99 net, with the 10 % kept beside it.
    stored.NetPrice = 2499900;
    stored.GrossPrice = 3074900;
    stored.CalcBy = kBasisNet;
    stored.PriceDecimals = 2;
    stored.Discount = 0.1;
    const uint32_t productId =
        stored.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::optional<int32_t>(0));
    std::unique_ptr<TCrtInvoice> correction = NewCorrection(0);
    // The product's own discount counts only with this discount type, so it is set before the
    // product is picked.
    correction->GetInvoiceData()->DiscountType = kDiscountProduct;
    Open(*correction);
    editor->show();
    editor->ProductsGridFrame->AddPickedProducts({productId});
    const TProductsGridFrame& grid = *editor->ProductsGridFrame;
    // One picked product makes one line, shown in two rows.
    ASSERT_EQ(grid.List->Items->GetCount(), 2);
    for (int r : {0, 1}) {
        SCOPED_TRACE(r);
        // The chain of figures, the same on both rows: 249.99 less 10 % is 224.99 net, 23 % of
        // that is 51.7477, so 51.75 tax, and together they make 276.74 gross.
        EXPECT_EQ(Cell(r, grid.ColDiscount), "10");
        EXPECT_EQ(Cell(r, grid.ColNetPrice), "249,99");
        EXPECT_EQ(Cell(r, grid.ColNetValue), "224,99");
        EXPECT_EQ(Cell(r, grid.ColTaxValue), "51,75");
        EXPECT_EQ(Cell(r, grid.ColGrossValue), "276,74");
    }
    EXPECT_TRUE(editor->ValidateObject(false));
    const TCrtInvoiceRecord& line = *correction->GetRecords()->GetRecord(0);
    // The two states hold the same sale differently: the before state has the price after the
    // discount, 224.99, while the after state has the price before it, 249.99, and its discount
    // apart. Comparing these two fields directly would suggest a change where there is none.
    EXPECT_EQ(line.GetBefore()->GetProduct()->NetPrice.GetValue(), 2249900);
    EXPECT_EQ(line.GetBefore()->NetAmount.GetValue(), 2249900);
    EXPECT_EQ(line.GetAfter()->GetProduct()->NetPrice.GetValue(), 2499900);
    EXPECT_EQ(correction->GetNetValue(), 0);
    EXPECT_EQ(correction->GetGrossValue(), 0);
}

// Tab alone goes through the whole window the way it reads, area by area,
// reaches every control once and keeps the focus where it can be seen.
TEST_F(CrtInvoiceWnd, TabGoesThroughEveryControlOnceInReadingOrder) {
    // The hint is switched off so that it cannot come up when the walk reaches the grid.
    Settings().GridNavigationHint = false;
    std::unique_ptr<TCrtInvoice> document = NewCorrection(1);
    Open(*document);
    // The walk starts at the issue date and must pass through the areas in the order listed,
    // ending at the buttons.
    ExpectReadingOrder(editor.get(), editor->IssueDateFrame->EDate,
                       {"GBInvoice", "GBCorrected", "GBSeller", "GBPurchaser", "GBSettlement",
                        "GBItems", "ActionPanel"});
}

// A correction made from an invoice holds every line of it; a line left as
// the invoice had it corrects nothing and needs no reason. Saving asks only
// about the line that was changed, and stores the others as they came.
TEST_F(CrtInvoiceWnd, OnlyAChangedLineIsAskedForItsReason) {
    const uint32_t invoiceId = StoreInvoice(u"FV/23/2026");
    std::unique_ptr<TCrtInvoice> correction = NewCorrection(0);
    Open(*correction);
    editor->show();
    editor->CorrectedInvoicePicked(1, invoiceId);
    // Entered after the pick for the same reason as in the print test: a pick replaces a number
    // that was not typed.
    editor->SerialNoFrame->ESerialNo->setText("FK/23/2026");
    TProductsGridFrame& grid = *editor->ProductsGridFrame;
    // The second line's quantity after the correction.
    Type(3, grid.ColQuantity, "3");
    {
        TBoxAnswers boxes({QMessageBox::No});
        QTest::mouseClick(editor->BSave, Qt::LeftButton);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0],
                  "Required data are missing in the lines of the correction: line 2: reason for "
                  "correction. Save anyway?");
    }
    // No left the cursor in that reason.
    EXPECT_EQ(grid.List->Items->GetSelected()->GetIndex(), 3);
    EXPECT_EQ(grid.List->Items->GetSelectedCell()->GetIndex(), grid.ColName);
    Type(3, grid.ColName, "zła ilość");
    {
        TBoxAnswers boxes;
        QTest::mouseClick(editor->BSave, Qt::LeftButton);
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    }
    EXPECT_NE(editor->StoredId, 0u);
    // Save was pressed twice, but the attempt answered with No stored nothing, so the count is 1.
    EXPECT_EQ(seam_->Count(4, ObjectType::kCrtInvoice), 1);
    // The unchanged line is stored with its prompt text still in place. Code that reads the titles
    // of stored corrections has to expect that text.
    EXPECT_EQ(Lines(*correction),
              (std::vector<std::string>{"Młotek|<reason for correction>", "Piła|zła ilość"}));
}

}  // namespace
