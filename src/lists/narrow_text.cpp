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

}  // namespace narrowtext
