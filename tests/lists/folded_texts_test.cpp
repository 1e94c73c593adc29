// The kept lower-cased texts of a list column: every search answers as the
// plain search in the text does, in bytes while every text fits them and in
// UTF-16 once one does not.

#include "lists/folded_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/textconv/unicode.h"

namespace {

// As a filter compares a lower-cased value with a record's text.
bool PlainHolds(const std::u16string& text, const std::u16string& value, uint8_t position) {
    if (value.empty() || text.size() < value.size())
        return false;
    if (position == 1)
        return text.compare(0, value.size(), value) == 0;
    if (position == 2)
        return text.compare(text.size() - value.size(), value.size(), value) == 0;
    return text.find(value) != std::u16string::npos;
}

std::string Utf8(const std::u16string& text) {
    return textconv::Utf16ToUtf8(text);
}

// Every text, value and position: Holds as the plain search, and
// NextHolding from every text on the first text Holds finds.
void ExpectPlainAnswers(const std::vector<std::u16string>& texts,
                        const std::vector<std::u16string>& values) {
    TFoldedTexts folded;
    folded.Reserve(texts.size());
    for (const std::u16string& text : texts)
        ASSERT_TRUE(folded.Add(text));
    ASSERT_EQ(folded.Count(), texts.size());
    for (const std::u16string& value : values) {
        const TFoldedTexts::TNeedle needle = folded.Needle(value);
        for (const uint8_t position : {0, 1, 2}) {
            SCOPED_TRACE("value \"" + Utf8(value) + "\", position " + std::to_string(position));
            size_t first = texts.size();
            for (size_t i = texts.size(); i-- > 0;) {
                const bool holds = PlainHolds(texts[i], value, position);
                EXPECT_EQ(folded.Holds(i, needle, position), holds) << Utf8(texts[i]);
                if (holds)
                    first = i;
                EXPECT_EQ(folded.NextHolding(i, needle, position), first) << "from " << i;
            }
            EXPECT_EQ(folded.NextHolding(texts.size(), needle, position), texts.size());
        }
    }
}

// Texts next to each other that together hold a value (a match must not
// run from one into the next), empty texts, and the letters kept in a byte:
// ASCII, Polish, Latin-1 from U+00A0 on.
const std::vector<std::u16string> kNarrowTexts = {
    u"klient 7 sp. z o.o.", u"",     u"ab", u"cd", u"",     u"łódź", u"żółć ą", u"7", u"77", u"a7",
    u"\u00a0nbsp\u00ff",    u"über", u"é",  u"",   u"abcd", u"dab",  u"c"};
const std::vector<std::u16string> kValues = {u"7",
                                             u"77",
                                             u"ab",
                                             u"bc",
                                             u"abcd",
                                             u"cd",
                                             u"dab",
                                             u"ó",
                                             u"łó",
                                             u"źż",
                                             u"ć ą",
                                             u"\u00a0",
                                             u"\u00ff",
                                             u"é",
                                             u"ü",
                                             u"c",
                                             u"klient 7 sp. z o.o.x",
                                             u"o.o.",
                                             u"",
                                             u"ř",
                                             u"\u0416",
                                             u"a"};

TEST(FoldedTexts, TextsInBytesAnswerAsThePlainSearch) {
    ExpectPlainAnswers(kNarrowTexts, kValues);
}

// A character kept in no byte (Czech ř, Cyrillic, a lone surrogate, the
// last code unit) widens every text: before it and after it.
TEST(FoldedTexts, ATextOutsideTheBytesWidensEveryText) {
    for (const std::u16string& wide :
         {std::u16string(u"dvořák"), std::u16string(u"\u0436ук"), std::u16string(u"x\xD800y"),
          std::u16string(u"\uffff"), std::u16string(u"\u0100")}) {
        SCOPED_TRACE(Utf8(wide));
        for (const size_t at : {size_t(0), size_t(5), kNarrowTexts.size()}) {
            std::vector<std::u16string> texts = kNarrowTexts;
            texts.insert(texts.begin() + static_cast<ptrdiff_t>(at), wide);
            std::vector<std::u16string> values = kValues;
            values.insert(values.end(), {wide, wide.substr(1), u"ř", u"\u0436", u"\xD800"});
            ExpectPlainAnswers(texts, values);
        }
    }
}

TEST(FoldedTexts, NoTextsHoldNothing) {
    TFoldedTexts folded;
    const TFoldedTexts::TNeedle needle = folded.Needle(u"a");
    EXPECT_EQ(folded.Count(), 0u);
    EXPECT_EQ(folded.NextHolding(0, needle, 0), 0u);
}

}  // namespace
