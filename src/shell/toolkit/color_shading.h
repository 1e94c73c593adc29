#pragma once

// Shades derived from a window colour: the document-language grid darkens
// locked cells and the layout designer lightens block colours.
//
// A colour value holds red in the low byte, green in the middle byte and blue
// in the next; a value whose high byte is 0xFF names a system colour by the
// index in its low byte (kSystemColorWindow, ...), which is first resolved
// through the application palette. The results are plain RGB values with a
// high byte of 0. Each channel is rounded up to the next whole number.

#include <cstdint>

inline constexpr std::uint32_t kSystemColorFlag = 0xFF000000u;
// The system colours by their classic indices.
inline constexpr std::uint32_t kSystemColorWindow = kSystemColorFlag | 5;
inline constexpr std::uint32_t kSystemColorWindowText = kSystemColorFlag | 8;
inline constexpr std::uint32_t kSystemColorHighlight = kSystemColorFlag | 13;
inline constexpr std::uint32_t kSystemColorHighlightText = kSystemColorFlag | 14;
inline constexpr std::uint32_t kSystemColorBtnFace = kSystemColorFlag | 15;
inline constexpr std::uint32_t kSystemColorGrayText = kSystemColorFlag | 17;
inline constexpr std::uint32_t kSystemColorBtnText = kSystemColorFlag | 18;

// The plain RGB value of a colour: a system colour resolved through the
// application palette (an unknown index gives the window background), any
// other value with its high byte cleared.
std::uint32_t ResolveColor(std::uint32_t color);

// Each channel c becomes ceil(c + (255 - c) * p / 100); p above 100 counts as
// 100 (white), 0 leaves the colour as it is.
std::uint32_t LightenColor(std::uint32_t color, int percent);
// Each channel c becomes ceil(c - c * p / 100); p above 100 counts as 100.
std::uint32_t DarkenColor(std::uint32_t color, int percent);
// A negative percentage in either of them gives channels of at least 0.
