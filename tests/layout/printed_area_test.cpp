// Where the texts and rules of a printout land: never over one another, never
// outside the printable area; checked on made-up pages, then on every
// reviewed printout.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "printed_area_check.h"
#include "support/test_paths.h"

namespace {

using layouttest::PrintedAreaFaults;
using layouttest::TPrintedArea;

std::string Page(const std::string& body) {
    return "<document><page width=\"210mm\" height=\"297mm\" padding=\"15mm\" fontface=\"Arial\" "
           "fontsize=\"10\"/><body>" +
           body + "</body></document>";
}

TEST(PrintedArea, FindsTextsOverOneAnotherAndOutsideTheMargins) {
    struct TCase {
        std::string body;
        TPrintedArea area;
        std::vector<std::string> faults;
    };
    const TCase cases[] = {
        {"<p>Betrag</p><p>Unterschrift</p>", TPrintedArea::Margins, {}},
        // Two boxes placed at one height.
        {"<div position=\"absolute\" top=\"20mm\" left=\"15mm\"><text>Betrag</text></div>"
         "<div position=\"absolute\" top=\"21mm\" left=\"16mm\"><text>Unterschrift</text></div>",
         TPrintedArea::Margins,
         {"page 1: \"Betrag\" over \"Unterschrift\""}},
        // A rule through a text.
        {"<div position=\"absolute\" top=\"20mm\" left=\"15mm\"><text>Unterschrift</text></div>"
         "<div position=\"absolute\" top=\"22mm\" left=\"15mm\"><line x1=\"0mm\" y1=\"0mm\" "
         "x2=\"50mm\" y2=\"0mm\"/></div>",
         TPrintedArea::Margins,
         {"page 1: \"Unterschrift\" over \"rule\""}},
        // In the bottom margin: a fault on a voucher, a footer's place on
        // an invoice, until it comes nearer the edge than a printer prints.
        {"<div position=\"absolute\" top=\"284mm\" left=\"15mm\"><text>Fuß</text></div>",
         TPrintedArea::Margins,
         {"page 1: \"Fuß\" outside the printable area (8.9 mm from the bottom edge)"}},
        {"<div position=\"absolute\" top=\"284mm\" left=\"15mm\"><text>Fuß</text></div>",
         TPrintedArea::PrinterStrips,
         {}},
        {"<div position=\"absolute\" top=\"290mm\" left=\"15mm\"><text>Fuß</text></div>",
         TPrintedArea::PrinterStrips,
         {"page 1: \"Fuß\" outside the printable area (2.9 mm from the bottom edge)"}},
        // A rule to the paper's edge.
        {"<div position=\"absolute\" top=\"148mm\"><line x1=\"0mm\" y1=\"0mm\" x2=\"210mm\" "
         "y2=\"0mm\"/></div>",
         TPrintedArea::PrinterStrips,
         {"page 1: \"rule\" outside the printable area (0.0 mm from the left edge)"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(PrintedAreaFaults({Page(c.body)}, c.area), c.faults);
    }
}

// Every reviewed printout of the document scripts and list reports, as laid
// out from its golden markup: a cash voucher in its half of the sheet keeps
// every line between its margins, an invoice (and every other document and
// list, and a voucher too long for its half, on pages of its own with the
// running line) may set its page header and footer in the margins, and a
// remittance slip, which has none,
// its boxes anywhere, clear of the printer's strips (values filled in over a
// pre-printed form anywhere on the paper, where the form's boxes are); no page
// opens with a table's repeated captions over none of its rows.
TEST(PrintedAreaGoldens, NoReviewedDocumentPrintsOverItselfOrOffThePaper) {
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(ZELMORA_SOURCE_DIR) / "tests/layout/golden")) {
        if (entry.path().extension() != ".markup")
            continue;
        const std::string name = entry.path().filename().string();
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const bool ownPages = text.str().find("sectionpagenum") != std::string::npos;
        const TPrintedArea area =
            name.find("voucher") != std::string::npos && !ownPages ? TPrintedArea::Margins
            : name.find("on_form") != std::string::npos            ? TPrintedArea::Paper
                                                                   : TPrintedArea::PrinterStrips;
        EXPECT_EQ(PrintedAreaFaults({text.str()}, area), std::vector<std::string>{}) << name;
        EXPECT_EQ(layouttest::PagesOpeningWithBareCaptions({text.str()}),
                  std::vector<std::string>{})
            << name;
        ++checked;
    }
    EXPECT_GE(checked, 70);
}

}  // namespace
