/*
 * Checks a keyed byte transform: bytes encoded under a key must come back under the same key, and
 * two keys must give different output. PgFold_SetKey stores the key that later calls use, so it
 * has to run before each change of key.
 */
#include "platform/pagemarkup/text_cipher.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

TEST(TextCipherTest, DecodingUnderTheSameKeyGivesTheBytesBack) {
    const std::string key = "abcdefgh";
    std::array<uint8_t, 24> plain{};
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<uint8_t>(i * 7);
    std::array<uint8_t, 24> coded{};
    PgFold_SetKey(key.data(), 8);
    PgFold_Encode(plain.data(), coded.data(), static_cast<int>(coded.size()));
    EXPECT_NE(coded, plain);

    std::array<uint8_t, 24> back{};
    PgFold_SetKey(key.data(), 8);
    PgFold_Decode(coded.data(), back.data(), static_cast<int>(back.size()));
    EXPECT_EQ(back, plain);

    // In place, too.
    PgFold_Decode(coded.data(), coded.data(), static_cast<int>(coded.size()));
    // This second decode ran without setting the key again, so it also shows that decoding leaves
    // the key usable.
    EXPECT_EQ(coded, plain);
}

TEST(TextCipherTest, AnotherKeyGivesOtherBytes) {
    const std::array<uint8_t, 8> plain{'p', 'a', 's', 's', 0, 0, 0, 0};
    std::array<uint8_t, 8> first{};
    std::array<uint8_t, 8> second{};
    PgFold_SetKey("key-0001", 8);
    PgFold_Encode(plain.data(), first.data(), 8);
    PgFold_SetKey("key-0002", 8);
    PgFold_Encode(plain.data(), second.data(), 8);
    EXPECT_NE(first, second);
    // A negative length must throw rather than be treated as empty.
    EXPECT_THROW(PgFold_Encode(plain.data(), first.data(), -1), std::invalid_argument);
}

}  // namespace
