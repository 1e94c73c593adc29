// An invoice sent by e-mail from its editor, end to end: the editor's
// "Send by e-mail..." command, the real send window and password prompt,
// the PDF written by the program's own output, and the message delivered
// over TLS (trusting the test CA) to a loopback SMTP server.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "editor_fixture.h"
#include "editors/regular_invoice_wnd.h"
#include "editors/serial_no_frame.h"
#include "layout/layout_registration.h"
#include "layout/print_service.h"
#include "layout/printer_page.h"
#include "model/customer.h"
#include "output/email_settings_wnd.h"
#include "output/email_windows.h"
#include "output/send_email_wnd.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/shells.h"
#include "shell/services/document_output.h"
#include "shell/services/email_service.h"
#include "shell/toolkit/progress_wnd.h"
#include "shell/toolkit/window_registry.h"
#include "support/loopback_smtp_server.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

using testsupport::TLoopbackSmtpServer;

constexpr char kLogin[] = "biuro";
constexpr char kPassword[] = "Has\xc5\x82o-SMTP 7";

// Runs `action` on the first modal window of class T that comes up, passing
// over others (message boxes, the progress window); fails the test when none
// comes within ten seconds.
template <typename T>
void WhenModalIs(std::function<void(T*)> action) {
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

class EmailInvoice : public EditorTest {
  protected:
    static void SetUpTestSuite() { certs_ = new testsupport::TTestCertificates; }
    static void TearDownTestSuite() {
        delete certs_;
        certs_ = nullptr;
    }
    // The authorities the senders trust besides the system's: the test CA,
    // which vouches for the servers as a system authority would.
    virtual std::string TrustedAuthorities() const { return certs_->Path("ca.pem"); }

    void SetUp() override {
        EditorTest::SetUp();
        // Loaded as the program loads it: the interface's texts stay the
        // ones looked up.
        const int interfaceShell = GLS_GetActiveShell();
        ASSERT_TRUE(
            translation::LoadEmbeddedDocLang(translation::kLangPolish, translation::kResDocPolish));
        GLS_ActivateShell(interfaceShell);
        // The attachment and the scripts on the service's own printer, an
        // A4 sheet.
        TPrintService::TOptions printer;
        printer.hasPrinter = true;
        const auto print = std::make_shared<TPrintService>(printer);
        RegisterLayoutWindows(TestSession(), nullptr, print);
        RegisterEmailWindows(TestSession(), TrustedAuthorities());
        print->Printer().setOutputFormat(QPrinter::PdfFormat);
        print->Printer().setPageSize(QPageSize(QPageSize::A4));
        // The temporary attachment goes where the test can look.
        setenv("TMPDIR", temp_.Folder().c_str(), 1);

        settings_.ConfigureSMTP = true;
        settings_.Login = kLogin;
        settings_.Password.clear();  // asked when sending
        settings_.From = "biuro@zenit.example";
        settings_.DescriptiveName = "Hurtownia Zenit";
        settings_.Host = "127.0.0.1";
        settings_.UseSSL = true;
        settings_.DefaultFontFace = "Verdana";
        settings_.DefaultFontSize = 11;
        settings_.MessageTemplates->Clear();
        settings_.MessageTemplates->Add("Zwykły", "", "Dzień dobry,\r\nw załączniku faktura.");
        settings_.MessageTemplates->SetDefault(settings_.MessageTemplates->getPointer(0));

        invoice = NewInvoice(u"FV/12/2026");
        invoice->GetData()->GetRecipient()->VatId = u"526-000-12-46";
        // The address the tests type: no question whether it becomes the
        // buyer's, but where a test asks for it.
        invoice->GetData()->GetRecipient()->Email = u"klient@lipa.example";
        editor = std::make_unique<TRegularInvoiceWnd>(TestWindowServices());
        editor->GivenObject = invoice.get();
        editor->SetMode(2);
        editor->SerialNoFrame->ESerialNo->setText("FV/12/2026");
        editor->show();
    }
    void TearDown() override {
        editor.reset();
        invoice.reset();
        DestroyKeptWindows();
        EditorTest::TearDown();
    }

    // The send window: the recipient typed, then Send.
    void SendTo(const QString& recipient) {
        WhenModalIs<TSendEmailWndEx>([this, recipient](TSendEmailWndEx* window) {
            shownSubjects.push_back(window->GetSubject());
            shownBodies.push_back(window->GetContent());
            window->EAddress->setText(recipient);
            window->BSend->click();
        });
    }
    // The password prompt, answered with `password`.
    void TypePassword(const QString& password) {
        WhenModalIs<TSMTPPasswordWnd>([this, password](TSMTPPasswordWnd* prompt) {
            ++prompts;
            prompt->EPassword->setText(password);
            prompt->BOK->click();
        });
    }
    int FilesIn(const TScratchFolder& folder) {
        int count = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(folder.Folder()))
            ++count;
        return count;
    }

    static testsupport::TTestCertificates* certs_;
    TScratchFolder temp_{"zelmora-tmp-"};
    TScratchFolder mailbox_{"zelmora-mailbox-"};
    std::unique_ptr<TRegularInvoice> invoice;
    std::unique_ptr<TRegularInvoiceWnd> editor;
    std::vector<QString> shownSubjects, shownBodies;
    int prompts = 0;
};

testsupport::TTestCertificates* EmailInvoice::certs_ = nullptr;

TEST_F(EmailInvoice, TheInvoiceArrivesAsItsPdfAndThePasswordIsAskedOnce) {
    TLoopbackSmtpServer server(mailbox_.Folder().string(),
                               {"implicit", "--cert", certs_->Path("server.pem"), "--key",
                                certs_->Path("server.key"), "--login", kLogin},
                               kPassword);
    settings_.Port = server.Port();
    // A buyer without an address: the typed one is taken after the question.
    invoice->GetPurchaser()->Email.SetUTF8Text("");

    SendTo("  klient@lipa.example ");
    TypePassword(QString::fromUtf8(kPassword));
    // While the progress window shows, the editor takes no input.
    bool progressSeen = false;
    bool editorEnabledMeanwhile = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* progress = FindKeptWindow("TSendEmailProgressWnd");
        if (progress != nullptr && progress->isVisible()) {
            progressSeen = true;
            editorEnabledMeanwhile = editorEnabledMeanwhile || editor->isEnabled();
        }
    });
    watch.start(2);
    TBoxAnswers boxes;
    editor->popEmail->trigger();
    watch.stop();
    EXPECT_TRUE(progressSeen);
    EXPECT_FALSE(editorEnabledMeanwhile);
    // The one question: whether the typed address becomes the buyer's
    // (answered with its Change).
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_TRUE(boxes.texts[0].starts_with("Store the address typed in the send window"))
        << boxes.texts[0];
    EXPECT_EQ(prompts, 1);
    ASSERT_FALSE(server.Message(1).empty()) << server.Log();
    // The default template's body under the invoice's number.
    ASSERT_EQ(shownSubjects.size(), 1u);
    EXPECT_EQ(shownSubjects[0], "FV/12/2026");
    EXPECT_EQ(shownBodies[0], QString::fromUtf8("Dzień dobry,\r\nw załączniku faktura."));

    const auto message = testsupport::ReadEmail(server.MessagePath(1));
    EXPECT_EQ(message.at("To"), "klient@lipa.example");
    EXPECT_EQ(message.at("Subject"), "FV/12/2026");
    EXPECT_EQ(message.at("from_address"), "biuro@zenit.example");
    EXPECT_NE(message.at("html").find("Dzień dobry,<br>w załączniku faktura."), std::string::npos);
    EXPECT_NE(message.at("html").find("font-family:Verdana;font-size:11pt"), std::string::npos);
    EXPECT_EQ(message.at("attachment_type"), "application/pdf");
    EXPECT_EQ(message.at("attachment_name"), "FV_12_2026_5260001246.pdf");
    EXPECT_EQ(message.at("attachment_data").substr(0, 5), "%PDF-");
    EXPECT_EQ(message.count("attachment_name#2"), 0u);
    // The typed address is kept with the purchaser; the temporary PDF is
    // gone; the editor is back in use.
    EXPECT_EQ(invoice->GetPurchaser()->Email.GetUTF8Text(), "klient@lipa.example");
    EXPECT_EQ(FilesIn(temp_), 0);
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_TRUE(editor->Printed);

    // The second message to the same login and host asks no password.
    SendTo("klient@lipa.example");
    editor->popEmail->trigger();
    EXPECT_EQ(boxes.texts.size(), 1u) << boxes.texts.back();
    EXPECT_EQ(prompts, 1);
    ASSERT_FALSE(server.Message(2).empty()) << server.Log();
    EXPECT_EQ(FilesIn(temp_), 0);
    // The password never reached the settings.
    EXPECT_EQ(settings_.Password, "");
}

TEST_F(EmailInvoice, ARefusedPasswordIsShownAndTheSendWindowComesBackAsItWas) {
    TLoopbackSmtpServer server(mailbox_.Folder().string(),
                               {"implicit", "--cert", certs_->Path("server.pem"), "--key",
                                certs_->Path("server.key"), "--login", kLogin},
                               kPassword);
    settings_.Port = server.Port();

    QString addressShownAgain;
    QString subjectShownAgain;
    WhenModalIs<TSendEmailWndEx>([&](TSendEmailWndEx* window) {
        window->EAddress->setText("klient@lipa.example");
        window->SetSubject("Faktura za marzec");
        TypePassword("zle-haslo");
        // After the refusal the window comes back with what was typed.
        WhenModalIs<TSendEmailWndEx>([&](TSendEmailWndEx* again) {
            addressShownAgain = again->EAddress->text();
            subjectShownAgain = again->GetSubject();
            again->BCancel->click();
        });
        window->BSend->click();
    });
    TBoxAnswers boxes;
    editor->popEmail->trigger();
    ASSERT_EQ(boxes.texts.size(), 1u);
    // What happened, in the interface's language, before the server's text.
    EXPECT_TRUE(boxes.texts[0].starts_with(
        "The mail server 127.0.0.1 refused the login or password; the message was not sent."))
        << boxes.texts[0];
    EXPECT_NE(boxes.texts[0].find("Technical details: "), std::string::npos) << boxes.texts[0];
    EXPECT_EQ(boxes.texts[0].find("zle-haslo"), std::string::npos);
    EXPECT_EQ(addressShownAgain, "klient@lipa.example");
    EXPECT_EQ(subjectShownAgain, "Faktura za marzec");
    EXPECT_TRUE(server.Message(1).empty());
    EXPECT_EQ(FilesIn(temp_), 0);
    EXPECT_TRUE(editor->isEnabled());
    // Nothing remembered from a failed sending.
    EXPECT_TRUE(TestSession().SmtpAccount().Password.empty());
}

TEST_F(EmailInvoice, ACancelledPasswordPromptSendsNothingAndBringsTheWindowBack) {
    settings_.Port = 1;  // never reached
    QString subjectShownAgain;
    WhenModalIs<TSendEmailWndEx>([&](TSendEmailWndEx* window) {
        window->EAddress->setText("klient@lipa.example");
        window->SetSubject("Faktura za kwiecien");
        WhenModalIs<TSMTPPasswordWnd>([&](TSMTPPasswordWnd* prompt) {
            WhenModalIs<TSendEmailWndEx>([&](TSendEmailWndEx* again) {
                subjectShownAgain = again->GetSubject();
                again->BCancel->click();
            });
            prompt->EPassword->setText("abc");
            prompt->BCancel->click();
        });
        window->BSend->click();
    });
    TBoxAnswers boxes;
    editor->popEmail->trigger();
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    EXPECT_EQ(subjectShownAgain, "Faktura za kwiecien");
    EXPECT_EQ(FilesIn(temp_), 0);
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_TRUE(TestSession().SmtpAccount().Password.empty());
}

// The editor runs modally, as the program runs it. The progress window
// comes up over it, says what the sending waits for (here a real SMTP peer
// that takes the message and never answers it), and its abort button and
// Escape both end the sending: the window stays until the transfer has
// ended, the server sees the connection end and no second attempt, and the
// message says, in the interface's language, that the sending was cancelled.
TEST_F(EmailInvoice, TheProgressWindowOverAModalEditorTakesTheAbortClickAndEscape) {
    TLoopbackSmtpServer server(mailbox_.Folder().string(), {"stall", "--login", kLogin}, kPassword);
    settings_.Port = server.Port();
    settings_.UseSSL = false;
    editor->hide();
    editor->setWindowModality(Qt::ApplicationModal);
    editor->show();
    const QString waiting = "Message sent; waiting for the server to accept it...";

    int round = 0;
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "the abort button");
        ++round;
        WhenModalIs<TSendEmailWndEx>([this](TSendEmailWndEx* window) {
            window->EAddress->setText("klient@lipa.example");
            if (TestSession().SmtpAccount().Password.empty())
                TypePassword(QString::fromUtf8(kPassword));
            // After the message the send window comes back; closed there.
            WhenModalIs<TSendEmailWndEx>([](TSendEmailWndEx* again) { again->BCancel->click(); });
            window->BSend->click();
        });
        bool onTop = false;
        bool acted = false;
        bool stayedShown = false;
        std::vector<QString> statuses;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* progress = static_cast<TProgressWnd*>(FindKeptWindow("TSendEmailProgressWnd"));
            if (progress == nullptr || !progress->isVisible() || progress->Aborted())
                return;
            const QString status = progress->LStatus->text();
            if (statuses.empty() || statuses.back() != status)
                statuses.push_back(status);
            // Acted on once the whole message is with the server.
            if (status != waiting)
                return;
            onTop = QApplication::activeModalWidget() == progress;
            acted = true;
            if (escape)
                QTest::keyClick(progress, Qt::Key_Escape);
            else
                QTest::mouseClick(progress->BAbort, Qt::LeftButton);
            stayedShown = progress->isVisible() && progress->Aborted();
            SaveScreenshot(progress,
                           escape ? "send_email_progress_escape" : "send_email_progress_abort");
        });
        watch.start(20);
        TBoxAnswers boxes;
        editor->popEmail->trigger();
        watch.stop();
        ASSERT_TRUE(acted) << "the wait for the server's answer was never shown";
        EXPECT_TRUE(onTop);
        EXPECT_TRUE(stayedShown);
        EXPECT_EQ(statuses.back(), waiting);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "Sending was cancelled; the message was not sent.");
        EXPECT_TRUE(editor->isEnabled());
        EXPECT_EQ(FilesIn(temp_), 0);
        // The sending ended at once: its one connection was ended, and the
        // server kept no message.
        EXPECT_TRUE(server.WaitLogged("CLOSED", round)) << server.Log();
        EXPECT_EQ(server.Logged("CONNECT"), round) << server.Log();
        EXPECT_TRUE(server.Message(1).empty());
    }
}

// An address the sender could not use is refused in the send window, which
// stays open with it; cancelled there, the purchaser keeps the address it
// had and the next message is offered to that one.
TEST_F(EmailInvoice, AnAddressTheSenderCannotUseIsRefusedAndNeverKept) {
    settings_.Port = 1;  // never reached
    TestSession().SmtpAccount() = {kPassword, kLogin, "127.0.0.1"};
    invoice->GetPurchaser()->Email.SetUTF8Text("biuro@lipa.example");
    const struct {
        const char* typed;
    } cases[] = {{"klient@@lipa"}, {"klient@example.pl\r\nBcc: evil@example.com"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QString addressShownAgain;
        QString offeredNext;
        bool stayedOpen = false;
        TBoxAnswers boxes;
        WhenModalIs<TSendEmailWndEx>([&](TSendEmailWndEx* window) {
            window->EAddress->setText(QString::fromUtf8(c.typed));
            window->BSend->click();
            WaitUntil([&] { return !boxes.texts.empty(); });
            stayedOpen = window->isVisible();
            addressShownAgain = window->EAddress->text();
            window->BCancel->click();
        });
        editor->popEmail->trigger();
        // One error box (its words are checked with the send window's).
        EXPECT_EQ(boxes.texts.size(), 1u);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(addressShownAgain.toStdString(), c.typed);
        EXPECT_EQ(invoice->GetPurchaser()->Email.GetUTF8Text(), "biuro@lipa.example");
        EXPECT_EQ(FilesIn(temp_), 0);
        // The next message is offered to the address the purchaser has.
        WhenModalIs<TSendEmailWndEx>([&](TSendEmailWndEx* window) {
            offeredNext = window->EAddress->text();
            window->BCancel->click();
        });
        editor->popEmail->trigger();
        EXPECT_EQ(offeredNext.toStdString(), "biuro@lipa.example");
    }
}

// A mail server with a certificate of the company's own CA, which the
// system does not trust: refused with words that say where to name the
// certificate, and delivered once the e-mail settings name it.
class EmailInvoiceOwnCertificate : public EmailInvoice {
  protected:
    static void SetUpTestSuite() { certs_ = new testsupport::TTestCertificates; }
    // None: only the file the settings name vouches for the server.
    std::string TrustedAuthorities() const override { return {}; }
};

TEST_F(EmailInvoiceOwnCertificate, SentOnlyOnceTheSettingsTrustTheServersCertificate) {
    TLoopbackSmtpServer server(mailbox_.Folder().string(),
                               {"implicit", "--cert", certs_->Path("server.pem"), "--key",
                                certs_->Path("server.key"), "--login", kLogin},
                               kPassword);
    settings_.Port = server.Port();
    TestSession().SmtpAccount() = {kPassword, kLogin, "127.0.0.1"};

    {
        WhenModalIs<TSendEmailWndEx>([&](TSendEmailWndEx* window) {
            window->EAddress->setText("klient@lipa.example");
            WhenModalIs<TSendEmailWndEx>([](TSendEmailWndEx* again) { again->BCancel->click(); });
            window->BSend->click();
        });
        TBoxAnswers boxes;
        editor->popEmail->trigger();
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_TRUE(boxes.texts[0].starts_with(
            "The certificate of the mail server 127.0.0.1 could not be verified"))
            << boxes.texts[0];
        EXPECT_NE(boxes.texts[0].find("\"Trusted certificate\""), std::string::npos)
            << boxes.texts[0];
        EXPECT_NE(boxes.texts[0].find("unable to get local issuer certificate"), std::string::npos)
            << boxes.texts[0];
        EXPECT_TRUE(server.Message(1).empty());
        EXPECT_EQ(server.Log().find("AUTH"), std::string::npos) << server.Log();
    }

    // The send window once; should it come back (the sending failed), it is
    // cancelled.
    settings_.TrustedCertificateFile = certs_->Path("ca.pem");
    int showings = 0;
    QTimer sendWindow;
    QObject::connect(&sendWindow, &QTimer::timeout, [&] {
        auto* window = qobject_cast<TSendEmailWndEx*>(QApplication::activeModalWidget());
        if (window == nullptr || !window->isVisible())
            return;
        if (++showings == 1) {
            window->EAddress->setText("klient@lipa.example");
            window->BSend->click();
        } else {
            window->BCancel->click();
        }
    });
    sendWindow.start(10);
    TBoxAnswers boxes;
    editor->popEmail->trigger();
    sendWindow.stop();
    EXPECT_EQ(showings, 1);
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    ASSERT_FALSE(server.Message(1).empty()) << server.Log();
    EXPECT_EQ(testsupport::ReadEmail(server.MessagePath(1)).at("To"), "klient@lipa.example");
}

}  // namespace
