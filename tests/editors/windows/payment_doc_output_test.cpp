// Output from the payment-document editors: the A4 paper check before
// anything is stored, printing that stores first and refuses a blank field,
// the printed state that a later cancel keeps, the saved documents'
// previews against the reviewed printouts of the layout tests, and a real
// PDF file written through the save dialog.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "database/run_database.h"
#include "editor_fixture.h"
#include "editors/payment_receipt_wnd.h"
#include "editors/regular_invoice_wnd.h"
#include "editors/remittance_wnd.h"
#include "editors/serial_no_frame.h"
#include "framework/core/canonical_text.h"
#include "layout/layout_registration.h"
#include "model/amount_text.h"
#include "model/payment_document.h"
#include "platform/translation/language_registry.h"
#include "recording_output.h"
#include "shell/toolkit/file_opener.h"
#include "support/comma_locale.h"
#include "support/pdf_tools.h"
#include "support/test_database.h"
#include "support/test_paths.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

using pdftools::RunTool;

// Drives the payment receipt and remittance editors through their own buttons while a recording
// output collects what they print, preview or save as PDF. A test makes a document with NewVoucher
// or NewForm, hands it to an editor with Open, clicks, and then reads the recorded markup along
// with the editor's StoredId and Printed. The session, the recording output and its sheet are
// shared, so changing the sheet changes what the next command sees. An editor gets only the plain
// address of a document, so the document has to stay alive as long as the editor works on it.
class PaymentDocOutput : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        output = std::make_shared<TRecordingOutput>();
        TestSession().SetDocumentOutput(output);
        // Upright A4, so a test that leaves the sheet alone gets past the paper check.
        output->sheet = std::make_shared<TSheetMm>(210, 297);
        voucherEditor = std::make_unique<TPaymentReceiptWnd>(TestWindowServices());
        formEditor = std::make_unique<TRemittanceWnd>(TestWindowServices());
    }
    void TearDown() override {
        // The editors go before the base fixture is torn down, the reverse of the order in SetUp.
        voucherEditor.reset();
        formEditor.reset();
        EditorTest::TearDown();
    }

    // A new KP voucher of 1 234,56 zł, as the layout tests print it.
    static std::unique_ptr<TPaymentReceipt> NewVoucher() {
        // The new object comes back under a more general type; release() gives up its ownership
        // and the outer unique_ptr takes it over under the exact type. The cast is unchecked, so
        // the ObjectType asked for must match the type cast to.
        auto voucher = std::unique_ptr<TPaymentReceipt>(static_cast<TPaymentReceipt*>(
            CreateDataObject(ObjectType::kPaymentReceipt, false).release()));
        voucher->IsNew = true;
        FillVoucher(*voucher);
        return voucher;
    }
    // Kept apart from NewVoucher so that a voucher an invoice has made with AddKP can be filled
    // with the same contents.
    static void FillVoucher(TPaymentReceipt& voucher) {
        TBasicDocumentData& data = *voucher.GetData();
        data.Kind = StoredKind(kDocKP);
        data.Number = u"KP 7/2026";
        data.IssueDate = ISOTextToDate("2026-03-09");
        data.Agreement = u"Zapłata za fakturę FV 12/2026";
        data.Language = translation::kLangPolish;
        data.Currency = 1u;
        TPaymentDocumentData& payment = *voucher.GetPaymentData();
        // With the three flags off, the parties and the amount are the voucher's own, as set
        // below, and are not taken from an invoice.
        payment.RemitterFromInvoice = false;
        payment.RecipientFromInvoice = false;
        payment.AmountFromInvoice = false;
        voucher.SetRecipientText(u"Piekarnia \"Pod Kłosem\" s.c., ul. Długa 5, 31-147 Kraków");
        voucher.SetRemitterText(u"Jan Żółkiewski & Syn, Rynek 1, 00-001 Warszawa");
        // Amounts count ten-thousandths of a zloty: 12345600 / 10000 = 1234,56, and one grosz is
        // 100.
        voucher.SetAmount(12345600);
    }
    // A new transfer of 1 234,56 zł from a customer, as the layout tests
    // print it.
    static std::unique_ptr<TRemittanceForm> NewForm() {
        auto form = std::unique_ptr<TRemittanceForm>(static_cast<TRemittanceForm*>(
            CreateDataObject(ObjectType::kRemittanceForm, false).release()));
        form->IsNew = true;
        TBasicDocumentData& data = *form->GetData();
        data.Agreement = u"Zapłata za FV 12/2026";
        data.Language = translation::kLangPolish;
        data.Currency = 1u;
        TPaymentDocumentData& payment = *form->GetPaymentData();
        payment.RemitterFromInvoice = false;
        payment.RecipientFromInvoice = false;
        payment.AmountFromInvoice = false;
        // Name and address are split by CR LF here, where the voucher has them on one line with a
        // comma. The golden comparison depends on these exact texts.
        form->SetRecipientText(u"Piekarnia \"Pod Kłosem\" s.c.\r\nul. Długa 5, 31-147 Kraków");
        form->SetRemitterText(u"Jan Żółkiewski & Syn\r\nRynek 1, 00-001 Warszawa");
        form->SetAmount(12345600);
        form->SetPaymentMode(kPaymentModeTransfer);
        form->SetTransactionType(kTransactionIncoming);
        form->SetPurpose(kPurposeCustomer);
        // The two accounts are written differently on purpose of coverage: one with a country
        // prefix and spaces, the other with hyphens and no prefix.
        form->SetRecipientAccount(u"PL 61 1090 1014 0000 0712 1981 2874");
        form->SetRemitterAccount(u"27-1140-2004-0000-3002-0135-5387");
        return form;
    }

    // StoredId 0 marks a document that has no database row yet; tests look for a nonzero id to see
    // that a save took place. The number is typed into the serial number field after SetMode, from
    // the voucher's own data.
    void Open(TPaymentReceipt& voucher) {
        voucherEditor->GivenObject = &voucher;
        voucherEditor->StoredId = 0;
        voucherEditor->SetMode(2);
        voucherEditor->SerialNoFrame->ESerialNo->setText(
            QString::fromStdU16String(voucher.GetData()->Number.GetValue()));
    }
    // No number is typed here, since NewForm gives the transfer none.
    void Open(TRemittanceForm& form) {
        formEditor->GivenObject = &form;
        formEditor->StoredId = 0;
        formEditor->SetMode(2);
    }

    // The zloty as the layout tests have it (sign and Polish names), the
    // Polish document texts and the comma locale, for printouts equal to
    // theirs.
    void UsePolishPrintouts() {
        // ASSERT_TRUE returns from the function it stands in, so this helper has to stay void; a
        // failure ends the helper, not the test that called it.
        ASSERT_TRUE(
            translation::LoadEmbeddedDocLang(translation::kLangPolish, translation::kResDocPolish));
        TCurrency zloty;
        // Currency 1 is the one both documents name in their data. The existing row is loaded
        // first, so the fields not set below keep their values.
        zloty.Id = 1;
        zloty.LoadFrom(client->RequiredServer(), 0);
        zloty.Sign = u"zł";
        zloty.NamePl = u"złoty";
        zloty.NamePlPlural24 = u"złote";
        zloty.NamePlPlural59 = u"złotych";
        zloty.NameEn = u"zloty";
        // This is a copy of the set, so the widened one has to be put back before the save.
        TSmartColsRange columns = zloty.GetChangedColumns();
        columns.Include(0);
        zloty.SetChangedColumns(columns);
        zloty.SaveWithChildren(TestDatabase().Client(), true, std::nullopt);
    }

    std::shared_ptr<TRecordingOutput> output;
    std::unique_ptr<TPaymentReceiptWnd> voucherEditor;
    std::unique_ptr<TRemittanceWnd> formEditor;
};

// Every line gets a CR LF, the last one too, so a golden file must end with one to compare equal.
// No lines give an empty string.
std::string Joined(const TMarkupLines& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Read in binary so that the line ends stay as they are in the file and can be compared byte for
// byte. A file that can't be opened gives an empty string, which shows up as a mismatch in the
// comparison.
std::string GoldenMarkup(const std::string& name) {
    std::ifstream in(std::string(ZELMORA_SOURCE_DIR) + "/tests/layout/golden/" + name,
                     std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(PaymentDocOutput, PaperBelowA4StopsPrintPreviewAndPdfBeforeAnythingIsStored) {
    // A5, half of A4: both sides are too short, whichever way the sheet is turned.
    output->sheet = std::make_shared<TSheetMm>(148, 210);
    std::unique_ptr<TPaymentReceipt> voucher = NewVoucher();
    std::unique_ptr<TRemittanceForm> form = NewForm();
    Open(*voucher);
    Open(*form);
    struct Case {
        const char* name;
        TBasePaymentDocWnd* editor;
    } cases[] = {{"voucher", voucherEditor.get()}, {"form", formEditor.get()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.editor->show();
        // Cleared after show(), so that whatever opening the window logged is dropped and the
        // empty log below speaks for the three output commands alone.
        seam_->Log.clear();
        for (QPushButton* button : {c.editor->BPrint, c.editor->BPreview}) {
            // A new collector for each click, so the count of one holds for each command and not
            // for the sum of them.
            TBoxAnswers boxes;
            QTest::mouseClick(button, Qt::LeftButton);
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_EQ(boxes.texts[0],
                      "Select A4 or larger paper size to print a payment document.");
        }
        {
            TBoxAnswers boxes;
            c.editor->popSaveAsPdf->trigger();
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_EQ(boxes.texts[0],
                      "Select A4 or larger paper size to print a payment document.");
        }
        EXPECT_TRUE(seam_->Log.empty());
        EXPECT_EQ(c.editor->StoredId, 0u);
        EXPECT_FALSE(c.editor->Printed);
        EXPECT_TRUE(c.editor->isVisible());
        c.editor->hide();
    }
    EXPECT_TRUE(output->printed.empty());
    EXPECT_TRUE(output->previewed.empty());
    EXPECT_TRUE(output->pdfs.empty());
}

// The page each editor lays its document out on is the sheet of the output
// it goes to: the same document previewed, printed and saved as PDF on two
// outputs' sheets (A4 turned, A4 upright) comes out on each one's.
TEST_F(PaymentDocOutput, EveryEditorLaysItsDocumentOutOnItsOutputsSheet) {
    std::unique_ptr<TPaymentReceipt> voucher = NewVoucher();
    std::unique_ptr<TRemittanceForm> form = NewForm();
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/60/2026");
    auto invoiceEditor = std::make_unique<TRegularInvoiceWnd>(TestWindowServices());
    invoiceEditor->GivenObject = invoice.get();
    invoiceEditor->StoredId = 0;
    invoiceEditor->SetMode(2);
    invoiceEditor->SerialNoFrame->ESerialNo->setText(QStringLiteral("FV/60/2026"));
    Open(*voucher);
    Open(*form);
    // The buttons and the PDF action are listed beside each editor, so the loop needs no more than
    // the common base window to run the invoice and the payment documents alike.
    const struct {
        const char* name;
        TObjectBaseWnd* editor;
        QPushButton* print;
        QPushButton* preview;
        QAction* pdf;
    } editors[] = {
        {"invoice", invoiceEditor.get(), invoiceEditor->BPrint, invoiceEditor->BPreview,
         invoiceEditor->popSaveAsPdf},
        {"voucher", voucherEditor.get(), voucherEditor->BPrint, voucherEditor->BPreview,
         voucherEditor->popSaveAsPdf},
        {"form", formEditor.get(), formEditor->BPrint, formEditor->BPreview,
         formEditor->popSaveAsPdf},
    };
    // Takes the whole millimetres from the page tag: width="297mm" height="210mm" gives 297 and
    // 210. The two attributes must stand next to each other in this order to match.
    static const QRegularExpression page(
        QStringLiteral("<page [^>]*width=\"([0-9]+)mm\" height=\"([0-9]+)mm\""));
    // The first page tag decides. Without one the result is 0 x 0, which equals no sheet used here
    // and so fails the check.
    auto pageOf = [](const TMarkupLines& markup) {
        for (const std::string& line : markup) {
            const QRegularExpressionMatch match = page.match(QString::fromStdString(line));
            if (match.hasMatch())
                return std::make_pair(match.captured(1).toInt(), match.captured(2).toInt());
        }
        return std::make_pair(0, 0);
    };
    // Gives the recording output a path for the PDF; the loop below answers no save dialog.
    output->chosenFile = (folder_.Folder() / "dokument.pdf").string();
    for (const auto& [widthMm, heightMm] : {std::make_pair(297, 210), std::make_pair(210, 297)}) {
        // The sheet is swapped under editors that are already open on their documents, so an
        // editor that kept the size from an earlier round would fail in the second one.
        output->sheet = std::make_shared<TSheetMm>(widthMm, heightMm);
        for (const auto& e : editors) {
            SCOPED_TRACE(std::string(e.name) + " on " + std::to_string(widthMm) + " x " +
                         std::to_string(heightMm));
            // The lists would otherwise grow from round to round, and index 0 would be an older
            // document's markup.
            output->printed.clear();
            output->previewed.clear();
            output->pdfs.clear();
            e.editor->show();
            {
                TBoxAnswers boxes;
                QTest::mouseClick(e.preview, Qt::LeftButton);
                QTest::mouseClick(e.print, Qt::LeftButton);
                e.pdf->trigger();
                // front() is evaluated only when the expectation fails, which is just when there
                // is a text to show.
                EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
            }
            ASSERT_EQ(output->previewed.size(), 1u);
            ASSERT_EQ(output->printed.size(), 1u);
            ASSERT_EQ(output->pdfs.size(), 1u);
            for (const TMarkupLines* markup :
                 {&output->previewed[0], &output->printed[0], &output->pdfs[0]})
                EXPECT_EQ(pageOf(*markup), std::make_pair(widthMm, heightMm));
            e.editor->hide();
        }
    }
}

TEST_F(PaymentDocOutput, PrintRefusesABlankPayerThenStoresFirstAndPrints) {
    std::unique_ptr<TPaymentReceipt> voucher = NewVoucher();
    Open(*voucher);
    voucherEditor->show();
    // A lone space must count as blank, not as an entered payer.
    voucherEditor->ERemitter->setText(" ");
    seam_->Log.clear();
    {
        TBoxAnswers boxes;
        QTest::mouseClick(voucherEditor->BPrint, Qt::LeftButton);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "Payer's name/address has not been entered.");
    }
    // The refusal comes before the request that the good print below is seen to make exactly once.
    EXPECT_EQ(seam_->Count(4), 0);
    EXPECT_TRUE(output->printed.empty());
    EXPECT_FALSE(voucherEditor->Printed);

    voucherEditor->ERemitter->setText("Jan Żółkiewski & Syn, Rynek 1, 00-001 Warszawa");
    {
        TBoxAnswers boxes;
        QTest::mouseClick(voucherEditor->BPrint, Qt::LeftButton);
        EXPECT_TRUE(boxes.texts.empty());
    }
    EXPECT_EQ(seam_->Count(4, ObjectType::kPaymentReceipt), 1);
    EXPECT_NE(voucherEditor->StoredId, 0u);
    ASSERT_EQ(output->printed.size(), 1u);
    EXPECT_NE(Joined(output->printed[0]).find("KP 7/2026"), std::string::npos);
    EXPECT_TRUE(voucherEditor->Printed);
    // Saving with the button asks again rather than refusing.
    voucherEditor->ERemitter->setText("");
    {
        // Answering No calls the save off, so the window has to stay open with the payer still
        // blank.
        TBoxAnswers answers({QMessageBox::No});
        QTest::mouseClick(voucherEditor->BOK, Qt::LeftButton);
        ASSERT_EQ(answers.texts.size(), 1u);
        EXPECT_EQ(answers.texts[0], "Payer's name/address has not been entered. Continue anyway?");
    }
    EXPECT_TRUE(voucherEditor->isVisible());
    voucherEditor->hide();
}

TEST_F(PaymentDocOutput, ACancelAfterPrintingKeepsThePrintedStateOfAnAttachedDocument) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/20/2026");
    // 1 476,00 due: the voucher's 1 234,56 stays within it and asks nothing.
    static_cast<TRegInvoiceRecord*>(invoice->GetRecords()->GetItem(0))->GetQuantity()->Quantity =
        10.0;
    // AddKP returns a plain pointer to a voucher attached to the invoice. Nothing here deletes it,
    // and the invoice has to outlive its use.
    TPaymentReceipt* voucher = invoice->AddKP(kToday);
    FillVoucher(*voucher);
    Open(*voucher);
    voucherEditor->show();
    // This text marks the state at the moment of printing; the cancel must come back to it,
    // neither to the text from FillVoucher nor to the later edit.
    voucherEditor->EAgreement->setText("printed");
    {
        TBoxAnswers boxes;
        QTest::mouseClick(voucherEditor->BPrint, Qt::LeftButton);
        EXPECT_TRUE(boxes.texts.empty());
    }
    ASSERT_EQ(output->printed.size(), 1u);
    voucherEditor->EAgreement->setText("changed after printing");
    // The later text goes through validation before the cancel, so the last check shows that it
    // has not stayed in the voucher even then.
    ASSERT_TRUE(voucherEditor->ValidateObject(false));
    QTest::mouseClick(voucherEditor->BCancel, Qt::LeftButton);
    EXPECT_FALSE(voucherEditor->isVisible());
    // Printed during the edit: the caller hears the save result.
    EXPECT_EQ(voucherEditor->result(), QDialog::Accepted);
    EXPECT_EQ(voucher->GetData()->Agreement.GetValue(), u"printed");
}

TEST_F(PaymentDocOutput, SavedDocumentsPreviewWithTheMarkupOfTheReviewedPrintouts) {
    UsePolishPrintouts();
    TCommaLocale comma;
    // Selects the printout without the form, to go with the plain golden file.
    settings_.RemittancePrintOnForm = false;
    struct Case {
        const char* golden;
        TBasePaymentDocWnd* editor;
        // Opening is put off until the case's turn. The callbacks capture the documents by
        // reference, which is why those are declared before the table.
        std::function<void()> open;
    };
    std::unique_ptr<TPaymentReceipt> voucher = NewVoucher();
    std::unique_ptr<TRemittanceForm> form = NewForm();
    const Case cases[] = {
        {"voucher_kp_pln.markup", voucherEditor.get(), [&] { Open(*voucher); }},
        {"remittance_transfer_plain.markup", formEditor.get(), [&] { Open(*form); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        c.open();
        c.editor->show();
        {
            TBoxAnswers boxes;
            QTest::mouseClick(c.editor->BOK, Qt::LeftButton);
            EXPECT_TRUE(boxes.texts.empty());
        }
        // A window still open means that the save did not go through, and reopening it below would
        // prove nothing.
        ASSERT_FALSE(c.editor->isVisible());
        // Kept before the editor is set up again, as it is the only link to the stored row once
        // GivenObject is cleared.
        const uint32_t id = c.editor->StoredId;
        ASSERT_NE(id, 0u);
        // The stored document, opened again from the database.
        c.editor->GivenObject = nullptr;
        c.editor->StoredId = id;
        c.editor->SetMode(1);
        c.editor->show();
        output->previewed.clear();
        QTest::mouseClick(c.editor->BPreview, Qt::LeftButton);
        ASSERT_EQ(output->previewed.size(), 1u);
        // The markup must match to the byte, so a field lost or altered on its way through the
        // database shows up here as well as a change in the layout.
        EXPECT_EQ(Joined(output->previewed[0]), GoldenMarkup(c.golden));
        c.editor->hide();
    }
}

// Accepts the PDF save dialog with `path` once it comes up.
void AcceptSaveDialogWith(const QString& path) {
    // Started before the dialog is asked for, because the modal dialog blocks its caller; the
    // ticks then arrive through the dialog's own event loop. The timer has no parent and keeps
    // ticking until a visible file dialog is the active modal window.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        // Stopped before the dialog is accepted, so that no further tick can act on the dialog if
        // accepting it runs events. Deletion is deferred because the timer is still emitting its
        // signal.
        timer->stop();
        timer->deleteLater();
        dialog->selectFile(path);
        // QFileDialog::accept is protected, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    timer->start();
}

TEST_F(PaymentDocOutput, SaveAsPdfWritesOneA4PageThroughTheSaveDialog) {
    UsePolishPrintouts();
    TCommaLocale comma;
    // Runs after SetUp has given the session the recording output. From here on the test reads
    // none of the recorded lists and checks the file on disk instead.
    RegisterLayoutWindows(TestSession());
    std::vector<QString> opened;
    // Takes the place of opening the finished file: it notes the path and reports success, so no
    // viewer starts during the test.
    SetFileOpener([&](const QString& path) {
        opened.push_back(path);
        return true;
    });
    settings_.RemittancePrintOnForm = false;
    std::unique_ptr<TRemittanceForm> form = NewForm();
    Open(*form);
    formEditor->show();
    const QString path = QString::fromStdString((folder_.Folder() / "przelew.pdf").string());
    // Has to be armed before the trigger, which does not return until the dialog is closed.
    AcceptSaveDialogWith(path);
    {
        // Yes is at hand in case a question comes up, but none is expected, and the check on the
        // texts fails if one does.
        TBoxAnswers boxes({QMessageBox::Yes});
        formEditor->popSaveAsPdf->trigger();
        EXPECT_TRUE(boxes.texts.empty());
    }
    // Saving as PDF stores the new document and marks it printed, just as the print button does.
    EXPECT_NE(formEditor->StoredId, 0u);
    EXPECT_TRUE(formEditor->Printed);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], path);
    ASSERT_TRUE(std::filesystem::exists(path.toStdString()));
    const QString info = RunTool("pdfinfo", {path});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    // A4 in points is 210 / 25.4 * 72 = 595.28 by 297 / 25.4 * 72 = 841.89. The pattern allows for
    // rounding either way, 594 or 595 by 841 or 842; decimals after the height need no pattern, as
    // nothing is matched behind it.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+59[45](\\.\\d+)? x 84[12]")))
        << info.toStdString();
    // The page as an image beside the screenshots, to be looked at.
    const QString dir = QString::fromUtf8(ZELMORA_SCREENSHOT_DIR);
    std::filesystem::create_directories(dir.toStdString());
    // With -singlefile, pdftoppm adds only .png to the name and no page number, so the name
    // checked below is fixed. At 60 dpi the page comes to about 496 x 702 pixels.
    RunTool("pdftoppm", {"-r", "60", "-png", "-singlefile", path, dir + "/remittance_wnd_pdf"});
    EXPECT_TRUE(std::filesystem::exists((dir + "/remittance_wnd_pdf.png").toStdString()));
    formEditor->hide();
}

}  // namespace
