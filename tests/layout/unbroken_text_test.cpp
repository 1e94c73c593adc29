#include "layout/unbroken_text.h"

#include <gtest/gtest.h>

namespace {

TEST(UnbrokenText, AnAmountsBlanksBecomeNoBreakSpaces) {
    EXPECT_EQ(KeptTogether("25 615,67 PLN"),
              "25\xC2\xA0"
              "615,67\xC2\xA0"
              "PLN");
    EXPECT_EQ(KeptTogether("€ 1 000.00"),
              "€\xC2\xA0"
              "1\xC2\xA0"
              "000.00");
    EXPECT_EQ(KeptTogether("2,099.99"), "2,099.99");
    EXPECT_EQ(KeptTogether(""), "");
}

TEST(UnbrokenText, TheAccountNumberIsJoinedFromItsFirstDigitToItsLast) {
    const char16_t nb = u'\u00A0';
    const std::u16string number = std::u16string(u"12") + nb + u"1020" + nb + u"2892";
    struct TCase {
        std::u16string text, account, expected;
    };
    const TCase cases[] = {
        // A bank's name before the number may break off; its initials are
        // no country code.
        {u"nr konta: PKO BP 12 1020 2892", u"PKO BP 12 1020 2892", u"nr konta: PKO BP " + number},
        // The country code opening an IBAN goes with it.
        {u"Konto: PL 12 1020 2892", u"PL 12 1020 2892",
         u"Konto: PL" + std::u16string(1, nb) + number},
        {u"Konto: PL12 1020 2892", u"PL12 1020 2892",
         u"Konto: PL12" + std::u16string(1, nb) + u"1020" + nb + u"2892"},
        // Blanks after the last digit and every occurrence.
        {u"a 12 1020 2892 b, 12 1020 2892 ", u"12 1020 2892 ",
         u"a " + number + u" b, " + number + u" "},
        // No digit, or not in the text: nothing changes.
        {u"nr konta: w banku", u"w banku", u"nr konta: w banku"},
        {u"tel. 12 345", u"99 999", u"tel. 12 345"},
        {u"", u"", u""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(WithAccountKeptTogether(c.text, c.account), c.expected)
            << std::string(c.account.begin(), c.account.end());
}

}  // namespace

// A legal form stays whole, and a one-letter word goes with the word after
// it, at every place in the text; other blanks and line breaks stay.
TEST(UnbrokenText, LegalFormsAndOneLetterWordsGoWithWhatFollows) {
    struct TCase {
        std::string text, expected;  // '~' stands for a no-break space
    };
    const TCase cases[] = {
        {"Sp. z o.o.", "Sp.~z~o.o."},
        {"Hurtownia Sp. z o.o., ul. Długa 5", "Hurtownia Sp.~z~o.o., ul. Długa 5"},
        {"ABC sp. z o. o. Kórnik", "ABC sp.~z~o.~o. Kórnik"},
        {"Nowak Sp. j.\r\nSp. k. Kowalski", "Nowak Sp.~j.\r\nSp.~k. Kowalski"},
        {"Müller GmbH & Co. KG", "Müller GmbH~&~Co.~KG"},
        {"Bau Co. KG (Berlin)", "Bau Co.~KG (Berlin)"},
        {"Orlen S. A. i spółka", "Orlen S.~A. i~spółka"},
        {"Zakład w Kórniku a nie u nas", "Zakład w~Kórniku a~nie u~nas"},
        // Two blanks, a line break: nothing to join across.
        {"Sp.  z o.o.", "Sp.  z~o.o."},
        {"z\r\nnami", "z\r\nnami"},
        // Forms inside other words, and words that only begin like one.
        {"Spółka Sp.zoo S.A.", "Spółka Sp.zoo S.A."},
        {"Sp. jawna", "Sp. jawna"},
        {"", ""},
    };
    for (const TCase& c : cases) {
        std::string expected;
        for (const char ch : c.expected)
            expected += ch == '~' ? std::string("\xC2\xA0") : std::string(1, ch);
        EXPECT_EQ(WithShortWordsKeptTogether(c.text), expected) << c.text;
    }
}
