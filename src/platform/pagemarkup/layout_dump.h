#pragma once

// A plain-text dump of laid-out pages, for tests and for looking at a layout
// by eye: one line per box, indented by depth, with its absolute position and
// size in whole hundredths of a millimetre, then its text lines.
//
//   page 1 21000x29700
//     p 2500,2500 16000x406
//       | 2500,2500 1234x406 "Hello"
//
// Borders are listed as `edges=` with the left, top, right and bottom widths.

#include "platform/pagemarkup/layout_tree.h"

#include <string>

namespace pagemarkup {

// The laid-out boxes as text, one per line; tests compare layouts with golden dumps through it.
std::string DumpLayout(const TLayoutResult& result);

}  // namespace pagemarkup
