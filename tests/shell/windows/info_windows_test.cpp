// The hint pages with their tip window, the about window and the licence
// window, offscreen.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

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
        RegisterShellWindows(TestSteadyClock());
        translation::LoadEmbeddedGUILanguages();
        translation::GUILanguages().FindByCode(1)->Load();
        SetSettings(&settings_);
        SetOpenUrlFunction([this](const QUrl& url) {
            opened_.push_back(url.toString());
            return true;
        });
    }
    void TearDown() override { DestroyKeptWindows(); }

    // The page shown beside the work now; null when none is.
    static THTMLTipWnd* ShownTip() {
        auto* tip = dynamic_cast<THTMLTipWnd*>(FindKeptWindow("THTMLTipWnd"));
        return tip != nullptr && tip->isVisible() && tip->ShownBeside() ? tip : nullptr;
    }

    // Answers the tip shown: reads its page, ticks or unticks the box,
    // closes it with its button.
    void AnswerTip(bool dontShowAgain) {
        THTMLTipWnd* tip = ShownTip();
        ASSERT_NE(tip, nullptr);
        shownPages_.push_back(tip->GetURL().fileName().toStdString());
        tip->DontShowBox()->setChecked(dontShowAgain);
        tip->findChild<QPushButton*>("BClose")->click();
        EXPECT_EQ(ShownTip(), nullptr);
    }

    TMySettings settings_;
    std::vector<QString> opened_;
    std::vector<std::string> shownPages_;
};

// One page per start at most; its box, ticked as it comes, ends the offer
// for good, so a new user is not met by a hint at every start.
TEST_F(InfoWindows, OnePagePerStartUntilTheBoxEndsTheOffer) {
    std::vector<QString> boxTexts;
    const auto answer = [this, &boxTexts](bool ticked) {
        THTMLTipWnd* tip = ShownTip();
        ASSERT_NE(tip, nullptr);
        boxTexts.push_back(tip->DontShowBox()->text());
        EXPECT_TRUE(tip->DontShowBox()->isChecked());
        AnswerTip(ticked);
    };
    // Unticked: the same page comes again next time.
    EXPECT_TRUE(OfferStartupHints(settings_, false));
    answer(false);
    EXPECT_EQ(shownPages_, std::vector<std::string>{"welcome_en.html"});
    EXPECT_TRUE(Settings().ShowWelcomeScreen);
    EXPECT_EQ(boxTexts.back(), "Do not show tips when the program starts");

    EXPECT_TRUE(OfferStartupHints(settings_, false));
    answer(true);
    EXPECT_EQ(shownPages_.back(), "welcome_en.html");
    for (bool flag : {settings_.ShowWelcomeScreen, settings_.DLHint, settings_.GUIHint,
                      settings_.LayoutHint, settings_.PDFHint, settings_.PaymentsHint,
                      settings_.AutosaveHint, settings_.InternationalHint, settings_.BackupHint})
        EXPECT_FALSE(flag);
    EXPECT_FALSE(OfferStartupHints(settings_, false));
    EXPECT_EQ(shownPages_.size(), 2u);

    // A hint of its own moment keeps its own box and only its own flag.
    EXPECT_TRUE(ShowGridNavigationHint(settings_));
    answer(true);
    EXPECT_EQ(boxTexts.back(), "Do not show this tip again");
    EXPECT_FALSE(Settings().GridNavigationHint);
    EXPECT_TRUE(Settings().ContextMenusHint);
}

TEST_F(InfoWindows, TheAdvancedViewSkipsThePageAboutTheViewsForGood) {
    Settings().ShowWelcomeScreen = false;
    Settings().DLHint = false;
    EXPECT_TRUE(OfferStartupHints(settings_, true));
    AnswerTip(true);
    EXPECT_FALSE(Settings().GUIHint);
    EXPECT_EQ(shownPages_, std::vector<std::string>{"layout_en.html"});
}

TEST_F(InfoWindows, NothingIsShownOnceEveryFlagIsOff) {
    for (bool* flag :
         {&settings_.ShowWelcomeScreen, &settings_.DLHint, &settings_.GUIHint,
          &settings_.LayoutHint, &settings_.PDFHint, &settings_.PaymentsHint,
          &settings_.AutosaveHint, &settings_.InternationalHint, &settings_.BackupHint})
        *flag = false;
    EXPECT_FALSE(OfferStartupHints(settings_, false));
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
    SetMyApp(&application);
    EXPECT_FALSE(ShowContextMenusHint(settings_));
    EXPECT_TRUE(Settings().ContextMenusHint);
    EXPECT_FALSE(OfferStartupHints(settings_, false));
    EXPECT_TRUE(Settings().ShowWelcomeScreen);
}

TEST_F(InfoWindows, TheNumberingTipWaitsWhileNumbersAreAutomatic) {
    Settings().SerialNoMode = 2;
    EXPECT_FALSE(ShowAutonumberingHint(settings_));
    EXPECT_TRUE(Settings().AutonumberingHint);
    Settings().SerialNoMode = 0;
    EXPECT_TRUE(ShowAutonumberingHint(settings_));
    AnswerTip(true);
    EXPECT_EQ(shownPages_.back(), "numbering2_en.html");
    EXPECT_FALSE(Settings().AutonumberingHint);
}

// A page shown at its moment reads and clears the flag of the settings it is
// handed (those of the window that asks), never the installed settings'.
TEST_F(InfoWindows, EachPageReadsAndClearsTheFlagOfTheSettingsItIsHanded) {
    const struct {
        const char* name;
        std::function<bool(TMySettings&)> show;
        bool TMySettings::*flag;
    } pages[] = {
        {"numbering templates", ShowSerialNoTemplatesHint, &TMySettings::SerialNoTemplatesHint},
        {"document translations", ShowDocTranslHint, &TMySettings::DocTranslHint},
        {"grid navigation", ShowGridNavigationHint, &TMySettings::GridNavigationHint},
        {"context menus", ShowContextMenusHint, &TMySettings::ContextMenusHint},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        TMySettings own;
        own.*page.flag = false;
        settings_.*page.flag = true;
        EXPECT_FALSE(page.show(own));
        EXPECT_EQ(ShownTip(), nullptr);
        own.*page.flag = true;
        ASSERT_TRUE(page.show(own));
        AnswerTip(true);
        EXPECT_FALSE(own.*page.flag);
        EXPECT_TRUE(settings_.*page.flag);
    }
}

TEST_F(InfoWindows, TipLinksLeaveOnlyForTheWebAndMail) {
    const TDrivenSteadyClock steady;
    THTMLTipWnd tip(steady);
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
        const TDrivenSteadyClock steady;
        THTMLTipWnd tip(steady);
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

// A hint page comes up by itself, while the user may be at work in the
// window under it: it takes no key. Every key, command keys too, goes where
// it would go were the page not there; once the page was before the user's
// eyes for a reading pause, the next key or click elsewhere closes it, and
// its box (ticked as it comes) is kept however it closed. The mouse works
// the page itself.
TEST_F(InfoWindows, AHintPageTakesNoKeyAndKeepsItsBoxHoweverItCloses) {
    struct TCase {
        const char* name;
        std::function<void(QWidget* window, QLineEdit* edit, THTMLTipWnd* tip)> act;
        std::string typed;  // what reached the field
        int shortcuts;      // how often the window's command ran
        bool untick;        // the box unticked with the mouse first
    };
    const auto typeKey = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [key, modifiers](QWidget*, QLineEdit* edit, THTMLTipWnd*) {
            LetTypingTimePass(kReading);
            QTest::keyClick(edit, key, modifiers);
        };
    };
    const TCase cases[] = {
        {"a letter", typeKey(Qt::Key_U), "u", 0, false},
        {"a space", typeKey(Qt::Key_Space), " ", 0, false},
        {"Return", typeKey(Qt::Key_Return), "", 0, false},
        {"Escape", typeKey(Qt::Key_Escape), "", 0, false},
        {"Ctrl+S", typeKey(Qt::Key_S, Qt::ControlModifier), "", 1, false},
        {"a letter after the box was unticked", typeKey(Qt::Key_U), "u", 0, true},
        {"a click elsewhere",
         [](QWidget*, QLineEdit* edit, THTMLTipWnd*) {
             LetTypingTimePass(kReading);
             QTest::mouseClick(edit, Qt::LeftButton);
         },
         "", 0, false},
        {"its button",
         [](QWidget*, QLineEdit*, THTMLTipWnd* tip) {
             QTest::mouseClick(tip->findChild<QPushButton*>("BClose"), Qt::LeftButton);
         },
         "", 0, true},
        {"its window closing", [](QWidget* window, QLineEdit*, THTMLTipWnd*) { window->hide(); },
         "", 0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TDrivenTypingTime time;
        Settings().GridNavigationHint = true;
        QWidget window;
        auto* edit = new QLineEdit(&window);
        int saved = 0;
        auto* save = new QAction(&window);
        save->setShortcut(QKeySequence("Ctrl+S"));
        window.addAction(save);
        QObject::connect(save, &QAction::triggered, [&saved] { ++saved; });
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        EXPECT_TRUE(ShowGridNavigationHint(settings_));
        THTMLTipWnd* tip = ShownTip();
        ASSERT_NE(tip, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tip));
        QApplication::processEvents();
        // The work keeps the focus.
        EXPECT_EQ(QApplication::activeWindow(), &window);
        EXPECT_EQ(QApplication::focusWidget(), edit);
        if (c.untick)
            QTest::mouseClick(tip->DontShowBox(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(4, tip->DontShowBox()->height() / 2));
        EXPECT_EQ(tip->DontShowBox()->isChecked(), !c.untick);
        c.act(&window, edit, tip);
        EXPECT_EQ(ShownTip(), nullptr);
        EXPECT_EQ(edit->text().toStdString(), c.typed);
        EXPECT_EQ(saved, c.shortcuts);
        EXPECT_EQ(Settings().GridNavigationHint, c.untick);
    }
    // A key pressed before the page could be read (the user typed on as it
    // came) goes on without closing it.
    const TDrivenTypingTime time;
    QWidget window;
    auto* edit = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    Settings().AutonumberingHint = true;
    Settings().SerialNoMode = 0;
    EXPECT_TRUE(ShowAutonumberingHint(settings_));
    ASSERT_NE(ShownTip(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ShownTip()));
    QApplication::processEvents();
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_NE(ShownTip(), nullptr);
    LetTypingTimePass(kReading);
    QTest::keyClick(edit, Qt::Key_B);
    EXPECT_EQ(ShownTip(), nullptr);
    EXPECT_EQ(edit->text().toStdString(), "ab");
    EXPECT_FALSE(Settings().AutonumberingHint);
}

// A page comes up where it covers no field of the window it is shown over,
// whatever part of the window the fields take: beside the window when the
// screen has room there, else over the window where no field is, made
// smaller (its page scrolls) when only a smaller page finds such a place.
TEST_F(InfoWindows, AHintPageCoversNoFieldOfItsWindow) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct TCase {
        const char* name;
        QRect window;               // on the screen
        std::vector<QRect> fields;  // in the window
        bool beside;                // the page stands outside the window
    };
    const int w = screen.width();
    const int h = screen.height();
    const TCase cases[] = {
        {"a narrow window with room beside it",
         QRect(40, 40, 150, 300),
         {QRect(10, 10, 130, 280)},
         true},
        {"a full window, fields at the top right and bottom",
         QRect(0, 0, w, h),
         {QRect(w / 2, 0, w / 2, h / 2), QRect(0, h * 3 / 4, w, h / 4)},
         false},
        {"a full window, fields all over but a strip at the left",
         QRect(0, 0, w, h),
         {QRect(w / 2, 0, w - w / 2, h)},
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.setGeometry(c.window);
        std::vector<QLineEdit*> edits;
        for (const QRect& field : c.fields) {
            auto* edit = new QLineEdit(&window);
            edit->setGeometry(field);
            edits.push_back(edit);
        }
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edits.front()->setFocus();
        Settings().GridNavigationHint = true;
        EXPECT_TRUE(ShowGridNavigationHint(settings_));
        THTMLTipWnd* tip = ShownTip();
        ASSERT_NE(tip, nullptr);
        QApplication::processEvents();
        const QRect place = tip->geometry();
        EXPECT_TRUE(screen.contains(place)) << place.x() << "," << place.y();
        for (QLineEdit* edit : edits) {
            const QRect field(edit->mapToGlobal(QPoint(0, 0)), edit->size());
            EXPECT_FALSE(field.intersects(place))
                << "covers a field: " << place.x() << "," << place.y() << " " << place.width()
                << "x" << place.height();
        }
        EXPECT_EQ(!window.frameGeometry().intersects(place), c.beside);
        EXPECT_GE(place.width(), 300);
        EXPECT_GE(place.height(), 150);
        if (std::string(c.name).find("strip") != std::string::npos)
            SaveScreenshot(tip, "hint_page_beside_fields");
        tip->done(QDialog::Accepted);
    }
}

// A page shown over a window steps aside while another window the user
// opened from it is the active one (a menu's command opened a window), and
// comes back when its own window is active again; it takes no key meanwhile.
TEST_F(InfoWindows, AHintPageStepsAsideForTheNextWindow) {
    QWidget list;
    list.setGeometry(100, 100, 500, 400);
    list.show();
    QApplication::setActiveWindow(&list);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    Settings().ContextMenusHint = true;
    EXPECT_TRUE(ShowContextMenusHint(settings_));
    THTMLTipWnd* tip = ShownTip();
    ASSERT_NE(tip, nullptr);
    QWidget next;
    next.setGeometry(150, 150, 400, 300);
    next.show();
    next.activateWindow();
    QApplication::setActiveWindow(&next);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&next));
    QApplication::processEvents();
    EXPECT_FALSE(tip->isVisible());
    EXPECT_TRUE(tip->ShownBeside());
    next.hide();
    list.activateWindow();
    QApplication::setActiveWindow(&list);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    QApplication::processEvents();
    EXPECT_TRUE(tip->isVisible());
    tip->done(QDialog::Accepted);
    EXPECT_FALSE(Settings().ContextMenusHint);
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
