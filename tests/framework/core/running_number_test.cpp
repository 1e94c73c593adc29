// Running numbers are compared and counted on as digits, so no stored number
// is misread, whatever its length.

#include "framework/core/running_number.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RunningNumber, TheNextIsOneAboveAtEveryWidthWithoutLeadingZeros) {
    struct Case {
        const char* Digits;
        const char* Next;
    };
    // An empty text counts as zero. The long cases step across the limits of 32-bit and 64-bit
    // integers, signed and unsigned, where a conversion to a number would wrap or fail.
    const Case cases[] = {
        {"", "1"},
        {"0", "1"},
        {"0007", "8"},
        {"0099", "100"},
        {"2147483647", "2147483648"},
        {"2147483648", "2147483649"},
        {"4294967295", "4294967296"},
        {"9223372036854775807", "9223372036854775808"},
        {"18446744073709551615", "18446744073709551616"},
        {"999", "1000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextRunningNumber(c.Digits), c.Next) << c.Digits;
    const std::string nines(300, '9');
    // The carry runs through all 300 digits and adds one in front.
    EXPECT_EQ(NextRunningNumber(nines), "1" + std::string(300, '0'));
}

TEST(RunningNumber, ComparedByValueLeadingZerosNotCounting) {
    struct Case {
        const char* A;
        const char* B;
        bool Below;
    };
    // "0" and the empty text are equal, so neither is below the other. "9" is below "10" although
    // plain text order would put it after: without leading zeros, the shorter number is the
    // smaller.
    const Case cases[] = {
        {"", "1", true},
        {"0", "", false},
        {"007", "7", false},
        {"7", "007", false},
        {"9", "10", true},
        {"10", "9", false},
        {"0010", "9", false},
        {"2147483647", "2147483648", true},
        {"2147483648", "2147483647", false},
        {"99999999999999999999", "100000000000000000000", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunningNumberBelow(c.A, c.B), c.Below) << c.A << " < " << c.B;
}

TEST(RunningNumber, OnlyDigitsAreARunningNumber) {
    // The empty text passes, in line with its counting as zero above.
    EXPECT_TRUE(IsRunningNumber(""));
    EXPECT_TRUE(IsRunningNumber("0123456789"));
    EXPECT_FALSE(IsRunningNumber("12a"));
    EXPECT_FALSE(IsRunningNumber("-5"));
    EXPECT_FALSE(IsRunningNumber(" 5"));
    // Zeros alone shrink to the empty text, not to "0"; a closing zero, as in "0120", stays.
    EXPECT_EQ(SignificantDigits("000"), "");
    EXPECT_EQ(SignificantDigits("0120"), "120");
}

}  // namespace
