#include "shell/toolkit/gui_application.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "framework/network/database_error.h"
#include "platform/translation/shells.h"
#include "windows/gui_test_support.h"

namespace {

// Notes the text and icon of the next message box and closes it with OK.
void NoteNextBox(QString* text, QMessageBox::Icon* icon) {
    WhenModalShows([text, icon](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        *text = box->text();
        *icon = box->icon();
        ClickBoxButton(box, QMessageBox::Ok);
    });
}

TEST(ExceptionBoundary, AThrowingSlotShowsItsMessageAndTheLoopGoesOn) {
    QPushButton button("Zapisz");
    QObject::connect(&button, &QPushButton::clicked, [] {
        throw Network::EDatabaseError("Nie można zapisać dokumentu: numer jest zajęty.");
    });
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));

    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    NoteNextBox(&text, &icon);
    bool laterRan = false;
    QEventLoop loop;
    // The button's own signal, emitted by the loop. (A mouse click or
    // click() takes the same road through the widgets' frames, which have no
    // clean-up for an exception: the copy of the mouse event made on the way,
    // or the guard click() keeps on the button, is lost, and the leak checker
    // of the test build reports it whenever no stale copy of the pointer is
    // left on the stack, which depends on the tests run before.)
    QTimer::singleShot(0, &button, [&] { emit button.clicked(); });
    // Runs only when the loop survived the exception and the box was closed.
    QTimer::singleShot(50, &loop, [&] {
        laterRan = true;
        loop.quit();
    });
    loop.exec();

    EXPECT_TRUE(laterRan);
    EXPECT_EQ(text, QStringLiteral("Nie można zapisać dokumentu: numer jest zajęty."));
    EXPECT_EQ(icon, QMessageBox::Critical);
}

TEST(ExceptionBoundary, AnExceptionWithoutAMessageShowsTheLanguagesText) {
    ASSERT_TRUE(
        GLS_LoadShellMem("[HEAD]\r\nSymbol=EN\r\nName=English\r\n\r\n"
                         "[EXCEPTIONS]\r\nUnknownException=An unexpected error.\r\n"));
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    NoteNextBox(&text, &icon);
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [] { throw 42; });
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(text, "An unexpected error.");
}

}  // namespace
