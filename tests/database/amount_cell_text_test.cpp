/*
 * Checks the text Dbstorage::AmountCellText gives for amounts counted in ten-thousandths, first
 * against fixed strings, then against FloatToCanonicalText for the same amount as a double.
 */
#include <gtest/gtest.h>

#include <random>

#include "database/query_catalogue.h"
#include "framework/core/canonical_text.h"

namespace {

TEST(AmountCellText, WritesUnitsAsDecimalText) {
    // Trailing zeros go, and the point with them when the amount is whole: 125000 gives 12.5,
    // 10000 gives 1.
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
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(Dbstorage::AmountCellText(value), text) << value;
}

// The direct digits must match the canonical float text it replaces, also
// at the 15-digit edge and beyond it.
TEST(AmountCellText, MatchesCanonicalFloatText) {
    auto viaFloat = [](Money value) {
        return FloatToCanonicalText(static_cast<double>(value) * 0.0001, -1);
    };
    std::vector<Money> values = {
        999999999999999,
        1000000000000000,
        -1000000000000000,
        123456789012345678,
        99990,
        100000000000000,
        7,
        -70,
        5000,
        123456789,
    };
    // The fixed seed draws the same amounts on every run, so a failure can be repeated.
    std::mt19937_64 random(12345);
    for (int i = 0; i < 20000; ++i) {
        // Cycles the upper bound from 10 to 10^15; one wide range would hardly ever yield short
        // amounts.
        const int digits = 1 + i % 15;
        Money limit = 1;
        for (int d = 0; d < digits; ++d)
            limit *= 10;
        Money value = static_cast<Money>(random() % static_cast<uint64_t>(limit));
        if (i % 3 == 0)
            value = -value;
        // Clears the last two digits, keeping the sign: -123456 becomes -123400, which exercises
        // dropped zeros.
        if (i % 5 == 0)
            value -= value % 100;
        values.push_back(value);
    }
    for (Money value : values)
        EXPECT_EQ(Dbstorage::AmountCellText(value), viaFloat(value)) << value;
}

}  // namespace
