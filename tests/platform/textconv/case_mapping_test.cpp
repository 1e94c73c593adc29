/*
 * Checks lower- and upper-casing of UTF-16 text against fixed pairs, against the C library for
 * ASCII, and for independence from the process locale.
 */
#include "platform/textconv/case_mapping.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <wctype.h>
#include <clocale>
#include <string>

namespace {

TEST(CaseMapping, Table) {
    struct Case {
        std::u16string text, lower, upper;
    };
    // The unpaired surrogate is a string of its own because a hex escape takes every hex digit
    // that follows: in u"\xD800a" the "a" would become part of the number.
    const Case cases[] = {
        {u"", u"", u""},
        {u"Ab1 ;", u"ab1 ;", u"AB1 ;"},
        {u"\u0104\u0106\u0118\u0141\u0143\u00D3\u015A\u0179\u017B",
         u"\u0105\u0107\u0119\u0142\u0144\u00F3\u015B\u017A\u017C",
         u"\u0104\u0106\u0118\u0141\u0143\u00D3\u015A\u0179\u017B"},
        {u"\u00DF\u00E4", u"\u00DF\u00E4", u"\u00DF\u00C4"},  // one to one: sharp s stays
        {u"\U00010400x", u"\U00010428x", u"\U00010400X"},     // a pair maps as one
        {std::u16string(1, u'\xD800') + u"a", std::u16string(1, u'\xD800') + u"a",
         std::u16string(1, u'\xD800') + u"A"},  // unpaired surrogate kept
    };
    for (const Case& c : cases) {
        EXPECT_EQ(textconv::LowerCaseUtf16(c.text), c.lower);
        EXPECT_EQ(textconv::UpperCaseUtf16(c.text), c.upper);
    }
}

// ASCII takes a path of its own; it must map as the C library does.
TEST(CaseMapping, EveryAsciiUnitMapsAsTheCLibraryDoes) {
    // A separate locale object leaves the process locale alone, which the next test relies on
    // being "C".
    const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    ASSERT_NE(locale, static_cast<locale_t>(nullptr));
    std::u16string all, lower, upper;
    // Starts at 0, so the text also holds a NUL, which must not end the conversion early.
    for (char16_t c = 0; c < 0x80; ++c) {
        all += c;
        lower += static_cast<char16_t>(towlower_l(c, locale));
        upper += static_cast<char16_t>(towupper_l(c, locale));
    }
    freelocale(locale);
    EXPECT_EQ(textconv::LowerCaseUtf16(all), lower);
    EXPECT_EQ(textconv::UpperCaseUtf16(all), upper);
    // Mixes ASCII and other letters in one string, so both have to be mapped side by side.
    EXPECT_EQ(textconv::LowerCaseUtf16(u"Zażółć GĘŚLĄ jaźń"), u"zażółć gęślą jaźń");
}

TEST(CaseMapping, DoesNotDependOnTheProcessLocale) {
    ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    EXPECT_EQ(textconv::LowerCaseUtf16(u"\u0141\u00D3D\u0179"), u"\u0142\u00F3d\u017A");
    // The conversion must not have switched the locale on its way either.
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
}

}  // namespace
