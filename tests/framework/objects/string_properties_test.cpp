/*
 * Checks how two string properties hold text as UTF-8 and store it as a length followed by the
 * bytes: one length byte for the varchar, two, low byte first, for the text. The tests fill a
 * property by constructor, assignment, setter, Assign or ReadValue, then compare the held text or
 * the bytes from BytesOf. Limits count bytes, not letters: 255 and 65535. The route matters:
 * varchar setters replace CR LF and cut, its constructor only replaces, and Assign and ReadValue
 * do neither.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/core/storage_errors.h"
#include "framework/core/text_conversion.h"
#include "framework/objects/typed_properties.h"
#include "property_test_support.h"

namespace {

constexpr TFieldId kName = 3401, kNotes = 3402;

const std::string kA = "\xC4\x85";  // "ą", two UTF-8 bytes

// One byte per character in UTF-8, so n is both the letter count and the byte count that the
// limits apply to.
std::string Ascii(size_t n) {
    return std::string(n, 'x');
}

TEST(StringProperties, EmptyAndShortByteForms) {
    TVarcharProperty name(nullptr, u"", kName);
    TTextProperty notes(nullptr, u"", kNotes);
    EXPECT_EQ(Hex(BytesOf(name)), "00");
    EXPECT_EQ(Hex(BytesOf(notes)), "0000");
    name = u"\u0105b";
    notes = u"a\r\nb";
    // The length 03 counts bytes: C4 85 for the first letter and 62 for "b".
    EXPECT_EQ(Hex(BytesOf(name)), "03C48562");
    EXPECT_EQ(Hex(BytesOf(notes)), "0400610D0A62");
}

TEST(StringProperties, LongTextLengthBytes) {
    TTextProperty notes(nullptr, u"", kNotes);
    notes.SetUTF8Text(Ascii(65535));
    std::string bytes = BytesOf(notes);
    EXPECT_EQ(bytes.size(), 65537u);
    EXPECT_EQ(Hex(bytes.substr(0, 3)), "FFFF78");
    // Two length bytes count no further than 65535, so the setter already cuts the held text, not
    // just the stored form.
    notes.SetUTF8Text(Ascii(70000));
    EXPECT_EQ(notes.GetUTF8Text().size(), 65535u);
    notes.SetText(std::u16string(300, u'\u0105'));  // 600 bytes: below the limit
    // 600 is 0x0258, stored low byte first as 58 02.
    EXPECT_EQ(Hex(BytesOf(notes).substr(0, 2)), "5802");
}

TEST(StringProperties, VarcharSetters) {
    struct Case {
        std::string in;
        std::string held;
    };
    // Only the pair CR LF becomes a space, one for each pair; a CR or LF alone stays.
    const Case cases[] = {
        {"a\r\nb", "a b"},
        {"a\rb", "a\rb"},
        {"a\nb", "a\nb"},
        {"a\r\n\r\nb", "a  b"},
        {Ascii(300), Ascii(255)},
        // The 255th byte starts a two-byte character: it goes whole.
        {Ascii(254) + kA + "yz", Ascii(254)},
        // Whole characters that fit are kept, also at the very end.
        {Ascii(249) + kA + kA + kA + "yz", Ascii(249) + kA + kA + kA},
        {Ascii(253) + kA, Ascii(253) + kA},
        // A text of two-byte letters only keeps the letters that fit.
        {[] {
             std::string s;
             for (int i = 0; i < 200; ++i)
                 s += kA;
             return s;
         }(),
         [] {
             // 127 letters take 254 bytes. A 128th would need 256, so the last free byte stays
             // unused.
             std::string s;
             for (int i = 0; i < 127; ++i)
                 s += kA;
             return s;
         }()},
        // Characters of no 8-bit code page survive.
        {"\xE2\x82\xAC \xE4\xB8\xAD \xF0\x9F\x98\x80",
         "\xE2\x82\xAC \xE4\xB8\xAD \xF0\x9F\x98\x80"},
    };
    // Both setters must agree: the UTF-16 text is also measured by its UTF-8 bytes.
    for (const Case& c : cases) {
        TVarcharProperty utf8(nullptr, u"", kName);
        utf8.SetUTF8Text(c.in);
        EXPECT_EQ(utf8.GetUTF8Text(), c.held) << c.in;
        TVarcharProperty wide(nullptr, u"", kName);
        wide.SetText(UTF8ToUnicode_2(c.in));
        EXPECT_EQ(wide.GetUTF8Text(), c.held) << c.in;
    }
}

TEST(StringProperties, ConstructorsTakeTheInitialTextUncut) {
    TVarcharProperty name(nullptr, u"a\r\nb", kName);
    EXPECT_EQ(name.GetUTF8Text(), "a b");
    TTextProperty notes(nullptr, u"a\r\nb", kNotes);
    EXPECT_EQ(notes.GetUTF8Text(), "a\r\nb");
    TVarcharProperty longName(nullptr, std::u16string(300, u'x'), kName);
    EXPECT_EQ(longName.GetUTF8Text().size(), 300u);
    // Written, it is cut like any other long value.
    EXPECT_EQ(Hex(BytesOf(longName).substr(0, 1)), "FF");
    // One length byte plus the 255 bytes kept.
    EXPECT_EQ(BytesOf(longName).size(), 256u);
}

TEST(StringProperties, AssignBetweenStringKindsCopiesTheBytes) {
    TTextProperty notes(nullptr, u"", kNotes);
    // 253 + 2 bytes reach the varchar limit of 255 exactly, so the two-byte letter after them
    // starts beyond it.
    notes.SetUTF8Text(Ascii(253) + "\r\n" + kA + "tail");
    TVarcharProperty name(nullptr, u"", kName);
    name.Assign(notes);
    EXPECT_EQ(name.GetUTF8Text(), notes.GetUTF8Text());  // no replacement, no cut
    // The stored form cuts at a whole character: the CR LF fits, "ą" does not.
    const std::string bytes = BytesOf(name);
    EXPECT_EQ(Hex(bytes.substr(0, 1)), "FF");
    EXPECT_EQ(bytes.substr(1), Ascii(253) + "\r\n");

    TVarcharProperty other(nullptr, u"", kName);
    TMemoryStream stream(bytes);
    other.ReadValue(stream, "");
    EXPECT_EQ(other.GetUTF8Text(), Ascii(253) + "\r\n");  // reads take the bytes as they are
}

TEST(StringProperties, ReadsAreChecked) {
    TVarcharProperty name(nullptr, u"keep", kName);
    // The length says 5 but only three bytes follow. The failed read must leave the old value in
    // place.
    TMemoryStream shortText(FromHex("05616263"));
    EXPECT_THROW(name.ReadValue(shortText, ""), Dbstorage::ECorruptedStorage);
    EXPECT_EQ(name.GetUTF8Text(), "keep");
    TTextProperty notes(nullptr, u"keep", kNotes);
    // Half of the two-byte length is missing.
    TMemoryStream oneLengthByte(FromHex("01"));
    EXPECT_THROW(notes.ReadValue(oneLengthByte, ""), Dbstorage::ECorruptedStorage);
    EXPECT_EQ(notes.GetUTF8Text(), "keep");
    // A zero length is a valid value and replaces "keep" with an empty text.
    TMemoryStream empty(FromHex("0000"));
    notes.ReadValue(empty, "");
    EXPECT_TRUE(notes.IsEmpty());
}

TEST(StringProperties, TextHelpers) {
    // Letters outside ASCII, with blanks at both ends and one inside: lowering keeps every blank,
    // trimming drops only the outer ones.
    TVarcharProperty name(nullptr, u" \t\u0104b\u00D3 \u017B ", kName);
    EXPECT_EQ(name.LowerText(), u" \t\u0105b\u00F3 \u017C ");
    EXPECT_EQ(name.TrimmedText(), u"\u0104b\u00D3 \u017B");
    EXPECT_FALSE(name.IsBlank());
    EXPECT_TRUE(name == u" \t\u0104b\u00D3 \u017B ");
    EXPECT_TRUE(name != u" \t\u0105b\u00D3 \u017B ");
    // White space alone counts as blank but not as empty.
    name = u" \t\r\n ";
    EXPECT_TRUE(name.IsBlank());
    EXPECT_FALSE(name.IsEmpty());
    name.Clear();
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_EQ(name.GetTypeCode(), kTypeVarchar);
    TTextProperty notes(nullptr, u"", kNotes);
    EXPECT_EQ(notes.GetTypeCode(), kTypeText);
}

}  // namespace
