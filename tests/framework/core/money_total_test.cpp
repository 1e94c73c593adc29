// The sum that lists, registers and reports add amounts into: it takes any
// number of the largest amounts without overflow, and its text is every
// digit of it, read back as the same total.

#include "framework/core/money_total.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>

namespace {

constexpr Money kMax = std::numeric_limits<Money>::max();
constexpr Money kMin = std::numeric_limits<Money>::min();

// The cast comes before the multiplication so that the expected product, about 9.2e24, is worked
// out in 128 bits; in 64 bits it would overflow.
TEST(MoneyTotal, AMillionOfTheLargestAmountsAddUpExactly) {
    TMoneyTotal total;
    for (int i = 0; i < 1'000'000; ++i)
        total += kMax;
    EXPECT_EQ(total.Count(), static_cast<__int128>(kMax) * 1'000'000);
    EXPECT_FALSE(total.FitsMoney());
    EXPECT_THROW(total.ToMoney(), EMathError);
    for (int i = 0; i < 1'000'000; ++i)
        total -= kMax;
    EXPECT_EQ(total, TMoneyTotal());
    total += kMin;
    EXPECT_TRUE(total.FitsMoney());
    EXPECT_EQ(total.ToMoney(), kMin);
    // The total stood at kMin, so one count less is the nearest value below what Money can hold.
    total -= 1;
    EXPECT_FALSE(total.FitsMoney());
}

TEST(MoneyTotal, TotalsOfTotalsRefuseOnlyPast2To127) {
    // The numbers sit at the edge of a signed 128-bit count: 2^125 twice is 2^126 and fits, but
    // doubling that gives 2^127, one more than the largest value.
    TMoneyTotal big = TMoneyTotal::FromCount(static_cast<__int128>(1) << 125);
    TMoneyTotal sum = big;
    EXPECT_NO_THROW(sum += big);
    EXPECT_THROW(sum += sum, EMathError);
    EXPECT_LT(TMoneyTotal(-5), TMoneyTotal(3));
    EXPECT_GT(big, TMoneyTotal(kMax));
}

TEST(MoneyTotal, CanonicalTextIsEveryDigitAndReadsBack) {
    // Four decimals make one unit 10000 counts, and trailing zeros are dropped: 125000 counts read
    // "12.5", -125010 read "-12.501".
    const std::pair<TMoneyTotal, const char*> cases[] = {
        {TMoneyTotal(0), "0"},
        {TMoneyTotal(1), "0.0001"},
        {TMoneyTotal(-1), "-0.0001"},
        {TMoneyTotal(125000), "12.5"},
        {TMoneyTotal(-125010), "-12.501"},
        {TMoneyTotal(kMax), "922337203685477.5807"},
        {TMoneyTotal(kMin), "-922337203685477.5808"},
        // 10^6 times the largest amount: far more digits than a double.
        {TMoneyTotal::FromCount(static_cast<__int128>(kMax) * 1'000'000), "922337203685477580700"},
        {TMoneyTotal::FromCount(-(static_cast<__int128>(kMax) * 1'000'003)),
         "-922339970697088637132.7421"},
    };
    for (const auto& [total, text] : cases) {
        EXPECT_EQ(MoneyTotalToCanonicalText(total), text);
        // Starts at 7, a total not among the cases, so a parse that reports success without
        // writing its result is caught.
        TMoneyTotal read(7);
        ASSERT_TRUE(ParseCanonicalMoneyTotal(text, read)) << text;
        EXPECT_EQ(read, total) << text;
    }
}

TEST(MoneyTotal, ParseRefusesWhatIsNoPlainAmount) {
    for (const char* text : {"", "-", ".", "1e5", "1.23456", "1,5", "12a", "--1", " 1",
                             "99999999999999999999999999999999999999999999"}) {
        TMoneyTotal read(7);
        EXPECT_FALSE(ParseCanonicalMoneyTotal(text, read)) << text;
        // A refused text must leave the caller's total as it was.
        EXPECT_EQ(read, TMoneyTotal(7)) << text;
    }
    TMoneyTotal read;
    // Digits on one side of the point are enough, while the point alone is refused above.
    ASSERT_TRUE(ParseCanonicalMoneyTotal("5.", read));
    EXPECT_EQ(read, TMoneyTotal(50000));
    ASSERT_TRUE(ParseCanonicalMoneyTotal(".5", read));
    EXPECT_EQ(read, TMoneyTotal(5000));
}

}  // namespace
