// Every way a window reaches the document output goes to the output of the
// run whose services the window holds (or, for a kept dialog, of the window
// it runs for), never to another run's: two runs stand side by side, each
// with a recording output of its own, and only the handed run's output is
// asked.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/window_registrations.h"
#include "database/run_database.h"
#include "editor_fixture.h"
#include "editors/regular_invoice_wnd.h"
#include "editors/serial_no_frame.h"
#include "framework/core/clock.h"
#include "framework/core/file_system.h"
#include "layout/digital_signature_wnd.h"
#include "layout/printer_page.h"
#include "lists/reports/export_report_wnd.h"
#include "lists/reports/list_report_dialogs.h"
#include "model/regular_invoice.h"
#include "recording_output.h"
#include "registers/invoices_list_wnd.h"
#include "registers/slips_list_wnd.h"
#include "shell/services/application_services.h"
#include "shell/services/email_service.h"
#include "shell/services/run_session.h"
#include "shell/settings/my_settings.h"
#include "shell/settings_window/settings_frame.h"
#include "shell/settings_window/settings_wnd.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/object_base_wnd.h"
#include "shell/toolkit/services_window.h"
#include "shell/toolkit/window_registry.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"
#include "windows/recording_document_output.h"

namespace own_session_output_test {
namespace {

// An e-mail service that counts how often its send window was asked for
// and declines it.
class TDecliningEmail final : public TEmailService {
  public:
    // The false return is what keeps a mailing from going further, so a test can tell which run's
    // service was reached from the count alone, without a mail server.
    bool ShowSendEmailWindow(QWidget*) override {
        ++shown;
        return false;
    }
    TSendEmailValues GetSendEmailValues() const override { return {}; }
    void SetSendEmailValues(const TSendEmailValues&, TMessageTemplates&) override {}
    bool AskSMTPPassword(QWidget*, std::string&) override { return false; }
    bool AskCertificatePassword(QWidget*, std::string&) override { return false; }
    bool AskSignatureOptions(QWidget*, TSignatureOptions&) override { return false; }
    std::unique_ptr<TEmailSender> MakeSender() override { return nullptr; }

    int shown = 0;
};

// A window of the handed run, for the kept dialogs to run for.
class TOpener : public QWidget, public TServicesWindow {
  public:
    explicit TOpener(const TApplicationServices& services) : TServicesWindow(services) {}
};

// Rejects every printer dialog that comes up while it lives; what runs
// under it stays.
std::unique_ptr<QTimer> ClosePrinterDialogs() {
    // The printer dialog blocks its caller in a nested event loop, so it can only be closed from a
    // timer that keeps firing inside that loop. The caller must hold the returned pointer for as
    // long as dialogs may come up, since destroying the timer ends the polling.
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [] {
        // The active modal widget is the innermost one. When that is the program's own dialog the
        // cast gives null and nothing is rejected, so the dialog under the printer dialog stays
        // open.
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    timer->start();
    return timer;
}

// Clicks the printer button of a dialog.
void ClickPrinterButton(QDialog& dialog) {
    auto* printer = dialog.findChild<QPushButton*>("BPrinter");
    ASSERT_NE(printer, nullptr);
    printer->click();
}

// Each session shares its output and e-mail service with the fixture through a shared_ptr, so the
// tests read the counts from the very objects the windows call.
class OwnSessionOutput : public EditorTest {
  protected:
    void SetUp() override {
        // The base goes first: the steps below dereference storage and MyApp(), and they put their
        // own output and e-mail service into the test's session.
        EditorTest::SetUp();
        RegisterAllWindows(TestSession(), TestSteadyClock());
        runOutput_ = std::make_shared<TRecordingOutput>();
        TestSession().SetDocumentOutput(runOutput_);
        runEmail_ = std::make_shared<TDecliningEmail>();
        TestSession().SetEmailService(runEmail_);
        handedOutput_ = std::make_shared<TRecordingOutput>();
        handedSession_.SetDocumentOutput(handedOutput_);
        handedEmail_ = std::make_shared<TDecliningEmail>();
        handedSession_.SetEmailService(handedEmail_);
        // Only the handed run's output refuses this certificate.
        handedOutput_->badCertificate = kCertificate;
        // The handed run works on the fixture's storage and database and has a session of its own.
        // The session carries the output and the e-mail service, so a window that takes the wrong
        // session shows up in the wrong recorder.
        handed_.emplace(Settings(), *storage, *MyApp(), clock_, RealFileSystem(), TestDatabase(),
                        handedSession_);
        opener_ = std::make_unique<TOpener>(handed_->Services());
    }
    void TearDown() override {
        // The opener goes first and the kept windows next, while the services they were run with
        // still exist; handed_ and handedSession_ live on until the fixture itself is destroyed.
        opener_.reset();
        DestroyKeptWindows();
        EditorTest::TearDown();
    }

    // Runs `run` (which opens a kept dialog modally) and, once the dialog
    // shows, `inside` on it, then closes it.
    static void WhileShown(const std::function<void()>& run,
                           const std::function<void(QDialog&)>& inside) {
        // The handler is set before run() because run() does not return until the dialog closes;
        // set afterwards, it would never get its turn.
        WhenModalShows([inside](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            inside(*dialog);
            // This ends the modal loop and lets run() return. A failed ASSERT in a helper such as
            // ClickPrinterButton leaves only that helper, so the dialog is still closed here.
            dialog->reject();
        });
        run();
    }

    static constexpr const char* kCertificate = "/certs/refused.p12";
    const TProgramClock clock_;
    // Declared before handed_, which is built on the clock and this session: members are destroyed
    // in reverse order, so both outlive the services.
    TRunSession handedSession_;
    std::shared_ptr<TRecordingOutput> runOutput_;
    std::shared_ptr<TRecordingOutput> handedOutput_;
    std::shared_ptr<TDecliningEmail> runEmail_;
    std::shared_ptr<TDecliningEmail> handedEmail_;
    // Optional because the services can be built only in SetUp, once the storage and the
    // application are there.
    std::optional<TWindowServices> handed_;
    std::unique_ptr<TOpener> opener_;
};

TEST_F(OwnSessionOutput, AnEditorPrintsPreviewsSavesAndMailsThroughItsOwnRun) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/7/2026");
    const std::unique_ptr<QWidget> made =
        CreateRegisteredWindow("TRegularInvoiceWnd", handed_->Services());
    auto* editor = dynamic_cast<TRegularInvoiceWnd*>(made.get());
    ASSERT_NE(editor, nullptr);
    // The editor gets a bare pointer and the test keeps the invoice. The invoice is declared
    // before the window, so it is destroyed after it.
    editor->GivenObject = invoice.get();
    editor->StoredId = 0;
    editor->SetMode(2);
    editor->SerialNoFrame->ESerialNo->setText("FV/7/2026");
    editor->show();
    {
        // Answers a box that would otherwise hold up the test, and keeps its text: a box here
        // means that one of the four calls met a complaint. Texts.front() is evaluated only when
        // the check fails, thus never on an empty list.
        TMessageBoxWatch boxes(QMessageBox::Ok);
        editor->Print(false, false);
        editor->Preview(false, false);
        editor->DoPDF(false, false, false, false, false);
        // Differs from the call above only in the last flag, which takes it to the send window.
        // That window declines, so the two calls together are expected to leave one PDF and one
        // showing, not two PDFs.
        editor->DoPDF(false, false, false, false, true);
        EXPECT_TRUE(boxes.Texts.empty()) << boxes.Texts.front();
    }
    EXPECT_EQ(handedOutput_->printed.size(), 1u);
    EXPECT_EQ(handedOutput_->previewed.size(), 1u);
    EXPECT_EQ(handedOutput_->pdfs.size(), 1u);
    EXPECT_EQ(handedEmail_->shown, 1);
    EXPECT_TRUE(runOutput_->printed.empty());
    EXPECT_TRUE(runOutput_->previewed.empty());
    EXPECT_TRUE(runOutput_->pdfs.empty());
    EXPECT_EQ(runEmail_->shown, 0);
    editor->hide();
}

// A kept dialog serves one run's window, then another's: each time the
// printer is that window's run's.
TEST_F(OwnSessionOutput, EveryPrinterButtonAsksThePrinterOfTheWindowsOwnRun) {
    // Each way gets to a printer button knowing only the opener. The first four make a new window
    // from the opener's services; the last takes the kept dialog and hands it the opener as it
    // runs.
    const struct {
        const char* what;
        std::function<void(TOpener& opener)> reach;
    } ways[] = {
        {"an editor's printer setup",
         [](TOpener& opener) {
             const std::unique_ptr<QWidget> made =
                 CreateRegisteredWindow("TRegularInvoiceWnd", opener.Services());
             auto* editor = dynamic_cast<TObjectBaseWnd*>(made.get());
             ASSERT_NE(editor, nullptr);
             editor->PrinterSetup();
         }},
        {"the invoices list's batch print dialog",
         [](TOpener& opener) {
             const std::unique_ptr<QWidget> made =
                 CreateRegisteredWindow("TInvoicesListWnd", opener.Services());
             auto* list = dynamic_cast<TInvoicesListWnd*>(made.get());
             ASSERT_NE(list, nullptr);
             WhileShown([&] { list->PrintOrSaveWithOptions(false); }, ClickPrinterButton);
         }},
        {"the invoices list's batch PDF dialog",
         [](TOpener& opener) {
             const std::unique_ptr<QWidget> made =
                 CreateRegisteredWindow("TInvoicesListWnd", opener.Services());
             auto* list = dynamic_cast<TInvoicesListWnd*>(made.get());
             ASSERT_NE(list, nullptr);
             WhileShown([&] { list->PrintOrSaveWithOptions(true); }, ClickPrinterButton);
         }},
        {"the payment documents list's print dialog",
         [](TOpener& opener) {
             const std::unique_ptr<QWidget> made =
                 CreateRegisteredWindow("TSlipsListWnd", opener.Services());
             auto* list = dynamic_cast<TSlipsListWnd*>(made.get());
             ASSERT_NE(list, nullptr);
             WhileShown([&] { list->PrintWithOptions(); }, ClickPrinterButton);
         }},
        {"the list report's print dialog",
         [](TOpener& opener) {
             auto* dialog = dynamic_cast<TPrintReportWnd*>(GetWindow(kPrintReportWndClass));
             ASSERT_NE(dialog, nullptr);
             WhileShown([&] { dialog->RunModal(&opener); },
                        [&](QDialog&) { dialog->BPrinter->click(); });
         }},
    };
    TOpener runOpener(TestWindowServices());
    const struct {
        const char* run;
        TOpener& opener;
        // The two rows name the same pair of recorders in swapped roles, so one loop body checks
        // both directions.
        TRecordingOutput& asked;
        TRecordingOutput& notAsked;
    } runs[] = {
        {"the test's run first", runOpener, *runOutput_, *handedOutput_},
        {"then the handed run", *opener_, *handedOutput_, *runOutput_},
    };
    // The runs are the inner loop, so a kept dialog serves the test's run and right after it the
    // handed one. A dialog that held on to its first printer would raise runOutput_'s count in the
    // second pass, where 0 is expected.
    for (const auto& way : ways) {
        for (const auto& run : runs) {
            SCOPED_TRACE(std::string(way.what) + ", " + run.run);
            // Both counts start from 0 in each pass, as the recorders live through all ten (five
            // ways, two runs).
            runOutput_->printerAsked = 0;
            handedOutput_->printerAsked = 0;
            const std::unique_ptr<QTimer> closer = ClosePrinterDialogs();
            way.reach(run.opener);
            // A way may ask its printer more than once, so at least one is enough here, while the
            // other run must not be asked at all.
            EXPECT_GE(run.asked.printerAsked, 1);
            EXPECT_EQ(run.notAsked.printerAsked, 0);
        }
    }
}

TEST_F(OwnSessionOutput, TheSignatureWindowChecksTheCertificateWithTheOutputOfItsOpener) {
    for (const char* windowClass : {"TDigitalSignatureWnd", "TDigitalSignatureWndEx"}) {
        SCOPED_TRACE(windowClass);
        auto* window = GetWindowAs<TDigitalSignatureWnd>(windowClass);
        ASSERT_NE(window, nullptr);
        // Stays empty if the dialog never showed, which keeps a check that did not run apart from
        // a certificate that was refused.
        std::optional<bool> accepted;
        WhileShown([&] { window->RunOver(opener_.get()); },
                   [&](QDialog&) {
                       window->SetCertificateFile(kCertificate);
                       // Set up before the check, because a message box opened by the check would
                       // wait for its answer inside the call.
                       TMessageBoxWatch boxes(
                           [](QMessageBox* box) { ClickBoxButton(box, QMessageBox::Ok); });
                       accepted = window->CertificateFileAccepted();
                   });
        ASSERT_TRUE(accepted.has_value());
        // The handed run's output refuses it; the other run's would not.
        EXPECT_FALSE(*accepted);
    }
}

TEST_F(OwnSessionOutput, TheSettingsPageChecksTheCertificateWithTheOutputOfItsWindow) {
    const std::unique_ptr<QWidget> made =
        CreateRegisteredWindow("TSettingsWnd", handed_->Services());
    auto* window = dynamic_cast<TSettingsWnd*>(made.get());
    ASSERT_NE(window, nullptr);
    // The page belongs to the window, so it is used only while the window lives.
    TSettingsFrame* page = window->FindPage("SettingsPageDigitalSignature");
    ASSERT_NE(page, nullptr);
    window->SelectPage(page);
    auto* file = page->findChild<QLineEdit*>("ECertificateFile");
    ASSERT_NE(file, nullptr);
    file->setText(kCertificate);
    TMessageBoxWatch boxes(QMessageBox::Ok);
    EXPECT_FALSE(page->Validate());
    // The refusal is told exactly once, and the box watch above must already be in place when
    // Validate() brings it up.
    EXPECT_EQ(boxes.Texts.size(), 1u);
}

}  // namespace
}  // namespace own_session_output_test
