#pragma once

// Checks of where a printout's texts and rules land on its pages, made on
// the boxes the page engine lays out:
// - over another: two lines of text, a text and a rule, or two rules that
//   cover a common area of more than a hair's breadth (lines set close
//   touch at their edges; a rule counts as 0.2 mm thick; two rules that
//   cross, as a cross drawn into a box, meet at a point and do not count;
//   a turned text counts where it is turned to);
// - outside the printable area: a line of text or a rule that crosses the
//   page's margins (the `padding` of its page element), or, where running
//   headers and footers stand in the margins, that comes nearer than
//   kPrinterStripMm to the paper's edge.

#include <string>
#include <vector>

#include "layout/doc_renderer_script_base.h"
#include "platform/pagemarkup/layout_tree.h"

namespace layouttest {

// The widest unprintable strip of common printers at a sheet's edge: what
// stands nearer the edge may be cut off.
constexpr double kPrinterStripMm = 6.35;

// Where a printout's lines may stand: between its margins (a cash voucher),
// anywhere kPrinterStripMm and more from the paper's edges (a document
// whose page header and footer stand in the margins), or anywhere on the
// paper (values filled in over a pre-printed form, whose boxes the form
// places).
enum class TPrintedArea { Margins, PrinterStrips, Paper };

// One description per fault, ""page 1: "Betrag: …" over "Gedruckt mit …""
// or "page 2: "Unterschrift" outside the printable area (12.3 mm from the
// bottom edge)"; empty when there is none.
std::vector<std::string> PrintedAreaFaults(const TMarkupLines& lines, TPrintedArea area);

// The same on `layout`, the pages laid out from `lines`.
std::vector<std::string> PrintedAreaFaults(const TMarkupLines& lines,
                                           const pagemarkup::TLayoutResult& layout,
                                           TPrintedArea area);

// The pages after the first that open with a table whose repeated column
// captions stand over no row of theirs: the row under the captions has fewer
// cells than they (a summary row, "page 2: captions over no row"). Empty when
// there is none.
std::vector<std::string> PagesOpeningWithBareCaptions(const TMarkupLines& lines);

}  // namespace layouttest
