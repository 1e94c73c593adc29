/*
 * Checks the legacy helpers that clean number texts, read them as currency amounts, join lines and
 * detect empty texts. The tests compare results with literals, and the readings expect a comma as
 * the decimal separator.
 */
#include "legacy/legacy_text.h"

#include <gtest/gtest.h>

#include <cmath>

#include "legacy/legacy_currency.h"
#include "legacy/legacy_errors.h"
#include "legacy_test_support.h"

using namespace Legacy;

namespace {

class LegacyTextRules : public TLegacyLanguageTest {};

TEST_F(LegacyTextRules, TheCleanerKeepsDigitsTheFirstSeparatorAndALeadingMinus) {
    const struct {
        const char* text;
        const char* cleaned;
    } cases[] = {
        {"1 234,56 zł", "1234,56"},
        {"-12,5", "-12,5"},
        {"1,2,3", "1,23"},
        {"12-3", "123"},
        {"abc", "0"},
        {"", "0"},
        {" -5", "5"},
        {"-", "-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanNumberText(c.text, ","), c.cleaned) << c.text;
    // A separator of two bytes is kept whole. The literals are split because the hex escape would
    // otherwise take in the 5 after it.
    EXPECT_EQ(CleanNumberText("1\xC2\xA0"
                              "5",
                              "\xC2\xA0"),
              "1\xC2\xA0"
              "5");
}

TEST_F(LegacyTextRules, NumberTextsReadWithTheUserLocale) {
    // Amounts count ten-thousandths, so 1234,56 gives 12345600.
    EXPECT_EQ(StrToCurrEx("1 234,56 zł"), 12345600);
    EXPECT_EQ(StrToCurrEx("-12,5"), -125000);
    EXPECT_EQ(StrToCurrEx("abc"), 0);
    EXPECT_EQ(StrToCurrEx("0,00005"), 0);  // half to even
    EXPECT_EQ(StrToCurrEx("0,00015"), 2);
    EXPECT_EQ(StrToCurrEx("1.5"), 150000);  // a point is no separator here
    // The cleaner leaves a lone minus but turns abc into 0; the reader likewise throws for one and
    // returns 0 for the other.
    EXPECT_THROW(StrToCurrEx("-"), ELegacy_ConvertError);
    EXPECT_THROW(StrToCurrEx("-,"), ELegacy_ConvertError);
    EXPECT_THROW(StrToCurrEx("99999999999999999999"), ELegacy_ConvertError);
}

TEST_F(LegacyTextRules, SingleLinesAndEmptyTexts) {
    EXPECT_EQ(MakeSingleLine("street\r\ntown"), "street, town");
    EXPECT_EQ(MakeSingleLine("a\nb"), "a b");
    EXPECT_EQ(MakeSingleLine("a\rb"), "a,b");
    EXPECT_TRUE(IsEmpty(" \t\r\n"));
    EXPECT_TRUE(IsEmpty(""));
    EXPECT_FALSE(IsEmpty(" x "));
}

}  // namespace
