#pragma once

// Where users reach the makers of the program. Both are empty until the
// project has addresses of its own; an empty address is shown nowhere (the
// About window leaves out its link).

#include <string_view>

inline constexpr std::string_view kSupportEmailAddress = "";
inline constexpr std::string_view kWebAddress = "";
