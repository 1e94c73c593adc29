// The send-by-e-mail windows: the checks of Send with their focus, the
// signing and attachment controls, how the e-mail service prepares the
// window for a document, and the account warning of the extended window.

#include "output/send_email_wnd.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "output/compose_email_frame.h"
#include "output/email_settings_wnd.h"
#include "output/message_templates_wnd.h"
#include "support/window_services.h"
#include "windows/email_window_fixture.h"

namespace {

// The kept send window over a window holding the services, as the program
// shows it over an editor or a list (its settings window edits the account
// of those services), given back its own place at the end.
struct TShownOverServices {
    // Passing the window's own flags keeps it a separate window; the one-argument setParent would
    // reset them and embed it in owner. setParent also hides the widget, so the tests make this
    // object before they call show.
    explicit TShownOverServices(QWidget* shown) : window(shown) {
        shown->setParent(&owner, shown->windowFlags());
    }
    // The body runs before the members are destroyed, so the window is detached while owner still
    // exists. Left as a child, it would be deleted together with owner.
    ~TShownOverServices() {
        if (window)
            window->setParent(nullptr, window->windowFlags());
    }
    TTestServicesWindow owner;
    // Turns null when the widget is destroyed, which lets the destructor skip a window that is
    // already gone.
    QPointer<QWidget> window;
};

// Expected word for word in three places: on showing, on Send, and after the settings window is
// closed without an account.
const char kConfigurePrompt[] =
    "In order to send documents by e-mail, access to an e-mail account must be configured "
    "first. It can be done either by pressing Settings button in this window, or in the general "
    "Settings window (E-mail tab).";

// The tests read the message boxes shown so far from boxes_, in order, so a count that does not
// grow means that no box appeared.
class SendEmailWndTest : public EmailWindowTest {
  protected:
    // The kept plain window, shown and active.
    TSendEmailWnd* Open() {
        auto* window = GetWindowAs<TSendEmailWnd>("TSendEmailWnd");
        window->show();
        window->activateWindow();
        // A function that returns a value cannot use ASSERT_TRUE, so a window that does not become
        // active is recorded as a failure and still returned.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    }
};

// Runs one table of inputs through the same window. The row with the blank subject also lacks a
// path, yet expects the subject's message alone, which fixes the order of those two checks.
TEST_F(SendEmailWndTest, SendChecksRecipientSubjectAndPathInOrderWithTheirFocus) {
    TSendEmailWnd* window = Open();
    EXPECT_EQ(window->windowTitle(), "Send PDF document by e-mail");
    EXPECT_EQ(Child<QLabel>(window, "LAddress")->text(), "Recipient's address:");
    EXPECT_EQ(Child<QLabel>(window, "LTitle")->text(), "Subject:");
    // The subject line belongs to the compose frame, so it is looked up there; the pointer serves
    // as the expected focus of the blank subject row.
    auto* title = Child<QLineEdit>(window->ComposeFrame, "ETitle");
    // Text of spaces alone counts as blank. An address holding a line break is refused whole, and
    // the message shows CR and LF as one space each, hence the two spaces before "Bcc". A blank
    // path is an error when the attachment is to be stored and is accepted otherwise.
    const struct {
        const char* recipient;
        const char* subject;
        bool store;
        const char* path;
        const char* error;  // null: accepted
        QWidget* focus;
    } cases[] = {
        {"   ", "Faktura", false, "", "Recipient's address cannot be blank.", window->EAddress},
        {"klient@@lipa", "Faktura", false, "",
         "\"klient@@lipa\" is not an e-mail address. Type one address, such as "
         "client@example.com.",
         window->EAddress},
        {"klient@example.pl\r\nBcc: evil@example.com", "Faktura", false, "",
         "\"klient@example.pl  Bcc: evil@example.com\" is not an e-mail address. Type one "
         "address, such as client@example.com.",
         window->EAddress},
        {"jan@example.com", "  ", true, "", "The message must have a subject.", title},
        {"jan@example.com", "Faktura", true, "  ",
         "To save the attachment permanently its file path and name must be given.",
         window->EAttachmentPath},
        {"jan@example.com", "Faktura", false, "", nullptr, nullptr},
        {"jan@example.com", "Faktura", true, "/tmp/f.pdf", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recipient + std::string("|") + c.subject + "|" + c.path);
        // An accepted row closes the window, so each pass shows and activates it again before
        // typing.
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        window->SetRecipientAddress(c.recipient);
        window->SetSubject(c.subject);
        window->CBStoreAttachment->setChecked(c.store);
        window->SetAttachmentPath(c.path);
        // Parks the focus on Cancel. Several rows in a row expect the address field, and without
        // this a focus left over from the row before would satisfy the check.
        window->BCancel->setFocus();
        // Drops the boxes of earlier rows, so that the count of one below belongs to this click.
        boxes_.Texts.clear();
        window->BSend->click();
        if (c.error == nullptr) {
            EXPECT_TRUE(boxes_.Texts.empty());
            EXPECT_FALSE(window->isVisible());
            EXPECT_EQ(window->result(), QDialog::Accepted);
            continue;
        }
        ASSERT_EQ(boxes_.Texts.size(), 1u);
        EXPECT_EQ(boxes_.Texts[0], c.error);
        EXPECT_TRUE(window->isVisible());
        // The control that has the focus whenever the window is active.
        EXPECT_EQ(window->focusWidget(), c.focus);
    }
    // An empty body is allowed; the values come back trimmed.
    window->SetRecipientAddress("  jan@example.com ");
    // The last row was accepted, so from here the setters and getters work on a hidden window.
    window->SetContent("\r\n");
    EXPECT_EQ(window->GetRecipientAddress(), "jan@example.com");
    EXPECT_EQ(window->GetContent(), "");
}

TEST_F(SendEmailWndTest, SigningAndThePathFollowTheirSwitches) {
    TSendEmailWnd* window = Open();
    // When the box is already unchecked, setChecked emits no signal, and the two path controls
    // must then be disabled by the window's own starting state.
    window->CBStoreAttachment->setChecked(false);
    EXPECT_FALSE(window->EAttachmentPath->isEnabled());
    EXPECT_FALSE(window->SBAttachmentPath->isEnabled());
    // A click toggles the box, so it ends up checked because it was cleared above.
    QTest::mouseClick(window->CBStoreAttachment, Qt::LeftButton);
    EXPECT_TRUE(window->GetStoreAttachment());
    EXPECT_TRUE(window->EAttachmentPath->isEnabled());
    EXPECT_TRUE(window->SBAttachmentPath->isEnabled());

    window->SetSignEnabled(true);
    window->CBSign->setChecked(true);
    EXPECT_TRUE(window->GetSign());
    window->SetSignEnabled(false);
    EXPECT_FALSE(window->CBSign->isEnabled());
    EXPECT_FALSE(window->GetSign());
    // setChecked works on a disabled box too, so the check mark alone proves nothing: GetSign must
    // answer false for as long as signing is disabled.
    window->CBSign->setChecked(true);
    EXPECT_FALSE(window->GetSign());
    window->SetSignEnabled(true);
    EXPECT_TRUE(window->CBSign->isEnabled());

    window->SetAttachmentPath("/home/jan/Dokumenty/FV_1_2026.pdf");
    // The path has 33 characters (20 up to the last slash and 13 in the file name), so the cursor
    // stands at its end, where the file name is.
    EXPECT_EQ(window->EAttachmentPath->cursorPosition(), 33);

    // The file chooser proposes the path, keeps the Polish filters and asks
    // nothing about overwriting.
    TScratchFolder files;
    // The file has to exist, since an overwrite question could arise for no other kind of choice.
    TScratchFolder::Put(files.Path("istnieje.pdf"), "%PDF");
    // Proposes a different name from the one picked below, so the final check shows that the
    // dialog's choice replaced the proposal.
    window->SetAttachmentPath(QString::fromStdString(files.Path("FV_1_2026.pdf")));
    // Registered before the chooser is opened, because SBAttachmentPathClick returns after the
    // dialog has closed and nothing after the call could answer it.
    WhenModalShows([&files](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog->nameFilters(), QStringList({"PDF files (*.pdf)", "All files (*)"}));
        EXPECT_EQ(dialog->defaultSuffix(), "pdf");
        dialog->selectFile(QString::fromStdString(files.Path("istnieje.pdf")));
        // QFileDialog declares accept as protected, so it is reached through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    window->SBAttachmentPathClick();
    EXPECT_EQ(window->GetAttachmentPath().toStdString(), files.Path("istnieje.pdf"));
    window->hide();
}

// The service and this test work on the same kept window: values go in through SetSendEmailValues
// and are read back from what the window then holds. The steps build on each other, since the path
// and the check boxes carry over from one call to the next.
TEST_F(SendEmailWndTest, TheServicePreparesTheWindowForADocument) {
    TMessageTemplates& templates = *settings_.MessageTemplates;
    templates.Clear();
    templates.Add("Zwykly", "Faktura do zaplaty", "Tresc\r\nzwykla");
    // The pointer is kept to compare identity with CurrentTemplate later. This template has index
    // 1; the one with a subject has index 0.
    TMessageTemplate* untitled = templates.Add("Bez tematu", "", "Prosze o wplate.");
    TEmailService* service = TestSession().EmailService();
    auto* window = GetWindowAs<TSendEmailWndEx>("TSendEmailWndEx");

    TSendEmailValues values;
    values.Recipient = "biuro@example.com";
    values.Subject = "FV 7/2026";
    values.FontFace = "Tahoma";
    values.FontSize = 11;
    values.Priority = 0;
    values.ReturnReceipt = true;
    values.AttachmentPath = "FV_7_2026.pdf";
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);

    // No default template: the document's subject and an empty body.
    service->SetSendEmailValues(values, templates);
    TSendEmailValues shown = service->GetSendEmailValues();
    EXPECT_EQ(shown.Subject, "FV 7/2026");
    EXPECT_EQ(shown.Content, "");
    EXPECT_EQ(shown.Recipient, "biuro@example.com");
    EXPECT_EQ(shown.FontFace, "Tahoma");
    EXPECT_EQ(shown.FontSize, 11);
    EXPECT_EQ(shown.Priority, 0);
    EXPECT_TRUE(shown.ReturnReceipt);
    // The window held no path yet, so the bare file name is placed in the user's documents folder.
    EXPECT_EQ(QString::fromStdString(shown.AttachmentPath), documents + "/FV_7_2026.pdf");
    EXPECT_EQ(window->ComposeFrame->CurrentTemplate, nullptr);

    // A default template without a subject keeps the document's number.
    templates.SetDefault(untitled);
    service->SetSendEmailValues(values, templates);
    shown = service->GetSendEmailValues();
    EXPECT_EQ(shown.Subject, "FV 7/2026");
    EXPECT_EQ(shown.Content, "Prosze o wplate.");
    EXPECT_EQ(window->ComposeFrame->CurrentTemplate, untitled);

    // One with a subject brings it; the folder follows the last path; the
    // store and sign choices stay as the user left them.
    templates.SetDefault(templates.getPointer(0));
    // Stands for a path left from an earlier message: its folder /srv/faktury is kept and its file
    // name is replaced by FV_8_2026.pdf.
    window->SetAttachmentPath("/srv/faktury/stara.pdf");
    window->CBStoreAttachment->setChecked(true);
    window->CBSign->setChecked(true);
    values.AttachmentPath = "FV_8_2026.pdf";
    service->SetSendEmailValues(values, templates);
    shown = service->GetSendEmailValues();
    EXPECT_EQ(shown.Subject, "Faktura do zaplaty");
    EXPECT_EQ(shown.Content, "Tresc\r\nzwykla");
    EXPECT_EQ(shown.AttachmentPath, "/srv/faktury/FV_8_2026.pdf");
    EXPECT_TRUE(shown.StoreAttachment);
    // Sign needs signing to be enabled as well as the box checked; values still has the default of
    // SignEnabled here.
    EXPECT_TRUE(shown.Sign);

    // The box was checked above, so the false Sign that follows comes from SignEnabled alone.
    values.SignEnabled = false;
    service->SetSendEmailValues(values, templates);
    shown = service->GetSendEmailValues();
    EXPECT_FALSE(shown.SignEnabled);
    EXPECT_FALSE(shown.Sign);
}

TEST_F(SendEmailWndTest, TheAttachmentPathRule) {
    // An empty given name leaves the held path as it is, and a given path with a folder is taken
    // unchanged. A bare name goes into the folder of the held path, or into the documents folder
    // when the held path has none. For a file held in the root the result is "/FV_1.pdf", with a
    // single slash.
    const struct {
        const char* given;
        const char* held;
        const char* expected;
    } cases[] = {
        {"FV_1.pdf", "", "/home/u/Documents/FV_1.pdf"},
        {"FV_1.pdf", "stary.pdf", "/home/u/Documents/FV_1.pdf"},
        {"FV_1.pdf", "/srv/a/stary.pdf", "/srv/a/FV_1.pdf"},
        {"FV_1.pdf", "/stary.pdf", "/FV_1.pdf"},
        {"/x/y/FV_1.pdf", "/srv/a/stary.pdf", "/x/y/FV_1.pdf"},
        {"", "/srv/a/stary.pdf", "/srv/a/stary.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TOutputEmailService::AttachmentPathFor(c.given, c.held, "/home/u/Documents"),
                  c.expected)
            << c.given << " | " << c.held;
}

TEST_F(SendEmailWndTest, WithoutAnAccountTheWindowWarnsOncePerShowingAndRefusesToSend) {
    // Set before the window is shown, because the showing itself triggers the check of the
    // account.
    settings_.ConfigureSMTP = false;
    auto* window = GetWindowAs<TSendEmailWndEx>("TSendEmailWndEx");
    const TShownOverServices over(window);
    EXPECT_EQ(window->BSettings->text(), "Settings...");
    window->SetRecipientAddress("jan@example.com");
    window->SetSubject("FV 1/2026");
    window->show();
    // The warning may come after show has returned, so the wait lets events run until the first
    // box is recorded.
    ASSERT_TRUE(WaitUntil([this] { return boxes_.Texts.size() == 1; }));
    EXPECT_EQ(boxes_.Texts[0], kConfigurePrompt);
    EXPECT_EQ(boxes_.Icons[0], QMessageBox::Warning);
    // Activating it again does not warn again: another window takes the
    // activation, then this one, and the events of its activation pass.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // A second warning could still be waiting in the queue; passing the events first gives it the
    // chance to appear before the count is read.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes_.Texts.size(), 1u);
    other.close();
    SaveScreenshot(window, "send_email_wnd_ex");

    // The recipient and the subject were filled in above, so the missing account is the one reason
    // left to refuse.
    window->BSend->click();
    ASSERT_EQ(boxes_.Texts.size(), 2u);
    EXPECT_EQ(boxes_.Texts[1], kConfigurePrompt);
    EXPECT_EQ(boxes_.Icons[1], QMessageBox::Critical);
    EXPECT_TRUE(window->isVisible());

    // The settings window closed without an account: the warning again.
    WhenModalShows([](QWidget* modal) {
        auto* settings = qobject_cast<TEmailSettingsWnd*>(modal);
        ASSERT_NE(settings, nullptr);
        settings->BCancel->click();
    });
    window->BSettings->click();
    ASSERT_EQ(boxes_.Texts.size(), 3u);
    EXPECT_EQ(boxes_.Texts[2], kConfigurePrompt);

    // Configured there: no warning, and Send goes through.
    WhenModalShows([](QWidget* modal) {
        auto* settings = qobject_cast<TEmailSettingsWnd*>(modal);
        ASSERT_NE(settings, nullptr);
        settings->findChild<QCheckBox*>("CBConfigureSMTP")->setChecked(true);
        settings->findChild<QLineEdit*>("ELogin")->setText("jan");
        settings->findChild<QLineEdit*>("EHost")->setText("smtp.example.com");
        settings->findChild<QLineEdit*>("EFrom")->setText("jan@example.com");
        settings->BSave->click();  // the save question answered Yes
    });
    window->BSettings->click();
    EXPECT_TRUE(settings_.ConfigureSMTP);
    EXPECT_EQ(settings_.Host, "smtp.example.com");
    // The count goes from three to four for the save question alone; another account warning would
    // make it five.
    ASSERT_EQ(boxes_.Texts.size(), 4u);
    EXPECT_EQ(boxes_.Texts[3],
              "Options selected above will be stored in program's settings. Continue?");
    window->BSend->click();
    EXPECT_EQ(boxes_.Texts.size(), 4u);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);

    // A new showing without an account warns again.
    settings_.ConfigureSMTP = false;
    window->show();
    // Send closed the window, so this is a new showing and the once-per-showing limit starts
    // afresh.
    ASSERT_TRUE(WaitUntil([this] { return boxes_.Texts.size() == 5; }));
    window->hide();
}

TEST_F(SendEmailWndTest, TemplatesEditedThroughSettingsAreListedAgain) {
    // With an account configured no warning box gets in the way of this test.
    settings_.ConfigureSMTP = true;
    TMessageTemplates& templates = *settings_.MessageTemplates;
    templates.Clear();
    templates.Add("Jeden", "", "");
    auto* window = GetWindowAs<TSendEmailWndEx>("TSendEmailWndEx");
    const TShownOverServices over(window);
    window->SetTemplates(&templates);
    window->SetSubject("FV 2/2026");
    window->SetContent("Moja tresc");
    window->show();
    auto* combo = Child<QComboBox>(window, "CBTemplates");
    EXPECT_EQ(combo->count(), 1);

    WhenModalShows([](QWidget* modal) {
        auto* settings = qobject_cast<TEmailSettingsWnd*>(modal);
        ASSERT_NE(settings, nullptr);
        // The inner callback is registered before BTemplates is clicked, because that click
        // returns after the template editor has closed. The settings window is then cancelled from
        // the outer callback.
        WhenModalShows([](QWidget* editorModal) {
            auto* editor = qobject_cast<TMessageTemplatesWnd*>(editorModal);
            ASSERT_NE(editor, nullptr);
            // Prepared ahead of SBAddClick, which asks for the new template's name.
            AnswerValue("Dwa");
            editor->ComposeFrame->SBAddClick();
            editor->BOK->click();
        });
        settings->findChild<QPushButton*>("BTemplates")->click();
        settings->BCancel->click();
    });
    window->BSettings->click();
    // The new template is listed although the settings window was cancelled: the editor's OK had
    // already stored it.
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), "Dwa");
    // Listing the templates again selects none of them, so no template's text replaces the subject
    // and body typed before.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(window->GetSubject(), "FV 2/2026");
    EXPECT_EQ(window->GetContent(), "Moja tresc");
    window->hide();
}

}  // namespace
