#pragma once

// Numbering templates: a prefix and a suffix with date placeholders around
// the running number of a document ("FV/" + "0013" + "/#MM#/#YYYY#"), and how
// a stored number is read back against them.

#include <cstdint>
#include <string>

#include "framework/core/canonical_text.h"

namespace Dbstorage {

// The template with each date placeholder replaced at its first occurrence,
// letter case ignored, in this order: #RRRR# and #YYYY# by the four-digit
// year, #RR# and #YY# by its last two digits (after the four-digit forms),
// #MM# and #DD# by the two-digit month and day, #M# and #D# by them without a
// leading zero. A placeholder written twice keeps its second occurrence.
std::string ExpandSeqNoTemplate(const std::string& pattern, TDateTime date);

// Whether the number starts with the prefix and ends with the suffix (letter
// case counts), the two not overlapping, with only digits "0" to "9" between
// them (none at all also matches).
bool SeqNoMatches(const std::string& number, const std::string& prefix, const std::string& suffix);

// The text between the prefix's length from the start and the suffix's
// length from the end, read with SafeStrToInt (meaningful for a number that
// SeqNoMatches): 0 when it is empty, overlapped, or beyond the signed 32-bit
// range.
uint32_t SeqNoOf(const std::string& number, const std::string& prefix, const std::string& suffix);

}  // namespace Dbstorage
