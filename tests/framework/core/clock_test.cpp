#include "framework/core/clock.h"

#include <gtest/gtest.h>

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
    const TDateTime today = Today();
    const TDateTime after = LocalDate();  // midnight may pass in between
    EXPECT_TRUE(today == before || today == after) << today;
    EXPECT_EQ(today, std::floor(today));
    EXPECT_GT(today, 45000.0);
}

TEST(Clock, FixedDayHoldsForItsScopeAndNests) {
    const TDateTime system = Today();
    {
        TFixedToday outer(45322.0);
        EXPECT_EQ(Today(), 45322.0);
        {
            TFixedToday inner(36526.0);
            EXPECT_EQ(Today(), 36526.0);
        }
        EXPECT_EQ(Today(), 45322.0);
    }
    EXPECT_GE(Today(), system);
    EXPECT_FALSE(SetTodayFunction(nullptr));
}

TEST(Clock, SystemNowIsTheLocalMomentWithTheTimeOfDayAsFraction) {
    // The same clock as Now(): time() reads a coarse clock that can lag
    // behind it by a tick, which put `after` in the second before Now().
    const auto wholeSeconds = [] {
        return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    };
    const std::time_t before = wholeSeconds();
    const TDateTime now = Now();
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

TEST(Clock, FixedMomentHoldsForItsScope) {
    {
        TFixedNow fixed(40975.5);
        EXPECT_EQ(Now(), 40975.5);
    }
    EXPECT_GT(Now(), 45000.0);
    EXPECT_FALSE(SetNowFunction(nullptr));
}

// The clock a caller is handed: the program's follows what fixes Today()
// and Now(); a fixed one gives its moment and that moment's day, also
// before 1899-12-30, where the day is the whole part towards zero and the
// time of day still counts away from it.
TEST(Clock, AHandedClockReadsTheFixedFunctionsOrItsOwnMoment) {
    const TProgramClock program;
    {
        const TFixedToday day(45000.0);
        const TFixedNow moment(45000.75);
        EXPECT_EQ(program.Day(), 45000.0);
        EXPECT_EQ(program.Moment(), 45000.75);
    }
    EXPECT_EQ(program.Day(), Today());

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
