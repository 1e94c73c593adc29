#pragma once

// Checks made on the laid-out pages rather than on their pictures: the
// lines and text runs the page engine produces, read back against the
// markup's own text.
//
// - A split word: a line that ends neither at a blank, nor after a hyphen
//   or a slash, nor at a line break of the text, while the end of that line
//   and the start of the next stand together in the markup ("Meng" | "e",
//   "25 615,67" | "PLN" when the blank is a no-break space).
// - Text on a border: in a ruled table (one whose cells have lines), a line
//   of text that comes nearer than `clearanceMm` to its cell's left or right
//   edge, or crosses it.

#include <string>
#include <vector>

#include "layout/doc_renderer_script_base.h"

namespace layouttest {

// One description per fault, "page 2: split "Meng|e"" or
// "page 1: "25 615,67 PLN" reaches its cell's right border"; empty when
// there is none.
std::vector<std::string> LayoutFaults(const TMarkupLines& lines, double clearanceMm = 0.2);

}  // namespace layouttest
