#pragma once

// The filter and comparison of the tax ids kept in the earlier data. Texts
// are 8-bit; letters and digits are ASCII. Neither function throws.

#include <string>

namespace Legacy {

// Keeps only 0-9, A-Z and a-z.
void FilterNIP(std::string& text);

// Negative, 0 or positive; 0 when the two tax ids are the same. A two-letter
// EU country prefix (any case) is recognised at the start of each. When the
// lower-cased prefixes are equal (or both missing) both texts are filtered
// in place with FilterNIP and compared byte by byte, case-sensitively;
// otherwise the lower-cased prefixes are compared (a missing one sorts first)
// and the texts are left alone.
int CompareNIPs(std::string& a, std::string& b);

}  // namespace Legacy
