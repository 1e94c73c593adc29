#include "framework/core/clock.h"

#include <gtest/gtest.h>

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

}  // namespace
