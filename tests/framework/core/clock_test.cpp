#include "framework/core/clock.h"

#include <gtest/gtest.h>

#include "support/test_clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace {

TDateTime LocalDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    TDateTime date = kNullDate;
    TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date);
    return date;
}

TEST(Clock, SystemTodayIsTheLocalDateWithoutTime) {
    const TDateTime before = LocalDate();
    const TDateTime today = TProgramClock().Day();
    const TDateTime after = LocalDate();  // midnight may pass in between
    EXPECT_TRUE(today == before || today == after) << today;
    EXPECT_EQ(today, std::floor(today));
    EXPECT_GT(today, 45000.0);
}

// The clock a test sets: the system's until set, a moment set for a scope
// nests and is put back on leaving it, the system's again after the last.
TEST(Clock, ATestClockSetForAScopeNestsAndReadsTheSystemAfter) {
    TTestClock clock;
    const TDateTime system = TProgramClock().Day();
    EXPECT_GE(clock.Day(), system);
    EXPECT_LT(clock.Day(), system + 2.0);
    {
        const TClockAt outer(clock, 45322.75);
        EXPECT_EQ(clock.Day(), 45322.0);
        EXPECT_EQ(clock.Moment(), 45322.75);
        {
            const TClockAt inner(clock, 36526.0);
            EXPECT_EQ(clock.Day(), 36526.0);
            EXPECT_EQ(clock.Moment(), 36526.0);
        }
        EXPECT_EQ(clock.Moment(), 45322.75);
    }
    EXPECT_FALSE(clock.Standing());
    EXPECT_GE(clock.Day(), system);
    EXPECT_GT(clock.Moment(), 45000.0);
}

TEST(Clock, SystemNowIsTheLocalMomentWithTheTimeOfDayAsFraction) {
    // The same clock as Now(): time() reads a coarse clock that can lag
    // behind it by a tick, which put `after` in the second before Now().
    const auto wholeSeconds = [] {
        return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    };
    const std::time_t before = wholeSeconds();
    const TDateTime now = TProgramClock().Moment();
    const std::time_t after = wholeSeconds();
    std::tm local{};
    localtime_r(&before, &local);
    const TDateTime day = LocalDate();
    const double seconds = (now - std::floor(now)) * 86400.0;
    const double expected = (local.tm_hour * 60.0 + local.tm_min) * 60.0 + local.tm_sec;
    if (std::floor(now) == day) {
        // Within the second of `before` to the second of `after`, plus the
        // milliseconds.
        EXPECT_GE(seconds, expected - 0.001);
        EXPECT_LT(seconds, expected + static_cast<double>(after - before) + 1.0);
    }
    EXPECT_GE(now, day);
    EXPECT_LT(now, day + 2.0);
}

// The clock a caller is handed: the program's reads the system's clock; a
// fixed one gives its moment
// and that moment's day, also before 1899-12-30, where the day is the whole
// part towards zero and the time of day still counts away from it.
TEST(Clock, AHandedClockReadsTheSystemOrItsOwnMoment) {
    const TProgramClock program;
    EXPECT_GT(program.Moment(), 45000.0);
    const TDateTime before = LocalDate();
    const TDateTime day = program.Day();
    EXPECT_TRUE(day == before || day == LocalDate()) << day;

    struct Case {
        TDateTime moment;
        TDateTime day;
    };
    const Case cases[] = {
        {46083.0 + 10.0 / 24.0, 46083.0},  // 2026-03-01 10:00
        {46083.0, 46083.0},                // midnight is its own day
        {46083.999, 46083.0},              // late in the evening
        {-1.25, -1.0},                     // 1899-12-29 06:00
        {0.5, 0.0},                        // 1899-12-30 12:00
    };
    for (const Case& c : cases) {
        const TFixedClock fixed(c.moment);
        EXPECT_EQ(fixed.Moment(), c.moment);
        EXPECT_EQ(fixed.Day(), c.day) << c.moment;
    }
}

}  // namespace
