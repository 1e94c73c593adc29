#pragma once

// Millimetres as the documents' markup writes lengths, and per inch; what
// a printer leaves unprinted at a sheet's edge.

#include <algorithm>
#include <string>

#include "framework/core/canonical_text.h"

inline constexpr double kMmPerInch = 25.4;

// `value` whole millimetres as a markup length: "12mm".
inline std::string Mm(int value) {
    return IntToAnsiText(value) + "mm";
}

// The widest unprintable strip of common printers at a sheet's edge (a
// quarter inch): what stands nearer the edge may be cut off.
inline constexpr double kPrinterStripMm = 6.35;

// The height in mm a line of `points` text takes: about 1.15 times its
// size, a point 25.4/72 mm; 1.25 leaves room for faces set looser.
inline double LineHeightMm(double points) {
    return 1.25 * std::max(points, 0.0) * kMmPerInch / 72.0;
}
