#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "database/app_server_fixture.h"
#include "framework/core/clock.h"
#include "shell/toolkit/calendar_wnd.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/save_file_wnd.h"
#include "shell/toolkit/value_wnd.h"
#include "shell/toolkit/window_registry.h"
#include "shell/toolkit/window_translation.h"
#include "windows/gui_test_support.h"

namespace {

// 2026-03-14 as a day number.
const TDateTime kPiDay = QDateToDateTime(QDate(2026, 3, 14));

TEST(ValueWnd, OkFollowsTheAllowEmptyRule) {
    struct TCase {
        bool allowEmpty;
        const char* text;
        bool okEnabled;
    } cases[] = {
        {true, "", true},        {true, "   ", true},  {false, "", false},
        {false, "  \t ", false}, {false, " x ", true},
    };
    TValueWnd window;
    for (const TCase& c : cases) {
        window.SetAllowEmpty(c.allowEmpty);
        window.SetValue(c.text);
        EXPECT_EQ(window.BOK->isEnabled(), c.okEnabled) << c.allowEmpty << " '" << c.text << "'";
    }
    window.SetValue("  https://example.com  ");
    EXPECT_EQ(window.GetValue(), "https://example.com");
}

TEST(ValueWnd, EnterActsAsOkOnlyWhileOkIsEnabled) {
    TValueWnd window;
    window.SetAllowEmpty(false);
    window.SetValue("   ");
    bool stayedOpen = false;
    WhenModalShows([&](QWidget* modal) {
        ASSERT_EQ(modal, &window);
        QTest::keyClick(window.EValue, Qt::Key_Return);
        stayedOpen = window.isVisible();
        QTest::keyClicks(window.EValue, "Link");
        QTest::keyClick(window.EValue, Qt::Key_Return);
    });
    EXPECT_EQ(window.exec(), QDialog::Accepted);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(window.GetValue(), "Link");
}

TEST(ValueWnd, ScreenshotInEnglish) {
    UseEnglishGuiTexts();
    TValueWnd window;
    GLS_UpdateMe(&window);
    EXPECT_EQ(window.windowTitle(), "Value");
    EXPECT_EQ(window.BCancel->text(), "Cancel");
    window.SetValue("https://example.com/logo.png");
    window.show();
    SaveScreenshot(&window, "value_wnd");
}

class CalendarTest : public ::testing::Test {};

TEST_F(CalendarTest, PickingWritesTheDateInTheShortFormatAndCancelChangesNothing) {
    QLineEdit edit;
    TDateTime date = kPiDay;
    WhenModalShows([](QWidget* modal) {
        auto* calendar = qobject_cast<TCalendarWnd*>(modal);
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->Calendar->selectedDate(), QDate(2026, 3, 14));
        EXPECT_EQ(calendar->focusWidget(), calendar->BOK);
        calendar->Calendar->setSelectedDate(QDate(2026, 4, 1));
        calendar->BOK->click();
    });
    EXPECT_TRUE(CalendarWnd()->PickDateToEditField(date, &edit));
    EXPECT_EQ(date, QDateToDateTime(QDate(2026, 4, 1)));
    EXPECT_EQ(edit.text(), FormatShortDate(QDate(2026, 4, 1)));

    WhenModalShows([](QWidget* modal) {
        auto* calendar = qobject_cast<TCalendarWnd*>(modal);
        ASSERT_NE(calendar, nullptr);
        calendar->Calendar->setSelectedDate(QDate(2030, 1, 1));
        calendar->BCancel->click();
    });
    EXPECT_FALSE(CalendarWnd()->PickDateToEditField(date, &edit));
    EXPECT_EQ(date, QDateToDateTime(QDate(2026, 4, 1)));
    EXPECT_EQ(edit.text(), FormatShortDate(QDate(2026, 4, 1)));
}

TEST_F(CalendarTest, ScreenshotInEnglish) {
    UseEnglishGuiTexts();
    TCalendarWnd window;
    GLS_UpdateMe(&window);
    EXPECT_EQ(window.windowTitle(), "Select date");
    window.SetDate(kPiDay);
    window.show();
    SaveScreenshot(&window, "calendar_wnd");
}

TEST_F(CalendarTest, DayNumbersAndDates) {
    EXPECT_EQ(DateTimeToQDate(0.0), QDate(1899, 12, 30));
    EXPECT_EQ(DateTimeToQDate(46095.75), QDate(2026, 3, 14));
    EXPECT_EQ(QDateToDateTime(QDate(2026, 3, 14)), 46095.0);
    EXPECT_EQ(QDateToDateTime(QDate()), 0.0);
}

TEST_F(CalendarTest, AnEmptyDateFieldOpensTheCalendarOnTodayAndPickingNotifies) {
    const TFixedClock clock(kPiDay + 0.5);
    TTDateFrame frame(clock);
    int notified = 0;
    frame.OnChange = [&notified](TTDateFrame&) { ++notified; };
    frame.SetDate(0.0);
    EXPECT_EQ(frame.EDate->text(), "");

    WhenModalShows([](QWidget* modal) {
        auto* calendar = qobject_cast<TCalendarWnd*>(modal);
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->Calendar->selectedDate(), QDate(2026, 3, 14));
        calendar->Calendar->setSelectedDate(QDate(2026, 3, 20));
        calendar->BOK->click();
    });
    QTest::mouseClick(frame.BChange, Qt::LeftButton);
    EXPECT_EQ(frame.GetDate(), QDateToDateTime(QDate(2026, 3, 20)));
    EXPECT_EQ(frame.EDate->text(), FormatShortDate(QDate(2026, 3, 20)));
    EXPECT_EQ(notified, 1);

    // Cancel in the calendar neither changes nor notifies.
    WhenModalShows([](QWidget* modal) { qobject_cast<TCalendarWnd*>(modal)->BCancel->click(); });
    QTest::mouseClick(frame.BChange, Qt::LeftButton);
    EXPECT_EQ(frame.GetDate(), QDateToDateTime(QDate(2026, 3, 20)));
    EXPECT_EQ(notified, 1);
}

TEST_F(CalendarTest, ClearingEmptiesTheFieldWithoutNotifying) {
    const TFixedClock clock(kPiDay);
    TTDateFrame frame(clock);
    int notified = 0;
    frame.OnChange = [&notified](TTDateFrame&) { ++notified; };
    frame.SetDate(kPiDay);
    frame.SetClearVisible(true);
    frame.show();
    QTest::mouseClick(frame.BClear, Qt::LeftButton);
    EXPECT_EQ(frame.GetDate(), 0.0);
    EXPECT_EQ(frame.EDate->text(), "");
    EXPECT_EQ(notified, 0);
}

TEST_F(CalendarTest, TheButtonsSitAtTheRightEdgeAndTheEditFillsTheRest) {
    const TFixedClock clock(kPiDay);
    TTDateFrame frame(clock);
    frame.resize(200, frame.height());
    frame.show();
    EXPECT_FALSE(frame.BClear->isVisible());
    EXPECT_EQ(frame.BChange->geometry().right(), 199);
    EXPECT_EQ(frame.EDate->geometry().right() + 2, frame.BChange->x());

    frame.SetClearVisible(true);
    EXPECT_TRUE(frame.BClear->isVisible());
    EXPECT_EQ(frame.BClear->geometry().right(), 199);
    EXPECT_EQ(frame.BChange->geometry().right() + 1, frame.BClear->x());
    EXPECT_EQ(frame.EDate->geometry().right() + 2, frame.BChange->x());

    frame.resize(300, frame.height());
    EXPECT_EQ(frame.BClear->geometry().right(), 299);

    frame.SetEnabled(false);
    EXPECT_FALSE(frame.EDate->isEnabled());
    EXPECT_FALSE(frame.BChange->isEnabled());
    EXPECT_FALSE(frame.BClear->isEnabled());
}

TEST(SaveFileWnd, ABareFileNameGetsTheCurrentFolderAndSaveShowsOnlyForAPath) {
    TSaveFileWnd window;
    EXPECT_EQ(window.windowTitle(), "Zapisz plik...");
    EXPECT_EQ(window.CBOpen->text(), "Po zapisaniu otwórz w domyślnym programie");
    window.SetPath("   ");
    EXPECT_TRUE(window.BSave->isHidden());
    window.SetPath("raport.pdf");
    EXPECT_FALSE(window.BSave->isHidden());

    WhenModalShows([&window](QWidget*) {
        EXPECT_EQ(window.EPath->text(), QDir::currentPath() + "/raport.pdf");
        EXPECT_EQ(window.EPath->cursorPosition(), window.EPath->text().size());
        window.CBOpen->setChecked(true);
        window.BSave->click();
    });
    EXPECT_EQ(window.exec(), QDialog::Accepted);
    EXPECT_EQ(window.GetPath(), QDir::currentPath() + "/raport.pdf");
    EXPECT_TRUE(window.GetOpenAfterSave());

    // A path with a folder stays as typed; closing otherwise is Cancel.
    window.SetPath("/tmp/out/raport.pdf ");
    WhenModalShows([&window](QWidget*) {
        EXPECT_EQ(window.EPath->text(), "/tmp/out/raport.pdf ");
        window.reject();
    });
    EXPECT_EQ(window.exec(), QDialog::Rejected);
    EXPECT_EQ(window.GetPath(), "/tmp/out/raport.pdf");
}

}  // namespace
