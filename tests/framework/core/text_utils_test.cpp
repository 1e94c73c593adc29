/*
 * Runs small text helpers over tables of inputs and expected results: name and value pairs, line
 * breaks, shortening, padding and file names. The shortening helpers measure in bytes but cut only
 * between whole UTF-8 characters, so their results may be shorter than the limit. Several helpers
 * change their argument in place, and those tests work on a copy of the table's text.
 */
#include "framework/core/text_utils.h"

#include <gtest/gtest.h>

namespace {

// Only the first equals sign splits, so a value may contain more of them. A line without one gives
// an empty name as well as an empty value: "abc" is not taken as a name.
TEST(Pairs, SplitAtTheFirstEqualsSign) {
    const struct {
        const char* line;
        const char* name;
        const char* value;
    } cases[] = {
        {"a=b=c", "a", "b=c"}, {"=x", "", "x"}, {"abc", "", ""},
        {"k=", "k", ""},       {"", "", ""},    {"name=Jan Kowalski", "name", "Jan Kowalski"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NameOfPair(c.line), c.name) << c.line;
        EXPECT_EQ(ValueOfPair(c.line), c.value) << c.line;
    }
}

// A CR or LF outside a pair stays as it is: in CR CR LF only the last two characters are replaced,
// and LF CR is no pair at all.
TEST(LineBreaks, ReplaceOnlyCrLfPairs) {
    const struct {
        const char* in;
        const char* replacement;
        const char* out;
    } cases[] = {
        {"a\r\nb", " ", "a b"},         {"\r\n\r\n", " ", "  "},
        {"\r\r\n", " ", "\r "},         {"a\rb\nc\n\r", ", ", "a\rb\nc\n\r"},
        {"x\r\ny\r\n", ", ", "x, y, "}, {"", " ", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplaceLineBreaks(c.in, c.replacement), c.out);
        const std::string in = c.in, rep = c.replacement, out = c.out;
        // Widening byte by byte is right only for ASCII, which is all the table holds; the check
        // after the loop covers other letters.
        EXPECT_EQ(ReplaceLineBreaksW(WideString(in.begin(), in.end()),
                                     WideString(rep.begin(), rep.end())),
                  WideString(out.begin(), out.end()));
    }
    EXPECT_EQ(ReplaceLineBreaksW(u"ą\r\nę", u", "), u"ą, ę");
}

// Each function repairs only its own kind of lone break and leaves existing CR LF pairs undoubled.
// In "a\rb\nc\r" the CR version changes both CRs and keeps the LF, and the LF version does the
// reverse.
TEST(LineBreaks, LoneBreaksBecomeCrLf) {
    const struct {
        const char* in;
        const char* crFixed;
        const char* lfFixed;
    } cases[] = {
        {"", "", ""},
        {"\r\r", "\r\n\r\n", "\r\r"},
        {"\n\n", "\n\n", "\r\n\r\n"},
        {"a\r\nb", "a\r\nb", "a\r\nb"},
        {"a\rb\nc\r", "a\r\nb\nc\r\n", "a\rb\r\nc\r"},
        {"\n\r", "\n\r\n", "\r\n\r"},
    };
    for (const auto& c : cases) {
        std::string cr = c.in, lf = c.in;
        LoneCRToCRLF(cr);
        LoneLFToCRLF(lf);
        EXPECT_EQ(cr, c.crFixed);
        EXPECT_EQ(lf, c.lfFixed);
        // Running the second repair on the result of the first must leave only whole pairs: LF CR
        // becomes LF CR LF, then CR LF CR LF. Removing the pairs then leaves no CR or LF behind.
        LoneLFToCRLF(cr);
        const std::string rest = ReplaceLineBreaks(cr, "");
        EXPECT_EQ(rest.find_first_of("\r\n"), std::string::npos) << "mixed ends all become CR LF";
    }
}

TEST(TruncateText, CutsAtAWholeUtf8Character) {
    const struct {
        std::string in;
        unsigned limit;
        std::string out;
    } cases[] = {
        {"abcdefg", 5, "abcde"},
        {"abc", 3, "abc"},
        {"abc", 10, "abc"},
        {"", 0, ""},
        {"abc", 0, ""},
        // abc + ł + ó (7 bytes) to 6: the cut ó goes, the whole ł stays.
        {"abc\xC5\x82\xC3\xB3", 6, "abc\xC5\x82"},
        {"abc\xC5\x82\xC3\xB3", 5, "abc\xC5\x82"},
        {"abc\xC5\x82\xC3\xB3", 4, "abc"},
        {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"},
        {"\xE2\x82\xAC\xE2\x82\xAC", 4, "\xE2\x82\xAC"},
        {"\xE2\x82\xAC\xE2\x82\xAC", 2, ""},
        {"a\xF0\x9F\x98\x80z", 5, "a\xF0\x9F\x98\x80"},
        {"a\xF0\x9F\x98\x80z", 4, "a"},
        // Malformed input: bytes that cannot start a character go too.
        {"ab\x80\x80\x80\x80\x80", 6, "ab"},
        {"a\xFF\x41", 2, "a"},
    };
    for (const auto& c : cases) {
        std::string s = c.in;
        // The limit counts bytes, and a character cut by it is dropped whole: two euro signs take
        // 6 bytes, so limits 5 and 4 both leave one sign of 3 bytes, and limit 2 leaves nothing.
        TruncateText(s, c.limit);
        EXPECT_EQ(s, c.out) << c.in << " / " << c.limit;
    }
}

TEST(TruncateText, NonLatinTextKeepsAllButTheCutCharacter) {
    std::string cyrillic;
    for (int i = 0; i < 200; ++i)
        cyrillic += "\xD0\x96";  // Ж, 2 bytes
    // 255 is odd, so it falls inside the 128th letter; the 127 whole letters before it make 254
    // bytes.
    TruncateText(cyrillic, 255);
    EXPECT_EQ(cyrillic.size(), 254u);
}

// A quoted text keeps its beginning and end around an ellipsis, never a
// broken character; a short one is quoted whole.
TEST(TextForMessage, ALongTextKeepsItsEndsAroundAnEllipsis) {
    // The ellipsis is one character of three bytes. Texts up to 64 bytes stay whole; at 65 the
    // first 40 and last 16 bytes remain around it, 59 bytes in all.
    const std::string ellipsis = "\xE2\x80\xA6";
    const struct {
        std::string text;
        std::string quoted;
    } cases[] = {
        {"", ""},
        {std::string(64, 'a'), std::string(64, 'a')},
        {std::string(65, 'a'), std::string(40, 'a') + ellipsis + std::string(16, 'a')},
        {std::string(1 << 20, '0') + "7",
         std::string(40, '0') + ellipsis + std::string(15, '0') + "7"},
        // Two-byte letters: 20 of them fill 40 bytes, and 8 the last 16.
        {"ą" + std::string(100, 'x') + "żółć",
         "ą" + std::string(38, 'x') + ellipsis + std::string(8, 'x') + "żółć"},
        // A cut inside a letter leaves the letter out at the front and the
        // back alike.
        {std::string(39, 'a') + "ę" + std::string(40, 'b') + "ę" + std::string(15, 'c'),
         std::string(39, 'a') + ellipsis + std::string(15, 'c')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextForMessage(c.text), c.quoted) << c.text.substr(0, 80);
}

// The width is a minimum, so longer text comes back whole. It counts characters of the UTF-16
// input, not bytes of the result: "żżź" is 3 wide but 6 bytes long.
TEST(PadLeft, FillsButNeverCuts) {
    EXPECT_EQ(PadLeft(u"42", u'0', 5), "00042");
    EXPECT_EQ(PadLeft(u"123456", u'0', 5), "123456");
    EXPECT_EQ(PadLeft(u"12345", u'0', 5), "12345");
    EXPECT_EQ(PadLeft(u"", u' ', 3), "   ");
    EXPECT_EQ(PadLeft(u"ź", u'ż', 3), "żżź");
}

TEST(SafeFileName, ReplacesTheTenUnsafeCharacters) {
    EXPECT_EQ(SafeFileName("a:b/c?.pdf"), "a_b_c_.pdf");
    // The ten characters before the bar each become an underscore, while the bar itself is kept.
    EXPECT_EQ(SafeFileName("<>*?\\/':;\"|.txt"), "__________|.txt");
    EXPECT_EQ(SafeFileName("Faktura 1_2024 ł.pdf"), "Faktura 1_2024 ł.pdf");
    std::string s = "FV/12/2024";
    // The result 10 matches the length of the text, not the two replacements; one character
    // replaces one, so the length does not change.
    EXPECT_EQ(SafeFileNameInPlace(s), 10u);
    EXPECT_EQ(s, "FV_12_2024");
}

TEST(FirstUtf8Character, TakesOneWholeCharacter) {
    const struct {
        std::string text;
        std::string first;
    } cases[] = {
        {"", ""},
        {",5", ","},
        {"\xC2\xA0x", "\xC2\xA0"},         // no-break space, 2 bytes
        {"\xE2\x80\xAF", "\xE2\x80\xAF"},  // narrow no-break space, 3 bytes
        {"\xF0\x9F\x92\xB6!", "\xF0\x9F\x92\xB6"},
        {"\x80"
         "a",
         "\x80"},          // a stray continuation byte stands alone
        {"\xC2", "\xC2"},  // cut short: what there is
    };
    // The message gives the size instead of the text, since some cases are not valid UTF-8.
    for (const auto& c : cases)
        EXPECT_EQ(FirstUtf8Character(c.text), c.first) << c.text.size();
}

}  // namespace
