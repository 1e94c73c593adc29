#pragma once

// Column widths that fill a given width: each column gets its share of the
// width but never less than its minimum (the width its caption needs).

#include <span>
#include <vector>

namespace geometry {

// Whole-pixel widths, one per share, that add up to exactly `total` when the
// minimums leave room: a column whose share falls below its minimum gets the
// minimum and the others share what is left by their proportions; the pixels
// lost to rounding go one each to the columns that lost the largest
// fractions (the first of equal ones first). When the minimums
// together reach `total`, each column gets its minimum (the sum is then
// larger than `total`). Shares that add up to zero or less count as equal.
// Missing minimums are 0, negative ones count as 0; a negative total counts
// as 0. Never throws.
std::vector<int> SpreadColumnWidths(std::span<const double> shares, std::span<const int> minimums,
                                    int total);

}  // namespace geometry
