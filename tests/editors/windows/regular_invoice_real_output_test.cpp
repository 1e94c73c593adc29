// The invoice editor with the program's real output jobs: printing into a
// PDF-file printer (the invoice, then its vouchers and remittance forms
// marked to print with it, each a print job of its own), "Save as PDF..."
// through the save dialog writing page images, and the preview window
// closed without printing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "editor_fixture.h"
#include "editors/regular_invoice_wnd.h"
#include "editors/serial_no_frame.h"
#include "layout/designer_wnd.h"
#include "layout/layout_registration.h"
#include "layout/print_preview_wnd.h"
#include "layout/printer_page.h"
#include "model/payment_document.h"
#include "platform/translation/language_registry.h"
#include "shell/file_opener.h"
#include "shell/services/document_output.h"
#include "windows/gui_test_support.h"

namespace {

// The program's output, with the printer's file renamed before each job so
// that every print job leaves its own numbered PDF.
class TNumberedPrintJobs : public TDocumentOutput {
  public:
    TNumberedPrintJobs(std::shared_ptr<TDocumentOutput> real, QString folder)
        : FReal(std::move(real)), FFolder(std::move(folder)) {}

    bool PrintDocument(const TMarkupLines& markup, bool showProgress) override {
        NextFile("document");
        return FReal->PrintDocument(markup, showProgress);
    }
    int PreviewDocument(const TMarkupLines& markup, bool showProgress, QWidget* window) override {
        ++previews;
        return FReal->PreviewDocument(markup, showProgress, window);
    }
    bool SaveDocumentToPDF(const TMarkupLines& markup, const std::string& fileName,
                           TPDFParams& params, bool showProgress) override {
        return FReal->SaveDocumentToPDF(markup, fileName, params, showProgress);
    }
    void InitPDFParamsFromPrinter(TPDFParams& params) override {
        FReal->InitPDFParamsFromPrinter(params);
    }
    void SignPDF(const TPDFSignatureParams& params) override { FReal->SignPDF(params); }
    bool PrintPaymentDocument(const TBasicDataObject& document) override {
        NextFile("payment" + QString::number(document.TypeId));
        return FReal->PrintPaymentDocument(document);
    }
    QPrinter* Printer() override { return FReal->Printer(); }

    // The files of the print jobs in their order.
    QStringList printed;
    int previews = 0;

  private:
    void NextFile(const QString& what) {
        printed.push_back(FFolder + "/" + QString::number(printed.size() + 1) + "-" + what +
                          ".pdf");
        ProgramPrinter().setOutputFileName(printed.back());
    }

    std::shared_ptr<TDocumentOutput> FReal;
    QString FFolder;
};

QString RunTool(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return "FAILED " + program;
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString PdfInfo(const QString& file, const QString& key) {
    for (const QString& line : RunTool("pdfinfo", {file}).split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed();
    return "no " + key;
}

// Runs `action` on the first modal window of type T that comes up (others,
// such as the progress window, are passed over); gives up after ten seconds.
template <typename T>
void WhenModalOfTypeShows(std::function<void(T*)> action) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, action = std::move(action)] {
        T* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (window == nullptr && ++*tries < 1000)
            return;
        timer->stop();
        timer->deleteLater();
        if (window == nullptr) {
            ADD_FAILURE() << "the awaited window did not come up";
            return;
        }
        action(window);
    });
    timer->start();
}

class RegularInvoiceRealOutput : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        // The documents' languages, as the program loads them at start-up.
        ASSERT_TRUE(
            translation::LoadEmbeddedDocLang(translation::kLangPolish, translation::kResDocPolish));
        ASSERT_TRUE(translation::LoadEmbeddedDocLang(translation::kLangEnglish,
                                                     translation::kResDocEnglish));
        RegisterLayoutWindows();
        previousPresence_ = ForceSystemHasPrinter(true);
        previousPrinter_ = SetCurrentPrinter(nullptr);
        QPrinter& printer = ProgramPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setFromTo(0, 0);
        // RegisterLayoutWindows installed the program's output; it goes
        // behind the renaming one.
        jobs = std::make_shared<TNumberedPrintJobs>(SetDocumentOutput(nullptr), dir_.path());
        SetDocumentOutput(jobs);
        previousOpener_ = SetFileOpener([this](const QString& path) {
            opened.push_back(path);
            return true;
        });
        editor = std::make_unique<TRegularInvoiceWnd>();
    }
    void TearDown() override {
        editor.reset();
        SetFileOpener(previousOpener_);
        SetDocumentOutput(nullptr);
        SetCurrentPrinter(previousPrinter_);
        ForceSystemHasPrinter(previousPresence_);
        DestroyKeptWindows();
        EditorTest::TearDown();
    }

    void Open(TRegularInvoice& document) {
        editor->GivenObject = &document;
        editor->SetMode(2);
        editor->SerialNoFrame->ESerialNo->setText(
            QString::fromStdU16String(document.GetData()->Number.GetValue()));
        editor->show();
        seam_->Log.clear();
    }

    QTemporaryDir dir_;
    std::shared_ptr<TNumberedPrintJobs> jobs;
    std::unique_ptr<TRegularInvoiceWnd> editor;
    QStringList opened;
    std::optional<bool> previousPresence_;
    std::shared_ptr<const TPrinterPage> previousPrinter_;
    TFileOpener previousOpener_;
};

TEST_F(RegularInvoiceRealOutput, PrintWritesTheInvoiceThenTheVoucherThenTheForm) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/90/2026");
    Open(*invoice);
    {
        TBoxAnswers boxes;
        ASSERT_TRUE(editor->SaveObject(true));
    }
    ASSERT_EQ(invoice->GetRemittanceForms()->GetActiveCount(), 1);
    ASSERT_EQ(invoice->GetPaymentReceipts()->GetActiveCount(), 1);
    invoice->GetRemittanceForms()->TypedItem(0)->GetData()->PrintWithPayment = true;
    invoice->GetPaymentReceipts()->TypedItem(0)->GetData()->PrintWithPayment = true;

    TBoxAnswers boxes;
    QTest::mouseClick(editor->BPrint, Qt::LeftButton);
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    EXPECT_TRUE(editor->Printed);
    const QStringList expected = {
        dir_.path() + "/1-document.pdf",
        dir_.path() + "/2-payment" + QString::number(ObjectType::kPaymentReceipt) + ".pdf",
        dir_.path() + "/3-payment" + QString::number(ObjectType::kRemittanceForm) + ".pdf"};
    ASSERT_EQ(jobs->printed, expected);
    for (const QString& file : expected)
        EXPECT_EQ(PdfInfo(file, "Pages"), file == expected[0] ? "2" : "1") << file.toStdString();
    const QString invoiceText = RunTool("pdftotext", {expected[0], "-"});
    EXPECT_TRUE(invoiceText.contains("FV/90/2026")) << invoiceText.toStdString();
    EXPECT_TRUE(invoiceText.contains(QString::fromUtf8("Sklep Pod Lipą")));
    EXPECT_TRUE(RunTool("pdftotext", {expected[1], "-"}).contains("KP"));
}

TEST_F(RegularInvoiceRealOutput, SaveAsPdfThroughTheDialogWritesPageImagesUnderTheChosenName) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/91/2026");
    invoice->GetData()->GetRecipient()->VatId = u"526-000-12-46";
    Open(*invoice);
    const QString chosen = dir_.path() + "/faktura 91.pdf";
    QString proposed;
    WhenModalOfTypeShows<QFileDialog>([&](QFileDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        proposed = name->text();
        name->setText(chosen);
        static_cast<QDialog*>(dialog)->accept();
    });
    TBoxAnswers boxes;
    editor->popSaveAsPdf->trigger();
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    EXPECT_EQ(proposed, "FV_91_2026_5260001246.pdf");
    EXPECT_GE(seam_->Count(4, ObjectType::kRegularInvoice), 1);
    EXPECT_EQ(PdfInfo(chosen, "Pages"), "2");  // original and copy
    EXPECT_EQ(PdfInfo(chosen, "Page size"), "595 x 842 pts (A4)");
    // Page images: no text to extract, one picture per page.
    EXPECT_TRUE(RunTool("pdftotext", {chosen, "-"}).trimmed().isEmpty());
    const QStringList images =
        RunTool("pdfimages", {"-list", chosen}).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(images.size(), 4) << images.join('\n').toStdString();  // two header lines
    EXPECT_EQ(opened, QStringList{chosen});
    EXPECT_TRUE(editor->Printed);
    EXPECT_TRUE(editor->isVisible());
}

TEST_F(RegularInvoiceRealOutput, ThePreviewClosedWithCloseStoresAndPrintsNothing) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/92/2026");
    Open(*invoice);
    bool shown = false;
    WhenModalOfTypeShows<TPrintPreviewWnd>([&](TPrintPreviewWnd* preview) {
        shown = preview->isVisible();
        SaveScreenshot(preview, "regular_invoice_preview");
        QTest::mouseClick(preview->BClose, Qt::LeftButton);
    });
    TBoxAnswers boxes;
    QTest::mouseClick(editor->BPreview, Qt::LeftButton);
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    EXPECT_TRUE(shown);
    EXPECT_EQ(jobs->previews, 1);
    EXPECT_TRUE(jobs->printed.isEmpty());
    EXPECT_EQ(seam_->Count(4), 0);
    EXPECT_EQ(invoice->Id, 0u);
    EXPECT_FALSE(editor->Printed);
    EXPECT_TRUE(editor->isVisible());
}

TEST_F(RegularInvoiceRealOutput, WithoutAPrinterPrintSaysWhyAndKeepsTheFlag) {
    ForceSystemHasPrinter(false);
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/93/2026");
    Open(*invoice);
    editor->Printed = true;
    TBoxAnswers boxes;
    QTest::mouseClick(editor->BPrint, Qt::LeftButton);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0],
              "No printer is installed. Install a printer to print; preview and PDF work without "
              "one.");
    EXPECT_TRUE(editor->Printed);
    EXPECT_FALSE(QFile::exists(dir_.path() + "/1-document.pdf"));
}

}  // namespace

namespace {

// The fonts pdffonts lists for a PDF file, one line each.
QString PdfFonts(const QString& file) {
    return RunTool("pdffonts", {file});
}

TEST_F(RegularInvoiceRealOutput,
       TheDesignersSampleUsesItsUnsavedLookTheSellerRuleAndStoresNothing) {
    // Creating an editor installs the sample invoice as the designer's
    // example.
    SetDesignerExampleHandler(nullptr);
    editor = std::make_unique<TRegularInvoiceWnd>();
    TDesignerWnd designer;
    TMySettings unsaved;
    unsaved.DocumentFont.Name = "DejaVu Serif";
    designer.LoadFrom(unsaved);
    ASSERT_EQ(Settings().DocumentFont.Name, "Arial");
    seam_->Log.clear();

    const struct {
        const char* nip;
        const char* seller;
    } table[] = {{"5260001246", "Hurtownia Zenit"}, {"", "Przykładowa Firma Sp. z o.o."}};
    int run = 0;
    for (const auto& row : table) {
        SCOPED_TRACE(row.nip);
        settings_.NIP = row.nip;
        const QString file = dir_.path() + "/sample" + QString::number(++run) + ".pdf";
        ProgramPrinter().setOutputFileName(file);
        bool previewed = false;
        WhenModalOfTypeShows<TPrintPreviewWnd>([&](TPrintPreviewWnd* preview) {
            previewed = true;
            QTest::mouseClick(preview->BPrint, Qt::LeftButton);
        });
        TBoxAnswers boxes;
        designer.RunExample();
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
        EXPECT_TRUE(previewed);
        ASSERT_EQ(PdfInfo(file, "Pages"), "1");
        const QString text = RunTool("pdftotext", {file, "-"});
        EXPECT_TRUE(text.contains(QString::fromUtf8(row.seller))) << text.toStdString();
        EXPECT_TRUE(text.contains("F/1/05/09"));
        EXPECT_TRUE(text.contains(QString::fromUtf8("Jakaś usługa")));
        EXPECT_TRUE(PdfFonts(file).contains("DejaVuSerif")) << PdfFonts(file).toStdString();
    }
    // Nothing reached the store, and the stored look is untouched.
    EXPECT_EQ(seam_->Count(4), 0);
    EXPECT_EQ(Settings().DocumentFont.Name, "Arial");
}

}  // namespace
