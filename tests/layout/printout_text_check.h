#pragma once

// A printout read back against its markup, on the boxes the page engine lays
// out:
// - lost text: every character of the markup's texts (blanks aside) stands
//   on a page, in the order the markup writes it. A text is looked for
//   among the lines laid out from its own element (and, in a table, its own
//   cell), so a row cut between pages may give its cells' lines in turns;
//   a line counts only where it is drawn on the page, a line of the flow
//   only inside the text area;
// - outside the text area: a text, rule, picture, border or background of
//   the flow (what is not placed absolutely, as the page header and footer
//   are) that reaches out of the page's padding box, into the margins
//   where the header and footer stand or off the paper;
// - an unnumbered page: a page of a section of several pages that does not
//   show its number.
// An element of `body` placed absolutely is told from the flow by its markup
// line: the scripts start each such element on a line of its own.

#include <string>
#include <vector>

#include "layout/doc_renderer_script_base.h"
#include "platform/pagemarkup/layout_tree.h"

namespace layouttest {

// One description per fault: "page 2: "ul. Polna 54" outside the text area
// (4.2 mm below it)", "lost: "ul. Polna 54…" (markup line 12)", "page 3: no
// page number"; empty when there is none.
std::vector<std::string> PrintoutTextFaults(const TMarkupLines& lines);

// The same on `layout`, the pages laid out from `lines`.
std::vector<std::string> PrintoutTextFaults(const TMarkupLines& lines,
                                            const pagemarkup::TLayoutResult& layout);

}  // namespace layouttest
