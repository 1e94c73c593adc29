#pragma once

// Checks made on the laid-out pages rather than on their pictures: the
// lines and text runs the page engine produces, read back against the
// markup's own text.
//
// - A split word: a line that ends neither at a blank, nor after a hyphen
//   or a slash, nor at a line break of the text, while the end of that line
//   and the start of the next stand together in the markup ("Meng" | "e",
//   "25 615,67" | "PLN" when the blank is a no-break space).
// - A needless hyphenation: a word broken at a line's end with a hyphen
//   that the text does not hold, though the whole word would fit the
//   width of its paragraph or cell on a line of its own ("Mleczar-" |
//   "nia" in a column 40 mm wide). A word wider than that may break.
// - Text on a border: in a ruled table (one whose cells have lines), a line
//   of text that comes nearer than `clearanceMm` to its cell's left or right
//   edge, or crosses it.

#include <string>
#include <vector>

#include "layout/doc_renderer_script_base.h"
#include "platform/pagemarkup/layout_tree.h"

namespace layouttest {

// One description per fault, "page 2: split "Meng|e"",
// "page 1: "Mleczar-|nia" would fit its line whole" or
// "page 1: "25 615,67 PLN" reaches its cell's right border"; empty when
// there is none.
std::vector<std::string> LayoutFaults(const TMarkupLines& lines, double clearanceMm = 0.2);

// The same on `layout`, the pages laid out from `lines` (and perhaps
// changed since, as a test of the check does).
std::vector<std::string> LayoutFaults(const TMarkupLines& lines,
                                      const pagemarkup::TLayoutResult& layout,
                                      double clearanceMm = 0.2);

// The laid-out lines of `markup` that stand in `text` (no-break spaces read
// as blanks) and end with a one-letter word or with the first word of a
// legal form ("Sp.", "Co.", "S.", "e.") while the next line of their box
// goes on: "page 1: "… Sp."". Empty when there is none.
std::vector<std::string> LinesEndingApart(const std::string& markup, const std::u16string& text);

// The amounts (a figure followed by a currency code) that `markup` lays out
// at sizes more than `tolerance` apart: "\"99 999 999.99 EUR\" at 7.9 and
// 11.7 pt" when one column set it smaller than another. Empty when none.
std::vector<std::string> AmountsAtUnevenSizes(const std::string& markup, double tolerance);

}  // namespace layouttest
