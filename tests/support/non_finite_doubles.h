#pragma once

// The two double values that are no number, for the tables of inputs that an
// amount, a quantity or a date must refuse or carry through unchanged.

#include <limits>

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();
