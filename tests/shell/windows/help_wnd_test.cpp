// The user's guide: its page per interface language from the Help folder
// beside the binary, the help window, its links, a missing page, and the
// about window's Help button.

#include "shell/info/help_wnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <filesystem>

#include "framework/core/my_application.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/shells.h"
#include "shell/info/about_wnd.h"
#include "shell/info/html_tip_wnd.h"
#include "shell/shell_application.h"
#include "shell/shell_windows.h"
#include "shell/toolkit/window_registry.h"
#include "support/scratch_folder.h"
#include "windows/gui_test_support.h"

namespace {

// Stands in for the application with a program folder of the test's choosing, so the guide can be
// looked for where no page exists. Callers append "Help/" straight to GetDirectory(), so the
// folder handed in must end with a separator.
class TFolderApp : public TMyApplication {
  public:
    explicit TFolderApp(std::string folder) : FFolder(std::move(folder)) {}
    std::string GetDirectory() const override { return FFolder; }

  private:
    std::string FFolder;
};

// Switches the interface as a language change in the program would: texts loaded, language made
// active, then the application told through OnShellLoaded(). FindByCode() is dereferenced
// unchecked, so the embedded languages must be registered first, as SetUp does. A failed load ends
// only this helper, not the test that called it.
void UseLanguage(int code) {
    ASSERT_TRUE(translation::GUILanguages().FindByCode(code)->Load());
    translation::ActivateGUILang(code);
    InstallShellApplication()->OnShellLoaded();
}

class HelpWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        InstallShellApplication();
        RegisterShellWindows(TestSteadyClock());
        translation::LoadEmbeddedGUILanguages();
        UseLanguage(translation::kLangEnglish);
        // Addresses are recorded in opened_ instead of being handed to a browser, and true reports
        // them as opened. The function holds this fixture's pointer, so SetUp installs a new one
        // for each test.
        SetOpenUrlFunction([this](const QUrl& url) {
            opened_.push_back(url.toString());
            return true;
        });
    }
    void TearDown() override { DestroyKeptWindows(); }

    // Gives null when no window is kept under the name or it is of another type. Being found does
    // not mean being on screen, so tests that care check isVisible() as well.
    static THelpWnd* Shown() { return dynamic_cast<THelpWnd*>(FindKeptWindow("THelpWnd")); }

    std::vector<QString> opened_;
};

TEST_F(HelpWindow, TheGuideOpensInTheInterfaceLanguage) {
    struct TCase {
        int language;
        const char* file;
        const char* title;
        std::vector<const char*> phrases;
        const char* screenshot;
    };
    const std::vector<TCase> cases = {
        {translation::kLangPolish,
         "help_pl.html",
         "Pomoc programu Zelmora",
         {"Pierwsze kroki", "Narzędzia → Ustawienia...", "Faktura korygująca", "Płatności",
          "Rejestr sprzedaży VAT", "Wyślij e-mailem...", "Kopia zapasowa", "ZELMORA_HOME",
          "~/.local/share/zelmora", "Szablony numeracji...", "Wspomaganie numeracji",
          "Każdy rodzaj dokumentu ma własną numerację", "wspólną numerację",
          "Faktura VAT MP – faktura małego podatnika rozliczającego VAT metodą kasową"},
         "help_window_pl"},
        {translation::kLangEnglish,
         "help_en.html",
         "Zelmora help",
         {"Getting started", "Tools → Settings...", "Correcting invoice", "Payments",
          "VAT sales report...", "Send by e-mail...", "Backup", "ZELMORA_HOME",
          "~/.local/share/zelmora", "Numbering templates...", "Numbering assistance",
          "Each document kind has a numbering of its own", "share one numbering",
          "VAT MP invoice – the invoice of a small taxpayer who settles VAT by cash accounting"},
         "help_window_en"},
    };
    // SetUp leaves English active, so with Polish first both passes change the language before
    // ShowHelp(), and a page kept from the previous pass would be noticed.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.file);
        UseLanguage(c.language);
        ShowHelp();
        THelpWnd* window = Shown();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_EQ(window->GetURL().fileName(), c.file);
        // The whole path is compared, not just the name: with the program in "/opt/z/" the Polish
        // page must be "/opt/z/Help/help_pl.html".
        EXPECT_EQ(window->GetURL().toLocalFile().toStdString(),
                  MyApp()->GetDirectory() + "Help/" + c.file);
        EXPECT_EQ(window->windowTitle(), c.title);
        const QString text = window->Browser()->toPlainText();
        for (const char* phrase : c.phrases)
            EXPECT_TRUE(text.contains(QString::fromUtf8(phrase))) << phrase;
        // The VAT MP invoice is the cash-accounting one, as its printout
        // says; the split payment is another matter.
        EXPECT_FALSE(text.contains(QString::fromUtf8("podzielonej płatności")));
        EXPECT_FALSE(text.contains("split payment"));
        SaveScreenshot(window, c.screenshot);
        window->CloseButton()->click();
        EXPECT_FALSE(window->isVisible());
    }
}

TEST_F(HelpWindow, ALanguageWithoutItsOwnPageShowsTheEnglishOne) {
    // The symbol XX has no page of its own, and the HelpFile entry points out of the Help folder.
    // The expected path contains neither, so a language's texts cannot choose which file is
    // opened.
    ASSERT_TRUE(
        GLS_LoadShellMem("[HEAD]\r\nSymbol=XX\r\nName=Other\r\n\r\n"
                         "[GENERAL]\r\nHelpFile=../../etc/passwd\r\n"));
    EXPECT_EQ(HelpPagePath(), MyApp()->GetDirectory() + "Help/help_en.html");
}

TEST_F(HelpWindow, LinksMoveWithinThePageOrLeaveOnlyForTheWebAndMail) {
    ShowHelp();
    THelpWnd* window = Shown();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QUrl page = window->GetURL();
    QScrollBar* bar = window->Browser()->verticalScrollBar();
    EXPECT_EQ(bar->value(), 0);
    // Emitting the signal runs the window's link handling without having to find the link on the
    // page. The scroll bar started at 0, so a positive value afterwards can only come from the
    // jump to the anchor.
    emit window->Browser()->anchorClicked(QUrl("#data"));
    QApplication::processEvents();
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(window->GetURL(), page);
    // A web address, a local file and a relative page. Only the first may reach opened_, and none
    // may replace the page shown; "#data" above must not be recorded either.
    for (const char* target : {"https://example.com/", "file:///etc/passwd", "other.html"})
        emit window->Browser()->anchorClicked(QUrl(target));
    EXPECT_EQ(window->GetURL(), page);
    EXPECT_EQ(opened_, std::vector<QString>{"https://example.com/"});
    window->close();
}

TEST_F(HelpWindow, AMissingGuideIsReported) {
    TScratchFolder empty;
    // The scratch folder is declared before the application that points into it, so it outlives
    // it.
    TFolderApp app(empty.Folder().string() + "/");
    SetMyApp(&app);
    QString shown;
    // Must be set before ShowHelp(), because the message box holds that call until it is answered.
    // The text is copied before the click, while the box is still open.
    WhenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        shown = box->text();
        ClickBoxButton(box, QMessageBox::Ok);
    });
    ShowHelp();
    EXPECT_EQ(shown, "Could not find the help file.");
    const THelpWnd* window = Shown();
    // Either outcome is accepted: no window made at all, or one made but left hidden.
    EXPECT_TRUE(window == nullptr || !window->isVisible());
}

TEST_F(HelpWindow, TheAboutWindowsHelpButtonOpensTheGuideOverIt) {
    auto* about = GetWindowAs<TAboutWnd>("TAboutWnd");
    ASSERT_NE(about, nullptr);
    bool guideShown = false;
    WhenModalShows([&](QWidget* modal) {
        ASSERT_EQ(modal, about);
        // Set before the click on BHelp, since the guide opens modally and click() returns only
        // once it is closed. The order is therefore about window, guide, guide closed, then
        // reject(), which ends about->exec().
        WhenModalShows([&](QWidget* help) {
            auto* window = dynamic_cast<THelpWnd*>(help);
            ASSERT_NE(window, nullptr);
            guideShown = window->GetURL().fileName() == "help_en.html";
            window->CloseButton()->click();
        });
        about->findChild<QPushButton*>("BHelp")->click();
        about->reject();
    });
    about->exec();
    EXPECT_TRUE(guideShown);
}

}  // namespace
