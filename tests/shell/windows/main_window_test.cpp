// The main window driven offscreen: both views, the view commands, the
// new-document shortcut, retranslation, the first-activation hint, and
// closing through the shutdown.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <deque>
#include <filesystem>

#include "database/db_server.h"
#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "model/base_document.h"
#include "model/customer.h"
#include "model/model_registration.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/message_box.h"
#include "shell/info/html_tip_wnd.h"
#include "shell/main_window/main_window.h"
#include "shell/services/application_services.h"
#include "shell/settings/my_settings.h"
#include "shell/settings_window/settings_frame.h"
#include "shell/settings_window/settings_wnd.h"
#include "shell/shell_application.h"
#include "shell/shell_windows.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/managed_list_wnd.h"
#include "shell/toolkit/window_manager.h"
#include "shell/toolkit/window_registry.h"
#include "support/faulty_file_system.h"
#include "support/scratch_folder.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"
#include "windows/recording_editor.h"

namespace {

// Stands in for the program's message boxes so that no test waits for a user. It records the text,
// runs the hook and then takes the next queued answer, in that order, so the hook sees the program
// while it is still waiting for its answer.
class TRecordingBoxes : public translation::TMessageBoxes {
  public:
    int MsgBox(const std::u16string& text, int) override {
        shown.push_back(textconv::Utf16ToUtf8(text));
        if (onShow)
            onShow();
        // An exhausted queue means Yes. A test therefore queues only the answers that differ: with
        // a single No queued, the first question gets No and the later ones get Yes.
        if (answers.empty())
            return translation::kIdYes;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<std::string> shown;
    std::deque<int> answers;
    std::function<void()> onShow;
};

void LoadGUILanguage(int code) {
    // The result of the lookup is used unchecked, so the code must belong to a registered
    // language; SetUp registers the embedded ones first. The tests below show code 0 giving Polish
    // texts and code 1 English ones.
    translation::GUILanguages().FindByCode(code)->Load();
}

class MainWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before anything else is installed, so that the program's files land in this test's
        // scratch folder; the closing test looks for them there.
        setenv("ZELMORA_HOME", folder_.Folder().c_str(), 1);
        InstallShellApplication();
        RegisterShellWindows(TestSteadyClock());
        translation::LoadEmbeddedGUILanguages();
        LoadGUILanguage(1);
        // Settings, XDI and message boxes are handed over by address. The fixture's members are
        // thus the objects the program works with, and a test can change settings_ directly and
        // see the window follow.
        SetSettings(&settings_);
        // No hint page during these tests unless one asks for it.
        for (bool* flag :
             {&settings_.ShowWelcomeScreen, &settings_.DLHint, &settings_.GUIHint,
              &settings_.LayoutHint, &settings_.PDFHint, &settings_.PaymentsHint,
              &settings_.AutosaveHint, &settings_.InternationalHint, &settings_.BackupHint})
            *flag = false;
        SetXDI(&xdi_);
        translation::SetMessageBoxes(&boxes_);
        // Built last, once the language, registrations, settings and message boxes it depends on
        // are in place.
        window_ = std::make_unique<TFV192VRK12>(TestWindowServices());
    }
    void TearDown() override {
        // The main window goes first, then the windows kept for reuse. Both steps run here, while
        // the settings, XDI and boxes they may still use exist; the members are destroyed only
        // after TearDown.
        window_.reset();
        DestroyKeptWindows();
    }

    // The main window's controls, found by their names.
    QToolButton* Button(const QString& name) const {
        return window_->findChild<QToolButton*>(name);
    }
    QMdiArea* Workspace() const { return window_->findChild<QMdiArea*>("MdiArea"); }
    QLabel* StatusPanel() const { return window_->statusBar()->findChild<QLabel*>("StatusPanel"); }

    TScratchFolder folder_;
    TMySettings settings_;
    TXDI xdi_;
    TRecordingBoxes boxes_;
    std::unique_ptr<TFV192VRK12> window_;
};

TEST_F(MainWindow, SimpleViewIsSevenLargeButtonsWideAndExactlyAsHighAsItsBars) {
    // The view is chosen before the first show, and the event loop then runs once so that the
    // layout is settled before sizes are read.
    xdi_.SetMode(0);
    window_->show();
    QApplication::processEvents();
    auto* toolbar = window_->findChild<QToolBar*>("SimpleToolBar");
    EXPECT_TRUE(toolbar->isVisible());
    EXPECT_FALSE(window_->findChild<QToolBar*>("AdvancedToolBar")->isVisible());
    EXPECT_FALSE(Workspace()->isVisible());
    EXPECT_EQ(window_->width(), 7 * TFV192VRK12::kSimpleButtonSize);
    // The height is the sum of menu bar, toolbar, bevel and status bar with nothing left over,
    // since the workspace is hidden in this view.
    EXPECT_EQ(window_->height(), window_->menuBar()->height() + toolbar->height() +
                                     window_->findChild<QWidget*>("Bevel")->height() +
                                     window_->statusBar()->height());
    EXPECT_EQ(window_->minimumSize(), window_->maximumSize());  // not resizable
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // QRect::center rounds to whole pixels, so when the sizes of screen and window differ by an
    // odd number the two centres may lie one pixel apart.
    EXPECT_LE(std::abs(window_->frameGeometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(window_->frameGeometry().center().y() - screen.center().y()), 1);
    EXPECT_TRUE(window_->Action("ASimpleView")->isChecked());
    EXPECT_FALSE(window_->Action("AAdvancedView")->isChecked());
    // Every large button shows its whole caption.
    for (const char* name :
         {"TBNewInvoice", "TBIssuedInvoices", "TBSlips", "TBSettings", "TBHelp", "TBCalcs"}) {
        QToolButton* button = Button(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->text().isEmpty()) << name;
        // The caption is measured in the button's own font; a button narrower than that would cut
        // it off.
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text())) << name;
    }
    SaveScreenshot(window_.get(), "main_window_simple");
}

TEST_F(MainWindow, AdvancedViewIsAnMdiFrameWithItsMinimumSize) {
    xdi_.SetMode(1);
    window_->show();
    QApplication::processEvents();
    auto* toolbar = window_->findChild<QToolBar*>("AdvancedToolBar");
    EXPECT_TRUE(toolbar->isVisible());
    EXPECT_FALSE(window_->findChild<QToolBar*>("SimpleToolBar")->isVisible());
    EXPECT_TRUE(Workspace()->isVisible());
    EXPECT_EQ(xdi_.GetMdiArea(), Workspace());
    // The minimum size, but never beyond the screen.
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The smaller of the two widths counts: if twenty buttons came to 900 pixels on a screen 800
    // wide, the expected minimum would be 800.
    EXPECT_EQ(window_->minimumWidth(),
              std::min(20 * TFV192VRK12::kAdvancedButtonSize, screen.width()));
    EXPECT_EQ(window_->minimumHeight(),
              std::min(4 * toolbar->sizeHint().height(), screen.height()));
    EXPECT_TRUE(window_->isMaximized());
    // The workspace lies on the screen.
    const QRect workspace(Workspace()->mapToGlobal(QPoint(0, 0)), Workspace()->size());
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(workspace))
        << workspace.width() << "x" << workspace.height() << " on " << screen.width() << "x"
        << screen.height();
    EXPECT_TRUE(window_->Action("AAdvancedView")->isChecked());
    SaveScreenshot(window_.get(), "main_window_advanced");

    // Back to the simple view: fixed again.
    xdi_.SetMode(0);
    // The window was maximized a moment ago, so the switch has to give up that size as well as
    // change the bars.
    EXPECT_EQ(window_->width(), 7 * TFV192VRK12::kSimpleButtonSize);
    EXPECT_FALSE(Workspace()->isVisible());
}

TEST_F(MainWindow, ViewCommandsAskAndFollowTheAnswer) {
    xdi_.SetMode(0);
    window_->Action("ASimpleView")->trigger();  // the active view: nothing asked
    EXPECT_TRUE(boxes_.shown.empty());
    EXPECT_TRUE(window_->Action("ASimpleView")->isChecked());

    // Only the first question is answered with No. The two switches that follow find the queue
    // empty and get Yes.
    boxes_.answers = {translation::kIdNo};
    window_->Action("AAdvancedView")->trigger();
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_NE(boxes_.shown[0].find("Advanced view is intended"), std::string::npos);
    // After a No the mode, the stored setting and both check marks must still agree. The clicked
    // command may not stay checked although clicking a checkable action flips its mark.
    EXPECT_EQ(xdi_.GetMode(), 0);
    EXPECT_EQ(Settings().View, 0);
    EXPECT_FALSE(window_->Action("AAdvancedView")->isChecked());
    EXPECT_TRUE(window_->Action("ASimpleView")->isChecked());

    window_->Action("AAdvancedView")->trigger();  // Yes
    EXPECT_EQ(xdi_.GetMode(), 1);
    EXPECT_EQ(Settings().View, 1);
    EXPECT_TRUE(window_->Action("AAdvancedView")->isChecked());

    window_->Action("ASimpleView")->trigger();  // Yes
    EXPECT_EQ(boxes_.shown.back(), "Do you want to make a switch to the simple view?");
    EXPECT_EQ(xdi_.GetMode(), 0);
    EXPECT_EQ(Settings().View, 0);
}

TEST_F(MainWindow, CtrlFGoesToTheDefaultKindOnly) {
    // Pairs a default document type with the command that should own Ctrl+F. Types 5 and 0 have no
    // such command here, so for them all six commands must be without it.
    const std::pair<int, const char*> cases[] = {
        {1, "ANewVAT"},    {2, "ANewVATMP"},  {3, "ANewVATRR"}, {7, "ANewReceipt"},
        {9, "ANewMargin"}, {10, "ANewDaily"}, {5, nullptr},     {0, nullptr}};
    for (const auto& [type, owner] : cases) {
        Settings().Type = type;
        // Called after each change of the type, as the shortcut has to leave its former command as
        // well as reach the new one; the inner loop checks both.
        window_->UpdateNewDocumentShortCut();
        for (const char* name :
             {"ANewVAT", "ANewVATMP", "ANewVATRR", "ANewReceipt", "ANewMargin", "ANewDaily"}) {
            // The null check must come first, because building a std::string from a null pointer
            // is undefined.
            const bool expected = owner != nullptr && std::string(owner) == name;
            EXPECT_EQ(window_->Action(name)->shortcut() == QKeySequence("Ctrl+F"), expected)
                << "Type " << type << ", " << name;
        }
    }
    EXPECT_EQ(window_->Action("AInvoiceList")->shortcut(), QKeySequence("Ctrl+L"));
    EXPECT_EQ(window_->Action("ARecipientList")->shortcut(), QKeySequence("Ctrl+K"));
    EXPECT_EQ(window_->Action("AProductList")->shortcut(), QKeySequence("Ctrl+P"));
    EXPECT_EQ(window_->Action("ACurrencies")->shortcut(), QKeySequence("Ctrl+W"));
    EXPECT_EQ(window_->Action("ASettings")->shortcut(), QKeySequence("Ctrl+U"));
}

TEST_F(MainWindow, CommandsOfWindowsNobodyRegisteredAreDisabled) {
    // The fixture registers no window for these commands, so they must be disabled; the second
    // list holds commands that work without one of these document or list windows.
    for (const char* name :
         {"ANewVAT", "ADuplicateCrt", "ANewKP", "AInvoiceList", "ASlipList", "ARecipientList",
          "AProductList", "ACurrencies", "ASalesRegister", "ABackup", "AExchange"})
        EXPECT_FALSE(window_->Action(name)->isEnabled()) << name;
    for (const char* name :
         {"AAbout", "ALicence", "AExit", "AHelp", "ASimpleView", "ASettings", "ALanguages"})
        EXPECT_TRUE(window_->Action(name)->isEnabled()) << name;
    EXPECT_FALSE(Button("TBIssuedInvoices")->isEnabled());
    EXPECT_TRUE(Button("TBHelp")->isEnabled());
}

TEST_F(MainWindow, SettingsAndLanguagesCommandsOpenTheSettingsWindow) {
    struct Case {
        const char* command;
        const char* page;
    };
    // The order matters. The languages command goes first and selects the localization page; the
    // settings command then has to find that page still selected.
    for (const Case& c : {Case{"ALanguages", "SettingsPageLocalization"},
                          Case{"ASettings", "SettingsPageLocalization"}}) {
        QString shown;
        // Set up before the trigger, which returns only when the settings window has closed. The
        // callback notes the page and rejects the window, and that lets the trigger return.
        WhenModalShows([&](QWidget* modal) {
            auto* settings = dynamic_cast<TSettingsWnd*>(modal);
            ASSERT_NE(settings, nullptr);
            shown = settings->GetActivePage()->objectName();
            settings->reject();
        });
        window_->Action(c.command)->trigger();
        // The settings command keeps the page the user was on.
        EXPECT_EQ(shown, c.page) << c.command;
    }
}

TEST_F(MainWindow, NewDocumentCommandsFollowTheRegisteredEditorsAndMakeDocuments) {
    RegisterModelClasses();
    // The test database is shared, so documents stored by an earlier test are cleared first.
    TestDatabase().Storage().ClearAll();
    for (const char* name : {"TMarginInvoiceWnd", "TCrtNoteWnd", "TRemittanceWnd"}) {
        const uint32_t type = std::string(name) == "TMarginInvoiceWnd" ? 22u
                              : std::string(name) == "TCrtNoteWnd"     ? 31u
                                                                       : 38u;
        // The number is captured by value because the factory runs later, when this loop's
        // variable no longer exists.
        RegisterWindow(name, [type] { return std::make_unique<TRecordingEditor>(type); });
    }
    // A second main window, built after the registrations. The fixture's own window was built
    // before them, so it is not used for these checks.
    TFV192VRK12 window(TestWindowServices());
    for (const char* name :
         {"ANewMargin", "ADuplicateMargin", "ANewNote", "ADuplicateNote", "ANewRemittanceForm"})
        EXPECT_TRUE(window.Action(name)->isEnabled()) << name;
    for (const char* name : {"ANewVAT", "ADuplicateVAT", "ANewReceipt", "ANewKP", "ANewKW"})
        EXPECT_FALSE(window.Action(name)->isEnabled()) << name;

    std::vector<std::pair<uint32_t, bool>> made;
    auto record = [&](TBasicDataObject& object) {
        // A cast to a reference throws if the object is not a document, so a wrong object cannot
        // pass unnoticed.
        const auto& document = dynamic_cast<TBasicDocument&>(object);
        // Notes the stored kind and whether the document is marked as a duplicate, at the moment
        // the editor receives it. ADuplicateNote, for instance, gives kind 4 and true.
        made.emplace_back(StoredKind(document.GetKind()),
                          document.GetData()->Duplicate.GetValue() != 0);
    };
    for (const char* name : {"TMarginInvoiceWnd", "TCrtNoteWnd", "TRemittanceWnd"})
        GetWindowAs<TRecordingEditor>(name)->inspect = record;
    window.Action("ANewMargin")->trigger();
    window.Action("ADuplicateNote")->trigger();
    window.Action("ANewRemittanceForm")->trigger();
    // The big button's body makes the default kind; without its editor it
    // shows the menu instead (not answered here).
    settings_.Type = 9;
    QTest::mouseClick(window.findChild<QToolButton*>("TBNewInvoice"), Qt::LeftButton, {},
                      QPoint(10, 10));
    // Four entries in the order of the commands: margin 9, duplicate note 4, remittance form 13,
    // and 9 again from the click on the big button, which follows the default type set just above.
    EXPECT_EQ(made, (std::vector<std::pair<uint32_t, bool>>{
                        {9, false}, {4, true}, {13, false}, {9, false}}));
    EXPECT_EQ(GetWindowAs<TRecordingEditor>("TMarginInvoiceWnd", TestWindowServices())->lastParent,
              &window);

    // An error of the service is shown, not thrown through the event loop.
    GetWindowAs<TRecordingEditor>("TMarginInvoiceWnd", TestWindowServices())->failRun = true;
    window.Action("ANewMargin")->trigger();
    // Checked before back(), which is undefined on an empty vector.
    ASSERT_FALSE(boxes_.shown.empty());
    EXPECT_EQ(boxes_.shown.back(), "The store refused the document.");
}

TEST_F(MainWindow, NewAndDuplicateInvoiceCommandsCarryTheSellersTaxIdAndPesel) {
    RegisterModelClasses();
    TestDatabase().Storage().ClearAll();
    RegisterWindow("TRegularInvoiceWnd", [] { return std::make_unique<TRecordingEditor>(15u); });
    settings_.Name = "Hurtownia Zenit";
    settings_.Address = "ul. Długa 5";
    settings_.NIP = "725-18-01-126";
    settings_.PESEL = "80010112345";
    // Type 1 makes the VAT invoice the default, so the click on the big button below makes the
    // third invoice of this test.
    settings_.Type = 1;
    TFV192VRK12 window(TestWindowServices());
    std::vector<std::string> sellers;
    GetWindowAs<TRecordingEditor>("TRegularInvoiceWnd", TestWindowServices())->inspect =
        [&](TBasicDataObject& object) {
            const TCustomer& issuer = *dynamic_cast<TBasicDocument&>(object).GetIssuer();
            // Name, tax number and PESEL are joined into one string, so a single comparison shows
            // whether all three reached the issuer.
            sellers.push_back(textconv::Utf16ToUtf8(issuer.Name.GetValue()) + " " +
                              textconv::Utf16ToUtf8(issuer.VatId.GetValue()) + " " +
                              textconv::Utf16ToUtf8(issuer.Pesel.GetValue()));
        };
    window.Action("ANewVAT")->trigger();
    window.Action("ADuplicateVAT")->trigger();
    QTest::mouseClick(window.findChild<QToolButton*>("TBNewInvoice"), Qt::LeftButton, {},
                      QPoint(10, 10));
    // One entry each from the new command, the duplicate command and the big button; all three
    // must carry the same seller taken from the settings.
    EXPECT_EQ(sellers, std::vector<std::string>(3, "Hurtownia Zenit 725-18-01-126 80010112345"));
}

// A document register that counts how often it is refreshed whole and
// notes the objects of each re-reading of rows.
class TCountingListWnd : public QDialog, public TBaseForm, public TManagedListWnd {
  public:
    // The query and view overrides do nothing, so the two recorders below change only when the
    // program asks this list to refresh.
    TCountingListWnd() : TBaseForm(this) {}
    void ApplyViewMode() override {}
    QString GetCaption() const override { return "Invoices"; }
    void RunQuery() override {}
    void ShowQueryResult() override {}
    void RefreshList() override { ++refreshed; }
    void RefreshListRows(const std::vector<TObjectKey>& objects) override {
        // One entry is added for each call, so the size counts the calls and each entry holds the
        // objects named in that call.
        rowsRead.push_back(objects);
    }
    int refreshed = 0;
    std::vector<std::vector<TObjectKey>> rowsRead;

  protected:
    void closeEvent(QCloseEvent* event) override {
        // The list takes itself off the XDI's register before the dialog's own close handling
        // runs.
        GetXDI()->Unregister(this);
        QDialog::closeEvent(event);
    }
};

TEST_F(MainWindow, AStoredNewDocumentRefreshesTheOpenRegisterInTheAdvancedViewOnly) {
    RegisterModelClasses();
    TestDatabase().Storage().ClearAll();
    RegisterWindow("TReceiptWnd", [] { return std::make_unique<TRecordingEditor>(19u); });
    RegisterWindow("TInvoicesListWnd", [] { return std::make_unique<TCountingListWnd>(); });
    TFV192VRK12 window(TestWindowServices());
    xdi_.SetMode(1);
    window.show();
    xdi_.ShowForm("TInvoicesListWnd", TestWindowServices());
    auto* list = dynamic_cast<TCountingListWnd*>(xdi_.FindManagedWindow("TInvoicesListWnd"));
    ASSERT_NE(list, nullptr);
    // A reference to the kept editor, so the switches set on it below apply to each later command
    // that opens it.
    TRecordingEditor& editor = *GetWindowAs<TRecordingEditor>("TReceiptWnd", TestWindowServices());

    window.Action("ANewReceipt")->trigger();  // cancelled: nothing stored
    EXPECT_EQ(list->refreshed, 0);
    EXPECT_TRUE(list->rowsRead.empty());
    // An editor that does not count what its saves change: the whole list.
    editor.save = true;
    window.Action("ADuplicateReceipt")->trigger();
    EXPECT_EQ(list->refreshed, 1);
    EXPECT_TRUE(list->rowsRead.empty());
    EXPECT_EQ(TestDatabase().Storage().GetStore(ObjectType::kReceipt)->Count(), 1u);
    // A save that changed the new document alone: its row; one that
    // changed others too: the whole list.
    editor.savesChangingOthers = 4;
    // The count is 4 before and after this save, so nothing but the new document changed and one
    // row is enough.
    window.Action("ANewReceipt")->trigger();
    EXPECT_EQ(list->refreshed, 1);
    ASSERT_EQ(list->rowsRead.size(), 1u);
    ASSERT_NE(editor.StoredId, 0u);
    EXPECT_EQ(list->rowsRead[0],
              (std::vector<TObjectKey>{{ObjectType::kReceipt, editor.StoredId}}));
    // The hook runs while the editor is open and raises the count from 4 to 5. The program sees a
    // difference between before and after, so this save refreshes the whole list and rowsRead
    // stays at one entry.
    editor.inspect = [&](TBasicDataObject&) { editor.savesChangingOthers = 5; };
    window.Action("ANewReceipt")->trigger();
    EXPECT_EQ(list->refreshed, 2);
    EXPECT_EQ(list->rowsRead.size(), 1u);
    editor.inspect = nullptr;
    editor.savesChangingOthers.reset();
    // Three saves so far: the duplicate, the one with an unchanged count and the one that raised
    // it. The cancelled first command stored nothing.
    EXPECT_EQ(TestDatabase().Storage().GetStore(ObjectType::kReceipt)->Count(), 3u);
    // The simple view runs a list's query whenever it opens: no refresh.
    xdi_.SetMode(0);
    // The list is looked up again because the change of view may have closed it; with no list
    // found, both sides of the comparison are 0.
    auto* open = dynamic_cast<TCountingListWnd*>(xdi_.FindManagedWindow("TInvoicesListWnd"));
    const int before = open != nullptr ? open->refreshed : 0;
    window.Action("ANewReceipt")->trigger();
    EXPECT_EQ(open != nullptr ? open->refreshed : 0, before);
    // The document itself is still stored, which makes four; only the refresh is left out.
    EXPECT_EQ(TestDatabase().Storage().GetStore(ObjectType::kReceipt)->Count(), 4u);
    SaveScreenshot(&window, "main_window_new_documents");
}

// The simple view shows a list as a modal window of its own: it owns its
// keys. The main window's commands wait (Ctrl+L, Ctrl+U and its own Ctrl+K
// open nothing over it), and Ctrl+W closes it instead of opening the
// currencies.
TEST_F(MainWindow, AListWindowOfItsOwnOwnsItsKeysAndCtrlWClosesIt) {
    for (const char* name : {"InvoicesListWnd", "CustomersListWnd", "CurrenciesListWnd"}) {
        // Copied into a string that the factory captures by value. The window is registered with a
        // leading T and carries its object name without it; the object name is what gets recorded
        // below.
        const std::string objectName = name;
        RegisterWindow("T" + objectName, [objectName] {
            auto list = std::make_unique<TCountingListWnd>();
            list->setObjectName(QString::fromStdString(objectName));
            list->resize(300, 200);
            return list;
        });
    }
    TFV192VRK12 window(TestWindowServices());
    xdi_.SetMode(0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::vector<std::string> opened;
    bool customersStayed = false;
    bool closedByCtrlW = false;
    // Runs while the trigger further down is still waiting for the list to close, so every path
    // through it has to leave the list closed.
    WhenModalShows([&](QWidget* customers) {
        opened.push_back(customers->objectName().toStdString());
        auto* dialog = qobject_cast<QDialog*>(customers);
        QApplication::setActiveWindow(customers);
        // Keys reach shortcuts only in the active window. If activation fails, the list is
        // rejected so that the test ends with a failure instead of waiting for good.
        if (!QTest::qWaitForWindowActive(customers)) {
            ADD_FAILURE() << "the list did not become active";
            dialog->reject();
            return;
        }
        // Any other modal window that comes up is noted and closed.
        QTimer other;
        // A window opened by one of the keys would run its own event loop and hold up the key
        // call. This timer still ticks inside that loop, records the intruder and closes it.
        other.setInterval(5);
        QObject::connect(&other, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal == customers)
                return;
            opened.push_back(modal->objectName().toStdString());
            if (auto* shown = qobject_cast<QDialog*>(modal))
                shown->reject();
        });
        other.start();
        for (const char* key : {"Ctrl+L", "Ctrl+U", "Ctrl+K", "Ctrl+F"}) {
            QTest::keySequence(customers, QKeySequence(key));
            // Twenty milliseconds leave room for several ticks of the 5 ms timer, so a window
            // opened by this key is recorded before the next key is sent.
            QTest::qWait(20);
        }
        customersStayed = QApplication::activeModalWidget() == customers && customers->isVisible();
        SaveScreenshot(customers, "main_window_keys_in_a_list");
        // Sent to the widget with the focus when there is one, as a real key press would be, so a
        // child of the list gets the key first.
        QTest::keySequence(
            QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : customers,
            QKeySequence("Ctrl+W"));
        QTest::qWait(20);
        other.stop();
        closedByCtrlW = !customers->isVisible();
        // If Ctrl+W did not close the list, it is closed here; otherwise the trigger would not
        // return.
        if (!closedByCtrlW)
            dialog->reject();
    });
    window.Action("ARecipientList")->trigger();
    QTest::qWait(30);
    EXPECT_TRUE(customersStayed);
    EXPECT_TRUE(closedByCtrlW);
    // Exactly one entry: the list itself. Any window opened over it by a key would have been added
    // by the timer.
    EXPECT_EQ(opened, std::vector<std::string>{"CustomersListWnd"});
    // In the main window itself the keys work.
    WhenModalShows([&](QWidget* currencies) {
        opened.push_back(currencies->objectName().toStdString());
        qobject_cast<QDialog*>(currencies)->reject();
    });
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The same key that closed the list opens the currencies when the main window is active.
    QTest::keySequence(&window, QKeySequence("Ctrl+W"));
    EXPECT_EQ(opened, (std::vector<std::string>{"CustomersListWnd", "CurrenciesListWnd"}));
}

// The main window offers no context menu: the Menu key, Shift+F10 and a
// right click on a toolbar pop up no menu of the toolbars (which showed
// two check items without text), in either view.
TEST_F(MainWindow, NoContextMenuOfToolbarsByTheKeysOrTheMouse) {
    const auto noMenu = [](const std::string& how) {
        // Pending events run first, so a menu queued by the request has its chance to appear. A
        // menu found is closed, because an open popup would take the input of the next check.
        QApplication::processEvents();
        QWidget* popup = QApplication::activePopupWidget();
        EXPECT_EQ(popup, nullptr) << how;
        if (popup != nullptr)
            popup->close();
    };
    window_->show();
    QApplication::setActiveWindow(window_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        xdi_.SetMode(mode);
        // The Menu key: the request the platform makes of it.
        const QPoint at(20, 20);
        // Sent directly because a simulated key press does not make the platform's context menu
        // request.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, at, window_->mapToGlobal(at));
        QApplication::sendEvent(window_.get(), &menuKey);
        noMenu("the Menu key");
        QTest::keyClick(window_.get(), Qt::Key_F10, Qt::ShiftModifier);
        noMenu("Shift+F10");
        // Each view shows its own toolbar; the hidden one of the other view cannot be clicked and
        // is skipped.
        for (QToolBar* bar : window_->findChildren<QToolBar*>()) {
            if (!bar->isVisible())
                continue;
            QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2),
                                    bar->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(bar, &click);
            noMenu("a right click on " + bar->objectName().toStdString());
        }
    }
    // QMainWindow asks this method for its menu of toolbars, so a null result covers every way of
    // requesting that menu.
    EXPECT_EQ(window_->createPopupMenu(), nullptr);
}

TEST_F(MainWindow, ALanguageLoadRetranslatesTheCommands) {
    LoadGUILanguage(0);
    EXPECT_EQ(window_->Action("AExit")->text(), QString::fromUtf8("Zakończ"));
    EXPECT_EQ(Button("TBSettings")->text(), "Ustawienia");
    EXPECT_EQ(window_->findChild<QMenu*>("MMHelp")->title(), "Pomo&c");
    LoadGUILanguage(1);
    EXPECT_EQ(window_->Action("AExit")->text(), "Exit");
    EXPECT_EQ(window_->Action("ADuplicateVAT")->text(), "VAT invoice");
    // The title is compared with the application's short name, not with a text from the language.
    EXPECT_EQ(window_->windowTitle().toStdString(), MyApp()->GetShortName());
}

// The calculators on offer follow what the PATH holds (the six of the
// program's own folder are not installed beside the test).
TEST_F(MainWindow, CalculatorCommandsAndButtonsOnlyForACalculatorThatExists) {
    // Copied into a string at once, because the pointer from getenv may become invalid when setenv
    // changes the variable.
    const std::string previousPath = getenv("PATH") != nullptr ? getenv("PATH") : "";
    const std::string bin = folder_.Path("bin");
    std::filesystem::create_directories(bin);
    const std::string started = folder_.Path("started");
    const std::string calculator = bin + "/xcalc";
    TScratchFolder::Put(calculator, "#!/bin/sh\necho \"$#\" > '" + started + "'\n");
    chmod(calculator.c_str(), 0755);
    struct TCase {
        bool present;
    };
    for (const TCase& c : {TCase{false}, TCase{true}}) {
        SCOPED_TRACE(c.present);
        // PATH is replaced as a whole, so a calculator installed on the machine cannot influence
        // the result. In the first round it names a folder that was not created.
        setenv("PATH", (c.present ? bin : folder_.Path("nothing")).c_str(), 1);
        window_.reset();
        // The window is rebuilt while the altered PATH is in force, and the old PATH returns right
        // after; the checks below therefore rely on what the window found when it was built.
        window_ = std::make_unique<TFV192VRK12>(TestWindowServices());
        setenv("PATH", previousPath.c_str(), 1);
        for (int mode : {0, 1}) {
            xdi_.SetMode(mode);
            window_->show();
            QApplication::processEvents();
            // Each view has its own calculator button, so the name depends on the mode.
            QToolButton* button = Button(mode == 0 ? "TBCalcs" : "TBCalcs2");
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->isVisible(), c.present) << mode;
        }
        // A menu's entry in the menu bar is its menuAction; the menu's own visibility only tells
        // whether it is popped up.
        EXPECT_EQ(window_->findChild<QMenu*>("MMVerifiers")->menuAction()->isVisible(), c.present);
        EXPECT_EQ(window_->Action("ACalculator")->isVisible(), c.present);
        for (const char* name :
             {"ACCSalary", "ALCSalary", "ACInterest", "ATInterest", "ADepreciation", "AVerifier"})
            EXPECT_FALSE(window_->Action(name)->isVisible()) << name;
    }
    EXPECT_EQ(window_->Action("ACalculator")->text(), "Calculator...");
    // Starting the calculator happens with the PATH set again, limited to the scratch folder. The
    // script names its shell by full path, so it needs nothing else from PATH.
    setenv("PATH", bin.c_str(), 1);
    window_->Action("ACalculator")->trigger();
    setenv("PATH", previousPath.c_str(), 1);
    // The calculator is a separate process, so its file appears some time after the trigger
    // returns.
    EXPECT_TRUE(WaitUntil([&] { return TScratchFolder::Content(started) == "0\n"; }));
    EXPECT_TRUE(boxes_.shown.empty());
    // popup returns at once, unlike exec, so the picture can be taken while the menu is open.
    window_->findChild<QMenu*>("MMVerifiers")->popup(QPoint(0, 0));
    QApplication::processEvents();
    SaveScreenshot(window_->findChild<QMenu*>("MMVerifiers"), "main_window_calculators");
    window_->findChild<QMenu*>("MMVerifiers")->close();
}

TEST_F(MainWindow, HelpAndF1OpenTheGuideInTheInterfaceLanguage) {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    EXPECT_EQ(window_->Action("AHelp")->shortcut(), QKeySequence(Qt::Key_F1));
    const std::pair<int, const char*> cases[] = {{0, "help_pl.html"}, {1, "help_en.html"}};
    for (const auto& [language, file] : cases) {
        SCOPED_TRACE(file);
        LoadGUILanguage(language);
        // Both ways in, the key and the command, have to open the same guide for each language:
        // four openings in all.
        for (bool byKey : {true, false}) {
            if (byKey) {
                QTest::keyClick(window_.get(), Qt::Key_F1);
            } else {
                window_->Action("AHelp")->trigger();
            }
            auto* help = dynamic_cast<QDialog*>(FindKeptWindow("THelpWnd"));
            ASSERT_NE(help, nullptr);
            EXPECT_TRUE(help->isVisible()) << byKey;
            auto* browser = help->findChild<QTextBrowser*>("Browser");
            ASSERT_NE(browser, nullptr);
            EXPECT_EQ(browser->source().fileName(), file) << byKey;
            // Closed after each round, so the visibility check of the next one proves that the
            // window was opened again.
            help->close();
            QApplication::processEvents();
        }
    }
    EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(MainWindow, ClosingWritesSettingsDataFileAndOneAutobackup) {
    xdi_.SetMode(0);
    window_->show();
    EXPECT_TRUE(window_->close());
    EXPECT_TRUE(boxes_.shown.empty());
    const std::string folder = folder_.Folder().string() + "/";
    struct stat info {};
    ASSERT_EQ(stat((folder + "zm.ini").c_str(), &info), 0);
    // The mask removes the file type bits and leaves the permissions: the settings file may be
    // read and written by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(std::filesystem::exists(folder + "zm.dat"));
    int autobackups = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "Autobackup")) {
        // rfind with position 0 looks only at the start of the name, so a result of 0 means that
        // the name begins with the prefix.
        EXPECT_EQ(entry.path().filename().string().rfind("autobackup ", 0), 0u);
        ++autobackups;
    }
    EXPECT_EQ(autobackups, 1);
}

// An editor stand-in whose close asks about its changes: a cancelled
// question keeps it open, as a changed editor's Escape does.
class TAskingEditor : public QDialog {
  public:
    // Rejecting, Escape and closing a visible QDialog all end in done, so this one override
    // catches every attempt to leave. With cancel set the attempt is counted but the base class is
    // not called, and the dialog stays open.
    void done(int result) override {
        ++asked;
        if (!cancel)
            QDialog::done(result);
    }
    bool cancel = false;
    int asked = 0;
};

// Exit with other windows open, a modal editor over a list: every window
// closes first, the modal editor first, and only then are the data
// written and the main window closed. A cancelled question of the editor
// stops the exit: every window stays open and nothing is written.
TEST_F(MainWindow, ExitClosesEveryOtherWindowFirstAndACancelledQuestionStopsIt) {
    xdi_.SetMode(0);
    window_->show();
    const std::string data = folder_.Folder().string() + "/zm.dat";
    QDialog list;
    list.setObjectName("CustomersList");
    list.show();
    struct Seen {
        bool editor, list, main, written;
    };
    // The cancelled round must come first: it leaves the list and the main window open and no data
    // written, which is the state the second round starts from.
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "answered");
        TAskingEditor editor;
        editor.cancel = cancel;
        Seen afterExit{};
        // exec blocks, so the exit is triggered from a zero timer that fires inside the editor's
        // event loop, while the editor is modal.
        QTimer::singleShot(0, [&] {
            window_->Action("AExit")->trigger();
            // Taken straight after the exit command, before the clean-up below closes the editor.
            afterExit = {editor.isVisible(), list.isVisible(), window_->isVisible(),
                         std::filesystem::exists(data)};
            if (editor.isVisible()) {
                // After a cancelled exit the editor is still open, and exec would not return.
                // Clearing the flag lets this second attempt through.
                editor.cancel = false;
                editor.reject();
            }
        });
        editor.exec();
        // In the cancelled round the editor is asked twice, once by the exit and once by the
        // clean-up above; in the other round the exit's single question closes it.
        EXPECT_EQ(editor.asked, 1 + (cancel ? 1 : 0));
        // The three windows stay open exactly when the question was cancelled, and the data file
        // exists exactly when it was not.
        EXPECT_EQ(afterExit.editor, cancel);
        EXPECT_EQ(afterExit.list, cancel);
        EXPECT_EQ(afterExit.main, cancel);
        EXPECT_EQ(afterExit.written, !cancel);
    }
    EXPECT_FALSE(list.isVisible());
    EXPECT_FALSE(window_->isVisible());
}

TEST_F(MainWindow, ARefusedShutdownKeepsTheWindowAndItsStatusText) {
    TFaultyFileSystem failing;
    // Writes fail at the rename step, which makes the settings save fail and brings up the
    // question answered below.
    failing.FailAt = TFaultyFileSystem::TStep::Rename;
    window_.reset();
    // The window is rebuilt because it receives its services, here with the failing file system,
    // when it is constructed.
    window_ = std::make_unique<TFV192VRK12>(TestWindowServices(failing));
    xdi_.SetMode(0);
    window_->show();
    StatusPanel()->setText("ready");
    std::string duringShutdown;
    // Reads the status panel while the shutdown waits for its answer, the only moment at which the
    // saving text can be observed from here.
    boxes_.onShow = [&] { duringShutdown = StatusPanel()->text().toStdString(); };
    boxes_.answers = {translation::kIdNo};  // do not close after the failed settings save
    EXPECT_FALSE(window_->close());
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(duringShutdown, " Saving data and settings...");
    // A refused shutdown has to put back the text that stood there before, not just clear its own.
    EXPECT_EQ(StatusPanel()->text(), "ready");
}

TEST_F(MainWindow, TheFirstActivationOffersTheWelcomePageOnce) {
    // SetUp switched all hint pages off; the window has not been shown yet, so these two are on in
    // time for its first activation.
    Settings().ShowWelcomeScreen = true;
    Settings().DLHint = true;
    QString shownPage;
    // The tip window is kept after closing, so finding it is not enough: a hidden one counts as
    // not shown and gives null.
    const auto shownTip = [] {
        auto* tip = dynamic_cast<THTMLTipWnd*>(FindKeptWindow("THTMLTipWnd"));
        return tip != nullptr && tip->isVisible() ? tip : nullptr;
    };
    xdi_.SetMode(0);
    window_->show();
    // The page comes from a timer after the activation, not from show itself, so the test has to
    // wait for it.
    ASSERT_TRUE(WaitUntil([&] { return shownTip() != nullptr; }));
    // Beside the main window, which keeps the keys.
    EXPECT_TRUE(shownTip()->ShownBeside());
    EXPECT_EQ(shownTip()->parentWidget(), window_.get());
    shownPage = shownTip()->GetURL().fileName();
    shownTip()->close();
    EXPECT_EQ(shownPage, "welcome_en.html");
    EXPECT_FALSE(Settings().ShowWelcomeScreen);
    // The box, ticked as it comes, ends the start-up offer for good.
    EXPECT_FALSE(Settings().DLHint);
    // Showing it again offers nothing more in this run, even with pages
    // left to offer.
    // The pages are offered when the first activation's timer fires: after
    // the showing's events it must not run again, and if it does, its
    // timeout shows what it offers.
    Settings().DLHint = true;
    shownPage.clear();
    auto* offer = window_->findChild<QTimer*>("ActivateTimer");
    ASSERT_NE(offer, nullptr);
    window_->hide();
    window_->show();
    // Delivers the events caused by showing the window again, so that an activation has had its
    // chance to start the timer before the timer is checked.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(offer->isActive());
    if (offer->isActive()) {
        // If the timer does run, its timeout is awaited for up to five seconds, so that the checks
        // below see the page it would offer rather than pass too early.
        QSignalSpy fired(offer, &QTimer::timeout);
        EXPECT_TRUE(fired.wait(5000));
    }
    EXPECT_EQ(shownTip(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The flag is still set, so the offer was not made and answered unseen; the first showing had
    // cleared it.
    EXPECT_TRUE(Settings().DLHint);
}

}  // namespace
