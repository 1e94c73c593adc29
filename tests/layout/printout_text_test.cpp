// What a printout holds reaches the paper: every character of its markup on
// a page in order, nothing of the flow outside the text area, every page of
// several numbered. Checked on made-up pages, then on every reviewed
// printout of the documents, list reports and the sales register.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "golden_support.h"
#include "platform/pagemarkup/gui_app.h"
#include "platform/pagemarkup/markup_tree.h"
#include "platform/pagemarkup/page_layout.h"
#include "printout_text_check.h"
#include "support/test_paths.h"

namespace {

using layouttest::PrintoutTextFaults;

// A page 100 mm high with 15 mm margins; each element of `body` on a line of
// its own, as the scripts write them.
TMarkupLines Page(const std::vector<std::string>& body) {
    TMarkupLines lines = {
        "<document><page width=\"210mm\" height=\"100mm\" padding=\"15mm\" fontface=\"Arial\" "
        "fontsize=\"10\"/><body>"};
    lines.insert(lines.end(), body.begin(), body.end());
    lines.push_back("</body></document>");
    return lines;
}

// The same with the page number at the top of every page of several.
TMarkupLines Numbered(std::vector<std::string> body) {
    body.insert(body.begin(),
                "<div position=\"absolute\" onpages=\"several\" left=\"15mm\" top=\"5mm\" "
                "width=\"180mm\"><p>Seite <textfield filltype=\"sectionpagenum\"/></p></div>");
    return Page(body);
}

TEST(PrintoutText, FindsLostTextTextOutsideTheTextAreaAndUnnumberedPages) {
    struct TCase {
        TMarkupLines markup;
        std::vector<std::string> faults;
    };
    const TCase cases[] = {
        {Page({"<p>Betrag</p>", "<p>Unterschrift</p>"}), {}},
        // The footer, placed below the text area.
        {Page({"<p>Betrag</p>",
               "<div position=\"absolute\" top=\"90mm\" left=\"15mm\"><p>Fuß</p></div>"}),
         {}},
        // A rule taller than the text area runs out of it on a page of its
        // own.
        {Numbered({"<p>Betrag</p>", "<line x1=\"0mm\" y1=\"0mm\" x2=\"0mm\" y2=\"90mm\"/>"}),
         {"page 2: a rule outside the text area (20.0 mm below it)"}},
        // Two pages, the number on each.
        {Numbered({"<p>Betrag</p>", "<pagebreak/>", "<p>Unterschrift</p>"}), {}},
        {Numbered({"<p>Betrag</p>", "<p margin-top=\"80mm\">Unterschrift</p>"}), {}},
        {Page({"<p>Betrag</p>", "<p margin-top=\"80mm\">Unterschrift</p>"}),
         {"page 1: no page number", "page 2: no page number"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(layouttest::Joined(c.markup));
        EXPECT_EQ(PrintoutTextFaults({c.markup}), c.faults);
    }
}

// A page of several that names neither its document nor its copy, and one
// that names them in its running line; a second copy's pages carry their
// own caption; a caption inside a longer one is the longer one.
TEST(PrintoutText, FindsAPageThatDoesNotSayWhatItIs) {
    const layouttest::TPageIdentity identity{
        "KP 1/2026", {"ORYGINAŁ", "KOPIA", "oryginał", "duplikat oryginału"}, {}};
    const std::string running =
        "<div position=\"absolute\" onpages=\"several\" left=\"15mm\" top=\"5mm\" "
        "width=\"180mm\"><p>KP 1/2026 – %s – Seite <textfield "
        "filltype=\"sectionpagenum\"/></p></div>";
    const auto runningLine = [&](const std::string& caption) {
        std::string line = running;
        line.replace(line.find("%s"), 2, caption);
        return line;
    };
    struct TCase {
        TMarkupLines markup;
        std::vector<std::string> faults;
    };
    const TCase cases[] = {
        {Numbered({"<p>KP 1/2026 ORYGINAŁ</p>", "<p margin-top=\"80mm\">Betrag</p>"}),
         {"page 2: no \"KP 1/2026\"", "page 2: no \"ORYGINAŁ\""}},
        {Page({runningLine("ORYGINAŁ"), "<p>KP 1/2026 ORYGINAŁ</p>",
               "<p margin-top=\"80mm\">Betrag</p>"}),
         {}},
        // The copy's second page names the original.
        {Page({runningLine("ORYGINAŁ"), "<p>KP 1/2026 ORYGINAŁ</p>",
               "<p margin-top=\"80mm\">Betrag</p>", "<pagebreak/>", runningLine("ORYGINAŁ"),
               "<p>KP 1/2026 KOPIA</p>", "<p margin-top=\"80mm\">Betrag</p>"}),
         {"page 4: no \"KOPIA\""}},
        {Page({runningLine("duplikat oryginału"), "<p>KP 1/2026 duplikat oryginału</p>",
               "<p margin-top=\"80mm\">Betrag</p>"}),
         {}},
        {Page({runningLine("oryginał"), "<p>KP 1/2026 duplikat oryginału</p>",
               "<p margin-top=\"80mm\">Betrag</p>"}),
         {"page 2: no \"duplikat oryginału\""}},
        // A page without a caption (a list, a daily report) asks for none.
        {Page({runningLine(""), "<p>KP 1/2026</p>", "<p margin-top=\"80mm\">Betrag</p>"}), {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(layouttest::Joined(c.markup));
        EXPECT_EQ(PrintoutTextFaults(c.markup, identity), c.faults);
    }
}

// A line that the page does not show, and a line moved below the text area:
// their texts are lost from the page, the second one drawn where it is not
// to be.
TEST(PrintoutText, FindsTheLinesAPageLosesOrDrawsBelowItsTextArea) {
    const TMarkupLines lines =
        Page({"<table><trow><tcell>Anschrift</tcell><tcell>Zeile 1\r\nZeile 2\r\nZeile "
              "3</tcell></trow></table>"});
    EnsureGuiApp();
    const pagemarkup::TLayoutResult laid =
        pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(layouttest::Joined(lines)));
    ASSERT_EQ(PrintoutTextFaults(lines, laid), std::vector<std::string>{});
    // The table, its row, the second cell and its paragraph.
    const auto address = [](pagemarkup::TLayoutResult& layout) -> pagemarkup::TBox& {
        return layout.pages.at(0).sheet.children.at(0).children.at(0).children.at(1).children.at(0);
    };
    {
        pagemarkup::TLayoutResult changed = laid;
        ASSERT_EQ(address(changed).lines.size(), 3u);
        address(changed).lines.erase(address(changed).lines.begin() + 1);
        EXPECT_EQ(PrintoutTextFaults(lines, changed),
                  std::vector<std::string>{"lost: \"2Zeile3\" (markup line 2)"});
    }
    pagemarkup::TLayoutResult changed = laid;
    address(changed).lines[2].y += 8000.0;
    EXPECT_EQ(
        PrintoutTextFaults(lines, changed),
        (std::vector<std::string>{"page 1: \"Zeile 3\" outside the text area (22.2 mm below it)",
                                  "lost: \"Zeile3\" (markup line 2)"}));
}

// Every reviewed printout there is: invoices of every kind and size, vouchers,
// remittance slips, list reports and sales registers. Each page names its
// document (a slip, which has no number, its two parts) and its copy.
TEST(PrintoutTextGoldens, EveryReviewedPrintoutShowsAllItHolds) {
    int checked = 0;
    for (const char* folder : {"tests/layout/golden", "tests/output/golden"})
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(ZELMORA_SOURCE_DIR) / folder)) {
            if (entry.path().extension() != ".markup")
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            const TMarkupLines lines = {text.str()};
            layouttest::TPageIdentity identity = layouttest::DocumentIdentity(lines);
            if (entry.path().filename().string().find("remittance") != std::string::npos)
                identity.name.clear();
            EXPECT_EQ(PrintoutTextFaults(lines, identity), std::vector<std::string>{})
                << entry.path().filename().string();
            ++checked;
        }
    EXPECT_GE(checked, 130);
}

// The dates a list report writes on its pages, heading and rows alike, in
// one format: "01.10.2026" beside "01-10-2026" would make a reader wonder
// which is which. A date inside a document number ("FV/10/12/2026") is
// none. Invoices are left out: their remarks are the user's own text.
TEST(PrintoutTextGoldens, AListReportWritesItsDatesInOneFormat) {
    const QRegularExpression date(QStringLiteral(
        "(?<![\\w/.-])(\\d{2}([./-])\\d{2}\\2\\d{4}|\\d{4}-\\d{2}-\\d{2})(?![\\w/.-])"));
    int checked = 0;
    for (const char* folder : {"tests/layout/golden", "tests/output/golden"})
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(ZELMORA_SOURCE_DIR) / folder)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() != ".markup" ||
                (name.find("list") == std::string::npos && name.rfind("sales_register", 0) != 0))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            // A date's form: where its year stands and what parts it.
            std::set<std::string> forms;
            QRegularExpressionMatchIterator found =
                date.globalMatch(QString::fromStdString(text.str()));
            while (found.hasNext()) {
                const QString match = found.next().captured(1);
                forms.insert(match.size() == 10 && match[4] == QLatin1Char('-')
                                 ? "yyyy-mm-dd"
                                 : "dd" + match.mid(2, 1).toStdString() + "mm");
            }
            EXPECT_LE(forms.size(), 1u) << name << ": " << ::testing::PrintToString(forms);
            ++checked;
        }
    EXPECT_GE(checked, 20);
}

}  // namespace
