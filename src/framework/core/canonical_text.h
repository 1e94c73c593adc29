#pragma once

// The one fixed spelling of values that the program writes for itself: request
// parameters, replies, stored text, select cells and the numbers inside page
// markup. None of these functions depends on the process locale and none of
// them throws: unreadable text gives 0, the null date (0.0) or an empty list.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/money.h"
#include "framework/core/wide_string.h"

// Date-time value: days since 1899-12-30 (day 0); the fraction is the time of
// day. 0.0 is the null date, which stands for "no date".
using TDateTime = double;
inline constexpr TDateTime kNullDate = 0.0;

// Decimal digits of the value, with a leading minus sign when negative.
std::string IntToAnsiText(int32_t value);

// Keeps the digits and a leading minus sign, drops every other character,
// then reads a signed 32-bit number; 0 when nothing is kept or it is out of
// range ("12 345" -> 12345, "a-5" -> -5, "5-3" -> 53, "1.5" -> 15).
int32_t SafeStrToInt(const std::string& text);
int32_t SafeStrToInt(const WideString& text);

// Writes a number with "." and no grouping. decimals < 0: 15 significant
// digits, trailing zeros dropped, scientific form ("1.5E-7") below 0.0001 and
// from 1E15 on. decimals >= 0: the 15-significant-digit value rounded half
// away from zero to exactly that many places. A value that is only zeros after
// rounding has no sign. A non-finite value gives "" (or "-" when negative).
std::string FloatToCanonicalText(double value, int decimals = -1);

// Reads the number form, exponent included ("1.5E3", "1.5e+3"). Everything but
// digits, "." and "-" is dropped from the mantissa, so "1,5" reads as 15; a
// mantissa that is not a plain decimal number reads as 0.
double CanonicalTextToFloat(const std::string& text);

// Reads the same form as an amount, exactly in decimal at every size (a
// double keeps only 15 to 17 digits, so 10^12 zl and more would lose their
// grosze): rounded to ten-thousandths, an exact half to the even count
// ("0.00015" is 2). A text CanonicalTextToFloat reads as 0 for want of a
// number is 0 here too; false, `value` unchanged, for an amount beyond
// Money's range.
bool CanonicalTextToMoney(const std::string& text, Money& value);

// "yyyy-mm-dd" of the date part; the null date writes as 1899-12-30.
std::string DateToISOText(TDateTime value);

// "1" for true, "0" for false: the flag form of request parameters.
std::string BoolToStr01(bool value);

// Reads "yyyy-mm-dd" (trimmed, cut to 10 characters; the separators are not
// looked at); the null date for anything that is not a valid date.
TDateTime ISOTextToDate(const std::string& text);

// Reads "hh:nn" or "hh:nn:ss" (exact length 5 or 8) as a fraction of a day;
// 0.0 for anything else.
TDateTime TextToTime(const std::string& text);

// Reads a date of exactly 10 characters, or a date, one separator and a time
// (16 or 19 characters); the null date for any other length.
TDateTime ISOTextToDateTime(const std::string& text);

// Appends the pieces of the text to the vector; returns the vector's size.
// "" gives no piece, ";" one empty piece, "a;" only "a", ";a" "" and "a".
int SplitText(WideChar separator, const WideString& text, std::vector<WideString>& pieces);

// Fills the vector with SafeStrToInt of each piece (kept as the same 32 bits);
// returns the count.
int SplitToUIntVector(WideChar separator, const WideString& text, std::vector<uint32_t>& values);

// The items with the separator between them.
WideString JoinTexts(const std::vector<WideString>& pieces, WideChar separator);

// Each number written as the signed 32-bit value of its bits, then joined.
WideString JoinUIntVector(const std::vector<uint32_t>& values, WideChar separator);

// Removes blank items and later repeats (compared trimmed, case-sensitive)
// from the caller's vector, then joins what is left.
WideString JoinDistinctTexts(std::vector<WideString>& pieces, WideChar separator);

// Joins the numbers, each value once, at its first place.
WideString JoinDistinctUIntVector(const std::vector<uint32_t>& values, WideChar separator);

// Rounds half away from zero in plain double steps: |v| * 10^n, + 0.5, floor,
// / 10^n. Only ties of the double product round up (1.005 -> 1.0, 2.675 ->
// 2.68).
double RoundToDecimals(double value, unsigned decimals);

// Plain ASCII <-> UTF-16 for the canonical forms (which are ASCII only).
WideString AsciiToWide(const std::string& text);
std::string WideToAscii(const WideString& text);

// Calendar helpers shared by the date readers and writers.
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
