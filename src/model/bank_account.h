#pragma once

// The check of a bank account number as typed: a Polish account number
// (NRB, 26 digits) or an international one (IBAN: two letters of the
// country, two check digits and up to 30 letters and digits). Blanks and
// hyphens between the characters are allowed, as account numbers are written
// in groups. None of these functions fails: a malformed text is not valid.

#include <string>

// True when the text, blanks and hyphens left out, is 26 digits whose check
// digits (the first two) fit the rest by the IBAN rule with the country
// "PL", or an IBAN (letters in either case) whose length fits its country
// when that is "PL" (28) and lies between 15 and 34 otherwise, and whose
// number taken mod 97 is 1.
bool IsValidBankAccount(const std::string& text);
