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
//   show its number;
// - a page that does not say what it is: every page shows the document's
//   name (an invoice's or voucher's number, a list's title), and every page
//   of a section (a copy: the pages between page breaks) the copy caption
//   its first page shows ("oryginał", "KOPIA", a slip's "Odcinek dla banku
//   ..."), so that no page of several stands apart from its copy.
// An element of `body` placed absolutely is told from the flow by its markup
// line: the scripts start each such element on a line of its own.

#include <string>
#include <vector>

#include "layout/doc_renderer_script_base.h"
#include "platform/pagemarkup/layout_tree.h"

namespace layouttest {

// What each page of a printout must show it belongs to: the document's name
// (none asserted when empty), and, on every page of a section, each of
// `copyCaptions` that the section's first page shows (a caption inside a
// longer one found there, "oryginał" in "duplikat oryginału", counts as the
// longer one).
struct TPageIdentity {
    std::string name;
    std::vector<std::string> copyCaptions;
    // Texts every page shows besides (a footer placed on each page).
    std::vector<std::string> onEveryPage;
};

// The identity of a document as its markup gives it: the name its `title`
// holds, and every copy caption of the document languages (the sales
// documents' and the vouchers' captions in Polish, English and German, and
// the remittance slip's two).
TPageIdentity DocumentIdentity(const TMarkupLines& lines);

// One description per fault: "page 2: "ul. Polna 54" outside the text area
// (4.2 mm below it)", "lost: "ul. Polna 54…" (markup line 12)", "page 3: no
// page number", "page 2: no "FV 1/2026"", "page 4: no "KOPIA""; empty when
// there is none. Without an identity, the markup's (DocumentIdentity).
std::vector<std::string> PrintoutTextFaults(const TMarkupLines& lines);
std::vector<std::string> PrintoutTextFaults(const TMarkupLines& lines,
                                            const TPageIdentity& identity);

// The same on `layout`, the pages laid out from `lines`.
std::vector<std::string> PrintoutTextFaults(const TMarkupLines& lines,
                                            const pagemarkup::TLayoutResult& layout);
std::vector<std::string> PrintoutTextFaults(const TMarkupLines& lines,
                                            const pagemarkup::TLayoutResult& layout,
                                            const TPageIdentity& identity);

}  // namespace layouttest
