/*
 * Checks the progress windows for sending, saving and printing through their public widgets: the
 * bar, the status line and the abort button. Text and position go in through SetMessage and
 * SetPosition, also from a worker thread, and come out on the widgets once the GUI thread has run
 * its events. An abort comes back through Aborted() and holds until Reset, so a window used for
 * several runs needs a Reset between them.
 */
#include "shell/toolkit/progress_wnd.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <functional>
#include <initializer_list>
#include <thread>
#include <utility>
#include <vector>

#include "database/app_server_fixture.h"
#include "shell/toolkit/window_translation.h"
#include "windows/gui_test_support.h"

namespace {

TEST(ProgressWnd, PositionAndMessageFromAWorkerThreadArriveOnTheGuiThread) {
    TSendEmailProgressWnd window;
    std::vector<bool> onGuiThread;
    // Connected without a receiver object, the lambda runs in whichever thread changes the bar, so
    // it records that thread. The signal fires only when the value really changes.
    QObject::connect(window.PBProgress, &QProgressBar::valueChanged, [&onGuiThread] {
        onGuiThread.push_back(QThread::currentThread() == qApp->thread());
    });

    std::thread worker([&window] {
        window.SetMessage("Sending the message...");
        window.SetPosition(42);
    });
    worker.join();
    // Queued: nothing is touched until the GUI thread runs its events.
    EXPECT_EQ(window.PBProgress->value(), 0);
    EXPECT_EQ(window.LStatus->text(), "");

    QCoreApplication::processEvents();
    EXPECT_EQ(window.PBProgress->value(), 42);
    EXPECT_EQ(window.LStatus->text(), "Sending the message...");
    // One entry, true: the bar moved once, from 0 to 42, and on the GUI thread.
    EXPECT_EQ(onGuiThread, std::vector<bool>{true});
}

TEST(ProgressWnd, AbortStaysSetUntilResetAndShowingAgainResetsOnlyTheBar) {
    TPrintDocsProgressWnd window;
    window.Reset();
    window.show();
    window.SetMessage("Invoice 3 of 7");
    window.SetPosition(70);
    QTest::mouseClick(window.BAbort, Qt::LeftButton);
    EXPECT_TRUE(window.Aborted());

    window.hide();
    window.show();
    EXPECT_EQ(window.PBProgress->value(), 0);
    EXPECT_EQ(window.LStatus->text(), "Invoice 3 of 7");
    EXPECT_TRUE(window.Aborted());

    // Moves the bar off the 0 that showing left, or the check after Reset would pass without Reset
    // touching the bar.
    window.SetPosition(30);
    window.Reset();
    EXPECT_FALSE(window.Aborted());
    EXPECT_EQ(window.PBProgress->value(), 0);
    EXPECT_EQ(window.LStatus->text(), "");
}

// Escape and the window manager's close do what the abort button does, in
// each of the three windows, and nothing more: the window stays until the
// work that showed it has stopped and hides it.
TEST(ProgressWnd, EscapeAndTheCloseAbortAsTheButtonDoesAndTheWindowStays) {
    TSendEmailProgressWnd email;
    TSaveDocsProgressWnd save;
    TPrintDocsProgressWnd print;
    const std::vector<std::pair<const char*, std::function<void(TProgressWnd&)>>> ways = {
        {"Escape", [](TProgressWnd& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"close", [](TProgressWnd& w) { w.close(); }},
        {"button", [](TProgressWnd& w) { QTest::mouseClick(w.BAbort, Qt::LeftButton); }},
    };
    for (TProgressWnd* window : std::initializer_list<TProgressWnd*>{&email, &save, &print}) {
        for (const auto& [name, act] : ways) {
            SCOPED_TRACE(window->objectName().toStdString() + ", " + name);
            // The abort of the previous way is still set here; without the reset the next way
            // would pass even if it did nothing.
            window->Reset();
            window->show();
            ASSERT_FALSE(window->Aborted());
            act(*window);
            EXPECT_TRUE(window->Aborted());
            EXPECT_TRUE(window->isVisible());
            window->hide();
        }
    }
    // Hidden (no work to stop), Escape does nothing.
    save.Reset();
    // The button round left this window aborted, so the reset before this key press is what makes
    // the check below meaningful.
    QTest::keyClick(&save, Qt::Key_Escape);
    EXPECT_FALSE(save.Aborted());
}

TEST(ProgressWnd, AnEmptyMessageClearsTheStatusLine) {
    TSaveDocsProgressWnd window;
    // Gives the empty message something to clear.
    window.SetMessage("Saving FV 1/2026");
    window.SetMessage("");
    EXPECT_EQ(window.LStatus->text(), "");
}

TEST(ProgressWnd, TheThreeWindowsTakeTheirTextsFromTheirSections) {
    // Comes before the windows are translated, as the texts expected below are the English ones.
    UseEnglishGuiTexts();
    TSendEmailProgressWnd send;
    TSaveDocsProgressWnd save;
    TPrintDocsProgressWnd print;
    for (QDialog* window : std::vector<QDialog*>{&send, &save, &print})
        GLS_UpdateMe(window);
    EXPECT_EQ(send.windowTitle(), "Sending e-mail");
    EXPECT_EQ(save.windowTitle(), "Saving documents");
    EXPECT_EQ(print.windowTitle(), "Printing documents");
    EXPECT_EQ(send.BAbort->text(), "Cancel");

    send.show();
    send.SetMessage("Sending FV 12/2026 to buyer@example.com");
    send.SetPosition(40);
    SaveScreenshot(&send, "progress_wnd");
}

}  // namespace
