/*
 * Turns UTF-16 text into a compact byte coding and back, through one table built on first use. Its
 * letter string maps a byte to a character and its array is the inverse, so both directions follow
 * the order of that string. AppendCoded adds to what the output holds, DecodeCoded replaces it.
 */
#include "lists/narrow_text.h"

#include <array>
#include <string>

namespace narrowtext {
namespace {

struct TNarrowLetters {
    std::u16string Letters = u"ĄĆĘŁŃŚŹŻąćęłńśźż";
    std::array<int16_t, 0x180> Byte{};
    TNarrowLetters() {
        for (char16_t c = 0xA0; c <= 0xFF; ++c)
            Letters += c;
        Byte.fill(-1);
        for (char16_t c = 0; c < 0x80; ++c)
            Byte[c] = static_cast<int16_t>(c);
        // Bytes follow the order of Letters: the 16 Polish letters take 0x80 to 0x8F, then U+00A0
        // to U+00FF take 0x90 to 0xEF, so U+00E9 becomes 0x90 + 0x49 = 0xD9. Reordering Letters
        // would change the meaning of bytes already coded.
        for (size_t i = 0; i < Letters.size(); ++i)
            Byte[Letters[i]] = static_cast<int16_t>(0x80 + i);
    }
};

const TNarrowLetters& NarrowLetters() {
    static const TNarrowLetters table;
    return table;
}

}  // namespace

int WideByteOf(char16_t c) {
    const TNarrowLetters& table = NarrowLetters();
    return c < table.Byte.size() ? table.Byte[c] : -1;
}

char16_t CharOf(unsigned char byte) {
    if (byte < 0x80)
        return byte;
    const std::u16string& letters = NarrowLetters().Letters;
    return byte - 0x80u < letters.size() ? letters[byte - 0x80u] : char16_t(0);
}

void AppendCoded(std::u16string_view text, std::string& out) {
    // Sized once and written in place: a column of a million values is
    // coded at once, and a byte appended at a time costs more than the
    // coding.
    size_t size = text.size();
    for (const char16_t c : text)
        size += ByteOf(c) < 0 ? 2 : 0;
    const size_t from = out.size();
    out.resize(from + size);
    char* at = out.data() + from;
    for (const char16_t c : text) {
        const int byte = ByteOf(c);
        if (byte >= 0) {
            *at++ = static_cast<char>(byte);
        } else {
            *at++ = static_cast<char>(kWideMark);
            *at++ = static_cast<char>(c & 0xFF);
            *at++ = static_cast<char>(c >> 8);
        }
    }
}

void DecodeCoded(std::string_view bytes, std::u16string& out) {
    out.clear();
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b != kWideMark) {
            out += CharOf(b);
        } else if (i + 2 < bytes.size()) {
            // The low byte comes first, as AppendCoded wrote it: FF AC 20 gives U+20AC.
            out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i + 1]) |
                                         (static_cast<unsigned char>(bytes[i + 2]) << 8));
            i += 2;
        }
    }
}

}  // namespace narrowtext
