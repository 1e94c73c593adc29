#include "framework/core/money.h"

#include "framework/core/canonical_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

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

// The rounding as the library's floor and remainder of long doubles give
// it, for counts inside Money's range.
Money RoundedByFloor(long double value) {
    const long double scaled = value * 10000.0L;
    long double whole = std::floor(scaled);
    const long double rest = scaled - whole;
    if (rest > 0.5L || (rest == 0.5L && std::fmod(whole, 2.0L) != 0.0L))
        whole += 1.0L;
    return static_cast<Money>(whole);
}

TEST(RoundToMoney, TheSameCountOnBothSidesOfTheFastRange) {
    // Ties, near-ties, negatives, whole counts and counts around 2^62, where
    // the rounding changes its way of cutting.
    const long double edge = 4611686018427387904.0L / 10000.0L;
    std::vector<long double> values = {
        0.00005L,
        -0.00005L,
        0.00015L,
        -0.00015L,
        1.0L / 32,
        -3.0L / 32,
        12.345649999L,
        -12.345650001L,
        0.49999999999L,
        -0.5L,
        1e-30L,
        -1e-30L,
        0.0001L,
        -0.0001L,
        edge,
        -edge,
        edge - 0.0001L,
        -(edge - 0.0001L),
        edge + 0.00005L,
        -edge - 0.00005L,
        -2 * edge,
        edge * 1.9999L,
        922337203685477.0L,
        -922337203685477.0L,
    };
    // And a spread of amounts of every size, with halves of the last place.
    for (long double v = 0.00003L; v < 1e14L; v = v * 3.7L + 0.00005L) {
        values.push_back(v);
        values.push_back(-v);
        values.push_back(v + 0.00005L);
    }
    for (long double value : values)
        EXPECT_EQ(RoundToMoney(value), RoundedByFloor(value)) << static_cast<double>(value);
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

TEST(MoneyToCanonicalText, WritesUnitsAsDecimalText) {
    const std::pair<Money, const char*> cases[] = {
        {0, "0"},
        {1, "0.0001"},
        {-1, "-0.0001"},
        {10000, "1"},
        {125000, "12.5"},
        {-125010, "-12.501"},
        {1230000, "123"},
        {999999999999999, "99999999999.9999"},
        {-999999999999999, "-99999999999.9999"},
        // Past 15 digits a double would drop the last ones: a gross of
        // 122 999 999 999 987,70 must not come out as ...988.
        {1000000000000000, "100000000000"},
        {-1000000000000000, "-100000000000"},
        {1229999999999877000, "122999999999987.7"},
        {229999999999977000, "22999999999997.7"},
        {1000000000000000001, "100000000000000.0001"},
        {123456789012345678, "12345678901234.5678"},
        {std::numeric_limits<Money>::max(), "922337203685477.5807"},
        {std::numeric_limits<Money>::min(), "-922337203685477.5808"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(MoneyToCanonicalText(value), text) << value;
}

// The direct digits must match the canonical float text it replaces up to
// the 15-digit edge, where a double still holds every digit.
TEST(MoneyToCanonicalText, MatchesCanonicalFloatText) {
    auto viaFloat = [](Money value) {
        return FloatToCanonicalText(static_cast<double>(value) * 0.0001, -1);
    };
    std::vector<Money> values = {
        999999999999999, -999999999999999, 99990, 100000000000000, 7, -70, 5000, 123456789,
    };
    std::mt19937_64 random(12345);
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + i % 15;
        Money limit = 1;
        for (int d = 0; d < digits; ++d)
            limit *= 10;
        Money value = static_cast<Money>(random() % static_cast<uint64_t>(limit));
        if (i % 3 == 0)
            value = -value;
        if (i % 5 == 0)
            value -= value % 100;
        values.push_back(value);
    }
    for (Money value : values)
        EXPECT_EQ(MoneyToCanonicalText(value), viaFloat(value)) << value;
}

// A list's sums read their cells as exact amounts up to the largest one a
// cell holds: a gross of 122 999 999 999 987,70 adds as that, not as the
// double nearest it.
TEST(ParseCanonicalMoney, ReadsEveryAmountACellHoldsExactly) {
    const struct {
        const char16_t* text;
        bool read;
        Money count;
    } cases[] = {
        {u"", true, 0},
        {u"12.5", true, 125000},
        {u"-0.0001", true, -1},
        {u"122999999999987.7", true, 1229999999999877000},
        {u"-122999999999987.7", true, -1229999999999877000},
        {u"99999999999999.99", true, 999999999999999900},
        {u"922337203685477.5807", true, std::numeric_limits<Money>::max()},
        {u"922337203685477.5808", false, 0},
        {u"-922337203685477.5808", true, std::numeric_limits<Money>::min()},
        {u"-922337203685477.5809", false, 0},
        {u"0000000000000000012.5", true, 125000},
        {u".", true, 0},
        {u"-.", false, 0},
        {u"999999999999999", false, 0},
        {u"1000000000000000", false, 0},
        {u"1.00001", false, 0},
        {u"1E15", false, 0},
        {u"-", false, 0},
    };
    for (const auto& c : cases) {
        // Cells come as UTF-16, texts of requests as UTF-8: the same reading.
        const std::u16string wide(c.text);
        const std::string narrow(wide.begin(), wide.end());
        Money value = 0;
        EXPECT_EQ(ParseCanonicalMoney(std::u16string_view(wide), value), c.read) << narrow;
        if (c.read) {
            EXPECT_EQ(value, c.count) << narrow;
        }
        Money fromNarrow = 0;
        EXPECT_EQ(ParseCanonicalMoney(std::string_view(narrow), fromNarrow), c.read) << narrow;
        if (c.read) {
            EXPECT_EQ(fromNarrow, c.count) << narrow;
        }
    }
}

// Every text an amount is written in reads back exactly, and what is no
// plain amount is read in decimal too: never through a double's 15 digits.
TEST(CanonicalTextToMoney, ReadsInDecimalAtEverySize) {
    const struct {
        const char* text;
        bool read;
        Money count;
    } cases[] = {
        {"12.5", true, 125000},
        {"122999999999987.71", true, 1229999999999877100},
        {"1.2299999999998771E14", true, 1229999999999877100},
        {"0.00005", true, 0},  // a half: to the even count
        {"0.00015", true, 2},
        {"0.00025", true, 2},
        {"-0.00035", true, -4},
        {"0.000250000000000000001", true, 3},
        {"1E-400", true, 0},
        {"1E400", false, 0},
        {"0E400", true, 0},
        {"922337203685477.58074", true, std::numeric_limits<Money>::max()},
        {"922337203685477.58075", false, 0},
        {"-922337203685477.58084", true, std::numeric_limits<Money>::min()},
        {"9.2233720368547758074E14", true, std::numeric_limits<Money>::max()},
        {"9.22337203685477580799E14", false, 0},
        {"", true, 0},
        {"x", true, 0},  // no number reads as 0, as CanonicalTextToFloat has it
        {"1.2.3", true, 0},
    };
    for (const auto& c : cases) {
        Money value = -7;
        EXPECT_EQ(CanonicalTextToMoney(c.text, value), c.read) << c.text;
        EXPECT_EQ(value, c.read ? c.count : -7) << c.text;
    }
    // Below a double's precision the two readings agree wherever the double
    // holds the amount to the ten-thousandth.
    std::mt19937_64 random(145);
    for (int i = 0; i < 20000; ++i) {
        const Money count = static_cast<Money>(random() % 2000000000000000) - 1000000000000000;
        Money value = 0;
        ASSERT_TRUE(CanonicalTextToMoney(MoneyToCanonicalText(count), value));
        EXPECT_EQ(value, count);
        EXPECT_EQ(RoundToMoney(CanonicalTextToFloat(MoneyToCanonicalText(count))), count);
    }
}

}  // namespace
