#pragma once

// A byte per character for texts that lists keep in bulk (a column of a
// million names): ASCII as it is, and from 0x80 on the Polish letters
// outside Latin-1 and then U+00A0 to U+00FF. Bytes 0xF0 to 0xFF stand for
// no character, so a coding may use them for its own marks.

#include <cstdint>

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

}  // namespace narrowtext
