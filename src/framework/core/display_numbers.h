#pragma once

// Numbers, money, tax rates and dates as the user sees and types them. Each
// call that writes a number says whose conventions it follows: the active
// language's number section, or the user's locale (see number_conventions.h).
// Typed text is always read with the user locale's decimal separator. None of
// these functions throws: unreadable input gives 0, the null date "".

#include <string>

#include "framework/core/canonical_text.h"
#include "framework/core/money.h"
#include "framework/core/wide_string.h"

// Tax rates are percentages (23 for 23 %); these three codes stand for rates
// that are not numbers. A tax fraction is a rate above 0 divided by 100.
inline constexpr double kTaxExempt = -1.0;
inline constexpr double kTaxNotApplicable = -2.0;
inline constexpr double kTaxUndefined = -3.0;

// decimals < 0: the general form of FloatToCanonicalText (15 significant
// digits, trailing zeros dropped, "E" form below 0.0001 and from 1E15) with the
// chosen decimal separator and no grouping. decimals >= 0: rounded half away
// from zero to that many places, the integer part grouped by threes with the
// thousands separator ("1 234 567,89", "1,234,567.89"); an integer part of
// more than 15 digits gives the "E" form. Without useUserLocale the separators
// are the first characters of the language's "DecimalSeparator" and
// "ThousandSeparator" texts, a space standing in for an empty one.
std::string FormatNumber(double value, int decimals, bool useUserLocale);

// FormatNumber of the amount in currency units (the count times 0.0001).
std::string FormatCurrencyValue(Money value, int decimals, bool useUserLocale);

// Drops the zeros that end a number text with a decimal part, and the decimal
// separator when nothing follows it ("23,0000" -> "23", "1 000,00" -> "1 000",
// "0,0000" -> "0"). Meant for FormatNumber output with decimals above 0: a
// text without a decimal part loses its own trailing zeros too.
std::string TrimTrailingZeros(const std::string& text);

// Keeps the digits, '-' and the user locale's decimal separator, in order.
std::string KeepNumberChars(const std::string& text);

// A typed number: KeepNumberChars, then an optional leading '-', digits and at
// most one decimal separator; 0 for anything else. Typed grouping vanishes, and
// so does a point typed in a comma locale ("1.5" reads as 15).
double LocalTextToFloat(const std::string& text);

// A typed amount, read like LocalTextToFloat but exactly in decimal and
// rounded to ten-thousandths with an exact half going to the even count
// ("0,00015" -> 2); 0 for unreadable text or an amount beyond Money's range.
Money LocalTextToCurrency(const std::string& text);

// The language's "Yes" or "No" text.
WideString YesNoText(bool value);

// The three codes for the texts in the language's "TaxExemptOptions",
// "TaxNAOptions" and "TaxUndefinedOptions" lists (tried in that order, compared
// without regard to ASCII case and surrounding blanks); else the absolute value
// of LocalTextToFloat ("23 %" -> 23, "-23" -> 23, "" -> 0).
double TextToTaxRate(const std::string& text);

// The three codes give the language's "TaxUndefined", "TaxNA" and "TaxExempt"
// texts; any other rate FormatNumber(rate, -1, useUserLocale), followed by
// "%" when withPercentSign.
std::string TaxRateToText(double rate, bool useUserLocale, bool withPercentSign);

// TextToTaxRate, a result above 0 divided by 100.
double TextToTaxFraction(const std::string& text);

// A fraction above 0 times 100, then TaxRateToText (0.07 -> "7%").
std::string TaxFractionToText(double fraction, bool useUserLocale, bool withPercentSign);

// A date for a printed document in the active language: "" for the null date;
// with monthAndYear the month's item of the "Months" list, a space and the
// year ("February 2012"); else the language's "DateFormat" pattern, where d/dd,
// m/mm and yy/yyyy print the day, month and year, '/' prints the pattern's
// separator (its first character, the last one excepted, that is not d, m or
// y), longer runs of d or m (day and month names) print nothing and every
// other character prints as it stands.
WideString DateToDocText(TDateTime value, bool monthAndYear);
