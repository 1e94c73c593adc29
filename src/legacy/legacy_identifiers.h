#pragma once

// Filters and checks of the Polish identifiers kept in the earlier data, and
// the roman numerals of months. Texts are 8-bit; letters and digits are ASCII.
// None of these functions throws.

#include <string>

namespace Legacy {

// Keeps only 0-9, A-Z and a-z.
void FilterNIP(std::string& text);
std::string GetFilteredNIP(const std::string& text);

// Keep only 0-9.
void FilterAccountNo(std::string& text);
void FilterPESEL(std::string& text);

// The trimmed text is 11 digits whose last is the PESEL check digit of the
// first ten (weights 1 3 7 9 1 3 7 9 1 3, (10 - sum mod 10) mod 10).
bool VerifyPESEL(const std::string& text);

// The trimmed text is 9 digits whose last is the REGON check digit of the
// first eight (weights 8 9 2 3 4 5 6 7, sum mod 11, 10 counting as 0); the
// 14-digit form is rejected.
bool VerifyREGON(const std::string& text);

// Negative, 0 or positive; 0 when the two tax ids are the same. A two-letter
// EU country prefix (any case) is recognised at the start of each. When the
// lower-cased prefixes are equal (or both missing) both texts are filtered
// in place with FilterNIP and compared byte by byte, case-sensitively;
// otherwise the lower-cased prefixes are compared (a missing one sorts first)
// and the texts are left alone.
int CompareNIPs(std::string& a, std::string& b);

// The roman numeral of the last two decimal digits of `number` (tens, then
// units); "" for 0, and for a negative number.
std::string ArabicToRoman(int number);

}  // namespace Legacy
