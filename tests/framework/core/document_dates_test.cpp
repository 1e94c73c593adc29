/*
 * Pins down which stored day numbers count as a showable date and which dates a period takes in.
 * Both tests walk a table of labelled values, NaN and the infinities among them, and print the
 * label when a row fails. The period test sets the all-documents bounds against an ordinary month,
 * because the same odd values must pass under the first and fail under the second.
 */
#include "framework/core/document_dates.h"

#include <gtest/gtest.h>

#include "support/non_finite_doubles.h"

namespace {

// Days as stored: 1900-01-01 is 2, 9999-12-31 is 2958465, 2026-12-18 is
// 46374.
constexpr TDateTime kDay = 46374.0;

TEST(DocumentDates, AShownDateIsADayFrom1900To9999) {
    struct Case {
        const char* what;
        TDateTime value;
        bool shown;
    };
    // The upper edge falls between days, not at midnight of the last one: 2958465.999 still
    // belongs to 31 December 9999, and 2958466.0 is the first value refused.
    const Case cases[] = {
        {"the null date", kNullDate, false},
        {"31 December 1899", 1.0, false},
        {"1 January 1900", 2.0, true},
        {"1 January 1900 at noon", 2.5, true},
        {"a day of 1850", -18000.0, false},
        {"a day of 2026", kDay, true},
        {"31 December 9999 at 23:59", 2958465.999, true},
        {"1 January 10000", 2958466.0, false},
        {"not a number", kNaN, false},
        {"+inf", kInf, false},
        {"-inf", -kInf, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsShownDate(c.value), c.shown) << c.what;
}

// "All" takes every document, one with no shown date too; a period takes
// the whole days within it and never a value that is no date.
TEST(DocumentDates, AllTakesEveryDocumentAndAPeriodOnlyItsDays) {
    struct Case {
        const char* what;
        TDateTime date;
        TDateTime from;
        TDateTime to;
        bool within;
    };
    // 46374 - 17 = 46357 is 1 December 2026, and 46374 + 13 = 46387 is the 31st.
    const TDateTime first = kDay - 17;  // the month's first day
    const TDateTime last = kDay + 13;
    // NaN fails every ordered comparison, so its row under the all period cannot pass by a range
    // check alone. The last day at 23:59 is 46387.999, above the bound 46387, so whole days must
    // be compared.
    const Case cases[] = {
        {"all: a date", kDay, kAllPeriodFrom, kAllPeriodTo, true},
        {"all: the null date", kNullDate, kAllPeriodFrom, kAllPeriodTo, true},
        {"all: not a number", kNaN, kAllPeriodFrom, kAllPeriodTo, true},
        {"all: +inf", kInf, kAllPeriodFrom, kAllPeriodTo, true},
        {"all: the year 10000", 2958470.0, kAllPeriodFrom, kAllPeriodTo, true},
        {"all: the year 2150", 91000.0, kAllPeriodFrom, kAllPeriodTo, true},
        {"all: a day of 1850", -18000.0, kAllPeriodFrom, kAllPeriodTo, true},
        {"month: its first day", first, first, last, true},
        {"month: its last day at 23:59", last + 0.999, first, last, true},
        {"month: the day before", first - 1, first, last, false},
        {"month: the day after", last + 1, first, last, false},
        {"month: the null date", kNullDate, first, last, false},
        {"month: not a number", kNaN, first, last, false},
        {"month: +inf", kInf, first, last, false},
        {"month: -inf", -kInf, first, last, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithinPeriod(c.date, c.from, c.to), c.within) << c.what;
    EXPECT_TRUE(IsAllPeriod(kAllPeriodFrom, kAllPeriodTo));
    EXPECT_FALSE(IsAllPeriod(first, last));
}

}  // namespace
