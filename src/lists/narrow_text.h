#pragma once

// A byte per character for texts that lists keep in bulk (a column of a
// million names): ASCII as it is, and from 0x80 on the Polish letters
// outside Latin-1 and then U+00A0 to U+00FF. Bytes 0xF0 to 0xFF stand for
// no character, so a coding may use them for its own marks.

#include <cstdint>
#include <string>
#include <string_view>

namespace narrowtext {

// The byte standing for a character from U+0080 on; -1 for one kept in no
// byte.
int WideByteOf(char16_t c);
// The byte standing for the character; -1 for a character kept in no byte.
inline int ByteOf(char16_t c) {
    return c < 0x80 ? static_cast<int>(c) : WideByteOf(c);
}
// The character the byte stands for; 0 for a byte standing for none.
char16_t CharOf(unsigned char byte);

// A text coded for keeping in bulk: each character kept in a byte as that
// byte, any other UTF-16 unit as kWideMark and the unit's low and high
// bytes.
inline constexpr unsigned char kWideMark = 0xFF;
// Appends the coded text to `out`.
void AppendCoded(std::u16string_view text, std::string& out);
// The text of coded bytes, into `out` (emptied first). A wide mark without
// its two bytes at the end is passed over.
void DecodeCoded(std::string_view bytes, std::u16string& out);

}  // namespace narrowtext
