/*
 * Checks the conversion of a money amount into the words and hundredths printed on a document. The
 * tests pass an amount in ten-thousandths, a currency or none, and a language code through one
 * helper to FloatToLiteral, and compare its text as UTF-8. Hand-written cases cover grammar,
 * rounding, the range limits, the digit-by-digit form and a rejected code. The last test compares
 * the output with a table of reference words, which are first rewritten into the printed form, so
 * a deliberate change of wording may have to be made in the hand-written cases and in that
 * rewriting.
 */
#include "layout/amount_in_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/textconv/unicode.h"
#include "support/test_paths.h"

namespace {

// The first three names are the Polish forms for one, for endings two to four and for the rest.
// The Polish cases expect these, while the English, German and digit-by-digit cases expect the
// code PLN.
const TCurrencyData kZloty = {u"złoty", u"złote", u"złotych", u"zloty", u"PLN", u"zł"};
// The three Polish forms are equal here, so this currency cannot show a wrongly chosen form; the
// Polish cases use the zloty for that reason.
const TCurrencyData kEuro = {u"euro", u"euro", u"euro", u"euro", u"EUR", u"€"};
const TNumberWordsTexts kNoTexts;

constexpr int64_t kUnit = 10000;  // ten-thousandths in one currency unit

// Converting to UTF-8 lets results be compared directly with the plain string literals below. The
// texts matter for kWordsDocumentLanguage, so cases with a fixed language can leave them out.
std::string Words(int64_t amount, const TCurrencyData* currency, int language,
                  const TNumberWordsTexts& texts = kNoTexts) {
    return textconv::Utf16ToUtf8(FloatToLiteral(amount, currency, language, texts));
}

// The amount is in ten-thousandths, so 123456 * 100 stands for 1234.56 and prints 56/100.
struct TCase {
    int language;
    int64_t amount;
    const char* words;
};

// The Polish cases pin the choice of currency form: 2 and 22 take "złote", but 12 takes "złotych",
// and 1 alone takes "złoty", since 101 and 1001 end in one and still take "złotych". A leading
// group of one drops its "jeden", so 1000 is just "tysiąc".
TEST(AmountInWords, WholeAmountsInEachLanguage) {
    const TCase cases[] = {
        {kWordsPolish, 1 * kUnit, "jeden złoty 00/100"},
        {kWordsPolish, 2 * kUnit, "dwa złote 00/100"},
        {kWordsPolish, 5 * kUnit, "pięć złotych 00/100"},
        {kWordsPolish, 12 * kUnit, "dwanaście złotych 00/100"},
        {kWordsPolish, 22 * kUnit, "dwadzieścia dwa złote 00/100"},
        {kWordsPolish, 101 * kUnit, "sto jeden złotych 00/100"},
        {kWordsPolish, 1001 * kUnit, "tysiąc jeden złotych 00/100"},
        {kWordsPolish, 1000 * kUnit, "tysiąc złotych 00/100"},
        {kWordsPolish, 2000 * kUnit, "dwa tysiące złotych 00/100"},
        {kWordsPolish, 5000 * kUnit, "pięć tysięcy złotych 00/100"},
        {kWordsPolish, 12000 * kUnit, "dwanaście tysięcy złotych 00/100"},
        {kWordsPolish, 1000000 * kUnit, "milion złotych 00/100"},
        // Polish keeps "jeden" before a group of one that does not lead.
        {kWordsPolish, 1001000 * kUnit, "milion jeden tysiąc złotych 00/100"},
        {kWordsPolish, 5000, "zero złotych 50/100"},
        {kWordsPolish, -5 * kUnit, "minus pięć złotych 00/100"},
        {kWordsEnglish, 123456 * 100, "one thousand two hundred and thirty four EUR 56/100"},
        {kWordsEnglish, 100 * kUnit, "one hundred EUR 00/100"},
        {kWordsEnglish, 115 * kUnit, "one hundred and fifteen EUR 00/100"},
        // Printed on invoices, so spelled correctly (not "fourty").
        {kWordsEnglish, 40 * kUnit, "forty EUR 00/100"},
        {kWordsEnglish, 0, "zero EUR 00/100"},
        {kWordsGerman, 21 * kUnit, "einundzwanzig EUR 00/100"},
        {kWordsGerman, 2000 * kUnit, "zweitausend EUR 00/100"},
        {kWordsGerman, 1000 * kUnit, "eintausend EUR 00/100"},
        {kWordsGerman, 1 * kUnit, "ein EUR 00/100"},
        {kWordsGerman, 0, "null EUR 00/100"},
        {kWordsGerman, 2500000 * kUnit, "zwei Millionen fünfhunderttausend EUR 00/100"},
    };
    for (const TCase& c : cases) {
        // Polish needs a currency whose forms differ; the other two languages print only the code,
        // so the euro serves both.
        const TCurrencyData* currency = c.language == kWordsPolish ? &kZloty : &kEuro;
        EXPECT_EQ(Words(c.amount, currency, c.language), c.words) << c.amount;
    }
}

TEST(AmountInWords, GroupOfOneAfterALargerGroupSaysOneOnce) {
    // The form-one group words of English and German already hold the "one".
    EXPECT_EQ(Words(1001000 * kUnit, &kEuro, kWordsEnglish), "one million one thousand EUR 00/100");
    EXPECT_EQ(Words(1001000 * kUnit, &kEuro, kWordsGerman), "eine Million eintausend EUR 00/100");
    // 2 001 000 000 splits into the groups 2, 1, 0 and 0. The group of one must give "eine
    // Million" exactly once, and the empty groups must add no words.
    EXPECT_EQ(Words(2001000000 * kUnit, &kEuro, kWordsGerman),
              "zwei Milliarden eine Million EUR 00/100");
    // Here all four groups are one, so a doubled or lost "one" would show at each level, including
    // the units.
    EXPECT_EQ(Words(1001001001 * kUnit, &kEuro, kWordsEnglish),
              "one billion one million one thousand one EUR 00/100");
}

// The largest int64_t amount is 922337203685477.5807 units, so the group words must reach 10^12,
// and .5807 rounds to 58. The smallest amount has no positive counterpart in int64_t, so code that
// simply negates it before spelling would overflow.
TEST(AmountInWords, MilliardsAndBillionsHaveGroupWords) {
    const TCase cases[] = {
        {kWordsPolish, 1000000000LL * kUnit, "miliard złotych 00/100"},
        {kWordsPolish, 2000000000LL * kUnit, "dwa miliardy złotych 00/100"},
        {kWordsPolish, 5000000000000LL * kUnit, "pięć bilionów złotych 00/100"},
        {kWordsEnglish, 1000000000LL * kUnit, "one billion EUR 00/100"},
        {kWordsEnglish, 3000000000000LL * kUnit, "three trillion EUR 00/100"},
        {kWordsGerman, 1000000000LL * kUnit, "eine Milliarde EUR 00/100"},
        {kWordsGerman, 21000000000000LL * kUnit, "einundzwanzig Billionen EUR 00/100"},
        // The extremes of the money type: ...477.5807 and -...477.5808.
        {kWordsPolish, std::numeric_limits<int64_t>::max(),
         "dziewięćset dwadzieścia dwa biliony trzysta trzydzieści siedem miliardów dwieście trzy "
         "miliony sześćset osiemdziesiąt pięć tysięcy czterysta siedemdziesiąt siedem złotych "
         "58/100"},
        {kWordsEnglish, std::numeric_limits<int64_t>::min(),
         "minus nine hundred and twenty two trillion three hundred and thirty seven billion two "
         "hundred and three million six hundred and eighty five thousand four hundred and seventy "
         "seven EUR 58/100"},
    };
    for (const TCase& c : cases) {
        const TCurrencyData* currency = c.language == kWordsPolish ? &kZloty : &kEuro;
        EXPECT_EQ(Words(c.amount, currency, c.language), c.words) << c.amount;
    }
}

TEST(AmountInWords, HundredthsRoundHalfAwayFromZero) {
    const TCase cases[] = {
        {kWordsPolish, 1, "zero złotych 00/100"},
        {kWordsPolish, 49, "zero złotych 00/100"},
        {kWordsPolish, 50, "zero złotych 01/100"},
        {kWordsPolish, 5 * kUnit + 500, "pięć złotych 05/100"},
        {kWordsPolish, 1 * kUnit + 2345, "jeden złoty 23/100"},
        {kWordsPolish, 1 * kUnit + 2350, "jeden złoty 24/100"},
        // Rounding carries into the whole units and changes the currency form.
        {kWordsPolish, 9950, "jeden złoty 00/100"},
        {kWordsPolish, 1 * kUnit + 9999, "dwa złote 00/100"},
        {kWordsPolish, -50, "minus zero złotych 01/100"},
        // A negative amount that rounds to nothing is not "minus zero".
        {kWordsPolish, -49, "zero złotych 00/100"},
        {kWordsPolish, -(22 * kUnit + 9950), "minus dwadzieścia trzy złote 00/100"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Words(c.amount, &kZloty, c.language), c.words) << c.amount;
    }
}

TEST(AmountInWords, NoCurrencyLeavesNoGap) {
    EXPECT_EQ(Words(5 * kUnit, nullptr, kWordsPolish), "pięć 00/100");
    // 500 ten-thousandths are 0.05, so the whole part is still written as "zero" even with no
    // currency after it.
    EXPECT_EQ(Words(5 * 100, nullptr, kWordsPolish), "zero 05/100");
    EXPECT_EQ(Words(2000 * kUnit, nullptr, kWordsGerman), "zweitausend 00/100");
    // The digit words are looked up by position from zero, so 123 picks b, c and d.
    EXPECT_EQ(Words(123 * kUnit, nullptr, kWordsDocumentLanguage, {"", "a;b;c;d;"}),
              "b*c*d 00/100");
}

// The language name is matched without regard to case but otherwise exactly: "pl " with its
// trailing space is not Polish. A name that matches no language falls back to single digits, so 21
// becomes "dwa*jed".
TEST(AmountInWords, DocumentLanguageChoosesTheWords) {
    const struct {
        const char* numbersToWords;
        const char* words;
    } cases[] = {
        {"pl", "dwadzieścia jeden złotych 00/100"},
        {"PL", "dwadzieścia jeden złotych 00/100"},
        {"En", "twenty one PLN 00/100"},
        {"de", "einundzwanzig PLN 00/100"},
        {"GENERIC", "dwa*jed PLN 00/100"},
        {"", "dwa*jed PLN 00/100"},
        {"pl ", "dwa*jed PLN 00/100"},
        {"fr", "dwa*jed PLN 00/100"},
    };
    for (const auto& c : cases) {
        const TNumberWordsTexts texts{c.numbersToWords, "zer;jed;dwa;trz;czt;pię;sze;sie;osi;dzi;"};
        EXPECT_EQ(Words(21 * kUnit, &kZloty, kWordsDocumentLanguage, texts), c.words)
            << c.numbersToWords;
    }
}

// This form spells each decimal digit of the whole part and has no group words, so 10^12 gives
// thirteen words. The sign and the hundredths are written as in the other forms.
TEST(AmountInWords, DigitByDigitForm) {
    const TNumberWordsTexts polishDigits{"GENERIC", "zer;jed;dwa;trz;czt;pię;sze;sie;osi;dzi;"};
    const TCase cases[] = {
        {kWordsDocumentLanguage, 12345 * 100, "jed*dwa*trz PLN 45/100"},
        {kWordsDocumentLanguage, 7 * 100, "zer PLN 07/100"},
        {kWordsDocumentLanguage, -10 * kUnit, "minus jed*zer PLN 00/100"},
        {kWordsDocumentLanguage, 1000000000000LL * kUnit,
         "jed*zer*zer*zer*zer*zer*zer*zer*zer*zer*zer*zer*zer PLN 00/100"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Words(c.amount, &kZloty, c.language, polishDigits), c.words) << c.amount;
    }
    // A language file whose list is short writes nothing for the missing digits.
    EXPECT_EQ(Words(1203 * kUnit, &kZloty, kWordsDocumentLanguage, {"", "a;b;c"}),
              "b*c*a* PLN 00/100");
    // Both digits of 45 lack a word, and only the separator between them remains.
    EXPECT_EQ(Words(45 * kUnit, &kZloty, kWordsDocumentLanguage, kNoTexts), "* PLN 00/100");
}

// The amount and the currency are valid, so the exception can only come from the language code;
// codes below and above the accepted ones are tried.
TEST(AmountInWords, UnknownLanguageCodeIsRejected) {
    for (int language : {-2, 3, 100}) {
        EXPECT_THROW(FloatToLiteral(kUnit, &kZloty, language, kNoTexts), std::invalid_argument)
            << language;
    }
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, or the loop would never end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The reference words brought to the form our documents print. Each rule is a
// deliberate difference, not a tolerance.
std::string AsPrinted(const std::string& language, std::string words) {
    if (language == "pl") {
        // The reference misspells ninety.
        ReplaceAll(words, "dziewięćdzisiąt", "dziewięćdziesiąt");
        // A group of one that does not lead keeps its "jeden": "milion jeden tysiąc".
        for (const char* group : {" tysiąc", " milion", " miliard", " bilion"}) {
            // The leading space in the pattern skips a group word that opens the text, so "milion
            // tysiąc" becomes "milion jeden tysiąc" and the first word stays as it is.
            for (size_t at = words.find(group); at != std::string::npos;
                 at = words.find(group, at + 1)) {
                const size_t end = at + std::string(group).size();
                // The group word must end here, otherwise the plural "tysiące" would match as
                // "tysiąc" and wrongly gain a "jeden".
                if (end == words.size() || words[end] == ' ') {
                    words.insert(at, " jeden");
                    // Steps over the six inserted bytes back to the group's own space; without
                    // this the next search would find the same group and insert again without end.
                    at += 6;
                }
            }
        }
    } else if (language == "en") {
        // No punctuation on the amount line: "twenty one", no commas.
        ReplaceAll(words, ",", "");
        // Hyphens must become spaces before the text is split below, so that "thirty-four" counts
        // as two words.
        ReplaceAll(words, "-", " ");
        // "and" only joins the hundreds to their rest, never a group to the units
        // ("one thousand one", not "one thousand and one").
        std::string kept;
        std::istringstream in(words);
        std::string word;
        std::string previous;
        while (in >> word) {
            // In "one hundred and five thousand and one" the first "and" follows "hundred" and
            // stays; the second follows "thousand" and is dropped.
            if (word != "and" || previous == "hundred") {
                kept += (kept.empty() ? "" : " ") + word;
            }
            previous = word;
        }
        words = kept;
    } else if (language == "de") {
        // Before the currency and the group words German says "ein" (ein Euro,
        // hunderteintausend); the reference writes the counting form "eins" there.
        ReplaceAll(words, "eins", "ein");
    }
    return words;
}

TEST(AmountInWords, MatchesReferenceWordsOverTheOracleTable) {
    std::ifstream file(std::string(ZELMORA_TEST_DATA_DIR) + "/number_words_oracle.tsv");
    ASSERT_TRUE(file.is_open());
    // The order matters: the fourth column of a Polish row is an index from 0 to 2 into this
    // array.
    const std::u16string zlotyForms[] = {kZloty.namePl, kZloty.namePl2to4, kZloty.namePl5Plus};
    int rows = 0;
    std::string line;
    while (std::getline(file, line)) {
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string field; std::getline(in, field, '\t');) {
            fields.push_back(field);
        }
        // Splitting drops an empty last field, so a row must have text in its fourth column even
        // for English and German, where it is not read. A blank line also stops the test here.
        ASSERT_EQ(fields.size(), 4u) << line;
        const std::string& language = fields[0];
        const int64_t whole = std::stoll(fields[1]);
        std::string expected = AsPrinted(language, fields[2]);
        int code = kWordsGerman;
        const TCurrencyData* currency = &kEuro;
        if (language == "pl") {
            code = kWordsPolish;
            currency = &kZloty;
            expected += " " + textconv::Utf16ToUtf8(zlotyForms[std::stoi(fields[3])]);
        } else {
            code = language == "en" ? kWordsEnglish : kWordsGerman;
            expected += " EUR";
        }
        expected += " 00/100";
        // The table holds whole units only, so the hundredths are fixed at 00 and rounding is left
        // to the tests above.
        EXPECT_EQ(Words(whole * kUnit, currency, code), expected) << language << " " << whole;
        ++rows;
    }
    // Every language and every group up to the billions is in the table.
    EXPECT_GT(rows, 1500);
}

}  // namespace
