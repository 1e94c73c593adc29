/*
 * Checks how textconv::FilterEntitiesIn turns markup characters into named entities and ASCII
 * control characters into decimal references, leaves other text alone and stops at a NUL.
 */
#include "platform/textconv/entities.h"

#include <gtest/gtest.h>

namespace {

TEST(EntityFilter, ExactOutput) {
    const struct {
        std::u16string in;
        std::u16string out;
    } cases[] = {
        {u"", u""},
        {u"plain ąę", u"plain ąę"},
        {u"a&b<c>d\"e'f", u"a&amp;b&lt;c&gt;d&quot;e&apos;f"},
        {u"l1\r\nl2\tx", u"l1&#13;&#10;l2&#9;x"},
        {u"\x01\x1F\x7F", u"&#1;&#31;&#127;"},
        {u"&amp;", u"&amp;amp;"},  // never treated as already filtered
        {std::u16string(u"ab\0<", 4), u"ab"},
        {u"\U0001F600", u"\U0001F600"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textconv::FilterEntitiesIn(c.in), c.out);
}

TEST(EntityFilter, EachCharacterTakesAtMostEightUnits) {
    std::u16string all;
    // Starts at 1 because a NUL ends the text: with one in front the output would be empty and the
    // bound below would prove nothing.
    for (char16_t c = 1; c < 0x80; ++c)
        all += c;
    const std::u16string out = textconv::FilterEntitiesIn(all);
    EXPECT_LE(out.size(), 8 * all.size());
    for (char16_t c = 1; c < 0x80; ++c)
        EXPECT_LE(textconv::FilterEntitiesIn(std::u16string(1, c)).size(), 8u) << int(c);
}

}  // namespace
