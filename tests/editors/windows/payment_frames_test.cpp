// The payment frame (modes, maturity controls, the calendar date, the
// payment terms) and the date-of-sale frame (continuous sale, calendar).

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "database/app_server_fixture.h"
#include "editors/date_frame_ex.h"
#include "editors/option_frames.h"
#include "editors/payment_frame.h"
#include "framework/core/clock.h"
#include "model/payment_terms.h"
#include "shell/toolkit/calendar_wnd.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/interface_locale.h"
#include "windows/gui_test_support.h"

namespace {

// A TDateTime counts days from 30 December 1899, with the time of day as the fraction: 1 March
// 2012 is day 40969, so the 15th is 40983.0. The value 0.0 serves as the null date.
constexpr TDateTime kMarch15 = 40983.0;  // 15 March 2012
constexpr TDateTime kMarch20 = 40988.0;

// Answers the calendar window that `open` shows: picks `date` and OK, or
// Cancel for the null date.
void PickOnCalendar(TDateTime date, const std::function<void()>& open) {
    // Set only once the right window has appeared, so an `open` that shows no calendar fails below
    // instead of passing unnoticed. The handler has to be in place before `open` runs, because a
    // modal window holds that call until it is closed.
    bool seen = false;
    WhenModalShows([&](QWidget* modal) {
        auto* calendar = dynamic_cast<TCalendarWnd*>(modal);
        // A failed ASSERT leaves only this lambda, not the test; `seen` then stays false and the
        // check after `open` fails too.
        ASSERT_NE(calendar, nullptr);
        seen = true;
        if (date != 0.0) {
            calendar->SetDate(date);
            QTest::mouseClick(calendar->BOK, Qt::LeftButton);
        } else {
            QTest::mouseClick(calendar->BCancel, Qt::LeftButton);
        }
    });
    open();
    EXPECT_TRUE(seen);
}

// The tests compare literal English texts such as "bank transfer", so the language is set before
// each one. The clock stands at noon (40983.5), which lets a test tell whether a frame keeps the
// time of day or drops it.
class PaymentFrames : public ::testing::Test {
  protected:
    void SetUp() override { UseEnglishGuiTexts(); }
    // The clock of the window the date frames sit in.
    const TFixedClock FClock{kMarch15 + 0.5};
};

TEST_F(PaymentFrames, OnlyCashAndTransferShowTheMaturityPlacedByTermKind) {
    TPaymentFrame frame;
    // A new frame starts in the last of its eight modes, 7, which is one of those without maturity
    // controls.
    EXPECT_EQ(frame.GetPaymentMode(), 7);
    EXPECT_EQ(frame.CBPaymentMode->count(), 8);
    EXPECT_EQ(frame.CBPaymentMode->itemText(1), "bank transfer");
    EXPECT_EQ(frame.LPaymentTiming->text(), "Payment maturity:");
    for (int kind : {0, 1, 3}) {
        frame.PaymentTimingFrame->SetValue(kind);
        // Every mode is tried under each of the three kinds, 24 combinations in all, on the same
        // frame, so controls hidden by one mode must come back for a later one.
        for (int mode = 0; mode < 8; ++mode) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " kind " << kind);
            frame.SetPaymentMode(mode);
            frame.UpdateLayout();
            EXPECT_EQ(frame.GetPaymentMode(), mode);
            const bool open = mode < 2;
            // isHidden reads the control's own flag. The frame is never shown here, so isVisible
            // would be false for every control. Mode 1 with kind 3 shows the counter and hides the
            // calendar button, kind 0 does the reverse, and mode 2 hides both.
            EXPECT_EQ(!frame.LPaymentTiming->isHidden(), open);
            EXPECT_EQ(!frame.PaymentTimingFrame->isHidden(), open);
            EXPECT_EQ(!frame.EPaymentTimingCounter->isHidden(), open && kind != 0);
            EXPECT_EQ(!frame.SBPaymentMaturity->isHidden(), open && kind == 0);
        }
    }
    frame.SetPaymentMode(1);
    // The valid modes are 0 to 7; one past the end is ignored, and the mode set just before stays.
    frame.SetPaymentMode(8);  // no such mode
    EXPECT_EQ(frame.GetPaymentMode(), 1);
}

TEST_F(PaymentFrames, TheCounterRunsFromOneToTenThousand) {
    TPaymentFrame frame;
    // A value out of range is moved to the nearest limit, not refused: 0 becomes 1 and 20000
    // becomes 10000.
    frame.EPaymentTimingCounter->setValue(0);
    EXPECT_EQ(frame.EPaymentTimingCounter->value(), 1);
    frame.EPaymentTimingCounter->setValue(20000);
    EXPECT_EQ(frame.EPaymentTimingCounter->value(), 10000);
}

TEST_F(PaymentFrames, LoadAndStoreThePaymentTerms) {
    TPaymentTerms terms;
    terms.Mode = 1u;
    terms.Kind = 2u;
    terms.Count = 14;
    terms.DueDate = 0.0;
    TPaymentFrame frame;
    frame.Store();  // nothing bound: nothing happens
    // The frame works on the caller's terms through this pointer, so it has to be set before Load;
    // with no pointer, Store returns without doing anything.
    frame.PaymentTerms = &terms;
    frame.Load();
    EXPECT_EQ(frame.GetPaymentMode(), 1);
    EXPECT_EQ(frame.EPaymentTimingCounter->value(), 14);
    EXPECT_EQ(frame.PaymentTimingFrame->GetValue(), 2);
    // A null explicit date leaves the first item reading "date".
    EXPECT_EQ(frame.PaymentTimingFrame->Combo()->itemText(0), "date");

    // All three values differ from the loaded ones (1, 14 and 2), so the checks after Store can
    // pass only if it wrote the controls back.
    frame.SetPaymentMode(0);
    frame.EPaymentTimingCounter->setValue(30);
    frame.PaymentTimingFrame->SetValue(1);
    frame.Store();
    EXPECT_EQ(terms.Mode.GetValue(), 0u);
    EXPECT_EQ(terms.Count.GetValue(), 30);
    EXPECT_EQ(terms.Kind.GetValue(), 1u);
}

TEST_F(PaymentFrames, TheCalendarDateIsWrittenAtOnceAndSwitchesTheKindToDate) {
    TPaymentTerms terms;
    terms.Mode = 0u;
    terms.Kind = 1u;
    terms.DueDate = 0.0;
    TPaymentFrame frame;
    frame.PaymentTerms = &terms;
    frame.Load();
    // Connected after Load, so the count covers the picks alone.
    QSignalSpy changed(&frame, &TPaymentFrame::MaturityChanged);
    PickOnCalendar(kMarch20, [&] { frame.PickMaturityDate(); });
    EXPECT_EQ(terms.DueDate.GetValue(), kMarch20);
    EXPECT_EQ(terms.Kind.GetValue(), 1u);  // the kind waits for Store
    EXPECT_EQ(frame.PaymentTimingFrame->GetValue(), 0);
    // The first item of the kind list doubles as the display of the explicit date: its text
    // changes from "date" to the picked day.
    EXPECT_EQ(frame.PaymentTimingFrame->Combo()->itemText(0), FormatShortDate(QDate(2012, 3, 20)));
    EXPECT_FALSE(frame.SBPaymentMaturity->isHidden());
    EXPECT_TRUE(frame.EPaymentTimingCounter->isHidden());
    EXPECT_EQ(changed.count(), 1);
    frame.Store();
    EXPECT_EQ(terms.Kind.GetValue(), 0u);

    // Cancel changes nothing.
    PickOnCalendar(0.0, [&] { frame.PickMaturityDate(); });
    // The count is cumulative: still 1 means that the cancelled pick sent no signal of its own.
    EXPECT_EQ(terms.DueDate.GetValue(), kMarch20);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(PaymentFrames, DateOfSaleShowsMonthAndYearForAContinuousSaleAndKeepsTheDay) {
    TDateFrameEx frame(FClock);
    // The frame starts from the whole clock value, the half day included, although the line shows
    // only the day.
    EXPECT_EQ(frame.Date, kMarch15 + 0.5);
    EXPECT_FALSE(frame.Continuous);
    EXPECT_EQ(frame.EDate->text(), FormatShortDate(QDate(2012, 3, 15)));
    // The date is typed as well as picked.
    EXPECT_FALSE(frame.EDate->isReadOnly());

    QTest::mouseClick(frame.SBContinuous, Qt::LeftButton);
    EXPECT_TRUE(frame.Continuous);
    // The expected name comes from the interface locale, so the check doesn't depend on which
    // language is in force.
    const QString month = InterfaceLocale().standaloneMonthName(3, QLocale::LongFormat);
    EXPECT_EQ(frame.EDate->text(), month + " 2012");
    QTest::mouseClick(frame.SBContinuous, Qt::LeftButton);
    EXPECT_FALSE(frame.Continuous);
    EXPECT_EQ(frame.EDate->text(), FormatShortDate(QDate(2012, 3, 15)));
    // Showing only the month never rounds Date to the first of it: the day and the noon fraction
    // are still there after both clicks.
    EXPECT_EQ(frame.Date, kMarch15 + 0.5);

    frame.SetContinuous(true);
    EXPECT_TRUE(frame.SBContinuous->isChecked());
    EXPECT_EQ(frame.EDate->text(), month + " 2012");
    // A null date leaves the line blank even in the continuous form, where a month name would
    // otherwise stand.
    frame.SetDate(0.0);
    EXPECT_EQ(frame.EDate->text(), "");
}

TEST_F(PaymentFrames, DateOfSaleFromTheCalendarAndCancelChangesNothing) {
    TDateFrameEx frame(FClock);
    // Replaces the clock's noon value with a whole day, so Date can be compared exactly with
    // kMarch15 after the Cancel.
    frame.SetDate(kMarch15);
    PickOnCalendar(0.0, [&] { QTest::mouseClick(frame.SBDateOfSale, Qt::LeftButton); });
    EXPECT_EQ(frame.Date, kMarch15);
    EXPECT_EQ(frame.EDate->text(), FormatShortDate(QDate(2012, 3, 15)));
    PickOnCalendar(kMarch20, [&] { QTest::mouseClick(frame.SBDateOfSale, Qt::LeftButton); });
    EXPECT_EQ(frame.Date, kMarch20);
    EXPECT_EQ(frame.EDate->text(), FormatShortDate(QDate(2012, 3, 20)));
}

TEST_F(PaymentFrames, MonthNamesAreTheStandaloneFormsOfTheLocale) {
    // "marzec", not the genitive "marca" of a full Polish date.
    EXPECT_EQ(DateToStrEx(kMarch15 + 0.25, true, QLocale(QLocale::Polish)), "marzec 2012");
    EXPECT_EQ(DateToStrEx(kMarch15, true, QLocale(QLocale::English)), "March 2012");
    // Without a locale argument the month name is that of the interface locale.
    EXPECT_EQ(DateToStrEx(kMarch15, true),
              InterfaceLocale().standaloneMonthName(3, QLocale::LongFormat) + " 2012");
    EXPECT_EQ(DateToStrEx(0.0, true), "");
}

}  // namespace
