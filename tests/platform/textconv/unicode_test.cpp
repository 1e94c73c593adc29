#include "platform/textconv/unicode.h"

#include <gtest/gtest.h>

namespace {

TEST(Unicode, PolishLettersRoundTrip) {
    const std::string utf8 = "Zażółć gęślą jaźń ĄĘŁŃÓŚŹŻ";
    const std::u16string wide = textconv::Utf8ToUtf16(utf8);
    EXPECT_EQ(wide, u"Zażółć gęślą jaźń ĄĘŁŃÓŚŹŻ");
    EXPECT_EQ(textconv::Utf16ToUtf8(wide), utf8);
}

TEST(Unicode, SizesAndTheCutAtNul) {
    EXPECT_EQ(textconv::Utf16ToUtf8(u""), "");
    const std::u16string thousand(1000, u'€');
    EXPECT_EQ(textconv::Utf16ToUtf8(thousand).size(), 3000u);
    // 10 bytes, 4 characters.
    EXPECT_EQ(textconv::Utf8ToUtf16("a\xC5\x82\xE2\x82\xAC\xF0\x9F\x98\x80").size(), 5u);
    EXPECT_EQ(textconv::Utf8ToUtf16("ab\xC4\x85\xC4\x99\xC5\x82\xC3\xB3").size(), 6u);
    EXPECT_EQ(textconv::Utf8ToUtf16(std::string("ab\0cd", 5)), u"ab");
    EXPECT_EQ(textconv::Utf16ToUtf8(std::u16string(u"ab\0cd", 5)), "ab");
}

TEST(Unicode, AstralCharactersUseSurrogatePairs) {
    const std::u16string wide = textconv::Utf8ToUtf16("\xF0\x9F\x98\x80");
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(wide[0], 0xD83D);
    EXPECT_EQ(wide[1], 0xDE00);
    EXPECT_EQ(textconv::Utf16ToUtf8(wide), "\xF0\x9F\x98\x80");
}

TEST(Unicode, MalformedInputBecomesReplacementCharacters) {
    const struct {
        std::string in;
        std::u16string out;
    } cases[] = {
        {"\xFF", u"\uFFFD"},
        {"a\xC5", u"a\uFFFD"},            // truncated at the end
        {"\xC5x", u"\uFFFDx"},            // continuation missing
        {"\xC0\xAF", u"\uFFFD"},          // overlong
        {"\xED\xA0\x80", u"\uFFFD"},      // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"},  // beyond U+10FFFF
        {"\x80z", u"\uFFFDz"},            // lone continuation byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textconv::Utf8ToUtf16(c.in), c.out) << c.in.size();
    }
    EXPECT_EQ(textconv::Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(textconv::Utf16ToUtf8(u"\xDC00x"), "\xEF\xBF\xBDx");
}

}  // namespace
