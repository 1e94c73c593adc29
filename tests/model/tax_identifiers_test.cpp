/*
 * Checks how Polish tax numbers (NIP), personal numbers (PESEL) and EU VAT numbers are cleaned,
 * judged and compared. Small tables pair a text with its expected answer and cover separators,
 * wrong lengths and check digits at their edge values. A longer table, read from a data file, then
 * runs the same validity functions against answers worked out elsewhere. The comparison tests come
 * last and show which differences in spelling still count as the same number.
 */
#include "model/tax_identifiers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include "support/test_paths.h"

namespace {

TEST(NormalizeTaxId, KeepsAsciiLettersAndDigits) {
    // Only ASCII letters and digits stay, and their case is kept. In the third text the letter
    // outside ASCII is two UTF-8 bytes, and both must go.
    const std::pair<const char*, const char*> cases[] = {
        {"PL 856-734-62-15", "PL8567346215"},
        {" - -  ", ""},
        {"de\xC3\xA4 12.3", "de123"},  // a letter with a diacritic goes too
        {"x\ty\nz", "xyz"},
        {"", ""},
    };
    for (const auto& [text, normalized] : cases) {
        EXPECT_EQ(NormalizeTaxId(text), normalized) << text;
        std::string inPlace(text);
        NormalizeTaxIdInPlace(inPlace);
        EXPECT_EQ(inPlace, normalized);
    }
}

TEST(KeepDigits, KeepsOnlyDigitsAndGivesTheLength) {
    // The string is shortened in place and its new length returned. Letters go too, unlike in
    // NormalizeTaxId.
    std::string text = "PL 85-67 a\xC3\xB3";
    EXPECT_EQ(KeepDigits(text), 4u);
    EXPECT_EQ(text, "8567");
    std::string none = "abc";
    EXPECT_EQ(KeepDigits(none), 0u);
    EXPECT_EQ(none, "");
}

TEST(IsEuVatPrefix, ExactlyOneOfTheCountryPrefixes) {
    // Case is ignored, but nothing is trimmed: a prefix followed by a space or a digit fails.
    // Greece goes by el and not gr.
    for (const char* prefix : {"pl", "PL", "Pl", "el", "EL", "gb", "bg", "at", "si"})
        EXPECT_TRUE(IsEuVatPrefix(prefix)) << prefix;
    for (const char* other : {"gr", "uk", "xx", "pl ", "p", "", "pl1", "no"})
        EXPECT_FALSE(IsEuVatPrefix(other)) << other;
}

TEST(IsValidNip, CheckDigitCases) {
    // For 8567346215 the first nine digits, weighted 6, 5, 7, 2, 3, 4, 5, 6, 7, sum to 203, and
    // 203 mod 11 = 5 is the last digit. For 1234567890 the sum is 230 and the remainder 10, which
    // no digit can match, so a final 0 doesn't pass either.
    const std::pair<const char*, bool> cases[] = {
        {"8567346215", true},      {"856-734-62-15", true},
        {" 856 734 62 15 ", true}, {"8567346216", false},  // check digit off by one
        {"856734621", false},                              // nine digits
        {"85673462150", false},                            // eleven digits
        {"1442725090", false},                             // remainder 10: never issued
        {"1442725091", false},     {"1234567890", false},  // remainder 10 again
        {"AB95496563", true},                              // letters weigh nothing
        {"PL8567346215", false},   {"", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(IsValidNip(text), valid) << text;
}

TEST(IsValidVatId, PrefixedNumbersOrNip) {
    // A known prefix decides the answer by itself, whatever follows it. Without one the text has
    // to pass as a NIP, with separators ignored.
    const std::pair<const char*, bool> cases[] = {
        {"PL8567346215", true},
        {"pl anything at all", true},
        {"DE123", true},
        {"el0", true},
        {"Pl", true},
        {"  856-734-62-15\t", true},
        {"8567346216", false},
        {"1234567890", false},    // remainder 10: never issued, so asked about
        {"PL1234567890", true},   // a prefix is never checked further
        {"XX8567346215", false},  // not a prefix: the NIP test fails on length
        {"GR094259216", false},
        {"8", false},
        {"  p  ", false},
        {"", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(IsValidVatId(text), valid) << text;
}

TEST(IsValidPesel, CheckDigitCases) {
    // For 44051401359 the weighted sum of the first ten digits is 101, so the check digit is 10 -
    // 1 = 9. Length and check digit decide alone; the birth date isn't examined, which is why
    // eleven zeros pass.
    const std::pair<const char*, bool> cases[] = {
        {"44051401359", true},
        {"440 514 013 59", true},
        {"44051401358", false},
        {"4405140135", false},
        {"440514013590", false},
        {"00000000000", true},  // check value 10 counts as 0
        {"11111111111", false},
        {"99999999999", false},
        {"", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(IsValidPesel(text), valid) << text;
}

// A table of real-format numbers judged by an independent implementation
// (python3-stdnum, see make_tax_id_table.py).
TEST(TaxIdentifiers, AgreeWithAnIndependentImplementation) {
    std::ifstream table(std::string(ZELMORA_TEST_DATA_DIR) + "/tax_id_table.txt");
    ASSERT_TRUE(table) << "tax_id_table.txt is missing";
    int nips = 0, pesels = 0;
    std::string line;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string kind, number;
        // A line that ends before its third field leaves the -1 in place and fails the check
        // below.
        int valid = -1;
        fields >> kind >> number >> valid;
        ASSERT_TRUE(valid == 0 || valid == 1) << line;
        if (kind == "nip") {
            ++nips;
            EXPECT_EQ(IsValidNip(number), valid == 1) << number;
            EXPECT_EQ(IsValidVatId(number), valid == 1) << number;
            // With the prefix the number is accepted even where the table calls it wrong.
            EXPECT_EQ(IsValidVatId("PL" + number), true) << number;
        } else {
            ASSERT_EQ(kind, "pesel") << line;
            ++pesels;
            EXPECT_EQ(IsValidPesel(number), valid == 1) << number;
        }
    }
    // Minimum counts, so that an empty or shortened table can't pass without having tested
    // anything.
    EXPECT_GE(nips, 200);
    EXPECT_GE(pesels, 200);
}

TEST(CompareVatIds, SameNumberOrNot) {
    // Separators don't count, but the case of letters does. For unequal numbers only the sign of
    // the result has a meaning.
    EXPECT_EQ(CompareVatIds("856-734-62-15", "8567346215"), 0);
    EXPECT_EQ(CompareVatIds("PL 856 734 62 15", "PL8567346215"), 0);
    EXPECT_EQ(CompareVatIds("", ""), 0);
    EXPECT_NE(CompareVatIds("PL8567346215", "pl8567346215"), 0);  // prefix case counts
    EXPECT_NE(CompareVatIds("XX12", "xx12"), 0);
    // Without a prefix sorts before with one; prefixes order among themselves.
    EXPECT_LT(CompareVatIds("8567346215", "PL8567346215"), 0);
    EXPECT_GT(CompareVatIds("PL8567346215", "8567346215"), 0);
    EXPECT_LT(CompareVatIds("DE123", "fr123"), 0);
    EXPECT_GT(CompareVatIds("fr123", "DE123"), 0);
    EXPECT_LT(CompareVatIds("8567346215", "8567346216"), 0);
}

TEST(SamePesel, DigitsOnly) {
    EXPECT_TRUE(SamePesel("440 514 013 59", "44051401359"));
    // Both texts have no digits, so two blank numbers count as the same.
    EXPECT_TRUE(SamePesel("", " - "));
    EXPECT_FALSE(SamePesel("44051401359", "44051401358"));
    EXPECT_FALSE(SamePesel("4405140135", "44051401359"));
}

}  // namespace
