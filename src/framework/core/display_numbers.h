#pragma once

// Numbers, money, tax rates and dates as the user sees and types them. Each
// call that writes a number says whose conventions it follows: the active
// language's number section, or the user's locale (see number_conventions.h).
// Typed text is read by one rule for every locale (see "Typed numbers"). None of
// these functions throws but where it says so; the null date gives "".

#include <optional>
#include <stdexcept>
#include <string>

#include "framework/core/canonical_text.h"
#include "framework/core/money.h"
#include "framework/core/money_total.h"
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

// FormatNumber of the amount in currency units (the count times 0.0001);
// an amount of more digits than a double keeps (10^11 units and more) is
// written as FormatMoneyTotal writes it, to the last digit.
std::string FormatCurrencyValue(Money value, int decimals, bool useUserLocale);

// The total as FormatNumber writes a number, from its digits, exactly, at
// any size: decimals >= 0 rounds half away from zero to that many places
// and groups the whole part; decimals < 0 writes every decimal it has
// (trailing zeros dropped), ungrouped. Never the "E" form.
std::string FormatMoneyTotal(const TMoneyTotal& total, int decimals, bool useUserLocale);

// Drops the zeros that end a number text with a decimal part, and the decimal
// separator when nothing follows it ("23,0000" -> "23", "1 000,00" -> "1 000",
// "0,0000" -> "0"). Meant for FormatNumber output with decimals above 0: a
// text without a decimal part loses its own trailing zeros too.
std::string TrimTrailingZeros(const std::string& text);

// --- Typed numbers ---
//
// Every amount, price, quantity and rate a user types is read by one rule,
// whatever the locale's decimal separator:
// - Blanks around the number are dropped; an empty text is 0.
// - An optional '-' (or '+') comes first; then digits with separators.
// - A single ',' or '.' is the decimal separator ("249,99" and "249.99" are
//   both 249.99).
// - When both ',' and '.' appear, the last one is the decimal separator; the
//   other one groups the whole part ("1.234,56", "1,234.56").
// - A space, a no-break space (U+00A0), a narrow or thin no-break space
//   (U+202F, U+2009) or the locale's own thousands separator groups the
//   whole part too ("1 234,56").
// - Groups stand at three-digit positions: 1 to 3 digits, then groups of
//   exactly 3; one kind of group separator per number; none after the
//   decimal separator.
// - The same ',' or '.' repeated groups thousands only when it is the
//   locale's thousands separator ("1,234,567" under a point locale);
//   otherwise it is two decimal separators.
// - When the locale's thousands separator is ',' or '.', that single
//   separator followed by exactly three digits after 1 to 3 digits not
//   beginning with 0 ("1,234" under a point locale) could mean either, and
//   is refused; "0,125", "1,25" and "1,2345" are not in doubt.
// - Anything else (letters, other signs, separators side by side) is
//   refused.
// The number is read exactly in decimal; the caller rounds it to what its
// field holds, as it always has.

enum class TTypedNumberFault {
    None,
    Characters,         // letters, signs or separators that no number has
    DecimalSeparators,  // more than one decimal separator
    Grouping,           // thousands separators in the wrong places or mixed
    Ambiguous,          // "1,234" where ',' is also the thousands separator
    Range,              // beyond what the field can hold
    Decimals,           // more decimal places than the field keeps
    Below,              // less than the least value the field takes
    Above,              // more than the greatest value the field takes
    Empty,              // nothing typed where the field needs a number
};

// A typed number taken apart: sign, digits before and after the decimal
// separator (either may be empty; both are for an empty text).
struct TTypedNumber {
    bool Negative = false;
    std::string Whole;
    std::string Fraction;
};

// Reads a typed number by the rule above; `number` is complete only when
// the result is None. Never throws.
TTypedNumberFault ParseTypedNumber(const std::string& text, TTypedNumber& number);

// The active language's message for a refused typed text, naming the text
// (texts of the "NUMBERS" section; built-in English ones when the language
// lacks them); for Decimals it names `places`, how many the field keeps.
// "" for None.
std::string TypedNumberFaultText(const std::string& text, TTypedNumberFault fault, int places = 2);

// A typed text that does not read as a number, or not as a number its field
// can keep; what() is the message of TypedNumberFaultText.
class ETypedNumber : public std::runtime_error {
  public:
    ETypedNumber(const std::string& text, TTypedNumberFault fault, int places = 2);
    // A refusal whose whole message is given (the reason and the form its
    // field takes, number_field.h).
    ETypedNumber(TTypedNumberFault fault, const std::string& message);
    TTypedNumberFault Fault() const { return FFault; }

  private:
    TTypedNumberFault FFault;
};

// The typed number; throws ETypedNumber for a refused text or one beyond
// double's range.
double ReadTypedFloat(const std::string& text);

// A typed amount read exactly in decimal and rounded to ten-thousandths with
// an exact half going to the even count ("0,00015" -> 2); a refused text or
// an amount beyond Money's range throws ETypedNumber. No reader of typed text
// gives 0 for what it cannot read: every caller reports the refusal.
Money ReadTypedCurrency(const std::string& text);

// The language's "Yes" or "No" text.
WideString YesNoText(bool value);

// The code of the rate that is no number which the text names by one of the
// words of the language's "TaxExemptOptions", "TaxNAOptions" and
// "TaxUndefinedOptions" lists (tried in that order, compared without regard
// to ASCII case and surrounding blanks): kTaxExempt, kTaxNotApplicable,
// kTaxUndefined; nothing for any other text. Never throws.
std::optional<double> TaxRateOfWord(const std::string& text);

// The three codes give the language's "TaxUndefined", "TaxNA" and "TaxExempt"
// texts; any other rate FormatNumber(rate, -1, useUserLocale), followed by
// "%" when withPercentSign.
std::string TaxRateToText(double rate, bool useUserLocale, bool withPercentSign);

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
