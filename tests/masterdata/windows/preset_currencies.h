#pragma once

// The ids of the currencies of the preset currency list that the master-data
// window tests name.

inline constexpr int kZloty = 1;
inline constexpr int kEstonianKroon = 10;  // table A, gone from the 2017 tables
inline constexpr int kEuro = 11;
inline constexpr int kForint = 15;  // quoted per 100
inline constexpr int kDirham = 36;  // table B
