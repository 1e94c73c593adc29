// The grid in nmControls and its pickers: the editor each data type gets, the
// texts cells show, the date frames, the two calendar windows and the
// multi-select dialog.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "grid_fixture.h"
#include "lists/grid/smart_list_calendar_wnd.h"
#include "lists/grid/smart_list_date_frames.h"
#include "lists/grid/smart_list_multi_sel_wnd.h"
#include "platform/translation/language_registry.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/interface_locale.h"
#include "user_locale_numbers.h"
#include "windows/gui_test_support.h"

namespace {

// Tells by dynamic_cast whether an editor is of the wanted widget class. A null editor gives
// false, so a case that expects a widget fails when the cell has none. A class derived from
// TWidget passes too.
template <class TWidget>
bool Is(QWidget* widget) {
    return dynamic_cast<TWidget*>(widget) != nullptr;
}

// Each case becomes one column, and a single row then supplies the cell whose editor is checked.
// The second half looks closer at a few of these cells and switches the same grid to nmGrid.
TEST(SmartListEditors, EachDataTypeGetsItsEditorInControlsMode) {
    TGridWindow w(nmControls, QSize(900, 200));
    struct TCase {
        TDataType type;
        TEditMode mode;
        std::function<bool(QWidget*)> expected;
    };
    // The position in this table is the column index. The checks after the loop address columns 0,
    // 2, 3, 5 and 11 by number, so a case inserted before the end shifts them.
    const TCase cases[] = {
        {dtStr, emCombo, Is<TSmartListEdit>},
        {dtText, emEdit, Is<QPlainTextEdit>},
        {dtBool, emEdit, Is<QCheckBox>},
        {dtBool, emComboList, Is<QComboBox>},
        {dtInt, emEdit, Is<TSmartListEdit>},
        {dtInt, emCombo, Is<QComboBox>},
        {dtInt, emComboList, Is<QComboBox>},
        {dtFloat, emEdit, Is<TSmartListEdit>},
        {dtCurr, emEdit, Is<TSmartListEdit>},
        {dtDateTime, emEdit, Is<TSmartListDateTimeFrame>},
        {dtDate, emEdit, Is<TSmartListDateFrame>},
        {dtBitSet, emEdit, [](QWidget* editor) { return editor == nullptr; }},
        {dtTime, emEdit, [](QWidget* editor) { return editor == nullptr; }},
        {dtActions, emEdit, [](QWidget* editor) { return editor == nullptr; }},
    };
    for (const TCase& c : cases) {
        TSmartListColumn* column = w.AddColumn(c.type, 60);
        column->EditMode = c.mode;
        column->Editable = true;
    }
    w.Grid->Items->Add();
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        QWidget* editor = w.Cell(0, i)->Editor();
        EXPECT_TRUE(cases[i].expected(editor)) << "column " << i;
        // The types without an editor widget in this mode pass with null, so visibility is asked
        // only where a widget exists.
        if (editor != nullptr) {
            EXPECT_FALSE(editor->isHidden()) << "column " << i;
        }
    }
    // Column 3 is the dtBool case with emComboList: its two texts are fixed and the user can only
    // pick. Column 5, dtInt with emCombo, must also accept typing.
    auto* boolList = dynamic_cast<QComboBox*>(w.Cell(0, 3)->Editor());
    ASSERT_NE(boolList, nullptr);
    EXPECT_EQ(boolList->itemText(0), "TAK");
    EXPECT_EQ(boolList->itemText(1), "NIE");
    EXPECT_FALSE(boolList->isEditable());
    EXPECT_TRUE(dynamic_cast<QComboBox*>(w.Cell(0, 5)->Editor())->isEditable());
    // A read-only cell has no editor.
    w.Cell(0, 0)->SetEditable(false);
    EXPECT_EQ(w.Cell(0, 0)->Editor(), nullptr);
    // In nmGrid every editable cell edits in one line.
    w.Grid->SetNavigationMode(nmGrid);
    // Column 2 had a check box in nmControls and column 11, the bit set, had no editor at all. The
    // second check ties having an editor to being editable, whichever of the two the bit set cell
    // is.
    EXPECT_TRUE(w.Cell(0, 2)->HasEditor());
    EXPECT_TRUE(w.Cell(0, 11)->HasEditor() == w.Cell(0, 11)->GetEditable());
}

TEST(SmartListEditors, ShownTextsPerDataType) {
    // Declared before the window and therefore destroyed after it, so the fixed separators stay in
    // force for as long as the grid exists.
    TUserLocaleNumbers locale(",", " ");
    TGridWindow w(nmControls, QSize(900, 200));
    w.AddColumn(dtBool);
    TSmartListColumn* kinds = w.AddColumn(dtInt);
    // With a dictionary the cell holds the id and shows the text stored under it, so 20 shows as
    // its word and an id the dictionary lacks shows as an empty text.
    kinds->Dictionary.Add(10, "dziesięć");
    kinds->Dictionary.Add(20, "dwadzieścia");
    w.AddColumn(dtFloat)->Digits = 3;
    w.AddColumn(dtCurr);
    w.AddColumn(dtDate);
    w.AddColumn(dtTime);
    w.AddColumn(dtText);
    w.AddColumn(dtStr);
    w.AddColumn(dtCurr)->Digits = -1;  // every decimal kept
    TSmartListItem* item = w.Grid->Items->Add();
    item->SetValues(0, false);
    item->SetValues(1, int32_t{20});
    item->SetValues(2, 1234567.8915);
    // The same amount goes into columns 3 and 8 to set the two currency formats apart. 123456789
    // ten-thousandths are 12345.6789: the default format rounds to 12 345,68 with grouping, while
    // Digits of -1 gives 12345,6789 without grouping.
    item->SetValues(3, TSmartListCurrency{123456789});
    const TDateTime day = QDateTimeToDateTime(QDateTime(QDate(2012, 3, 5), QTime(0, 0)));
    item->SetValues(4, TSmartListDateTime{day});
    // Three quarters of a day, shown as 18:00.
    item->SetValues(5, TSmartListDateTime{0.75});
    item->SetValues(6, QString("a\r\nb"));
    item->SetValues(8, TSmartListCurrency{123456789});
    item->SetValues(7, QString("a\r\nb"));
    EXPECT_EQ(w.Cell(0, 0)->BuildValueStr(), "NIE");
    EXPECT_EQ(w.Cell(0, 1)->BuildValueStr(), QString::fromUtf8("dwadzieścia"));
    EXPECT_EQ(w.Cell(0, 2)->BuildValueStr(), "1 234 567,892");
    EXPECT_EQ(w.Cell(0, 3)->BuildValueStr(), "12 345,68");
    EXPECT_EQ(w.Cell(0, 4)->BuildValueStr(), FormatShortDate(QDate(2012, 3, 5)));
    EXPECT_EQ(w.Cell(0, 5)->BuildValueStr(), "18:00");
    // Both cells hold the same two-line text. A dtText cell keeps its line break, while a dtStr
    // cell shows one line in which the CR LF pair becomes a single space.
    EXPECT_EQ(w.Cell(0, 6)->BuildValueStr(), "a\r\nb");
    EXPECT_EQ(w.Cell(0, 7)->BuildValueStr(), "a b");
    item->SetValues(0, true);
    item->SetValues(1, int32_t{15});  // no such id
    EXPECT_EQ(w.Cell(0, 0)->BuildValueStr(), "TAK");
    EXPECT_EQ(w.Cell(0, 1)->BuildValueStr(), "");
    EXPECT_EQ(w.Cell(0, 8)->BuildValueStr(), "12345,6789");
    // The editors show the values.
    EXPECT_TRUE(dynamic_cast<QCheckBox*>(w.Cell(0, 0)->Editor())->isChecked());
    EXPECT_EQ(dynamic_cast<QLineEdit*>(w.Cell(0, 8)->Editor())->text(), "12345,6789");
}

// Checks both directions between editor and value: a click or key stores into the item, and a
// value set on the item moves the combo box.
TEST(SmartListEditors, EditorsStoreWhatTheUserPicks) {
    TGridWindow w(nmControls, QSize(600, 200));
    w.AddColumn(dtBool);
    TSmartListColumn* list = w.AddColumn(dtInt, 120);
    list->EditMode = emComboList;
    list->Dictionary.Add(7, "siedem");
    list->Dictionary.Add(9, "dziewięć");
    TSmartListItem* item = w.Grid->Items->Add();
    QTest::mouseClick(w.Cell(0, 0)->Editor(), Qt::LeftButton);
    EXPECT_EQ(item->GetValues(0), TSmartListValue(true));
    auto* box = dynamic_cast<QComboBox*>(w.Cell(0, 1)->Editor());
    ASSERT_NE(box, nullptr);
    box->setFocus();
    // The cell has no value yet, so one Down reaches the first entry. What is stored is its id 7,
    // not its text.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(item->GetValues(1), TSmartListValue(int32_t{7}));
    item->SetValues(1, int32_t{9});
    // The box fetched before the change has to follow it: 9 is the second entry, so the index
    // becomes 1. A grid that replaced the editor on a new value would leave this pointer stale.
    EXPECT_EQ(box->currentIndex(), 1);
}

TEST(SmartListEditors, ControlsModeFocusGoesToTheFirstEnabledRowsEditor) {
    TGridWindow w(nmControls);
    TSmartListColumn* fixed = w.AddColumn(dtStr);
    fixed->Editable = false;
    w.AddColumn(dtStr);
    w.AddColumn(dtStr);
    w.AddTextRows(3);
    w.Row(0)->SetEnabled(false);
    EXPECT_FALSE(w.Cell(0, 1)->Editor()->isEnabled());
    // Focus given to the grid has to pass over row 0, which is disabled, and column 0, which is
    // not editable. The first place left is row 1, column 1, and the focused row, the edited cell
    // and the editing state must all agree with it.
    w.Grid->SetFocus();
    EXPECT_TRUE(w.Cell(1, 1)->Editor()->hasFocus());
    EXPECT_EQ(w.Grid->Items->GetFocused(), w.Row(1));
    EXPECT_EQ(w.Grid->Items->GetEditedCell(), w.Cell(1, 1));
    EXPECT_TRUE(w.Grid->GetEditing());
    w.Row(2)->SetFocus(2);
    EXPECT_TRUE(w.Cell(2, 2)->Editor()->hasFocus());
    // The refused call must also leave the earlier focus alone, so the editor in row 2 keeps it.
    w.Row(0)->SetFocus(2);  // a disabled row takes no focus
    EXPECT_TRUE(w.Cell(2, 2)->Editor()->hasFocus());
    // Selection belongs to nmGrid only.
    w.Row(2)->Select(2);
    EXPECT_EQ(w.Grid->Items->GetSelectedCell(), nullptr);
}

// The calendar of an empty date cell opens at the day of the clock its grid
// was made with (the window's), not at the run's: each grid here stands on
// a day of its own. A date the cell holds is opened as it is.
TEST(SmartListEditors, AnEmptyDatesCalendarOpensAtTheDayOfTheGridsClock) {
    // The fractions put the clocks at 06:00 and 18:00. Only the day may reach the calendar, and
    // the hour field is expected to show 0 rather than the clock's hour.
    const TDateTime moments[] = {DateOf(2011, 2, 3) + 0.25, DateOf(2030, 7, 9) + 0.75};
    for (const TDateTime moment : moments) {
        TGridWindow w(nmControls, QSize(600, 120), moment);
        for (const TDataType type : {dtDate, dtDateTime}) {
            TSmartListColumn* column = w.AddColumn(type, 200);
            column->EditMode = emEdit;
            column->Editable = true;
        }
        TSmartListItem* row = w.Grid->Items->Add();
        auto* date = dynamic_cast<TSmartListDateFrame*>(w.Cell(0, 0)->Editor());
        auto* dateTime = dynamic_cast<TSmartListDateTimeFrame*>(w.Cell(0, 1)->Editor());
        ASSERT_NE(date, nullptr);
        ASSERT_NE(dateTime, nullptr);
        ASSERT_EQ(date->GetDate(), kNullDate);
        ASSERT_EQ(dateTime->GetDate(), kNullDate);
        const QDate day = DateTimeToQDate(moment);
        // The empty pass has to come first. The row is written only for a valid date, so after the
        // pass with 5 March 2012 the editors would no longer be empty.
        for (const QDate held : {QDate(), QDate(2012, 3, 5)}) {
            const TDateTime value =
                held.isValid() ? QDateTimeToDateTime(QDateTime(held, QTime(0, 0))) : kNullDate;
            if (held.isValid()) {
                row->SetValues(0, TSmartListDateTime{value});
                row->SetValues(1, TSmartListDateTime{value});
            }
            const QDate expected = held.isValid() ? held : day;
            QDate shown;
            // The handler is set up before the click because the click opens a modal window and
            // returns only when that window has closed. The handler therefore reads the selected
            // day and cancels, and the comparison follows after the click.
            WhenModalShows([&shown](QWidget* modal) {
                auto* window = dynamic_cast<TSmartListCalendarWnd*>(modal);
                ASSERT_NE(window, nullptr);
                shown = window->Calendar->selectedDate();
                window->BCancel->click();
            });
            date->SBDateOfSale->click();
            EXPECT_EQ(shown, expected);
            QDate shownWithTime;
            QString hours;
            // The same steps for the editor with a time, whose window is of another class and also
            // has an hour field.
            WhenModalShows([&](QWidget* modal) {
                auto* window = dynamic_cast<TSmartListTimeCalendarWnd*>(modal);
                ASSERT_NE(window, nullptr);
                shownWithTime = window->Calendar->selectedDate();
                hours = window->MHours->text();
                window->BCancel->click();
            });
            dateTime->SBDate->click();
            EXPECT_EQ(shownWithTime, expected);
            EXPECT_EQ(hours, "0");
            // Cancelled: the editors hold what they held.
            EXPECT_EQ(date->GetDate(), value);
            EXPECT_EQ(dateTime->GetDate(), value);
        }
    }
}

TEST(SmartListEditors, ZeroDatesShowEmpty) {
    // The frames are built without a grid: a set of calendars and a clock are enough. Both are
    // declared first, so they outlive the frames that use them.
    TSmartListCalendars calendars;
    const TFixedClock clock(kGridMoment);
    TSmartListDateFrame dateFrame(calendars, clock);
    TSmartListDateTimeFrame dateTimeFrame(calendars, clock);
    EXPECT_EQ(dateFrame.FormatDate(0.0), "");
    EXPECT_EQ(dateTimeFrame.Format(0.0), "");
    int changes = 0;
    // SetDate reports through OnChange even when the date is zero, and the counter proves that it
    // does so once.
    dateFrame.OnChange = [&](QWidget*, TDateTime value) {
        EXPECT_EQ(value, 0.0);
        ++changes;
    };
    dateFrame.SetDate(0.0);
    EXPECT_EQ(dateFrame.DatePanel->text(), "");
    EXPECT_EQ(changes, 1);
    // The handler expects 0.0, so it is taken off before a real date is set on the same frame
    // further down.
    dateFrame.OnChange = nullptr;
    const TDateTime day = QDateTimeToDateTime(QDateTime(QDate(2012, 3, 5), QTime(7, 5)));
    dateTimeFrame.SetDate(day);
    // The panel text starts with a space, and the time has two digits for both hour and minute, so
    // 7:05 shows as 07:05.
    EXPECT_EQ(dateTimeFrame.DatePanel->text(), " " + FormatShortDate(QDate(2012, 3, 5)) + " 07:05");
    // In continuous mode the panel leaves the day out: 5 March 2012 shows as the month's
    // standalone name and the year.
    dateFrame.SetContinuous(true);
    dateFrame.SetDate(day);
    EXPECT_EQ(dateFrame.DatePanel->text(),
              InterfaceLocale().standaloneMonthName(3, QLocale::LongFormat) + " 2012");
    EXPECT_TRUE(dateFrame.SBContinuous->isHidden());
}

TEST(SmartListEditors, CalendarConfirmsTheDateIntoThePanel) {
    TSmartListCalendars calendars;
    const TFixedClock clock(kGridMoment);
    TSmartListDateFrame frame(calendars, clock);
    frame.show();
    // -1 marks that OnChange has not run. It is set again before the second round, where Cancel
    // must leave it untouched.
    TDateTime picked = -1;
    frame.OnChange = [&](QWidget*, TDateTime value) { picked = value; };
    WhenModalShows([](QWidget* modal) {
        auto* window = dynamic_cast<TSmartListCalendarWnd*>(modal);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Wybierz datę..."));
        EXPECT_EQ(window->BCancel->text(), "Anuluj");
        // Selecting a day in the calendar is not enough to change the frame; the date reaches the
        // panel and OnChange through the OK button.
        window->Calendar->setSelectedDate(QDate(2012, 3, 5));
        window->BOK->click();
    });
    frame.SBDateOfSale->click();
    EXPECT_EQ(frame.DatePanel->text(), " 05-03-2012");
    EXPECT_EQ(picked, QDateTimeToDateTime(QDateTime(QDate(2012, 3, 5), QTime(0, 0))));

    picked = -1;
    WhenModalShows(
        [](QWidget* modal) { dynamic_cast<TSmartListCalendarWnd*>(modal)->BCancel->click(); });
    frame.SBDateOfSale->click();
    EXPECT_EQ(picked, -1);
}

// Two grids open side by side, as two windows of the program are: each date
// editor opens the calendar of its own grid, which keeps the date picked
// there whatever the other grid's calendar shows.
TEST(SmartListEditors, EachGridOpensItsOwnCalendar) {
    TGridWindow first(nmControls, QSize(300, 120));
    TGridWindow second(nmControls, QSize(300, 120));
    // Holds a grid by reference with the date to pick in it. The opened window is kept as a
    // pointer for comparison once both calendars have closed.
    struct TPick {
        TGridWindow& grid;
        QDate date;
        QWidget* opened = nullptr;
    };
    TPick picks[] = {{first, QDate(2012, 3, 5)}, {second, QDate(2019, 11, 30)}};
    for (TPick& pick : picks) {
        TSmartListColumn* column = pick.grid.AddColumn(dtDate, 200);
        column->EditMode = emEdit;
        column->Editable = true;
        pick.grid.Grid->Items->Add();
    }
    // Both dates are picked before anything is compared. With a calendar shared by the grids, the
    // second pick would overwrite the first and the loop below would find 30 November 2019 in
    // both.
    for (TPick& pick : picks) {
        auto* frame = dynamic_cast<TSmartListDateFrame*>(pick.grid.Cell(0, 0)->Editor());
        ASSERT_NE(frame, nullptr);
        WhenModalShows([&pick](QWidget* modal) {
            pick.opened = modal;
            auto* window = dynamic_cast<TSmartListCalendarWnd*>(modal);
            ASSERT_NE(window, nullptr);
            window->Calendar->setSelectedDate(pick.date);
            window->BOK->click();
        });
        frame->SBDateOfSale->click();
        EXPECT_EQ(frame->DatePanel->text(), pick.date.toString(" dd-MM-yyyy"));
    }
    for (const TPick& pick : picks) {
        // The grid's own calendar window is still there after it closed and keeps its selection,
        // which is why the date can be read from it here.
        TSmartListCalendarWnd* own = pick.grid.Grid->Calendars().DateWindow();
        EXPECT_EQ(pick.opened, own);
        EXPECT_EQ(own->Calendar->selectedDate(), pick.date);
    }
    EXPECT_NE(picks[0].opened, picks[1].opened);
}

// Runs as a chain of nested modal windows started by one click on the date button. The time window
// gets 24 and is refused, then 7h and is refused, then 7 with 5 minutes and closes. Each step sets
// up the handler for the next window before it clicks OK, since that click opens the message box.
// The results are collected in locals and compared after the outer click has returned.
TEST(SmartListEditors, TimeWindowKeepsOpenOnAnHourOutOfRange) {
    translation::LoadEmbeddedGUILanguages();
    TSmartListCalendars calendars;
    const TFixedClock clock(kGridMoment);
    TSmartListDateTimeFrame frame(calendars, clock);
    frame.show();
    const TDateTime start = QDateTimeToDateTime(QDateTime(QDate(2012, 3, 5), QTime(10, 30)));
    frame.SetDate(start);
    TDateTime picked = -1;
    frame.OnChange = [&](QWidget*, TDateTime value) { picked = value; };
    // An hour the day has not, then one that is no number: each refused
    // with the window kept open, then a time that reads.
    std::vector<std::string> errors;
    bool stillOpen = false;
    QWidget* focused = nullptr;
    QString selected;
    WhenModalShows([&](QWidget* modal) {
        auto* window = dynamic_cast<TSmartListTimeCalendarWnd*>(modal);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->MHours->text(), "10");
        EXPECT_EQ(window->MMinutes->text(), "30");
        window->MHours->setText("24");
        // The window pointer is captured by value because it is a local of the enclosing handler,
        // which a later callback may outlive. The variables captured by reference belong to the
        // test body, which is still waiting in the click on the date button.
        WhenModalShows([&, window](QWidget* box) {
            auto* message = qobject_cast<QMessageBox*>(box);
            ASSERT_NE(message, nullptr);
            errors.push_back(message->text().toStdString());
            ClickBoxButton(message, QMessageBox::Ok);
            // Once the box is gone, as a user can correct it: the cursor is
            // in the hour to correct, its text selected, rather than on OK.
            QTimer::singleShot(0, window, [&, window] {
                stillOpen = window->isVisible();
                focused = window->focusWidget();
                selected = window->MHours->selectedText();
                window->MHours->setText("7h");
                window->MMinutes->setText("5");
                // The second refusal gets its own handler. The minutes are already valid here, so
                // the message can only concern 7h.
                WhenModalShows([&, window](QWidget* second) {
                    auto* refusal = qobject_cast<QMessageBox*>(second);
                    ASSERT_NE(refusal, nullptr);
                    errors.push_back(refusal->text().toStdString());
                    ClickBoxButton(refusal, QMessageBox::Ok);
                    // The hour is corrected while the box is still closing, and OK is clicked from
                    // a zero timer so that the click comes after the box has gone.
                    window->MHours->setText("7");
                    QTimer::singleShot(0, window, [window] { window->BOK->click(); });
                });
                window->BOK->click();
            });
        });
        window->BOK->click();
    });
    frame.SBDate->click();
    EXPECT_TRUE(stillOpen);
    // The calendars object keeps the time window after it closes, so its fields can still be
    // compared and read.
    EXPECT_EQ(focused, calendars.DateTimeWindow()->MHours);
    EXPECT_EQ(selected, "24");
    EXPECT_EQ(errors,
              (std::vector<std::string>{
                  "\"24\" is more than the greatest value this field takes. The field takes a "
                  "whole number from 0 to 23.",
                  "\"7h\" is not a number. Type digits with one decimal separator (, or .), a "
                  "minus sign first when needed. The field takes a whole number from 0 to 23."}));
    // The hour stays as typed, while the minutes typed as 5 end up as 05. The picked value is
    // 07:05 on the day the frame started with.
    EXPECT_EQ(calendars.DateTimeWindow()->MHours->text(), "7");
    EXPECT_EQ(calendars.DateTimeWindow()->MMinutes->text(), "05");
    EXPECT_EQ(picked, QDateTimeToDateTime(QDateTime(QDate(2012, 3, 5), QTime(7, 5))));
    EXPECT_EQ(frame.DatePanel->text(), " " + FormatShortDate(QDate(2012, 3, 5)) + " 07:05");
    // One-digit numbers are padded to two digits; 12 is left as it is.
    EXPECT_EQ(TSmartListTimeCalendarWnd::IntToStrEx(0), "00");
    EXPECT_EQ(TSmartListTimeCalendarWnd::IntToStrEx(12), "12");
}

// The dictionary ids are single bits and the cell's value is their sum. The dialog must open with
// the entries whose bits are set, and OK must store the sum of the entries then selected.
TEST(SmartListEditors, MultiSelectPreselectsByBitsAndStoresTheSum) {
    TGridWindow w(nmControls);
    TSmartListMultiSelWnd dialog;
    TSmartListColumn* column = w.AddColumn(dtBitSet, 160, "Cechy");
    column->EditDialog = &dialog;
    column->ShowEditButton = true;
    column->Dictionary.Add(1, "pierwsza");
    column->Dictionary.Add(2, "druga");
    column->Dictionary.Add(4, "trzecia");
    // The smallest 32-bit integer has only bit 31 set, so this entry checks that the sign bit
    // works like the other bits.
    column->Dictionary.Add(std::numeric_limits<int32_t>::min(), "bit 31");
    TSmartListItem* item = w.Grid->Items->Add();
    // 0x80000005 has bits 0, 2 and 31 set, which are the entries 1, 4 and bit 31. Entry 2 is the
    // only one that opens unselected.
    item->SetValues(0, static_cast<int32_t>(0x80000005u));
    std::vector<int32_t> stored;
    // Records the cell's value at every change, so that steps between the old and the new sum are
    // seen as well.
    w.Grid->OnValueChanged = [&](TSmartListView*, TSmartListItem* row, int) {
        stored.push_back(ValueToInt(row->GetValues(0)));
    };
    std::vector<bool> preselected;
    QString caption;
    WhenModalShows([&](QWidget* modal) {
        auto* window = dynamic_cast<TSmartListMultiSelWnd*>(modal);
        ASSERT_NE(window, nullptr);
        caption = window->windowTitle();
        for (int i = 0; i < window->ListBox->count(); ++i) {
            preselected.push_back(window->ListBox->item(i)->isSelected());
        }
        // Swapping the first entry for the second takes 1 away and adds 2, which turns 0x80000005
        // into 0x80000006.
        window->ListBox->item(0)->setSelected(false);
        window->ListBox->item(1)->setSelected(true);
        SaveScreenshot(window, "grid_multi_select");
        window->BOK->click();
    });
    ASSERT_NE(w.Cell(0, 0)->EditButton(), nullptr);
    QTest::mouseClick(w.Cell(0, 0)->EditButton(), Qt::LeftButton);
    EXPECT_EQ(caption, "Cechy");
    EXPECT_EQ(preselected, (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(item->GetValues(0), TSmartListValue(static_cast<int32_t>(0x80000006u)));
    // The new sum is built up in the cell itself: it is first set to 0, then 2, 4 and bit 31 are
    // added in dictionary order, giving 2, 6 and 0x80000006. A handler of OnValueChanged sees
    // these partial values and must not take the first one as final.
    EXPECT_EQ(stored, (std::vector<int32_t>{0, 2, 6, static_cast<int32_t>(0x80000006u)}));
    // The shown text joins the chosen entries with semicolons in dictionary order.
    EXPECT_EQ(w.Cell(0, 0)->BuildValueStr(), "druga;trzecia;bit 31");

    // Nothing chosen stores 0.
    WhenModalShows([](QWidget* modal) {
        auto* window = dynamic_cast<TSmartListMultiSelWnd*>(modal);
        // Clearing the list also removes the entries preselected from the value stored above.
        window->ListBox->clearSelection();
        window->BOK->click();
    });
    QTest::mouseClick(w.Cell(0, 0)->EditButton(), Qt::LeftButton);
    EXPECT_EQ(item->GetValues(0), TSmartListValue(int32_t{0}));
}

// Draws a small filled grid for viewing. The only check is that the saved screenshot loads as an
// image, so a change in looks does not fail the test.
TEST(SmartListEditors, ControlsModeScreenshot) {
    TUserLocaleNumbers locale(",", " ");
    TGridWindow w(nmControls, QSize(620, 160));
    w.AddColumn(dtStr, 150, "Nazwa");
    w.AddColumn(dtBool, 60, "Aktywny");
    w.AddColumn(dtCurr, 100, "Kwota")->SetAlignment(Qt::AlignRight);
    w.AddColumn(dtDate, 180, "Data");
    for (int r = 0; r < 2; ++r) {
        TSmartListItem* item = w.Grid->Items->Add();
        item->SetValues(0, QString("Pozycja %1").arg(r + 1));
        item->SetValues(1, r == 0);
        // Ten-thousandths again: the rows get 123,45 and 246,90.
        item->SetValues(2, TSmartListCurrency{1234500 * (r + 1)});
        item->SetValues(3, TSmartListDateTime{
                               QDateTimeToDateTime(QDateTime(QDate(2012, 3, 5 + r), QTime(0, 0)))});
    }
    EXPECT_FALSE(QImage(SaveScreenshot(w.Window.get(), "grid_controls_mode")).isNull());
}

}  // namespace
