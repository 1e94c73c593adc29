#pragma once

// Texts a printout must never break across lines: an amount with its
// thousands separators and its currency, a bank account number. Their blanks
// become no-break spaces (U+00A0), which the page engine treats as part of
// a word: the table column widens to the whole, and a paragraph moves it to
// the next line whole. The PDF's text still reads plain blanks. A company's
// legal form and a one-letter word are joined the same way to what follows
// them.

#include <string>

#include "framework/core/wide_string.h"

// The UTF-8 text with every ASCII blank made a no-break space.
std::string KeptTogether(const std::string& text);

// `text` with the blanks of each occurrence of the account number `account`
// made no-break spaces, from its first digit (or from the two-letter country
// code that opens it, "PL 12 1020 ...") to its last: a bank's name before
// the number may still break off. Nothing changes when the account holds no
// digit or does not occur.
WideString WithAccountKeptTogether(const WideString& text, const WideString& account);

// `text` with the single blanks inside each legal-form abbreviation ("Sp. z
// o.o.", "Sp. j.", "Sp. k.", "S. A.", "GmbH & Co. KG", "Co. KG", compared
// without regard to case, a last word followed by punctuation too) and the
// single blank after each one-letter word ("z", "w", "i", "&") made no-break
// spaces: none of them ends a line apart from what follows it. Line breaks
// and other blanks stay as they are.
WideString WithShortWordsKeptTogether(const WideString& text);
// The same for a UTF-8 text.
std::string WithShortWordsKeptTogether(const std::string& text);
