/*
 * Checks how a loaded language becomes a flat list of rows and how edited rows go back into it.
 * The rows and the GLS getters work on one shared loaded language, which the fixture loads before
 * each of its tests. Getters take a section index and a value index, both counted from zero, while
 * row numbers start at one and run on across sections.
 */
#include "shell/document_languages/translation_rows.h"

#include <gtest/gtest.h>

#include "platform/translation/shells.h"

namespace {

constexpr const char* kRowsLanguage =
    "\xEF\xBB\xBF[HEAD]\r\nSymbol=U1\r\nName=Moje\r\n\r\n"
    "[Numbers]\r\n$include=HEAD;\r\nDecimalSeparator=,\r\n_comment_1=uwaga ## nie\r\n"
    "\r\n[Commons]\r\nDrawerVatID=NIP## ####\r\n";

class TranslationRows : public ::testing::Test {
  protected:
    // Loaded anew each time because two tests write to it; a failed load stops the test body from
    // running.
    void SetUp() override { ASSERT_TRUE(GLS_LoadShellMem(kRowsLanguage)); }
};

// A run of hashes is rounded up to an even length: "###" becomes "####", while "##" stays, so text
// already stored is not doubled again.
TEST(TranslationRowsText, StoredFormTrimsAndDoublesSingleHashes) {
    struct Case {
        std::u16string typed;
        std::u16string stored;
    };
    const Case cases[] = {
        {u"a#b", u"a##b"}, {u"a##b", u"a##b"},     {u"end#", u"end##"},      {u"#", u"##"},
        {u"###", u"####"}, {u"  x  ", u"x"},       {u"\t #a# \t", u"##a##"}, {u"", u""},
        {u"   ", u""},     {u"zażółć", u"zażółć"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToStoredText(c.typed), c.stored);
}

TEST_F(TranslationRows, RowsOfKindsInFileOrderNumberedAcrossSections) {
    const std::vector<TTranslationRow> rows = ReadShellRows();
    struct Expected {
        TTranslationRowKind kind;
        int number;
        const char* name;
        std::u16string text;
    };
    using K = TTranslationRowKind;
    // Headings and separators carry 0 and do not advance the count: after Symbol 1 and Name 2,
    // $include in the next section gets 3.
    const Expected expected[] = {
        {K::Heading, 0, "[HEAD]", u""},
        {K::Value, 1, "Symbol", u"U1"},
        {K::Value, 2, "Name", u"Moje"},
        {K::Separator, 0, "", u""},
        {K::Heading, 0, "[Numbers]", u""},
        {K::Include, 3, "$include", u"HEAD;"},
        {K::Value, 4, "DecimalSeparator", u","},
        {K::Value, 5, "_comment_1", u"uwaga ## nie"},
        {K::Separator, 0, "", u""},
        {K::Heading, 0, "[Commons]", u""},
        {K::Value, 6, "DrawerVatID", u"NIP## ####"},
    };
    // Must stop the test on a mismatch, as the loop indexes expected by the row count.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Kind, expected[i].kind) << i;
        EXPECT_EQ(rows[i].Number, expected[i].number) << i;
        EXPECT_EQ(rows[i].Name, expected[i].name) << i;
        EXPECT_EQ(rows[i].Text, expected[i].text) << i;
    }
}

TEST_F(TranslationRows, UneditedRowsWriteBackUnchanged) {
    WriteShellRows(ReadShellRows());
    // Texts are shown in their stored form, so pairs go back as pairs.
    EXPECT_EQ(GLS_GetRawValueW(1, 2), u"uwaga ## nie");
    EXPECT_EQ(GLS_GetRawValueW(2, 0), u"NIP## ####");
    // The plain getter turns each pair into one hash, so two and four become one and two.
    EXPECT_EQ(GLS_GetValueW(2, 0), u"NIP# ##");
    EXPECT_EQ(ReadShellRows().size(), 11u);
}

TEST_F(TranslationRows, RowsOfAnotherLayoutLandUnderTheirOwnKeys) {
    // Rows of a language with the keys in another order, one key and one
    // section more.
    using K = TTranslationRowKind;
    const std::vector<TTranslationRow> rows = {
        {K::Heading, 0, "[Numbers]", u""},
        {K::Value, 1, "_comment_1", u" c "},
        {K::Value, 2, "DecimalSeparator", u"."},
        {K::Value, 3, "ThousandSeparator", u" x#"},
        {K::Separator, 0, "", u""},
        {K::Heading, 0, "[Extra]", u""},
        {K::Value, 4, "Key", u"v"},
    };
    // Rows are matched by section and key: number 2 is Name in the loaded language, yet here it
    // sets DecimalSeparator.
    WriteShellRows(rows);
    const int numbers = GLS_GetSectionIndex("Numbers");
    EXPECT_EQ(GLS_GetValueW(numbers, GLS_GetValueIndex(numbers, "DecimalSeparator")), u".");
    EXPECT_EQ(GLS_GetValueW(numbers, GLS_GetValueIndex(numbers, "_comment_1")), u"c");
    EXPECT_EQ(GLS_GetRawValueW(numbers, GLS_GetValueIndex(numbers, "ThousandSeparator")), u"x##");
    // No row named $include, so its loaded value stays.
    EXPECT_EQ(GLS_GetValueW(numbers, GLS_GetValueIndex(numbers, "$include")), u"HEAD;");
    const int extra = GLS_GetSectionIndex("Extra");
    ASSERT_GE(extra, 0);
    EXPECT_EQ(GLS_GetValueW(extra, 0), u"v");
}

}  // namespace
