#pragma once

// ASCII character classes, whatever the locale: codes, account numbers and
// the canonical number texts are ASCII, and <cctype> follows the C locale
// and takes an int that a negative char would make undefined.

namespace textconv {

constexpr bool IsAsciiDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

constexpr bool IsAsciiLetter(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

}  // namespace textconv
