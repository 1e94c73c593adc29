#include "shell/toolkit/progress_wnd.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <thread>

#include "database/app_server_fixture.h"
#include "shell/toolkit/window_translation.h"
#include "windows/gui_test_support.h"

namespace {

TEST(ProgressWnd, PositionAndMessageFromAWorkerThreadArriveOnTheGuiThread) {
    TSendEmailProgressWnd window;
    std::vector<bool> onGuiThread;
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

    window.SetPosition(30);
    window.Reset();
    EXPECT_FALSE(window.Aborted());
    EXPECT_EQ(window.PBProgress->value(), 0);
    EXPECT_EQ(window.LStatus->text(), "");
}

TEST(ProgressWnd, EscapeNeitherHidesTheWindowNorAborts) {
    TSaveDocsProgressWnd window;
    window.show();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.Aborted());
}

TEST(ProgressWnd, AnEmptyMessageClearsTheStatusLine) {
    TSaveDocsProgressWnd window;
    window.SetMessage("Saving FV 1/2026");
    window.SetMessage("");
    EXPECT_EQ(window.LStatus->text(), "");
}

TEST(ProgressWnd, TheThreeWindowsTakeTheirTextsFromTheirSections) {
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
