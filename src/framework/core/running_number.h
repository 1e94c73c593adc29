#pragma once

// The running number of a document number: the decimal digits a numbering
// template puts between its prefix and its suffix. It is kept as its digits
// and compared by value, never read into a machine integer, so a stored
// number of any length counts as what it says and the number proposed next
// is above every one in use.

#include <string>
#include <string_view>

// Whether the text is made of the digits "0" to "9" only (the empty text
// too).
bool IsRunningNumber(std::string_view digits);
// The digits without their leading zeros; empty for zero and for the empty
// text. The text must be digits only (IsRunningNumber).
std::string_view SignificantDigits(std::string_view digits);
// Whether the running number `a` is below `b`, both digits only, leading
// zeros not counting ("007" equals "7").
bool RunningNumberBelow(std::string_view a, std::string_view b);
// The running number one above `digits` (digits only; the empty text is 0),
// without leading zeros: "" gives "1", "0099" gives "100", "999" gives
// "1000". Never wraps.
std::string NextRunningNumber(std::string_view digits);
