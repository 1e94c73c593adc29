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
    // Into a buffer that held a longer text, the same units and no more.
    std::u16string buffer(40, u'#');
    for (const auto& c : cases) {
        EXPECT_EQ(textconv::Utf8ToUtf16(c.in), c.out) << c.in.size();
        textconv::Utf8ToUtf16(c.in, buffer);
        EXPECT_EQ(buffer, c.out) << c.in.size();
    }
    EXPECT_EQ(textconv::Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(textconv::Utf16ToUtf8(u"\xDC00x"), "\xEF\xBF\xBDx");
}

// The direct path must give exactly the bytes of the trip through UTF-16:
// a table of the awkward cases, then every short sequence of bytes drawn
// from the values where the decoding changes its mind.
TEST(Unicode, WellFormedUtf8MatchesTheTripThroughUtf16) {
    const auto roundTrip = [](const std::string& in) {
        return textconv::Utf16ToUtf8(textconv::Utf8ToUtf16(in));
    };
    const auto direct = [](const std::string& in) {
        std::string out = "prefix";
        textconv::AppendWellFormedUtf8(out, in);
        return out.substr(6);
    };
    const std::string cases[] = {
        "",
        "Plain ASCII name",
        "Zażółć gęślą jaźń ĄĘŁŃÓŚŹŻ",
        "\xF0\x9F\x98\x80 astral",
        "\xEF\xBF\xBD already a replacement",
        std::string("cut\0here", 8),
        "\xFF\xFE",
        "a\xC5",
        "\xC5x",
        "\xC0\xAF",
        "\xE0\x80\x80",
        "\xED\xA0\x80",
        "\xF4\x90\x80\x80",
        "\xF8\x88\x80\x80\x80",
        "\x80z",
        "\xE2\x82",
        "\xF0\x9F\x98",
    };
    for (const std::string& c : cases)
        EXPECT_EQ(direct(c), roundTrip(c)) << testing::PrintToString(c);

    const unsigned char bytes[] = {0x00, 0x41, 0x7F, 0x80, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2,
                                   0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xF8, 0xFF};
    const size_t count = sizeof bytes;
    for (size_t a = 0; a < count; ++a) {
        for (size_t b = 0; b < count; ++b) {
            for (size_t c = 0; c < count; ++c) {
                for (size_t d = 0; d < count; d += 3) {
                    const std::string in{static_cast<char>(bytes[a]), static_cast<char>(bytes[b]),
                                         static_cast<char>(bytes[c]), static_cast<char>(bytes[d])};
                    ASSERT_EQ(direct(in), roundTrip(in)) << testing::PrintToString(in);
                }
            }
        }
    }
}

TEST(Unicode, TheFirstInvalidByteIsFound) {
    constexpr size_t kNone = std::string_view::npos;
    struct Case {
        std::string_view text;
        size_t at;
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"", kNone},
        {"Zażółć \xE2\x82\xAC \xF0\x9F\x98\x80", kNone},
        // U+FFFD written in the text is a character like any other.
        {"a\xEF\xBF\xBD"
         "b",
         kNone},
        {"nul\0inside"sv, kNone},
        {"ab\x80", 2},            // a stray continuation byte
        {"ab\xC5", 2},            // cut short at the end
        {"a\xC5z", 1},            // cut short by the next character
        {"\xC0\xAF", 0},          // overlong "/"
        {"ok \xED\xA0\x80", 3},   // a surrogate
        {"\xF4\x90\x80\x80", 0},  // beyond U+10FFFF
        {"\xFF", 0},
        {"Cena 12\xA0z\xB3", 7},  // an ISO-8859-2 text read as UTF-8
    };
    for (const Case& c : cases)
        EXPECT_EQ(textconv::FindInvalidUtf8(c.text), c.at) << c.text;
}

}  // namespace
