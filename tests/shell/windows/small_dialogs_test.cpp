/*
 * Drives the small dialogs and the typed fields behind them as a user would: a one-value prompt,
 * the calendar, the date field that opens it, the readers of typed values and the file-name
 * prompt. A test with a modal dialog first hands its answer to WhenModalShows and only then opens
 * the dialog, because the opening call returns only once the dialog is closed; results are checked
 * after that. Dates travel as TDateTime day numbers, with 0.0 as the null date. Tests of the date
 * field pass it a fixed clock, so what counts as today does not depend on the machine.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <limits>

#include "database/app_server_fixture.h"
#include "framework/core/clock.h"
#include "shell/toolkit/calendar_wnd.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/save_file_wnd.h"
#include "shell/toolkit/typed_value_field.h"
#include "shell/toolkit/value_wnd.h"
#include "shell/toolkit/window_registry.h"
#include "shell/toolkit/window_translation.h"
#include "support/interface_language.h"
#include "windows/gui_test_support.h"

namespace {

// 2026-03-14 as a day number.
const TDateTime kPiDay = QDateToDateTime(QDate(2026, 3, 14));

TEST(ValueWnd, OkFollowsTheAllowEmptyRule) {
    // Blanks count as empty: "  \t " disables OK when empty is not allowed, while " x " enables
    // it.
    struct TCase {
        bool allowEmpty;
        const char* text;
        bool okEnabled;
    } cases[] = {
        {true, "", true},        {true, "   ", true},  {false, "", false},
        {false, "  \t ", false}, {false, " x ", true},
    };
    // One window serves every case, so the state of OK must be worked out afresh each time: after
    // "   " with empty allowed it is enabled, and the next case, "" with empty not allowed, has to
    // disable it again.
    TValueWnd window;
    for (const TCase& c : cases) {
        window.SetAllowEmpty(c.allowEmpty);
        window.SetValue(c.text);
        EXPECT_EQ(window.BOK->isEnabled(), c.okEnabled) << c.allowEmpty << " '" << c.text << "'";
    }
    // GetValue drops the blanks around the text, here two on each side.
    window.SetValue("  https://example.com  ");
    EXPECT_EQ(window.GetValue(), "https://example.com");
}

TEST(ValueWnd, EnterActsAsOkOnlyWhileOkIsEnabled) {
    TValueWnd window;
    window.SetAllowEmpty(false);
    window.SetValue("   ");
    // Read inside the callback, between the two Enter keys: once exec has returned the window is
    // closed, and a refused first Enter could no longer be told from an accepted one.
    bool stayedOpen = false;
    WhenModalShows([&](QWidget* modal) {
        ASSERT_EQ(modal, &window);
        QTest::keyClick(window.EValue, Qt::Key_Return);
        stayedOpen = window.isVisible();
        // Whether the letters join the three blanks or replace them, the trimmed value is "Link",
        // so OK becomes enabled and the second Enter closes the dialog.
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
    // Comes after the English texts are chosen, since this call puts the chosen language's texts
    // on a window already built.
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
    // Both input and output of PickDateToEditField: the calendar opens on it, and OK writes the
    // picked day back to it and to the edit.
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
        // Selecting a day must write nothing by itself. The date is 1 April from the first round,
        // so a leak of 2030-01-01 through Cancel would show in the date or in the edit.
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

// The whole part of a day number counts days from 1899-12-30 and the fraction is the time of day,
// so 46095.75 is 18:00 on 2026-03-14 and the conversion to a date drops the .75. An invalid QDate
// becomes 0.0, which converts back to 1899-12-30 and not to an invalid date; callers must test for
// 0.0 themselves.
TEST_F(CalendarTest, DayNumbersAndDates) {
    EXPECT_EQ(DateTimeToQDate(0.0), QDate(1899, 12, 30));
    EXPECT_EQ(DateTimeToQDate(46095.75), QDate(2026, 3, 14));
    EXPECT_EQ(QDateToDateTime(QDate(2026, 3, 14)), 46095.0);
    EXPECT_EQ(QDateToDateTime(QDate()), 0.0);
}

TEST_F(CalendarTest, AnEmptyDateFieldOpensTheCalendarOnTodayAndPickingNotifies) {
    // Noon of the day, so that the calendar must open on the clock's day with the time of day left
    // out.
    const TFixedClock clock(kPiDay + 0.5);
    TTDateFrame frame(clock);
    int notified = 0;
    frame.OnChange = [&notified](TTDateFrame&) { ++notified; };
    // The hook is already set here, yet the count after the pick is 1: storing a date from code
    // does not notify, only the user's pick does.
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
    // Clearing stores the null date but does not call OnChange, unlike a pick, so an owner that
    // relies on the hook alone does not learn of it.
    EXPECT_EQ(frame.GetDate(), 0.0);
    EXPECT_EQ(frame.EDate->text(), "");
    EXPECT_EQ(notified, 0);
}

// A stored date the field cannot show is shown empty, and a field that must
// hold a date refuses it until one is typed; the null date is an optional
// date's "none", kept, unless the field's date is one its object cannot be
// without.
TEST_F(CalendarTest, AStoredDateNoFieldShowsIsRefusedEmptyTheNullDateOnlyWhereRequired) {
    const TFixedClock clock(kPiDay);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A visible clear button outweighs the rest: the not-a-number and null dates that are refused
    // without it are let through with it. The two out-of-range numbers lie just past 9999-12-31,
    // which is day 2958465, and about 49 years before day 0.
    const struct {
        const char* what;
        TDateTime stored;
        bool nullRefused;
        bool clearVisible;
        bool refused;
    } cases[] = {
        {"a day", kPiDay, false, false, false},
        {"a day, null refused", kPiDay, true, false, false},
        {"the null date (an optional none)", 0.0, false, false, false},
        {"the null date where a date is required", 0.0, true, false, true},
        {"not a number", nan, false, false, true},
        {"infinite", inf, false, false, true},
        {"the year 10000", 2958470.0, false, false, true},
        {"the year 1850", -18000.0, false, false, true},
        {"not a number where the field may be cleared", nan, false, true, false},
        {"the null date where it may be cleared", 0.0, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTDateFrame frame(clock);
        frame.SetClearVisible(c.clearVisible);
        frame.SetNullDateRefused(c.nullRefused);
        frame.SetDate(c.stored);
        // Only the cases that store kPiDay show a date. The others read back as 0.0, so a
        // not-a-number or infinite value never reaches a caller through GetDate.
        const bool shown = c.stored == kPiDay;
        EXPECT_EQ(frame.EDate->text(), shown ? FormatShortDate(QDate(2026, 3, 14)) : QString());
        EXPECT_EQ(frame.GetDate(), shown ? kPiDay : 0.0);
        EXPECT_EQ(ReadValueField(frame.EDate).Verdict == TValueVerdict::Refused, c.refused);
        // A date typed is taken, and so is one stored over it.
        frame.EDate->setText(FormatShortDate(QDate(2026, 3, 20)));
        EXPECT_NE(ReadValueField(frame.EDate).Verdict, TValueVerdict::Refused);
        // A good stored date lifts the refusal: the field emptied afterwards is not refused by
        // ReadValueField, even with nullRefused set. The verdict comes from the date last stored,
        // not from the emptiness of the text.
        frame.SetDate(kPiDay);
        frame.EDate->setText(QString());
        EXPECT_NE(ReadValueField(frame.EDate).Verdict, TValueVerdict::Refused);
    }
}

// Each kind's one reader: what it keeps (without the blanks around it),
// what it refuses and what it doubts, at the bounds of the dates kept.
TEST(TypedValues, EachKindKeepsRefusesOrDoubtsByItsOneReader) {
    // A bad date or e-mail address is refused, while a number that fails its check is only
    // doubted, so the user may still keep it. For the Pesel 4405140135 the weighted digits add up
    // to 101, which calls for the check digit 9; the same number ending in 8 is doubted. Empty
    // text is kept or refused by emptyAllowed alone. The date 30.12.1899 would be day 0.0, the
    // null date, so it cannot be kept as a typed one.
    const struct {
        TValueKind kind;
        const char* text;
        bool emptyAllowed;
        TValueVerdict verdict;
    } cases[] = {
        {TValueKind::Date, " 15.12.2026 ", true, TValueVerdict::Kept},
        {TValueKind::Date, "2026-12-15", true, TValueVerdict::Kept},
        {TValueKind::Date, "01.01.1900", true, TValueVerdict::Kept},
        {TValueKind::Date, "31.12.9999", true, TValueVerdict::Kept},
        {TValueKind::Date, "31.12.1899", true, TValueVerdict::Refused},
        {TValueKind::Date, "30.12.1899", true, TValueVerdict::Refused},
        {TValueKind::Date, "31.02.2026", true, TValueVerdict::Refused},
        {TValueKind::Date, "32.12.2026", true, TValueVerdict::Refused},
        {TValueKind::Date, "15-12", true, TValueVerdict::Refused},
        {TValueKind::Date, "  ", true, TValueVerdict::Kept},
        {TValueKind::Date, "  ", false, TValueVerdict::Refused},
        {TValueKind::BankAccount, "61 1090 1014 0000 0712 1981 2874", true, TValueVerdict::Kept},
        {TValueKind::BankAccount, "PL61109010140000071219812874", true, TValueVerdict::Kept},
        {TValueKind::BankAccount, "12345", true, TValueVerdict::Doubtful},
        {TValueKind::BankAccount, "", false, TValueVerdict::Refused},
        {TValueKind::VatId, "856-734-62-15", true, TValueVerdict::Kept},
        {TValueKind::VatId, "DE123456789", true, TValueVerdict::Kept},
        {TValueKind::VatId, "1234567890", true, TValueVerdict::Doubtful},
        {TValueKind::Pesel, "44051401359", true, TValueVerdict::Kept},
        {TValueKind::Pesel, "44051401358", true, TValueVerdict::Doubtful},
        {TValueKind::Email, " jan@example.com ", true, TValueVerdict::Kept},
        {TValueKind::Email, "jan@", true, TValueVerdict::Refused},
        {TValueKind::Email, "Jan <jan@example.com>", true, TValueVerdict::Refused},
        {TValueKind::Email, "a@b.pl, c@d.pl", true, TValueVerdict::Refused},
    };
    // The whole table runs in both languages, as the language may change the wording of a message
    // but not a verdict or the text kept.
    for (const int language : {translation::kLangPolish, translation::kLangEnglish})
        for (const auto& c : cases) {
            const TScopedInterfaceLanguage loaded(language);
            ASSERT_TRUE(loaded.Loaded());
            SCOPED_TRACE(std::to_string(language) + " " + c.text);
            const TValueReading reading =
                ReadTypedValue(c.kind, QString::fromUtf8(c.text), c.emptyAllowed, kPiDay);
            EXPECT_EQ(reading.Verdict, c.verdict);
            const QString trimmed = QString::fromUtf8(c.text).trimmed();
            if (c.verdict == TValueVerdict::Kept) {
                // Only the outer blanks go: the spaces inside the account number and the hyphens
                // in the VAT number are kept as typed.
                EXPECT_EQ(reading.Text, trimmed);
                EXPECT_TRUE(reading.Message.isEmpty());
            } else {
                // The refusal or the question names what was typed.
                EXPECT_TRUE(reading.Message.contains(trimmed)) << reading.Message.toStdString();
            }
        }
    EXPECT_EQ(ReadTypedValue(TValueKind::Date, "01.01.1900").Date,
              QDateToDateTime(QDate(1900, 1, 1)));
    EXPECT_EQ(ReadTypedValue(TValueKind::Date, "31.12.9999").Date,
              QDateToDateTime(QDate(9999, 12, 31)));
    // Empty text gives the null date, the same 0.0 the date field uses for none.
    EXPECT_EQ(ReadTypedValue(TValueKind::Date, "").Date, 0.0);
}

// A date typed into a date field that is no date, or outside the dates
// kept, stays as typed and selected with the cursor in the field; the date
// stays what it was.
TEST_F(CalendarTest, ARefusedTypedDateStaysAsTypedAndTheDateUnchanged) {
    const TScopedInterfaceLanguage polish(translation::kLangPolish);
    const TFixedClock clock(kPiDay);
    TTDateFrame frame(clock);
    frame.SetDate(kPiDay);
    frame.show();
    QApplication::setActiveWindow(&frame);
    // Focus and selection in the field depend on its window being active, so the typing waits for
    // that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    for (const char* typed : {"31.02.2026", "31.12.1899", ""}) {
        SCOPED_TRACE(typed);
        frame.EDate->setFocus(Qt::TabFocusReason);
        frame.EDate->selectAll();
        // Typing replaces the selected text, but an empty string sends no keys and would leave the
        // old date in place; Backspace deletes the selection instead.
        if (*typed == 0)
            QTest::keyClick(frame.EDate, Qt::Key_Backspace);
        else
            QTest::keyClicks(frame.EDate, typed);
        std::vector<std::string> boxes;
        // A repeating timer, not a single answer, so that each box that comes up is accepted and
        // counted. A second box for the same entry would make the count 2 and fail the test.
        QTimer answer;
        answer.setInterval(5);
        QObject::connect(&answer, &QTimer::timeout, [&boxes] {
            if (QMessageBox* box = TakeBoxToAnswer()) {
                boxes.push_back(box->text().toStdString());
                box->accept();
            }
        });
        answer.start();
        QTest::keyClick(frame.EDate, Qt::Key_Return);
        // The timer runs until no modal widget is left, so a box still open gets its answer before
        // the polling stops.
        WaitUntil([&] { return QApplication::activeModalWidget() == nullptr; });
        answer.stop();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(typed), std::string::npos) << boxes[0];
        EXPECT_EQ(frame.EDate->text(), typed);
        EXPECT_EQ(frame.EDate->selectedText(), frame.EDate->text());
        EXPECT_EQ(frame.GetDate(), kPiDay);
    }
}

TEST_F(CalendarTest, TheButtonsSitAtTheRightEdgeAndTheEditFillsTheRest) {
    const TFixedClock clock(kPiDay);
    TTDateFrame frame(clock);
    frame.resize(200, frame.height());
    frame.show();
    EXPECT_FALSE(frame.BClear->isVisible());
    // QRect::right() is the last column inside the rectangle, so a button flush with the edge of a
    // 200 pixel frame ends at 199.
    EXPECT_EQ(frame.BChange->geometry().right(), 199);
    // The edit leaves one empty column before the button: if it ends at column n, the button
    // starts at n + 2. The two buttons below touch, with a difference of 1.
    EXPECT_EQ(frame.EDate->geometry().right() + 2, frame.BChange->x());

    // The clear button takes the right edge, and the change button and the end of the edit move
    // left to make room.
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
    // GLS_UpdateMe is not called here, so these are the texts the window is built with.
    EXPECT_EQ(window.windowTitle(), "Zapisz plik...");
    EXPECT_EQ(window.CBOpen->text(), "Po zapisaniu otwórz w domyślnym programie");
    window.SetPath("   ");
    // Asks isHidden, not isVisible: the window is not shown yet, and isVisible would be false for
    // the button in either case.
    EXPECT_TRUE(window.BSave->isHidden());
    window.SetPath("raport.pdf");
    EXPECT_FALSE(window.BSave->isHidden());

    WhenModalShows([&window](QWidget*) {
        EXPECT_EQ(window.EPath->text(), QDir::currentPath() + "/raport.pdf");
        // The cursor stands at the end of the completed path, behind the file name.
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
    // The field keeps the trailing blank while GetPath trims it. The path is returned after Cancel
    // too, so a caller has to go by the result of exec.
    EXPECT_EQ(window.GetPath(), "/tmp/out/raport.pdf");
}

}  // namespace
