#include "platform/textconv/latin2.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/textconv/codepages.h"

namespace {

// The table agrees with the system's ISO-8859-2 converter on every byte (the
// converter's text ends at NUL, which is U+0000 in any case).
TEST(Latin2, EveryByteDecodesAsTheSystemConverterDoes) {
    std::string bytes;
    for (unsigned byte = 1; byte < 0x100; ++byte)
        bytes.push_back(static_cast<char>(byte));
    const std::u16string expected = u'\0' + textconv::DecodeCharset(bytes, "ISO-8859-2");
    ASSERT_EQ(expected.size(), 256u);
    for (unsigned byte = 0; byte < 0x100; ++byte) {
        const char16_t unit = textconv::Latin2ToUnicode(static_cast<uint8_t>(byte));
        EXPECT_EQ(unit, expected[byte]) << "byte " << byte;
        uint8_t back = 0;
        ASSERT_TRUE(textconv::UnicodeToLatin2(unit, back)) << "byte " << byte;
        EXPECT_EQ(back, byte);
    }
}

// Every UTF-16 unit the table does not hold is refused, and only those.
TEST(Latin2, UnitsOutsideTheTableAreRefused) {
    int held = 0;
    for (unsigned unit = 0; unit < 0x10000; ++unit) {
        uint8_t byte = 0;
        if (textconv::UnicodeToLatin2(static_cast<char16_t>(unit), byte)) {
            ++held;
            EXPECT_EQ(textconv::Latin2ToUnicode(byte), unit);
        }
    }
    EXPECT_EQ(held, 256);
    const struct {
        char16_t unit;
        bool held;
    } cases[] = {{u'ą', true},  {u'Ż', true},       {u'ß', true},
                 {u'ó', true},  {u'\u20AC', false}, {u'Ж', false},
                 {u'ñ', false}, {u'\xD83D', false}, {u'\xDE00', false}};
    for (const auto& c : cases) {
        uint8_t byte = 0;
        EXPECT_EQ(textconv::UnicodeToLatin2(c.unit, byte), c.held) << static_cast<int>(c.unit);
    }
}

}  // namespace
