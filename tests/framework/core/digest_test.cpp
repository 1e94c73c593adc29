/*
 * Checks MD5, HMAC-SHA-256 and the random byte source. The first two are held against published
 * inputs and results. MD5 comes back as upper-case hex and is compared directly, while the MAC
 * comes back as raw bytes and first goes through a local lower-case hex encoder.
 */
#include "framework/core/digest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MD5Hex, KnownDigestsInUpperCaseHex) {
    // RFC 1321 test suite, plus bytes beyond ASCII and an embedded NUL.
    const struct {
        // A std::string carries its own length, so the input built with a count of 3 keeps the NUL
        // between a and b.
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

std::string Hex(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // Unsigned, so that byte 0xB0 shifts to index 11 and gives "b0"; a signed char could give a
    // negative index.
    for (unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 0x0F];
    }
    return out;
}

TEST(HmacSha256, KnownMacsOfRfc4231) {
    const struct {
        std::string key;
        std::string text;
        const char* hex;
    } cases[] = {
        {std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        // A key longer than the block is hashed first.
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hex(HmacSha256(c.key, c.text)), c.hex) << c.text;
}

TEST(RandomBytes, GivesTheCountAskedForAndNeverTheSameTwice) {
    EXPECT_EQ(RandomBytes(0), "");
    const std::string a = RandomBytes(32);
    EXPECT_EQ(a.size(), 32u);
    // Two independent 32-byte draws match once in 2^256, so equality here means a repeating
    // source.
    EXPECT_NE(a, RandomBytes(32));
}

}  // namespace
