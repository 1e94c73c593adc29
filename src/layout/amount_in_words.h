#pragma once

// Money amounts in words for the amount-in-words lines of printed documents.

#include <cstdint>
#include <string>

#include "framework/core/wide_string.h"

// The name texts of a currency, in the order the currency dictionary holds them.
// The currency object fills it; the Polish forms follow the grammatical number
// of the amount, the other languages print the ISO code.
struct TCurrencyData {
    WideString namePl;       // with 1: "złoty"
    WideString namePl2to4;   // with 2 to 4 (not 12 to 14): "złote"
    WideString namePl5Plus;  // with 0, 5 and more, the teens: "złotych"
    WideString nameEn;       // "zloty"
    WideString isoCode;      // "PLN"
    WideString sign;         // "zł"
};

// The texts of the active document language's `Numbers` section that the
// words depend on, as the language file holds them (UTF-8). A key the file
// lacks is an empty text.
struct TNumberWordsTexts {
    // `NumbersToWords`: "pl", "en" or "de" (any case) picks that language for
    // language code -1; anything else picks the digit-by-digit form.
    std::string numbersToWords;
    // `Digits`: ten words for the digits 0 to 9, each followed by ';',
    // e.g. "zer;jed;dwa;trz;czt;pię;sze;sie;osi;dzi;".
    std::string digits;
};

// Language codes of FloatToLiteral.
constexpr int kWordsDocumentLanguage = -1;  // chosen by TNumberWordsTexts::numbersToWords
constexpr int kWordsPolish = 0;
constexpr int kWordsEnglish = 1;
constexpr int kWordsGerman = 2;

// The amount (a signed count of ten-thousandths) in words: the whole units in
// words with the currency word, then the hundredths as "NN/100", e.g.
// "dwadzieścia dwa złote 05/100", "one thousand two hundred and thirty four EUR
// 56/100", "einundzwanzig EUR 00/100", or in the digit-by-digit form
// "jed*dwa*trz PLN 45/100". Hundredths are rounded half away from zero; a
// negative amount starts with "minus " (none when it rounds to zero). Words
// are separated by single blanks with none at either end. A null currency
// leaves the currency word out. Throws std::invalid_argument for a language
// code other than -1, 0, 1 or 2.
WideString FloatToLiteral(int64_t amount, const TCurrencyData* currency, int language,
                          const TNumberWordsTexts& documentNumbers);
