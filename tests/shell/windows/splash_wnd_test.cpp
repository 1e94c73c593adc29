/*
 * Checks the startup splash in two steps: its fixed look and place when just built, then a change
 * of its label while it is on screen. The second test compares pictures taken before and after
 * SetLabel, region by region, using the label's geometry that the first test pins down.
 */
#include "shell/startup/splash_wnd.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include "windows/gui_test_support.h"

namespace {

TEST(SplashWnd, FramelessWhiteCentredWithTheWaitCursor) {
    TSplashWnd splash;
    EXPECT_EQ(splash.objectName(), "SplashWnd");
    EXPECT_EQ(splash.size(), QSize(320, 96));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(splash.cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(splash.GetLabel(), "");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // One pixel of slack, because halving an odd remainder rounds.
    EXPECT_LE(std::abs(splash.geometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(splash.geometry().center().y() - screen.center().y()), 1);

    auto* label = splash.findChild<QLabel*>("Label1");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->geometry(), QRect(8, 73, 305, 17));
    EXPECT_TRUE(label->alignment().testFlag(Qt::AlignHCenter));
    ASSERT_NE(splash.findChild<QLabel*>("Image"), nullptr);
}

TEST(SplashWnd, SetLabelShowsTheTextAtOnce) {
    TSplashWnd splash;
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    const QImage before = splash.grab().toImage();
    splash.SetLabel(QStringLiteral("Wczytywanie bazy danych..."));
    EXPECT_EQ(splash.GetLabel(), QStringLiteral("Wczytywanie bazy danych..."));
    const QImage after = splash.grab().toImage();
    // The label's strip changed; the picture above it did not.
    EXPECT_NE(before.copy(8, 73, 305, 17), after.copy(8, 73, 305, 17));
    EXPECT_EQ(before.copy(0, 0, 320, 60), after.copy(0, 0, 320, 60));
    // This point lies left of the label, which starts at column 8, and below its last row, 89, so
    // it shows the window's own background.
    EXPECT_EQ(after.pixelColor(2, 90), QColor(Qt::white));
    SaveScreenshot(&splash, "splash");
}

}  // namespace
