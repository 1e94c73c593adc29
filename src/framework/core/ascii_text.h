#pragma once

// Byte-wise helpers for texts whose meaningful characters are ASCII (typed
// numbers and codes, tax identifiers). Bytes of 0x80 and above, and so every
// non-ASCII UTF-8 character, pass through untouched; no locale is consulted.

#include <string>
#include <string_view>

// A-Z become a-z.
inline char AsciiLowerChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string AsciiLowerCase(std::string text) {
    for (char& c : text)
        c = AsciiLowerChar(c);
    return text;
}

// Without the characters of code 32 and below at both ends.
inline std::string TrimAsciiBlanks(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.substr(begin, end - begin);
}

// `digits` from its first byte that is not '0' on, the last '0' kept when
// nothing else follows ("007" gives "7", "000" gives "0", "" gives ""). One
// look at each zero, however many there are: a long run of zeros in a
// typed or imported number costs no more than reading it.
inline std::string_view WithoutLeadingZeros(std::string_view digits) {
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string_view::npos)
        return digits.empty() ? digits : digits.substr(digits.size() - 1);
    return digits.substr(first);
}
