#pragma once

// Number, tax-rate and time texts of the earlier data. "User locale" forms
// follow the program's number conventions (framework/core/number_conventions.h),
// "GUI language" forms the active language's number section; the process
// locale is never consulted. Texts are UTF-8.

#include <string>

#include "framework/core/canonical_text.h"
#include "framework/core/money.h"

class TLegacy_CurrencyData;

namespace Legacy {

// The number cleaner: walking from the left, keeps the digits 0-9, the first
// occurrence of `decimalSeparator` and a minus sign in the first position;
// an empty result becomes "0".
std::string CleanNumberText(const std::string& text, const std::string& decimalSeparator);

// The cleaned text (user locale's decimal separator) as an amount, rounded
// half to even to ten-thousandths. Throws ELegacy_ConvertError when no digit
// is left ("-") or the amount is beyond Money.
Money StrToCurrEx(const std::string& text);

// Every CR becomes "," and every LF a space (CR LF gives ", ").
std::string MakeSingleLine(const std::string& text);

// True when the text without characters of code 32 and below at both ends is empty.
bool IsEmpty(const std::string& text);

}  // namespace Legacy
