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

}  // namespace
