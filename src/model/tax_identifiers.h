#pragma once

// Cleaning, check-digit tests and comparison of the tax identifiers a customer
// carries: the VAT number (a Polish NIP or an EU number with its country
// prefix) and the PESEL. Texts are 8-bit and compared byte by byte; letters
// are ASCII only. None of these functions fails: a malformed text is simply not
// valid or not equal.

#include <cstddef>
#include <string>

// The text with only 0-9, A-Z and a-z kept ("PL 856-734-62-15" ->
// "PL8567346215"); the in-place form changes the caller's text.
std::string NormalizeTaxId(const std::string& text);
void NormalizeTaxIdInPlace(std::string& text);

// Keeps only 0-9 in the caller's text; returns the new length.
std::size_t KeepDigits(std::string& text);

// True when the text, lower-cased, is one of the 27 EU VAT country prefixes
// ("at", "be", ... "el" for Greece, "gb" for the United Kingdom).
bool IsEuVatPrefix(const std::string& text);

// True when the cleaned text has 10 characters and the weighted sum of the
// first nine (6 5 7 2 3 4 5 6 7; a letter counts 0) mod 11 equals the tenth;
// a remainder of 10 matches no check digit (such numbers are never issued).
bool IsValidNip(const std::string& text);

// True for a trimmed text that starts with an EU prefix (whatever follows:
// foreign numbers get no further test) or that is a valid NIP.
bool IsValidVatId(const std::string& text);

// True when the digits of the text are 11 and the last one is the check digit
// of the first ten (weights 1 3 7 9 1 3 7 9 1 3). The birth date is not
// examined.
bool IsValidPesel(const std::string& text);

// 0 when both are the same VAT number. A number with an EU prefix differs from
// one without (which sorts first) and from one with another prefix; otherwise
// the cleaned texts are compared, the prefix letters with their own case.
int CompareVatIds(const std::string& a, const std::string& b);

// True when the two texts hold the same digits.
bool SamePesel(const std::string& a, const std::string& b);
