// Number texts of the lists: CSV numbers in plain decimal notation and
// display numbers with grouping and decimals.

#include "lists/result_cell_texts.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "framework/core/canonical_text.h"
#include "framework/core/display_numbers.h"
#include "framework/core/number_conventions.h"
#include "framework/core/text_conversion.h"

namespace {

TEST(FloatToCsvText, PlainDecimalNotationWithTheGivenSeparator) {
    struct Case {
        double value;
        char separator;
        const char* text;
    };
    const Case cases[] = {
        {1234.5, ',', "1234,5"},
        {1234.5, '.', "1234.5"},
        {0.00001, ',', "0,00001"},
        {-0.00001, ',', "-0,00001"},
        {1.5e-7, '.', "0.00000015"},
        {12, ',', "12"},
        {0, ',', "0"},
        {-0.0, ',', "0"},
        {100, ',', "100"},
        {1e15, ',', "1000000000000000"},
        {1.5e20, '.', "150000000000000000000"},
        {123456789012.345, ',', "123456789012,345"},
        // 15 significant digits: the binary tail of 0.1 + 0.2 is gone.
        {0.1 + 0.2, '.', "0.3"},
        {-1234567.891, ';', "-1234567;891"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToCsvText(c.value, c.separator), c.text) << c.value;
}

TEST(FloatToCsvText, NoNumberGivesNoText) {
    EXPECT_EQ(FloatToCsvText(std::numeric_limits<double>::infinity(), ','), "");
    EXPECT_EQ(FloatToCsvText(std::numeric_limits<double>::quiet_NaN(), ','), "");
}

// Separators of a Polish user: comma and space.
class PolishSeparators : public TNumberConventions {
  public:
    std::string LanguageText(const std::string&) const override { return ""; }
    std::string UserDecimalSeparator() const override { return ","; }
    std::string UserThousandSeparator() const override { return " "; }
};

TEST(FormatNumberText, GroupsAndTakesTheDecimalsOfTheTextWhenNoneAreGiven) {
    PolishSeparators polish;
    SetNumberConventions(&polish);
    struct Case {
        const char* text;
        int decimals;
        const char* shown;
    };
    const Case cases[] = {
        {"1234567.5", 2, "1 234 567,50"},
        {"1234567.5", -1, "1 234 567,5"},
        {"0.125", 2, "0,13"},
        {"-42", -1, "-42"},
        {"12.3400", -1, "12,3400"},
        {"x", 2, "0,00"},
        // No value: an amount a register could not compute.
        {"", 2, ""},
        // Amounts past 15 significant digits, as money cells write them:
        // every digit shown, never the double nearest.
        {"122999999999987.7", 2, "122 999 999 999 987,70"},
        {"-922337203685477.5807", 2, "-922 337 203 685 477,58"},
        {"900000000000000.005", 2, "900 000 000 000 000,01"},
        {"99999999999999.9999", 2, "100 000 000 000 000,00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnicodeToUTF8_2(FormatNumberText(UTF8ToUnicode_2(c.text), c.decimals)), c.shown)
            << c.text;
}

TEST(FormatNumberText, WritesWhatFormatNumberWritesForTheValue) {
    PolishSeparators polish;
    SetNumberConventions(&polish);
    // Ties of the decimal digits, long and short texts, carries into a new
    // digit, negative values that round to zero, texts beyond 15 digits.
    const char* const texts[] = {"2.675",  "1.005", "0.125", "-0.125", "999999.995",
                                 "-0.004", "0",     "-0",    "1E-5",   "12345678901234.5",
                                 "0.0001", "99.5",  "-99.5", ".5",     "123456789012345678",
                                 "5."};
    std::mt19937 random(3);
    std::vector<std::string> all(std::begin(texts), std::end(texts));
    for (int i = 0; i < 3000; ++i) {
        std::string text = random() % 4 == 0 ? "-" : "";
        text += std::to_string(random() % 100000000);
        text += "." + std::to_string(random() % 10000);
        all.push_back(text);
    }
    for (const std::string& text : all) {
        for (int decimals = 0; decimals <= 5; ++decimals) {
            EXPECT_EQ(UnicodeToUTF8_2(FormatNumberText(UTF8ToUnicode_2(text), decimals)),
                      FormatNumber(CanonicalTextToFloat(text), decimals, true))
                << text << " with " << decimals;
        }
    }
}

}  // namespace
