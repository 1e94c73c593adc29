/*
 * Takes translation::TLanguageFile from bytes to sections of key=value lines, through lookups and
 * edits, and back to bytes. Parsing gives either a file or an error text, so the tests of good
 * input go through ParseOrFail. Many then compare Serialize() with exact bytes, which shows layout
 * changes that a lookup would miss. Sections may name others in "$include": Find follows these,
 * while edits address a section's own lines by index. The splitting of lists and the doubling of
 * "#" are checked on their own at the end.
 */
#include "platform/translation/language_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <vector>
#include "support/test_paths.h"

namespace {

using translation::TLanguageFile;

// Binary mode keeps the CR LF ends that the byte comparison needs. A file that cannot be opened
// gives an empty string, not an error, so a caller must check for that.
std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(ZELMORA_TEST_DATA_DIR) + "/data/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A parse error is recorded as a non-fatal failure and an empty file is returned, so the calling
// test runs on.
TLanguageFile ParseOrFail(std::string_view bytes) {
    std::string error;
    std::optional<TLanguageFile> file = TLanguageFile::Parse(bytes, error);
    EXPECT_TRUE(file.has_value()) << error;
    return file.value_or(TLanguageFile());
}

TEST(LanguageFile, UneditedFileIsWrittenBackByteForByte) {
    const std::string bytes = ReadFixture("sample.lng");
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(ParseOrFail(bytes).Serialize(), bytes);

    // Without a byte-order mark, with LF ends, blank lines first and a last
    // line without its end: still the same bytes.
    for (const char* other :
         {"[A]\nk=v\n", "\n\n[A]\n  k\t=  spaced value  \n\n\n[B]\nx=", "[A]\r\n", ""}) {
        EXPECT_EQ(ParseOrFail(other).Serialize(), other);
    }
}

TEST(LanguageFile, ParseFaultsAreReportedWithTheirLine) {
    struct Case {
        std::string bytes;
        std::string error;
    };
    const Case cases[] = {
        {"[A]\r\nk=v\r\nno equals sign\r\n", "Line 3: neither a section heading nor a key=value"},
        {"k=v\r\n[A]\r\n", "Line 1: a value before the first section"},
        {"[A]\r\n=no key\r\n", "Line 2: neither"},
        {"[ ]\r\n", "Line 1: a section heading without a name"},
        {"[A]\r\nk=\xC5\r\n", "not UTF-8"},
        {std::string("[A]\r\nk=a\0b\r\n", 11), "not UTF-8"},
        {"[A]\r\n$include=B;C;\r\n[B]\r\n",
         "Section [A] includes [C], which the file does not have."},
        {"[A]\r\n$include=B;\r\n[B]\r\n$include=C;\r\n[C]\r\n$include=A;\r\n",
         "cycle: [A] -> [B] -> [C] -> [A]."},
        {"[A]\r\n$INCLUDE=a;\r\n", "cycle: [A] -> [A]."},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(TLanguageFile::Parse(c.bytes, error).has_value()) << c.bytes;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(LanguageFile, LookupFollowsIncludesOwnValuesFirstInAnyCase) {
    const TLanguageFile file = ParseOrFail(ReadFixture("sample.lng"));
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"VAT", "Header", "Faktura VAT nr %s"},
        {"vat", "quantity", "Ilość"},        // through INVOICE
        {"Vat", "DrawerVatID", "NIP: %s"},   // through INVOICE, then COMMONS
        {"INTERNAL", "Drawer", "Wystawca"},  // own value before the included one
        {"INVOICE", "Drawer", "Sprzedawca"},
        {"INVOICE", "Remarks", "Uwagi # 100%"},  // "##" is one "#" (no argument filling here)
        {"HEAD", "Symbol", " PL "},              // key padded, text kept as written
        {"COMMONS", "Header", std::nullopt},     // includes go down, never up
        {"NOSUCH", "Header", std::nullopt},
        {"NUMBERS", "ThousandSeparator", ""},
    };
    for (const Case& c : cases) {
        // Compares optionals: an empty text, as for ThousandSeparator, differs from a key that is
        // not found.
        EXPECT_EQ(file.Find(c.section, c.key), c.text) << c.section << "/" << c.key;
    }
    EXPECT_EQ(file.SectionIndex("numbers"), 5);
    EXPECT_EQ(file.ValueName(0, 1), "Symbol");
    EXPECT_EQ(file.ValueIndex(1, "_COMMENT_"), 0);
}

TEST(LanguageFile, EditsKeepTheLayoutOfTheRest) {
    TLanguageFile file = ParseOrFail("\xEF\xBB\xBF[A]\r\nk1=one\r\n\r\n[B]\r\nx=1");
    // The "#" is stored doubled, and CR and LF each become a space, hence the two spaces before
    // "three". The new line goes right after k1, ahead of the blank line that parts the sections.
    EXPECT_EQ(file.AddValue(0, "k2", "two # and\r\nthree"), 1);
    // The parsed text ends at "x=1" without a line break, so one must be added before "y=2" can
    // follow.
    EXPECT_EQ(file.AddValue(1, "y", "2"), 1);
    EXPECT_EQ(file.AddSection("new section"), 2);
    EXPECT_EQ(file.AddValue(2, "z", "3"), 0);
    EXPECT_TRUE(file.SetValue(0, 0, "uno"));
    // Raw text skips the doubling: "a##b#c" is written as given, and Value() then reads it as
    // "a#b#c", since a lone "#" stands for itself.
    EXPECT_TRUE(file.SetRawValue(1, 0, "a##b#c"));
    EXPECT_EQ(file.Serialize(),
              "\xEF\xBB\xBF[A]\r\nk1=uno\r\nk2=two ## and  three\r\n\r\n"
              "[B]\r\nx=a##b#c\r\ny=2\r\n\r\n"
              "[NEW SECTION]\r\nz=3\r\n");
    EXPECT_EQ(file.Value(1, 0), "a#b#c");
    EXPECT_EQ(file.RawValue(1, 0), "a##b#c");
    EXPECT_EQ(file.Find("new section", "Z"), "3");

    struct Refused {
        int section;
        const char* key;
    };
    // A section that does not exist, then keys that could not be read back as the same key: empty,
    // holding "=", or holding a line break.
    for (const Refused& r :
         {Refused{5, "k"}, Refused{0, ""}, Refused{0, "a=b"}, Refused{0, "a\nb"}}) {
        EXPECT_EQ(file.AddValue(r.section, r.key, "t"), -1) << r.key;
    }
    EXPECT_EQ(file.AddSection("a]b"), -1);
    EXPECT_EQ(file.AddSection(" "), -1);
    EXPECT_FALSE(file.SetValue(0, 9, "t"));
}

TEST(LanguageFile, ACopyAndItsOriginalChangeApart) {
    const TLanguageFile original = ParseOrFail("[A]\r\nk=one\r\n");
    const std::string bytes = original.Serialize();
    // Each edit, on a copy of the same parsed file: the copy changes, the
    // original and the other copies do not.
    const std::function<void(TLanguageFile&)> edits[] = {
        [](TLanguageFile& f) { EXPECT_TRUE(f.SetValue(0, 0, "two")); },
        [](TLanguageFile& f) { EXPECT_TRUE(f.SetRawValue(0, 0, "##")); },
        [](TLanguageFile& f) { EXPECT_EQ(f.AddValue(0, "k2", "v"), 1); },
        [](TLanguageFile& f) { EXPECT_EQ(f.AddSection("B"), 1); },
    };
    std::vector<TLanguageFile> copies(std::size(edits), original);
    for (size_t i = 0; i < copies.size(); ++i) {
        edits[i](copies[i]);
        EXPECT_NE(copies[i].Serialize(), bytes) << i;
        EXPECT_EQ(original.Serialize(), bytes) << i;
        EXPECT_EQ(original.Find("A", "k"), "one") << i;
        // Copies before i already carry their own edits, so only the later ones must still match.
        for (size_t j = i + 1; j < copies.size(); ++j)
            EXPECT_EQ(copies[j].Serialize(), bytes) << i << " " << j;
    }
    // A copy of a changed copy changes apart from it too.
    TLanguageFile second = copies[0];
    EXPECT_TRUE(second.SetValue(0, 0, "three"));
    EXPECT_EQ(copies[0].Find("A", "k"), "two");
    EXPECT_EQ(second.Find("A", "k"), "three");
    // A refused edit leaves the copy sharing, and the original as it was.
    TLanguageFile refused = original;
    EXPECT_EQ(refused.AddValue(0, "", "v"), -1);
    EXPECT_FALSE(refused.SetValue(0, 5, "v"));
    EXPECT_EQ(original.Serialize(), bytes);
}

TEST(LanguageFile, ANewFileGetsAByteOrderMarkAndCrLf) {
    TLanguageFile file;
    const int head = file.AddSection("Head");
    file.AddValue(head, "Name", "Własny");
    EXPECT_EQ(file.Serialize(), "\xEF\xBB\xBF[HEAD]\r\nName=Własny\r\n");
}

TEST(LanguageFile, AnIncludeCycleMadeByAnEditDoesNotHangALookup) {
    // Parse refuses a cycle, so B starts with an empty include, whose value at index 0 the edit
    // then points at A.
    TLanguageFile file = ParseOrFail("[A]\r\n$include=B;\r\n[B]\r\n$include=;\r\nk=b\r\n");
    ASSERT_TRUE(file.SetValue(1, 0, "A;"));
    EXPECT_EQ(file.Find("A", "k"), "b");
    // Neither section holds this key, so the lookup runs into the ring and returns only if it
    // breaks off there.
    EXPECT_EQ(file.Find("A", "missing"), std::nullopt);
}

TEST(LanguageFile, ListItemsAreClosedBySemicolons) {
    using Items = std::vector<std::string_view>;
    // A semicolon closes an item, so the last one here adds no empty item, while the doubled one
    // does.
    EXPECT_EQ(translation::SplitListItems("a;b;;c;"), (Items{"a", "b", "", "c"}));
    EXPECT_EQ(translation::SplitListItems("a;b"), (Items{"a", "b"}));
    EXPECT_EQ(translation::SplitListItems(";"), (Items{""}));
    EXPECT_EQ(translation::SplitListItems(""), Items{});
}

TEST(LanguageFile, StoredTextDoublesHashSigns) {
    EXPECT_EQ(translation::EncodeStoredText("#1 ## x#"), "##1 #### x##");
    EXPECT_EQ(translation::DecodeStoredText("##1 #### x## #"), "#1 ## x# #");
}

}  // namespace
