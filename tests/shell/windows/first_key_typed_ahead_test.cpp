// The first key of a session does not answer a question that came less
// than a reading pause before it: no key before it tells whether the user
// paused to read. Here the window system's time is known from the pointer,
// as when the question comes up under it. Each test starts as a session
// does: the typed-ahead guard has seen nothing (process_state.h).

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPointF>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "shell/toolkit/message_boxes.h"
#include "windows/gui_test_support.h"

namespace {

TEST(FirstKeyTypedAhead, ReturnsPressedAsTheFirstQuestionCameDoNotAnswerIt) {
    const TDrivenTypingTime time;
    QWidget under;
    under.show();
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    move.setTimestamp(TypingTime());
    QApplication::sendEvent(&under, &move);
    bool openAfterTypedAhead = false;
    bool leftOpen = false;
    const std::unique_ptr<QTimer> answering = OnNextModal([&](QWidget* modal) {
        QApplication::processEvents();
        QWidget* target = modal->focusWidget() != nullptr ? modal->focusWidget() : modal;
        // Six Returns 12 ms apart as the question came on the screen.
        for (int i = 0; i < 6 && modal->isVisible(); ++i) {
            LetTypingTimePass(12);
            SendTypedKey(target, Qt::Key_Return, TypingTime());
        }
        openAfterTypedAhead = modal->isVisible();
        if (!openAfterTypedAhead)
            return;
        LetTypingTimePass(kReading);
        SendTypedKey(target, Qt::Key_Escape, TypingTime());
        leftOpen = modal->isVisible();
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog != nullptr && leftOpen)
            dialog->reject();
    });
    const int answer = MsgBox(QStringLiteral("Przekształcić plik wcześniejszej wersji?"),
                              kMbYesNo | kMbIconQuestion);
    EXPECT_TRUE(openAfterTypedAhead);
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(answer, kIdNo);
}

}  // namespace
