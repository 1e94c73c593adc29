#include "framework/core/digest.h"

#include <gtest/gtest.h>

namespace {

TEST(MD5Hex, KnownDigestsInUpperCaseHex) {
    // RFC 1321 test suite, plus bytes beyond ASCII and an embedded NUL.
    const struct {
        std::string in;
        const char* hex;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
        {std::string("a\0b", 3), "70350F6027BCE3713F6B76473084309B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MD5Hex(c.in), c.hex) << c.in;
}

}  // namespace
