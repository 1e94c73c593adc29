// The invoice editor with the program's real output jobs: printing into a
// PDF-file printer (the invoice, then its vouchers and remittance forms
// marked to print with it, each a print job of its own), "Save as PDF..."
// through the save dialog writing text and lines with the logo as its one
// picture, a signed attachment sent by e-mail, and the preview window
// closed without printing.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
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
#include "layout/designer_example.h"
#include "layout/designer_wnd.h"
#include "layout/layout_registration.h"
#include "layout/print_preview_wnd.h"
#include "layout/print_service.h"
#include "layout/printer_page.h"
#include "model/payment_document.h"
#include "platform/translation/language_registry.h"
#include "shell/services/document_output.h"
#include "shell/services/email_service.h"
#include "shell/toolkit/file_opener.h"
#include "signing_fixtures.h"
#include "support/pdf_tools.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

using pdftools::PdfInfo;
using pdftools::RunTool;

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
    bool PrintPaymentDocument(const TBasicDataObject& document, const TMySettings& settings,
                              Network::TRequestServer& server) override {
        NextFile("payment" + QString::number(document.TypeId));
        return FReal->PrintPaymentDocument(document, settings, server);
    }
    QPrinter* Printer() override { return FReal->Printer(); }
    const TPrinterPage& Sheet() const override { return FReal->Sheet(); }

    // The files of the print jobs in their order.
    QStringList printed;
    int previews = 0;

  private:
    void NextFile(const QString& what) {
        printed.push_back(FFolder + "/" + QString::number(printed.size() + 1) + "-" + what +
                          ".pdf");
        FReal->Printer()->setOutputFileName(printed.back());
    }

    std::shared_ptr<TDocumentOutput> FReal;
    QString FFolder;
};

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

// The e-mail service as a user answers it: send the invoice signed with the
// test certificate; the sender keeps the bytes of each attachment.
class TSigningEmail : public TEmailService {
  public:
    class TCopyingSender : public TEmailSender {
      public:
        explicit TCopyingSender(TSigningEmail& owner) : FOwner(owner) {}
        void Send(TSendEmailProgressWnd&) override {
            for (const std::string& path : AttachmentPaths)
                FOwner.attachments.push_back(pdftest::ReadBytes(path));
            FOwner.names = AttachmentNames;
        }

      private:
        TSigningEmail& FOwner;
    };

    bool ShowSendEmailWindow(QWidget*) override {
        values.Recipient = "nowy@lipa.example";
        values.StoreAttachment = false;
        values.Sign = values.SignEnabled;
        return true;
    }
    TSendEmailValues GetSendEmailValues() const override { return values; }
    void SetSendEmailValues(const TSendEmailValues& v, TMessageTemplates&) override { values = v; }
    bool AskSMTPPassword(QWidget*, std::string& password) override {
        password = "smtp-secret";
        return true;
    }
    bool AskCertificatePassword(QWidget*, std::string& password) override {
        password = certificatePassword;
        return true;
    }
    bool AskSignatureOptions(QWidget*, TSignatureOptions& options) override {
        options.CertificateFile = certificate;
        options.Reason = "Faktura";
        options.Location = "Kraków";
        return true;
    }
    std::unique_ptr<TEmailSender> MakeSender() override {
        return std::make_unique<TCopyingSender>(*this);
    }

    TSendEmailValues values;
    std::vector<std::string> attachments;
    std::vector<std::string> names;
    std::string certificate = pdftest::TestCertificates().Modern;
    std::string certificatePassword = pdftest::kPassword;
};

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
        // The jobs on the test's printer, an A4 sheet into PDF files; the
        // scripts lay out on its sheet through the service's output.
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setPageSize(QPageSize(QPageSize::A4));
        printer_.setPageOrientation(QPageLayout::Portrait);
        printer_.setFromTo(0, 0);
        UsePrintService(true);
        SetFileOpener([this](const QString& path) {
            opened.push_back(path);
            return true;
        });
        editor = std::make_unique<TRegularInvoiceWnd>(TestWindowServices());
    }
    // The layer registered on a print service of the test's printer, with
    // or without a printer on the system; its output goes behind the
    // renaming one.
    void UsePrintService(bool hasPrinter) {
        TPrintService::TOptions options;
        options.printer = &printer_;
        options.hasPrinter = hasPrinter;
        print_ = std::make_shared<TPrintService>(options);
        RegisterLayoutWindows(TestSession(), nullptr, print_);
        jobs = std::make_shared<TNumberedPrintJobs>(TestSession().SetDocumentOutput(nullptr),
                                                    dir_.path());
        TestSession().SetDocumentOutput(jobs);
    }
    void TearDown() override {
        editor.reset();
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

    // A 400 x 150 pixel logo with a gradient and a transparent corner,
    // printed 40 mm wide on the invoice.
    void UseLogo() {
        QImage logo(400, 150, QImage::Format_ARGB32);
        logo.fill(Qt::transparent);
        QPainter painter(&logo);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, 400, 150);
        gradient.setColorAt(0, QColor(30, 90, 160));
        gradient.setColorAt(1, QColor(200, 60, 40));
        painter.setBrush(gradient);
        painter.drawEllipse(5, 5, 140, 140);
        painter.fillRect(170, 50, 220, 50, QColor(30, 90, 160));
        painter.end();
        const QString file = dir_.path() + "/logo.png";
        ASSERT_TRUE(logo.save(file));
        settings_.PrintLogo = true;
        settings_.LogoImage.FileName = file.toStdString();
        settings_.LogoImage.Width = 40;
        settings_.LogoImage.Height = 15;
    }

    // What a bookkeeper searches for and copies from the invoice's PDF:
    // the number, both tax ids, the account and the amounts, with their
    // Polish letters.
    static void ExpectInvoiceText(const QString& text) {
        for (const char* wanted : {"FAKTURA VAT nr FV/91/2026",
                                   "NIP: 5260001246",
                                   "NIP: 526-000-12-46",
                                   "nr konta: 11 1111 1111",
                                   "Hurtownia Zenit",
                                   "ul. Długa 5, Warszawa",
                                   "Sklep „Pod Lipą” – Źródło Ćwiczeń",
                                   "Rynek 1, Kraków",
                                   "Młotek",
                                   "Piła",
                                   "100,00",
                                   "200,00",
                                   "23,00",
                                   "46,00",
                                   "123,00",
                                   "246,00",
                                   "300,00",
                                   "69,00",
                                   "Do zapłaty: 369,00 PLN",
                                   "słownie: trzysta sześćdziesiąt dziewięć 00/100"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(wanted))) << wanted << "\n"
                                                                  << text.toStdString();
    }

    // Every font of the file is embedded, so the text looks the same on a
    // machine without it.
    static void ExpectEmbeddedFonts(const QString& file) {
        const QStringList fonts = RunTool("pdffonts", {file}).split('\n', Qt::SkipEmptyParts);
        ASSERT_GT(fonts.size(), 2) << fonts.join('\n').toStdString();  // two header lines
        for (const QString& font : fonts.mid(2)) {
            // name type encoding emb sub uni object ID; the type may be two words
            const QStringList f = font.split(' ', Qt::SkipEmptyParts);
            ASSERT_GE(f.size(), 7) << font.toStdString();
            EXPECT_EQ(f[f.size() - 5], "yes") << font.toStdString();
        }
    }

    // The pictures of the file: on each page the logo at its own 400 x 150
    // pixels (its transparency a soft mask beside it), no page image.
    static void ExpectOnlyTheLogoAsPicture(const QString& file, int pages) {
        // page num type width height ...
        const QStringList images =
            RunTool("pdfimages", {"-list", file}).split('\n', Qt::SkipEmptyParts).mid(2);
        ASSERT_EQ(images.size(), 2 * pages) << images.join('\n').toStdString();
        for (const QString& image : images) {
            const QStringList f = image.split(' ', Qt::SkipEmptyParts);
            ASSERT_GE(f.size(), 5);
            EXPECT_EQ(f[3] + "x" + f[4], "400x150") << image.toStdString();
        }
    }

    QTemporaryDir dir_;
    // The run's printer, as the start-up's service owns one.
    QPrinter printer_{QPrinter::HighResolution};
    std::shared_ptr<TPrintService> print_;
    std::shared_ptr<TNumberedPrintJobs> jobs;
    std::unique_ptr<TRegularInvoiceWnd> editor;
    QStringList opened;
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

TEST_F(RegularInvoiceRealOutput, SaveAsPdfThroughTheDialogWritesTextAndKeepsTheLogoAPicture) {
    settings_.DefaultPages = 1;  // the original only: the one-page invoice
    UseLogo();
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/91/2026");
    invoice->GetData()->GetRecipient()->VatId = u"526-000-12-46";
    invoice->GetData()->GetRecipient()->Name = u"Sklep „Pod Lipą” – Źródło Ćwiczeń";
    // The address the send window gives: nothing to ask about it.
    invoice->GetData()->GetRecipient()->Email = u"nowy@lipa.example";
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
    EXPECT_EQ(PdfInfo(chosen, "Pages"), "1");
    EXPECT_EQ(PdfInfo(chosen, "Page size"), "595 x 842 pts (A4)");
    ExpectInvoiceText(RunTool("pdftotext", {chosen, "-"}));
    ExpectEmbeddedFonts(chosen);
    ExpectOnlyTheLogoAsPicture(chosen, 1);
    // A page of text and lines with a small logo: tens of kilobytes, where
    // a page image weighed megabytes.
    EXPECT_LT(QFileInfo(chosen).size(), 100 * 1024);
    EXPECT_EQ(opened, QStringList{chosen});
    EXPECT_TRUE(editor->Printed);
    EXPECT_TRUE(editor->isVisible());
}

TEST_F(RegularInvoiceRealOutput, ASignedAttachmentKeepsItsTextAndItsSignatureValidates) {
    settings_.DefaultPages = 1;
    settings_.Login = "biuro";
    settings_.Password = "settings-secret";
    settings_.Host = "smtp.zenit.example";
    UseLogo();
    auto email = std::make_shared<TSigningEmail>();
    TestSession().SetEmailService(email);
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/91/2026");
    invoice->GetData()->GetRecipient()->VatId = u"526-000-12-46";
    invoice->GetData()->GetRecipient()->Name = u"Sklep „Pod Lipą” – Źródło Ćwiczeń";
    // The address the send window gives: nothing to ask about it.
    invoice->GetData()->GetRecipient()->Email = u"nowy@lipa.example";
    Open(*invoice);
    {
        TBoxAnswers boxes;
        ASSERT_TRUE(editor->popEmail->isEnabled());
        editor->popEmail->trigger();
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    }

    ASSERT_EQ(email->attachments.size(), 1u);
    EXPECT_EQ(email->names, (std::vector<std::string>{"FV_91_2026_5260001246.pdf"}));
    const std::string file = (dir_.path() + "/załącznik.pdf").toStdString();
    pdftest::WriteBytes(file, email->attachments[0]);
    const std::string report = pdftest::CheckSignatures(file);
    EXPECT_NE(report.find("Signature Validation: Signature is Valid."), std::string::npos)
        << report;
    EXPECT_NE(report.find("Certificate Validation: Certificate is Trusted."), std::string::npos)
        << report;
    std::string check;
    EXPECT_EQ(pdftest::RunCommand("qpdf --check " + pdftest::Quote(file), &check), 0) << check;
    const QString path = QString::fromStdString(file);
    ExpectInvoiceText(RunTool("pdftotext", {path, "-"}));
    ExpectEmbeddedFonts(path);
    ExpectOnlyTheLogoAsPicture(path, 1);
    EXPECT_LT(email->attachments[0].size(), 100u * 1024u);
}

// "Save as signed PDF..." over a signed file the user has: a signing that is
// refused (an expired certificate, a wrong password, a file that is no
// PKCS#12) leaves that file byte for byte as it was and nothing beside it;
// a signing that succeeds replaces it with the new signed file.
TEST_F(RegularInvoiceRealOutput, ARefusedSigningLeavesTheSignedFileItWouldReplace) {
    // The messages are compared in English where the language files are
    // registered.
    translation::TLanguageRecord* english =
        translation::GUILanguages().FindByCode(translation::kLangEnglish);
    const bool textsKnown = english != nullptr && english->Load();
    settings_.DefaultPages = 1;
    auto email = std::make_shared<TSigningEmail>();
    TestSession().SetEmailService(email);
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/91/2026");
    Open(*invoice);
    const QString chosen = dir_.path() + "/podpisana.pdf";
    const auto saveSigned = [&](std::vector<std::string>& texts) {
        WhenModalOfTypeShows<QFileDialog>([&](QFileDialog* dialog) {
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(chosen);
            static_cast<QDialog*>(dialog)->accept();
        });
        TBoxAnswers boxes;  // Yes to replacing the file, OK to an error
        ASSERT_TRUE(editor->popSaveAsSignedPdf->isEnabled());
        editor->popSaveAsSignedPdf->trigger();
        texts = boxes.texts;
        WipeSecret(TestSession().PDFCertificatePassword());
        TestSession().PDFCertificateFile().clear();
    };
    std::vector<std::string> texts;
    saveSigned(texts);
    ASSERT_TRUE(texts.empty()) << texts.front();
    const std::string first = pdftest::ReadBytes(chosen.toStdString());
    ASSERT_NE(pdftest::CheckSignatures(chosen.toStdString())
                  .find("Signature Validation: Signature is Valid."),
              std::string::npos);
    const std::set<std::string> files = pdftest::FilesIn(dir_.path().toStdString());

    struct Case {
        const char* name;
        std::string certificate;
        std::string password;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"expired", pdftest::TestCertificates().Expired, pdftest::kPassword,
         "The certificate expired on 2025-03-01; the document was not signed."},
        {"wrong password", pdftest::TestCertificates().Modern, "złe hasło", ""},
        {"not PKCS#12", pdftest::TestCertificates().CaCertificate, pdftest::kPassword, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        email->certificate = c.certificate;
        email->certificatePassword = c.password;
        saveSigned(texts);
        ASSERT_EQ(texts.size(), 2u);  // replace the file? then why it was not signed
        if (textsKnown) {
            EXPECT_NE(texts[0].find("already exists"), std::string::npos) << texts[0];
            if (!c.error.empty()) {
                EXPECT_EQ(texts[1], c.error);
            }
        }
        EXPECT_EQ(pdftest::ReadBytes(chosen.toStdString()), first);
        EXPECT_EQ(pdftest::FilesIn(dir_.path().toStdString()), files);
    }

    // Signed again with a good certificate: the new signed file replaces it
    // (a new file put in its place; its bytes may equal the first's when
    // both were signed within the same second).
    email->certificate = pdftest::TestCertificates().Modern;
    email->certificatePassword = pdftest::kPassword;
    struct stat before {};
    ASSERT_EQ(stat(chosen.toStdString().c_str(), &before), 0);
    saveSigned(texts);
    EXPECT_EQ(texts.size(), 1u);
    struct stat after {};
    ASSERT_EQ(stat(chosen.toStdString().c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_NE(pdftest::CheckSignatures(chosen.toStdString())
                  .find("Signature Validation: Signature is Valid."),
              std::string::npos);
    EXPECT_EQ(pdftest::FilesIn(dir_.path().toStdString()), files);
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
    UsePrintService(false);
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
    // The designer as the program makes it: its example is the sample
    // invoice.
    TDesignerWnd designer(TestWindowServices(), nullptr,
                          [this](TDesignerWnd& window, TMySettings& look) {
                              ShowDesignerExample(*print_, window, look);
                          });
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
        printer_.setOutputFileName(file);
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
