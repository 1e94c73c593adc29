#pragma once

// The texts a result list makes from cell values: the display forms of
// numbers, dates and times, and numbers for CSV files. Every list uses these,
// so numbers and dates look alike in all of them.

#include <QString>
#include <string>

#include "framework/core/canonical_text.h"
#include "framework/core/wide_string.h"

// A canonical number text in the user locale's number format: thousands
// grouped, `decimals` places (rounded half away from zero); with decimals
// below 0 as many places as the text has after its first "." (none without
// one). Text that is not a number shows as 0.
WideString FormatNumberText(const WideString& numberText, int decimals);

// The user locale's short date, date-and-time and time of a value; "" for a
// value that holds no valid date.
QString DateDisplayText(TDateTime value);
QString DateTimeDisplayText(TDateTime value);
QString TimeDisplayText(TDateTime value);

// A number for a CSV file: plain decimal notation (never an exponent), up to
// 15 significant digits, no grouping, trailing zeros and a bare separator
// dropped, `decimalSeparator` between the integer and the fraction
// (1234.5 -> "1234,5", 0.00001 -> "0,00001", 12 -> "12"). A value that is not
// finite gives "".
std::string FloatToCsvText(double value, char decimalSeparator);
