#pragma once

// ISO-8859-2 (Latin-2), the one-byte table that holds ASCII and every Polish
// letter: texts that fit it can be kept in a byte per character. Bytes
// 0x00-0x9F are the characters of the same number (ASCII and the C1
// controls); 0xA0-0xFF are listed below.

#include <array>
#include <cstdint>

namespace textconv {

namespace latin2_detail {

inline constexpr std::array<char16_t, 96> kUpperHalf = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7,  // A0
    0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,  // A8
    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,  // B0
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

// The highest character the upper half holds (U+02DD).
inline constexpr char16_t kHighest = 0x02DD;

constexpr std::array<char16_t, 256> MakeDecoding() {
    std::array<char16_t, 256> table{};
    for (unsigned byte = 0; byte < 0xA0; ++byte)
        table[byte] = static_cast<char16_t>(byte);
    for (unsigned byte = 0xA0; byte < 0x100; ++byte)
        table[byte] = kUpperHalf[byte - 0xA0];
    return table;
}

// 0 for a character the table lacks (U+0000 itself is below 0xA0 and never
// looked up here).
constexpr std::array<uint8_t, kHighest + 1> MakeEncoding() {
    std::array<uint8_t, kHighest + 1> table{};
    for (unsigned c = 0; c < 0xA0; ++c)
        table[c] = static_cast<uint8_t>(c);
    for (unsigned byte = 0xA0; byte < 0x100; ++byte)
        table[kUpperHalf[byte - 0xA0]] = static_cast<uint8_t>(byte);
    return table;
}

inline constexpr std::array<char16_t, 256> kDecoding = MakeDecoding();
inline constexpr std::array<uint8_t, kHighest + 1> kEncoding = MakeEncoding();

}  // namespace latin2_detail

// The character of a Latin-2 byte.
inline char16_t Latin2ToUnicode(uint8_t byte) {
    return latin2_detail::kDecoding[byte];
}

// Whether the UTF-16 unit is a character Latin-2 holds (a surrogate never is);
// when it is, `byte` gets its byte.
inline bool UnicodeToLatin2(char16_t unit, uint8_t& byte) {
    if (unit < 0xA0) {
        byte = static_cast<uint8_t>(unit);
        return true;
    }
    if (unit > latin2_detail::kHighest)
        return false;
    byte = latin2_detail::kEncoding[unit];
    return byte != 0;
}

}  // namespace textconv
