// The first window of a session is guarded against keys typed ahead too:
// before it, the window system sent no key or click, so its time is not
// yet known. Each test starts as a session does: the typed-ahead guard has
// seen nothing (process_state.h).

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <memory>

#include "shell/message_boxes.h"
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

}  // namespace
