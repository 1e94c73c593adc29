#pragma once

// Millimetres as the documents' markup writes lengths, and per inch.

#include <string>

#include "framework/core/canonical_text.h"

inline constexpr double kMmPerInch = 25.4;

// `value` whole millimetres as a markup length: "12mm".
inline std::string Mm(int value) {
    return IntToAnsiText(value) + "mm";
}
