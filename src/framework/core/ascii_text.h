#pragma once

// Byte-wise helpers for texts whose meaningful characters are ASCII (typed
// numbers and codes, tax identifiers). Bytes of 0x80 and above, and so every
// non-ASCII UTF-8 character, pass through untouched; no locale is consulted.

#include <string>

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
