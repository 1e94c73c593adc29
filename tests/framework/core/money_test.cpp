#include "framework/core/money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(RoundToMoney, NearestCountWithTiesToEven) {
    // k/32 times 10000 is an exact half: the only true ties binary can hold.
    EXPECT_EQ(RoundToMoney(1.0L / 32), 312);
    EXPECT_EQ(RoundToMoney(3.0L / 32), 938);
    EXPECT_EQ(RoundToMoney(-1.0L / 32), -312);
    EXPECT_EQ(RoundToMoney(-3.0L / 32), -938);
    const std::pair<long double, Money> cases[] = {
        {12.34L, 123400},  {0.00005L, 0},       {0.00015L, 2},
        {0.00025L, 2},     {-0.00015L, -2},     {-0.00025L, -2},
        {1.23456L, 12346}, {-1.23454L, -12345}, {8.13L, 81300},
        {0.0L, 0},         {-0.0L, 0},          {922337203685477.0L, 9223372036854770000},
    };
    for (const auto& [value, count] : cases)
        EXPECT_EQ(RoundToMoney(value), count) << static_cast<double>(value);
}

TEST(RoundToMoney, FaultsThrowInsteadOfTrapping) {
    EXPECT_THROW(RoundToMoney(std::numeric_limits<long double>::quiet_NaN()), EMathError);
    EXPECT_THROW(RoundToMoney(std::numeric_limits<long double>::infinity()), EMathError);
    EXPECT_THROW(RoundToMoney(-std::numeric_limits<long double>::infinity()), EMathError);
    EXPECT_THROW(RoundToMoney(922337203685477.5808L), EMathError);
    EXPECT_THROW(RoundToMoney(1e300L), EMathError);
    EXPECT_EQ(RoundToMoney(-922337203685477.5808L), std::numeric_limits<Money>::min());
}

TEST(MoneyToFloat, ReadsTheCountWithTheDoubleTenThousandth) {
    // The factor is the double nearest 0.0001, not the exact decimal: the
    // product carries its tiny excess, which the rounding steps expect.
    EXPECT_EQ(MoneyToFloat(375000), 375000.0L * static_cast<long double>(0.0001));
    EXPECT_NE(MoneyToFloat(375000), 37.5L);
    EXPECT_EQ(RoundToMoney(MoneyToFloat(-123456789)), -123456789);
}

TEST(MoneySum, OverflowThrows) {
    const Money max = std::numeric_limits<Money>::max();
    EXPECT_EQ(MoneySum(max - 1, 1), max);
    EXPECT_THROW(MoneySum(max, 1), EMathError);
    EXPECT_EQ(MoneyDifference(-max, 1), std::numeric_limits<Money>::min());
    EXPECT_THROW(MoneyDifference(std::numeric_limits<Money>::min(), 1), EMathError);
}

}  // namespace
