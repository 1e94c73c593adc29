// The e-mail settings window around the settings page, the stored form of
// the account password, and the SMTP password prompt.

#include "output/email_settings_wnd.h"

#include <sys/stat.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "output/compose_email_frame.h"
#include "output/message_templates_wnd.h"
#include "shell/settings_window/settings_pages.h"
#include "support/loopback_smtp_server.h"
#include "support/window_services.h"
#include "windows/email_window_fixture.h"

namespace {

// Fixture for the settings window and the password prompt. Open brings the window up without
// blocking, Fill types an account into its fields, and the tests then click its buttons. Save ends
// the dialog as accepted; the test that checks stored values calls StoreSettings itself before
// reading settings_.
class EmailSettingsWndTest : public EmailWindowTest {
  protected:
    // Loads the settings before showing, so the fields start from settings_ as the test left it. A
    // test that changes settings_ has to do so before calling this.
    TEmailSettingsWnd* Open() {
        auto* window = GetWindowAs<TEmailSettingsWnd>("TEmailSettingsWnd", TestWindowServices());
        window->LoadSettings();
        window->show();
        return window;
    }
    void Fill(TEmailSettingsWnd* window, bool configure, const QString& login, const QString& host,
              const QString& from) {
        // setChecked emits no clicked signal, so the page is told to update itself before the
        // fields are filled.
        Child<QCheckBox>(window, "CBConfigureSMTP")->setChecked(configure);
        window->Page->UpdateControls();
        Child<QLineEdit>(window, "ELogin")->setText(login);
        Child<QLineEdit>(window, "EHost")->setText(host);
        Child<QLineEdit>(window, "EFrom")->setText(from);
    }
};

TEST_F(EmailSettingsWndTest, SaveAsksFirstAndNoKeepsTheWindowOpen) {
    TEmailSettingsWnd* window = Open();
    EXPECT_EQ(window->windowTitle(), "E-mail settings");
    EXPECT_EQ(window->BSave->text(), "Save");
    // With the account switched off, the empty login, host and sender are no reason to refuse, so
    // the question is the only box to appear.
    Fill(window, false, "", "", "");

    // One answer, for the first click. The second click below gets Yes without one being listed.
    boxes_.Answers = {QMessageBox::No};
    window->BSave->click();
    ASSERT_EQ(boxes_.Texts.size(), 1u);
    EXPECT_EQ(boxes_.Texts[0],
              "Options selected above will be stored in program's settings. Continue?");
    EXPECT_TRUE(window->isVisible());

    window->BSave->click();  // Yes
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
}

TEST_F(EmailSettingsWndTest, AnAccountWithoutItsHostIsRefusedAndNothingStored) {
    TEmailSettingsWnd* window = Open();
    // The window stays open through the three rounds and is refilled in each, with one required
    // field left out.
    for (const char* missing : {"login", "host", "from"}) {
        const std::string which = missing;
        Fill(window, true, which == "login" ? "" : "jan",
             which == "host" ? "  " : "smtp.example.com", which == "from" ? "" : "jan@example.com");
        // Drops the previous round's message, so that the count of one below belongs to this
        // click.
        boxes_.Texts.clear();
        window->BSave->click();
        ASSERT_EQ(boxes_.Texts.size(), 1u) << missing;
        EXPECT_EQ(boxes_.Texts[0],
                  "In order to configure e-mail account access you must enter at least login, "
                  "sender's address and host name/ip.");
        EXPECT_TRUE(window->isVisible()) << missing;
    }
    window->BCancel->click();
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_FALSE(settings_.ConfigureSMTP);
    EXPECT_EQ(settings_.Login, "");
}

// The window is smaller than the settings window; a trusted certificate's
// six lines and the wrapped notes still have their room.
TEST_F(EmailSettingsWndTest, ATrustedCertificateHasRoomForEveryLine) {
    testsupport::TTestCertificates certs;
    TEmailSettingsWnd* window = Open();
    Fill(window, true, "jan", "smtp.example.com", "jan@example.com");
    Child<QLineEdit>(window, "ETrustedCertificate")
        ->setText(QString::fromStdString(certs.Path("ca.pem")));
    // Lets pending layout events run first; the heights compared below would otherwise be those
    // from before the certificate's text came in.
    QCoreApplication::processEvents();
    auto* info = Child<QLabel>(window, "LTrustedCertificateInfo");
    // Five line breaks separate six lines.
    EXPECT_EQ(info->text().count('\n'), 5) << info->text().toStdString();
    EXPECT_GE(info->height(), info->sizeHint().height());
    auto* note = Child<QLabel>(window, "LPasswordNote");
    // A wrapped label's needed height depends on its width, so it is asked for at the width the
    // label really got.
    EXPECT_GE(note->height(), note->heightForWidth(note->width()));
    SaveScreenshot(window, "email_settings_wnd_trusted_certificate");
    window->BCancel->click();
}

TEST_F(EmailSettingsWndTest, ASavedPasswordIsEncipheredInAPrivateFileAndComesBack) {
    // Quotes, spaces and non-ASCII letters must all survive the round trip through the file.
    const std::string password = "Tajne \"hasło\" żółw 42";
    TEmailSettingsWnd* window = Open();
    Fill(window, true, "jan", "smtp.example.com", "jan@example.com");
    Child<QLineEdit>(window, "EPassword")->setText(QString::fromStdString(password));
    EXPECT_EQ(Child<QLineEdit>(window, "EPassword")->echoMode(), QLineEdit::Password);
    SaveScreenshot(window, "email_settings_wnd");
    window->BSave->click();
    ASSERT_EQ(window->result(), QDialog::Accepted);
    // Carries the fields over into settings_; the file is written separately by SaveToFile below.
    window->StoreSettings();
    EXPECT_TRUE(settings_.ConfigureSMTP);
    EXPECT_EQ(settings_.Password, password);

    const std::string path = folder_.Path("zm.ini");
    settings_.SaveToFile(RealFileSystem(), path);
    const std::string bytes = TScratchFolder::Content(path);
    EXPECT_EQ(bytes.find("Tajne"), std::string::npos);
    EXPECT_EQ(bytes.find("42"), std::string::npos);
    // The leading line break ties the match to the start of a line, so a longer key ending in
    // "Password" would not pass for it.
    EXPECT_NE(bytes.find("\nPassword="), std::string::npos);
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // The mask drops the file type bits; 0600 leaves reading and writing to the owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // A fresh object, so the values checked can only have come from the file.
    TMySettings reloaded;
    reloaded.LoadFromFile(RealFileSystem(), path);
    EXPECT_EQ(reloaded.Password, password);
    EXPECT_EQ(reloaded.Login, "jan");
    EXPECT_TRUE(reloaded.ConfigureSMTP);
}

TEST_F(EmailSettingsWndTest, TemplatesEditedFromThePageAreReportedTouched) {
    settings_.MessageTemplates->Clear();
    settings_.MessageTemplates->Add("Jedyny", "", "");
    TEmailSettingsWnd* window = Open();
    EXPECT_FALSE(window->TemplatesTouched);
    auto* button = Child<QPushButton>(window, "BTemplates");
    ASSERT_TRUE(button->isEnabled());

    // Cancel in the template editor touches nothing.
    WhenModalShows([](QWidget* modal) {
        auto* editor = qobject_cast<TMessageTemplatesWnd*>(modal);
        ASSERT_NE(editor, nullptr);
        editor->BCancel->click();
    });
    // The handler has to be set up before this click, which returns only after the template editor
    // has closed.
    button->click();
    window->BCancel->click();
    EXPECT_FALSE(window->TemplatesTouched);

    window = Open();
    WhenModalShows([this](QWidget* modal) {
        auto* editor = qobject_cast<TMessageTemplatesWnd*>(modal);
        ASSERT_NE(editor, nullptr);
        // Queued before the add click, which asks for a value; it ends up as the new template's
        // Description.
        AnswerValue("Drugi");
        editor->ComposeFrame->SBAddClick();
        editor->BOK->click();
    });
    button->click();
    EXPECT_EQ(settings_.MessageTemplates->Count(), 2);
    // Cancelling the settings window keeps what the editor's OK took over.
    window->BCancel->click();
    EXPECT_TRUE(window->TemplatesTouched);
    // "Jedyny" keeps index 0 and the added template follows at 1.
    EXPECT_EQ(settings_.MessageTemplates->getPointer(1)->Description, "Drugi");

    // A new showing starts untouched.
    window = Open();
    EXPECT_FALSE(window->TemplatesTouched);
    window->BCancel->click();
    EXPECT_FALSE(window->TemplatesTouched);
}

TEST_F(EmailSettingsWndTest, ThePasswordPromptNeedsACharacterAndForgetsIt) {
    auto* prompt = GetWindowAs<TSMTPPasswordWnd>("TSMTPPasswordWnd");
    EXPECT_EQ(prompt->windowTitle(), "E-mail account password");
    EXPECT_EQ(prompt->LPassword->text(), "Enter password:");
    prompt->show();
    EXPECT_FALSE(prompt->BOK->isEnabled());
    // With the field empty OK is disabled, and Return must not get round that.
    QTest::keyClick(prompt->EPassword, Qt::Key_Return);
    EXPECT_TRUE(prompt->isVisible());
    // A single space is enough: blanks count as part of a password and are not trimmed, so " " and
    // then "x " give " x ".
    QTest::keyClicks(prompt->EPassword, " ");
    EXPECT_TRUE(prompt->BOK->isEnabled());
    QTest::keyClicks(prompt->EPassword, "x ");
    EXPECT_EQ(prompt->GetPassword(), " x ");
    SaveScreenshot(prompt, "smtp_password_wnd");
    QTest::keyClick(prompt->EPassword, Qt::Key_Return);
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_EQ(prompt->result(), QDialog::Accepted);

    // Through the e-mail service: the typed password exactly, nothing kept.
    std::string password = "unchanged";
    WhenModalShows([](QWidget* modal) {
        auto* shown = qobject_cast<TSMTPPasswordWnd*>(modal);
        ASSERT_NE(shown, nullptr);
        // The " x " accepted earlier must not show up again here.
        EXPECT_TRUE(shown->EPassword->text().isEmpty());
        shown->EPassword->setText(QString::fromUtf8(" hasło "));
        shown->BOK->click();
    });
    // The typed text comes back through the second argument, replacing "unchanged" with its outer
    // spaces kept.
    ASSERT_TRUE(TestSession().EmailService()->AskSMTPPassword(nullptr, password));
    EXPECT_EQ(password, " hasło ");
    EXPECT_TRUE(prompt->EPassword->text().isEmpty());

    WhenModalShows([](QWidget* modal) {
        auto* shown = qobject_cast<TSMTPPasswordWnd*>(modal);
        shown->EPassword->setText("abc");
        shown->BCancel->click();
    });
    EXPECT_FALSE(TestSession().EmailService()->AskSMTPPassword(nullptr, password));
    // Cancel returns false and leaves the caller's string as it was, though "abc" had been typed.
    EXPECT_EQ(password, " hasło ");
    EXPECT_TRUE(prompt->EPassword->text().isEmpty());
    // Never into the settings.
    EXPECT_EQ(settings_.Password, "");
}

}  // namespace
