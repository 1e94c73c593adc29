// The hint pages with their tip window, the about window and the licence
// window, offscreen.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <fstream>
#include <iterator>

#include "framework/core/my_application.h"
#include "platform/translation/language_registry.h"
#include "shell/info/about_wnd.h"
#include "shell/info/hints.h"
#include "shell/info/html_tip_wnd.h"
#include "shell/info/licence_wnd.h"
#include "shell/settings/my_settings.h"
#include "shell/shell_application.h"
#include "shell/shell_windows.h"
#include "shell/toolkit/window_registry.h"
#include "support/scratch_folder.h"
#include "support/test_paths.h"
#include "windows/gui_test_support.h"

namespace {

// The hint pages of a chosen folder.
class THintsApplication : public TMyApplication {
  public:
    explicit THintsApplication(std::string folder) : FFolder(std::move(folder)) {}
    std::string GetHintsDirectory() const override { return FFolder; }

  private:
    std::string FFolder;
};

class InfoWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        InstallShellApplication();
        RegisterShellWindows();
        translation::ResetLanguages();
        translation::LoadEmbeddedGUILanguages();
        translation::GUILanguages().FindByCode(1)->Load();
        previousSettings_ = SetSettings(&settings_);
        previousOpen_ = SetOpenUrlFunction([this](const QUrl& url) {
            opened_.push_back(url.toString());
            return true;
        });
    }
    void TearDown() override {
        SetOpenUrlFunction(previousOpen_);
        SetSettings(previousSettings_);
        DestroyKeptWindows();
    }

    // Answers the next tip window: reads its page, ticks or unticks the box,
    // closes it with its button.
    void AnswerTip(bool dontShowAgain) {
        WhenModalShows([this, dontShowAgain](QWidget* modal) {
            auto* tip = dynamic_cast<THTMLTipWnd*>(modal);
            ASSERT_NE(tip, nullptr);
            shownPages_.push_back(tip->GetURL().fileName().toStdString());
            tip->DontShowBox()->setChecked(dontShowAgain);
            tip->findChild<QPushButton*>("BClose")->click();
        });
    }

    TMySettings settings_;
    TMySettings* previousSettings_ = nullptr;
    TOpenUrlFunction previousOpen_;
    std::vector<QString> opened_;
    std::vector<std::string> shownPages_;
};

// One page per start at most; its box, ticked as it comes, ends the offer
// for good, so a new user is not met by a hint at every start.
TEST_F(InfoWindows, OnePagePerStartUntilTheBoxEndsTheOffer) {
    std::vector<QString> boxTexts;
    const auto answer = [this, &boxTexts](bool ticked) {
        WhenModalShows([this, ticked, &boxTexts](QWidget* modal) {
            auto* tip = dynamic_cast<THTMLTipWnd*>(modal);
            ASSERT_NE(tip, nullptr);
            shownPages_.push_back(tip->GetURL().fileName().toStdString());
            boxTexts.push_back(tip->DontShowBox()->text());
            EXPECT_TRUE(tip->DontShowBox()->isChecked());
            tip->DontShowBox()->setChecked(ticked);
            tip->findChild<QPushButton*>("BClose")->click();
        });
    };
    // Unticked: the same page comes again next time.
    answer(false);
    EXPECT_TRUE(OfferStartupHints(false));
    EXPECT_EQ(shownPages_, std::vector<std::string>{"welcome_en.html"});
    EXPECT_TRUE(Settings().ShowWelcomeScreen);
    EXPECT_EQ(boxTexts.back(), "Do not show tips when the program starts");

    answer(true);
    EXPECT_TRUE(OfferStartupHints(false));
    EXPECT_EQ(shownPages_.back(), "welcome_en.html");
    for (bool flag : {settings_.ShowWelcomeScreen, settings_.DLHint, settings_.GUIHint,
                      settings_.LayoutHint, settings_.PDFHint, settings_.PaymentsHint,
                      settings_.AutosaveHint, settings_.InternationalHint, settings_.BackupHint})
        EXPECT_FALSE(flag);
    EXPECT_FALSE(OfferStartupHints(false));
    EXPECT_EQ(shownPages_.size(), 2u);

    // A hint of its own moment keeps its own box and only its own flag.
    answer(true);
    EXPECT_TRUE(ShowGridNavigationHint());
    EXPECT_EQ(boxTexts.back(), "Do not show this tip again");
    EXPECT_FALSE(Settings().GridNavigationHint);
    EXPECT_TRUE(Settings().ContextMenusHint);
}

TEST_F(InfoWindows, TheAdvancedViewSkipsThePageAboutTheViewsForGood) {
    Settings().ShowWelcomeScreen = false;
    Settings().DLHint = false;
    AnswerTip(true);
    EXPECT_TRUE(OfferStartupHints(true));
    EXPECT_FALSE(Settings().GUIHint);
    EXPECT_EQ(shownPages_, std::vector<std::string>{"layout_en.html"});
}

TEST_F(InfoWindows, NothingIsShownOnceEveryFlagIsOff) {
    for (bool* flag :
         {&settings_.ShowWelcomeScreen, &settings_.DLHint, &settings_.GUIHint,
          &settings_.LayoutHint, &settings_.PDFHint, &settings_.PaymentsHint,
          &settings_.AutosaveHint, &settings_.InternationalHint, &settings_.BackupHint})
        *flag = false;
    EXPECT_FALSE(OfferStartupHints(false));
}

TEST_F(InfoWindows, PageNamesFollowTheGUILanguage) {
    const std::pair<const char*, const char*> pages[] = {{"WelcomeScreen", "welcome"},
                                                         {"DL", "dl"},
                                                         {"GUI", "interface"},
                                                         {"Layout", "layout"},
                                                         {"Pdf", "pdf_email"},
                                                         {"Payments", "payments"},
                                                         {"Autosave", "autosave"},
                                                         {"International", "international"},
                                                         {"Backup", "backup"},
                                                         {"Navigation", "navigation"},
                                                         {"Numbering", "numbering"},
                                                         {"Autonumbering", "numbering2"},
                                                         {"ContextMenus", "contextmenus"},
                                                         {"DocTransl", "doctransl"}};
    for (int code : {0, 1}) {
        translation::GUILanguages().FindByCode(code)->Load();
        const std::string suffix = code == 0 ? "_pl.html" : "_en.html";
        for (const auto& [key, stem] : pages) {
            const std::string path = HintPagePath(key);
            EXPECT_EQ(path, MyApp()->GetHintsDirectory() + stem + suffix) << key;
            // The build put every page beside the program.
            EXPECT_TRUE(std::ifstream(path).good()) << path;
        }
    }
}

TEST_F(InfoWindows, AMissingPageIsNotShownAndItsFlagStays) {
    TScratchFolder empty;
    THintsApplication application(empty.Folder().string() + "/");
    TMyApplication* previous = SetMyApp(&application);
    EXPECT_FALSE(ShowContextMenusHint());
    EXPECT_TRUE(Settings().ContextMenusHint);
    EXPECT_FALSE(OfferStartupHints(false));
    EXPECT_TRUE(Settings().ShowWelcomeScreen);
    SetMyApp(previous);
}

TEST_F(InfoWindows, TheNumberingTipWaitsWhileNumbersAreAutomatic) {
    Settings().SerialNoMode = 2;
    EXPECT_FALSE(ShowAutonumberingHint());
    EXPECT_TRUE(Settings().AutonumberingHint);
    Settings().SerialNoMode = 0;
    AnswerTip(true);
    EXPECT_TRUE(ShowAutonumberingHint());
    EXPECT_EQ(shownPages_.back(), "numbering2_en.html");
    EXPECT_FALSE(Settings().AutonumberingHint);
}

TEST_F(InfoWindows, TipLinksLeaveOnlyForTheWebAndMail) {
    THTMLTipWnd tip;
    tip.SetURL(QUrl::fromLocalFile(QString::fromStdString(HintPagePath("WelcomeScreen"))));
    const QUrl before = tip.GetURL();
    const char* targets[] = {"https://example.org/page",  "http://example.org/",
                             "mailto:office@example.org", "file:///etc/passwd",
                             "javascript:alert(1)",       "/usr/bin/xterm",
                             "other_page.html",           "#top"};
    for (const char* target : targets)
        emit tip.Browser()->anchorClicked(QUrl(target));
    EXPECT_EQ(opened_, (std::vector<QString>{"https://example.org/page", "http://example.org/",
                                             "mailto:office@example.org"}));
    EXPECT_EQ(tip.GetURL(), before);
    EXPECT_EQ(tip.Browser()->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_FALSE(tip.Browser()->openLinks());
}

TEST_F(InfoWindows, ClosingTheTipAnswersByItsBox) {
    struct TCase {
        bool ticked;
        bool byButton;
        int expected;
    };
    const TCase cases[] = {{true, true, QDialog::Rejected},
                           {false, true, QDialog::Accepted},
                           {true, false, QDialog::Rejected},
                           {false, false, QDialog::Accepted}};
    for (const TCase& c : cases) {
        THTMLTipWnd tip;
        tip.SetURL(QUrl::fromLocalFile(QString::fromStdString(HintPagePath("Backup"))));
        EXPECT_TRUE(tip.DontShowBox()->isChecked());  // ticked by default
        WhenModalShows([&c](QWidget* modal) {
            auto* window = dynamic_cast<THTMLTipWnd*>(modal);
            window->DontShowBox()->setChecked(c.ticked);
            if (c.byButton)
                window->findChild<QPushButton*>("BClose")->click();
            else
                window->close();  // the title-bar button
        });
        EXPECT_EQ(tip.exec(), c.expected) << c.ticked << c.byButton;
    }
}

// The grid's navigation hint comes up by itself when the focus first enters
// the item grid, while the user may already be typing: a typed key, the
// space too, closes it unread and reaches the control that had the focus,
// instead of being lost or pressing the hint's button. Enter and Escape
// answer the hint as usual (its box, ticked, ends it).
TEST_F(InfoWindows, TypingThroughTheGridHintReachesTheControlAndLosesNoKey) {
    struct TCase {
        Qt::Key key;
        char text;
        std::string typed;  // what reaches the control
        bool hintStays;     // the hint comes again another time
    };
    const TCase cases[] = {{Qt::Key_U, 'u', "u", true},
                           {Qt::Key_Space, ' ', " ", true},
                           {Qt::Key_Return, 0, "", false},
                           {Qt::Key_Escape, 0, "", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.typed + "/" + std::to_string(c.key));
        Settings().GridNavigationHint = true;
        QWidget window;
        auto* edit = new QLineEdit(&window);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        bool shown = false;
        WhenModalShows([&](QWidget* modal) {
            shown = dynamic_cast<THTMLTipWnd*>(modal) != nullptr;
            QWidget* focused = modal->focusWidget();
            ASSERT_NE(focused, nullptr);
            if (c.text != 0)
                QTest::keyClick(focused, c.key, Qt::NoModifier);
            else
                QTest::keyClick(focused, c.key);
        });
        EXPECT_TRUE(ShowGridNavigationHint());
        EXPECT_TRUE(shown);
        EXPECT_EQ(edit->text().toStdString(), c.typed);
        EXPECT_EQ(Settings().GridNavigationHint, c.hintStays);
    }
    // Other hints, shown at a moment of their own, keep their keys.
    Settings().AutonumberingHint = true;
    Settings().SerialNoMode = 0;
    WhenModalShows([](QWidget* modal) { QTest::keyClick(modal->focusWidget(), Qt::Key_Space); });
    EXPECT_TRUE(ShowAutonumberingHint());
    EXPECT_FALSE(Settings().AutonumberingHint);
}

// The window is titled by its page and as tall as the page: the whole text
// shows without scrolling and no more than a little blank stays below it.
TEST_F(InfoWindows, TipWindowLooksRight) {
    auto* tip = GetWindowAs<THTMLTipWnd>("THTMLTipWnd");
    ASSERT_NE(tip, nullptr);
    const std::pair<const char*, const char*> pages[] = {{"WelcomeScreen", "Welcome to Zelmora"},
                                                         {"DL", "The document list"}};
    for (const auto& [key, title] : pages) {
        SCOPED_TRACE(key);
        tip->SetURL(QUrl::fromLocalFile(QString::fromStdString(HintPagePath(key))));
        tip->show();
        QApplication::processEvents();
        EXPECT_EQ(tip->windowTitle().toStdString(), title);
        EXPECT_EQ(tip->DontShowBox()->text(), "Do not show this tip again");
        QTextBrowser* browser = tip->Browser();
        EXPECT_FALSE(browser->verticalScrollBar()->isVisible());
        const int used = static_cast<int>(browser->document()->size().height());
        EXPECT_LT(browser->viewport()->height(), used + 60)
            << browser->viewport()->height() << " for " << used;
        EXPECT_GE(tip->width(), 500);
        SaveScreenshot(tip, QString("tip_window_") + key);
        tip->hide();
    }
    EXPECT_TRUE(tip->Browser()->toPlainText().contains("document list"));
}

TEST_F(InfoWindows, AboutWindowShowsTheProgramAndOpensTheLicence) {
    auto* about = GetWindowAs<TAboutWnd>("TAboutWnd");
    ASSERT_NE(about, nullptr);
    about->show();
    QApplication::processEvents();
    EXPECT_EQ(about->windowTitle(), "Information");
    EXPECT_EQ(about->findChild<QLabel*>("LTitle")->text().toStdString(), MyApp()->GetShortName());
    EXPECT_EQ(about->findChild<QLabel*>("LBuild")->text().toStdString(),
              "build " + MyApp()->GetBuild());
    EXPECT_FALSE(about->findChild<QLabel*>("LMail")->isVisible());
    // No web address yet: its label stays hidden.
    EXPECT_EQ(about->findChild<QLabel*>("LWWW")->isVisible(), !MyApp()->GetWebAddress().empty());
    EXPECT_EQ(QApplication::focusWidget(), about->findChild<QPushButton*>("BClose"));
    // The wrapped lines get all the height they need.
    for (const char* name : {"LAuthor", "LInfo"}) {
        auto* label = about->findChild<QLabel*>(name);
        EXPECT_FALSE(label->text().isEmpty()) << name;
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name;
    }
    SaveScreenshot(about, "about_window");

    bool licenceShown = false;
    WhenModalShows([&](QWidget* modal) {
        licenceShown = dynamic_cast<TLicenceWnd*>(modal) != nullptr;
        modal->close();
    });
    about->findChild<QPushButton*>("BLicence")->click();
    EXPECT_TRUE(licenceShown);
    about->hide();
}

TEST_F(InfoWindows, LicenceWindowShowsTheLicenceFileUnchanged) {
    std::ifstream in(std::string(ZELMORA_SOURCE_DIR) + "/LICENSE", std::ios::binary);
    const std::string licence(std::istreambuf_iterator<char>(in), {});
    auto* window = GetWindowAs<TLicenceWnd>("TLicenceWnd");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(LicenceText().toStdString(), licence);
    EXPECT_EQ(window->Memo()->toPlainText().toStdString(), licence);
    EXPECT_TRUE(window->Memo()->isReadOnly());
    EXPECT_EQ(window->windowTitle().toStdString(), MyApp()->GetFullName());
    EXPECT_EQ(window->minimumSize(), window->size());
    window->show();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), window->Memo());
    SaveScreenshot(window, "licence_window");
    window->hide();
}

}  // namespace
