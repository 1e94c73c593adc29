#include "shell/settings/password_cipher.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>

namespace {

TEST(PasswordCipherTest, DecodingUnderTheSameKeyGivesTheBytesBack) {
    const std::string key = "abcdefgh";
    std::array<uint8_t, 24> plain{};
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<uint8_t>(i * 7);
    std::array<uint8_t, 24> coded{};
    TPasswordCipher(key).Encode(plain.data(), coded.data(), static_cast<int>(coded.size()));
    EXPECT_NE(coded, plain);

    std::array<uint8_t, 24> back{};
    TPasswordCipher(key).Decode(coded.data(), back.data(), static_cast<int>(back.size()));
    EXPECT_EQ(back, plain);

    // In place, too.
    TPasswordCipher(key).Decode(coded.data(), coded.data(), static_cast<int>(coded.size()));
    EXPECT_EQ(coded, plain);
}

TEST(PasswordCipherTest, AnotherKeyGivesOtherBytes) {
    const std::array<uint8_t, 8> plain{'p', 'a', 's', 's', 0, 0, 0, 0};
    std::array<uint8_t, 8> first{};
    std::array<uint8_t, 8> second{};
    TPasswordCipher("key-0001").Encode(plain.data(), first.data(), 8);
    TPasswordCipher("key-0002").Encode(plain.data(), second.data(), 8);
    EXPECT_NE(first, second);
    EXPECT_THROW(TPasswordCipher("key-0001").Encode(plain.data(), first.data(), -1),
                 std::invalid_argument);
}

// Each cipher runs under its own key, whatever another was made with
// meanwhile: two ciphers used in turn each give what they give alone.
TEST(PasswordCipherTest, TwoCiphersUsedInTurnKeepTheirKeys) {
    const std::array<uint8_t, 8> plain{'s', 'e', 'c', 'r', 'e', 't', 0, 0};
    std::array<uint8_t, 8> alone{};
    TPasswordCipher("first").Encode(plain.data(), alone.data(), 8);

    const TPasswordCipher first("first");
    const TPasswordCipher second("second");
    std::array<uint8_t, 8> other{};
    second.Encode(plain.data(), other.data(), 8);
    std::array<uint8_t, 8> interleaved{};
    first.Encode(plain.data(), interleaved.data(), 8);
    EXPECT_EQ(interleaved, alone);
    EXPECT_NE(other, alone);
    // An empty key is a key too, and another than any of these.
    std::array<uint8_t, 8> empty{};
    TPasswordCipher("").Encode(plain.data(), empty.data(), 8);
    EXPECT_NE(empty, alone);
}

}  // namespace
