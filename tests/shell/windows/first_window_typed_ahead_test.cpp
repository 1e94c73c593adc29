// The first window of a session is guarded against keys typed ahead too:
// before it, the window system sent no key or click, so its time is not
// yet known. Each test starts as a session does: the typed-ahead guard has
// seen nothing (process_state.h).

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/translation/language_registry.h"
#include "shell/info/hints.h"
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
        LetTypingTimePass(kReading);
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
    {"welcome_page", [](TStartupUi&) { OfferStartupHints(false); }, Qt::Key_Return},
};

class FirstWindowOfASession : public testing::TestWithParam<TFirstWindow> {};

TEST_P(FirstWindowOfASession, IsNotAnsweredByKeysTypedWhileItCame) {
    const TFirstWindow& c = GetParam();
    InstallShellApplication();
    RegisterShellWindows();
    translation::ResetLanguages();
    translation::LoadEmbeddedGUILanguages();
    translation::GUILanguages().FindByCode(translation::kLangEnglish)->Load();
    TMySettings settings;
    TMySettings* previousSettings = SetSettings(&settings);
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
            LetTypingTimePass(kReading);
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
    SetSettings(previousSettings);
    DestroyKeptWindows();
}

INSTANTIATE_TEST_SUITE_P(EveryFirstWindow, FirstWindowOfASession, testing::ValuesIn(kFirstWindows),
                         [](const testing::TestParamInfo<TFirstWindow>& info) {
                             return std::string(info.param.window);
                         });

}  // namespace
