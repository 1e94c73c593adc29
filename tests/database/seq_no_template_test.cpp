// Numbering templates: date placeholders and reading numbers back.

#include "database/seq_no_template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each placeholder is replaced once, so in "#RR#/#RR#" the second one stays as text, and "#MMM#",
// which is no placeholder, is left alone.
TEST(SeqNoTemplate, PlaceholdersAreReplacedAtTheirFirstOccurrenceLongestFirst) {
    const TDateTime march5 = ISOTextToDate("2012-03-05");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"FV/#MM#/#YYYY#", "FV/03/2012"}, {"#M#-#D#", "3-5"},
        {"#dd#.#mm#.#yy#", "05.03.12"},   {"#RR#/#RR#", "12/#RR#"},
        {"#RRRR#-#RR#", "2012-12"},       {"#MMM#", "#MMM#"},
        {"bez dat", "bez dat"},           {"", ""},
    };
    for (const auto& [pattern, expanded] : cases)
        EXPECT_EQ(Dbstorage::ExpandSeqNoTemplate(pattern, march5), expanded) << pattern;
    // The one-letter placeholders only leave out the leading zero, so a two-digit day and month
    // come out whole.
    EXPECT_EQ(Dbstorage::ExpandSeqNoTemplate("#D#.#M#", ISOTextToDate("2024-12-31")), "31.12");
}

TEST(SeqNoTemplate, ANumberMatchesWithOnlyDigitsBetweenPrefixAndSuffix) {
    struct TCase {
        std::string Number, Prefix, Suffix;
        bool Matches;
        uint32_t SeqNo;
    };
    // Matching and reading are checked apart, since a number that does not match can still yield a
    // value: "FV/12/2013" has another suffix and "12a" stops at the letter, yet both read 12.
    // 2147483647 is the largest signed 32-bit value; one more still matches but reads as 0.
    const std::vector<TCase> cases = {
        {"FV/0012/2012", "FV/", "/2012", true, 12},
        {"FV/12a/2012", "FV/", "/2012", false, 12},
        {"FV//2012", "FV/", "/2012", true, 0},
        {"fv/12/2012", "FV/", "/2012", false, 12},
        {"FV/12/2013", "FV/", "/2012", false, 12},
        {"FV/FV", "FV/", "/FV", false, 0},  // prefix and suffix would overlap
        {"2147483647", "", "", true, 2147483647},
        {"2147483648", "", "", true, 0},
        {"", "", "", true, 0},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Dbstorage::SeqNoMatches(c.Number, c.Prefix, c.Suffix), c.Matches) << c.Number;
        EXPECT_EQ(Dbstorage::SeqNoOf(c.Number, c.Prefix, c.Suffix), c.SeqNo) << c.Number;
    }
}

}  // namespace
