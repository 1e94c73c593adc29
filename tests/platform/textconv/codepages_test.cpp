/*
 * Checks conversion between UTF-16 and character sets, chosen by charset name or by a numeric code
 * from 1 to 27. Expected results are literal bytes, together with the count of characters that had
 * no counterpart. The reusable encoder is held to the results of the one-off function.
 */
#include "platform/textconv/codepages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using textconv::ConvertFromUnicode;
using textconv::ConvertToUnicode;

// Nine lower-case letters, then their capitals in the same order; the byte strings below follow
// it, one byte per letter.
const std::u16string kPolish = u"ąćęłńóśźżĄĆĘŁŃÓŚŹŻ";

TEST(CodePages, PolishLettersRoundTripWithExactBytes) {
    const struct {
        const char* charset;
        std::string bytes;
    } cases[] = {
        {"CP1250", "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF"},
        {"ISO-8859-2", "\xB1\xE6\xEA\xB3\xF1\xF3\xB6\xBC\xBF\xA1\xC6\xCA\xA3\xD1\xD3\xA6\xAC\xAF"},
        {"CP852", "\xA5\x86\xA9\x88\xE4\xA2\x98\xAB\xBE\xA4\x8F\xA8\x9D\xE3\xE0\x97\x8D\xBD"},
    };
    for (const auto& c : cases) {
        // Starts at 99 so that the 0 expected below has to be written by the call.
        size_t unmappable = 99;
        EXPECT_EQ(textconv::EncodeCharset(kPolish, c.charset, &unmappable), c.bytes) << c.charset;
        EXPECT_EQ(unmappable, 0u);
        EXPECT_EQ(textconv::DecodeCharset(c.bytes, c.charset), kPolish) << c.charset;
    }
    // Codes 11 and 2 must agree with the charsets CP1250 and ISO-8859-2 named above.
    EXPECT_EQ(ConvertFromUnicode(kPolish, 11), cases[0].bytes);
    EXPECT_EQ(ConvertToUnicode(cases[0].bytes, 11), kPolish);
    EXPECT_EQ(ConvertFromUnicode(kPolish, 2), cases[1].bytes);
    EXPECT_EQ(ConvertToUnicode(cases[1].bytes, 2), kPolish);
}

TEST(CodePages, EveryCodeConvertsALetterOfItsOwn) {
    const struct {
        uint8_t code;
        std::u16string letter;
        std::string bytes;
    } cases[] = {
        {1, u"é", "\xE9"},  {2, u"ł", "\xB3"},  {3, u"ư", "\xFD"},  {4, u"ū", "\xFB"},
        {5, u"ش", "\xD4"},  {6, u"א", "\xE0"},  {7, u"ğ", "\xF0"},  {8, u"Ω", "\xD9"},
        {9, u"€", "\x80"},  {10, u"Ж", "\xC6"}, {11, u"ś", "\x9C"}, {12, u"ż", "\xC5\xBC"},
        {13, u"ж", "\xD6"}, {14, u"ї", "\xA7"}, {15, u"ĝ", "\xF8"}, {16, u"ŧ", "\xBC"},
        {17, u"Ж", "\xB6"}, {18, u"ش", "\xD4"}, {19, u"Ω", "\xD9"}, {20, u"א", "\xE0"},
        {21, u"ş", "\xFE"}, {22, u"ŋ", "\xBF"}, {23, u"ก", "\xA1"}, {24, u"ų", "\xF8"},
        {25, u"ŵ", "\xF0"}, {26, u"€", "\xA4"}, {27, u"ș", "\xBA"},
    };
    // Together with the codes listed, 1 to 27 once each, this keeps every code covered when rows
    // are edited.
    ASSERT_EQ(std::size(cases), 27u);
    for (const auto& c : cases) {
        // The ASCII characters, quote and line end around the letter must pass unchanged in every
        // code.
        const std::u16string text = u"Ab1;\"" + c.letter + u"\r\n";
        const std::string bytes = "Ab1;\"" + c.bytes + "\r\n";
        size_t unmappable = 99;
        EXPECT_EQ(ConvertFromUnicode(text, c.code, &unmappable), bytes) << int(c.code);
        EXPECT_EQ(unmappable, 0u) << int(c.code);
        EXPECT_EQ(ConvertToUnicode(bytes, c.code), text) << int(c.code);
    }
}

// The count is of characters, not of UTF-16 units. In code 1 "Łódź" loses Ł and ź but keeps ó as
// 0xF3, which gives two question marks and a count of 2. The expected bytes are split before "d"
// and "b" because those are hex digits and would otherwise join the escape.
TEST(CodePages, MissingCharactersBecomeQuestionMarksAndTheRestStays) {
    const struct {
        uint8_t code;
        std::u16string text;
        std::string bytes;
        size_t unmappable;
    } cases[] = {
        {1, u"Łódź",
         "?\xF3"
         "d?",
         2},
        {11, u"a€b漢c",
         "a\x80"
         "b?c",
         1},
        {11, u"x\U0001F600y", "x?y", 1},  // a surrogate pair is one character
        {13, u"Zażółć", "Za????", 4},     // KOI8-R has no Polish letters
        {9, u"\xD800z", "?z", 1},         // an unpaired surrogate
    };
    for (const auto& c : cases) {
        size_t unmappable = 0;
        EXPECT_EQ(ConvertFromUnicode(c.text, c.code, &unmappable), c.bytes) << int(c.code);
        EXPECT_EQ(unmappable, c.unmappable) << int(c.code);
    }
}

TEST(CodePages, UndefinedBytesBecomeReplacementCharacters) {
    // 0xAA has no character in Windows-1253; a broken UTF-8 sequence in code 12.
    EXPECT_EQ(ConvertToUnicode("a\xAA"
                               "b",
                               8),
              u"a\uFFFDb");
    // 0xC5 opens a two-byte sequence, but "b" cannot continue it. Only the broken byte is
    // replaced, and the "b" is still read as itself.
    EXPECT_EQ(ConvertToUnicode("a\xC5"
                               "b",
                               12),
              u"a\uFFFDb");
    EXPECT_EQ(ConvertToUnicode("", 11), u"");
    EXPECT_EQ(ConvertFromUnicode(u"", 11), "");
}

TEST(CodePages, UnknownCodesAndCharsetsAreRejected) {
    // 0 and 28 lie just outside the valid range, and 255 is the largest value the type holds. The
    // name lookup answers with null, while the conversions throw.
    for (const uint8_t code : {0, 28, 255}) {
        EXPECT_EQ(textconv::CodePageName(code), nullptr);
        EXPECT_THROW(ConvertToUnicode("x", code), std::invalid_argument);
        EXPECT_THROW(ConvertFromUnicode(u"x", code), std::invalid_argument);
    }
    EXPECT_STREQ(textconv::CodePageName(20), "ISO-8859-8");
    EXPECT_THROW(textconv::DecodeCharset("x", "NO-SUCH-CHARSET"), std::invalid_argument);
}

// Each round adds 5 characters, 25000 in all. Code 11 uses one byte for each, so equal sizes rule
// out characters lost or doubled where one buffer-full ends and the next begins.
TEST(CodePages, LongTextCrossesTheConversionBuffer) {
    std::u16string text;
    for (int i = 0; i < 5000; ++i)
        text += u"żółw ";
    const std::string bytes = ConvertFromUnicode(text, 11);
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(ConvertToUnicode(bytes, 11), text);
}

TEST(CodePages, AnEncoderGivesWhatEachConversionGivesTextAfterText) {
    // Both strings are built from lists of units: in a literal the "b" would join the hex escape,
    // and a plain literal converted to a string would end at the NUL.
    const std::u16string lone = {u'a', static_cast<char16_t>(0xD800), u'b'};
    const std::u16string withNul = {u'x', u'\0', u'y'};
    const std::u16string texts[] = {u"Łódź",         u"plain ascii", u"",    u"€ 5 ₿",
                                    u"żółw\r\nŻÓŁW", lone,           withNul};
    for (const uint8_t code : {2, 9, 11, 12, 13, 27}) {
        textconv::TCodePageEncoder encoder(code);
        // The second round makes the first text follow the last one, so anything the encoder
        // carried over from an earlier text, such as a missing count or a lone surrogate, would
        // show as a difference.
        for (int round = 0; round < 2; ++round) {
            for (const std::u16string& text : texts) {
                size_t expectedMissing = 99, missing = 99;
                const std::string expected = ConvertFromUnicode(text, code, &expectedMissing);
                EXPECT_EQ(encoder.Encode(text, &missing), expected) << int(code);
                EXPECT_EQ(missing, expectedMissing) << int(code);
            }
        }
    }
    // A bad code is refused on construction, before any text is encoded.
    EXPECT_THROW(textconv::TCodePageEncoder(0), std::invalid_argument);
    EXPECT_THROW(textconv::TCodePageEncoder(28), std::invalid_argument);
}

}  // namespace
