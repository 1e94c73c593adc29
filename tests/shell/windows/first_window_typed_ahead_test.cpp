// The first window of a session is guarded against keys typed ahead too:
// before it, the window system sent no key or click, so its time is not
// yet known. Each test starts as a session does: the typed-ahead guard has
// seen nothing (process_state.h).

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/translation/language_registry.h"
#include "shell/info/hints.h"
#include "shell/info/html_tip_wnd.h"
#include "shell/settings/my_settings.h"
#include "shell/shell_application.h"
#include "shell/shell_windows.h"
#include "shell/startup/conversion_prompts.h"
#include "shell/startup/lang_wnd.h"
#include "shell/startup/startup.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/window_registry.h"
#include "windows/gui_test_support.h"

namespace {

struct TFirstRun {
    bool openAfterTypedAhead = false;
    bool leftOpen = false;
    int answer = 0;
};

// Asks a Yes/No question whose default (Yes) Enter would take, with
// `typedAhead` Returns typed 12 ms apart while the program started, then
// presses `answer` once the question was read (Escape would answer No).
TFirstRun AskFirst(int typedAhead, Qt::Key answer) {
    const TDrivenTypingTime time;
    uint64_t typed = TypingTime();
    for (int i = 0; i < typedAhead; ++i)
        QueueTypedKey(nullptr, Qt::Key_Return, typed += 12);
    TFirstRun run;
    const std::unique_ptr<QTimer> answering = OnNextModal([&](QWidget* modal) {
        QApplication::processEvents();
        run.openAfterTypedAhead = modal->isVisible();
        if (!run.openAfterTypedAhead)
            return;
        LetTypingTimePass(kReadingAFirstWindow);
        SendTypedKey(modal->focusWidget() != nullptr ? modal->focusWidget() : modal, answer,
                     TypingTime());
        run.leftOpen = modal->isVisible();
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog != nullptr && run.leftOpen)
            dialog->reject();
    });
    run.answer = MsgBox(QStringLiteral("Przekształcić plik wcześniejszej wersji?"),
                        kMbYesNo | kMbIconQuestion);
    QApplication::processEvents();
    return run;
}

TEST(FirstWindowTypedAhead, ReturnsTypedWhileTheProgramStartedDoNotAnswerItsFirstQuestion) {
    // Enter, pressed once the question was read, answers it: the keys
    // typed ahead did not, and the first window is not deaf either.
    const TFirstRun run = AskFirst(6, Qt::Key_Return);
    EXPECT_TRUE(run.openAfterTypedAhead);
    EXPECT_FALSE(run.leftOpen);
    EXPECT_EQ(run.answer, kIdYes);
}

// Every window that can be the first of a session: six Returns typed
// while the program started, 12 ms apart, reach it as it shows and answer
// none. The key the user presses once the window was read answers it (or,
// where an answer would ask on, the window is closed by the test). Each
// window is a test of its own, so each comes first in a session of its own.
struct TFirstWindow {
    const char* window;
    std::function<void(TStartupUi& startup)> open;
    // Pressed once the window was read; none: the test closes it.
    std::optional<Qt::Key> answer;
};

const TFirstWindow kFirstWindows[] = {
    {"language_chooser", [](TStartupUi&) { ChooseGUILanguage(-1); }, Qt::Key_Return},
    {"damaged_data_file",
     [](TStartupUi& startup) { startup.AskDamagedDataFile("The data file did not load.", true); },
     Qt::Key_Escape},
    {"conversion_prompt",
     [](TStartupUi&) {
         TLegacyConversionPromptWnd prompt;
         prompt.exec();
     },
     std::nullopt},
};

class FirstWindowOfASession : public testing::TestWithParam<TFirstWindow> {};

TEST_P(FirstWindowOfASession, IsNotAnsweredByKeysTypedWhileItCame) {
    const TFirstWindow& c = GetParam();
    InstallShellApplication();
    RegisterShellWindows(TestSteadyClock());
    translation::LoadEmbeddedGUILanguages();
    translation::GUILanguages().FindByCode(translation::kLangEnglish)->Load();
    TMySettings settings;
    SetSettings(&settings);
    const std::unique_ptr<TStartupUi> startup = MakeWindowStartupUi();
    const TDrivenTypingTime time;
    uint64_t typed = TypingTime();
    for (int i = 0; i < 6; ++i)
        QueueTypedKey(nullptr, Qt::Key_Return, typed += 12);
    bool openAfterTypedAhead = false;
    bool leftOpen = true;
    const std::unique_ptr<QTimer> answering = OnNextModal([&](QWidget* modal) {
        QApplication::processEvents();
        openAfterTypedAhead = modal->isVisible();
        if (!openAfterTypedAhead)
            return;
        SaveScreenshot(modal, QString("first_window_") + c.window);
        if (c.answer) {
            LetTypingTimePass(kReadingAFirstWindow);
            SendTypedKey(modal->focusWidget() != nullptr ? modal->focusWidget() : modal, *c.answer,
                         TypingTime());
            leftOpen = modal->isVisible();
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog != nullptr && modal->isVisible())
            dialog->QDialog::done(QDialog::Rejected);
    });
    c.open(*startup);
    QApplication::processEvents();
    EXPECT_TRUE(openAfterTypedAhead);
    if (c.answer) {
        EXPECT_FALSE(leftOpen) << "the key pressed after reading did not answer";
    }
    DestroyKeptWindows();
}

INSTANTIATE_TEST_SUITE_P(EveryFirstWindow, FirstWindowOfASession, testing::ValuesIn(kFirstWindows),
                         [](const testing::TestParamInfo<TFirstWindow>& info) {
                             return std::string(info.param.window);
                         });

// The welcome page comes up by itself at the first start, over the main
// window: it takes no key. The Returns typed as it came go to the window
// under it and leave the page for the user to read; the first key once it
// was read goes to that window too and closes the page, its box (ticked as
// it comes, ending the start-up hints) kept.
TEST(FirstWindowTypedAhead, TheWelcomePageTakesNoKeyTypedAsItCame) {
    InstallShellApplication();
    RegisterShellWindows(TestSteadyClock());
    translation::LoadEmbeddedGUILanguages();
    translation::GUILanguages().FindByCode(translation::kLangEnglish)->Load();
    TMySettings settings;
    SetSettings(&settings);
    {
        const TDrivenTypingTime time;
        QWidget window;
        auto* edit = new QLineEdit(&window);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        ASSERT_TRUE(OfferStartupHints(settings, false, &window));
        auto* page = dynamic_cast<THTMLTipWnd*>(FindKeptWindow("THTMLTipWnd"));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &window);
        uint64_t typed = TypingTime();
        for (int i = 0; i < 6; ++i) {
            SendTypedKey(QApplication::focusWidget(), Qt::Key_Return, typed += 12, "\r");
            QApplication::processEvents();
        }
        EXPECT_TRUE(page->isVisible());
        EXPECT_TRUE(settings.ShowWelcomeScreen);
        SaveScreenshot(page, "first_window_welcome_page");
        LetTypingTimePass(kReadingAFirstWindow);
        SendTypedKey(QApplication::focusWidget(), Qt::Key_A, TypingTime(), "a");
        EXPECT_FALSE(page->isVisible());
        EXPECT_EQ(edit->text().toStdString(), "a");
        EXPECT_FALSE(settings.ShowWelcomeScreen);
        EXPECT_FALSE(settings.BackupHint);
    }
    DestroyKeptWindows();
}

// The program cannot tell when the first keys it ever gets were pressed:
// the window system sent it nothing before them. Six Returns typed as the
// language chooser came may reach it some hundred milliseconds after it was
// painted (a busy machine held them, or the first of them went to another
// window while it came up); they are still keys typed as it came and answer
// nothing. A Return pressed once the chooser was read answers it.
class FirstWindowReachedLate : public testing::TestWithParam<int> {};

TEST_P(FirstWindowReachedLate, ByKeysTypedAsItCameWhichAnswerNothing) {
    const int late = GetParam();
    InstallShellApplication();
    RegisterShellWindows(TestSteadyClock());
    translation::LoadEmbeddedGUILanguages();
    translation::GUILanguages().FindByCode(translation::kLangEnglish)->Load();
    TMySettings settings;
    SetSettings(&settings);
    {
        const TDrivenTypingTime time;
        bool openAfterTypedAhead = false;
        bool leftOpen = true;
        const std::unique_ptr<QTimer> answering = OnNextModal([&](QWidget* modal) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(modal));
            QApplication::processEvents();
            LetTypingTimePass(late);
            uint64_t stamp = TypingTime();
            for (int i = 0; i < 6 && modal->isVisible(); ++i) {
                SendTypedKey(modal->focusWidget() != nullptr ? modal->focusWidget() : modal,
                             Qt::Key_Return, stamp += 12, "\r");
                QApplication::processEvents();
            }
            openAfterTypedAhead = modal->isVisible();
            // Read, then answered.
            LetTypingTimePass(kReadingAFirstWindow);
            if (modal->isVisible())
                SendTypedKey(modal->focusWidget() != nullptr ? modal->focusWidget() : modal,
                             Qt::Key_Return, TypingTime(), "\r");
            leftOpen = modal->isVisible();
            if (auto* dialog = qobject_cast<QDialog*>(modal); dialog != nullptr && leftOpen)
                dialog->QDialog::done(QDialog::Rejected);
        });
        ChooseGUILanguage(-1);
        QApplication::processEvents();
        EXPECT_TRUE(openAfterTypedAhead);
        EXPECT_FALSE(leftOpen) << "the Return pressed after reading did not answer";
    }
    DestroyKeptWindows();
}

INSTANTIATE_TEST_SUITE_P(Milliseconds, FirstWindowReachedLate, testing::Values(200, 450, 700, 900));

}  // namespace
