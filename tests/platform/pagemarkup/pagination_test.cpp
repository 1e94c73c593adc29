#include "layout_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace pagemarkup;
using namespace pagemarkuptest;

// Rows exactly 5 mm high: a 10 pt line is about 4.06 mm.
std::string Rows(int count, int from = 1) {
    std::string rows;
    for (int i = from; i < from + count; ++i)
        rows += "<trow><tcell height=\"5mm\">" + std::to_string(i) + "</tcell><tcell>Item " +
                std::to_string(i) + "</tcell></trow>\r\n";
    return rows;
}

std::string Table(const std::string& rows, const std::string& attrs = "") {
    return "<table" + attrs + "><columns><col width=\"10%\"/><col width=\"90%\"/></columns>\r\n" +
           rows + "</table>";
}

// The first cell's text of each row on a page.
std::vector<std::string> RowNumbers(const TLayoutPage& page) {
    std::vector<std::string> out;
    for (const auto& row : Boxes(page, TBoxKind::Row))
        (void)row;
    for (const auto& p : Boxes(page, TBoxKind::Paragraph))
        if (!p.lines.empty() && !p.lines[0].runs.empty() &&
            !p.lines[0].runs[0].text.startsWith(QStringLiteral("Item")))
            out.push_back(p.lines[0].runs[0].text.toStdString());
    return out;
}

TEST(Pagination, ThreeHundredRowsMakeSevenPages) {
    // 247 mm of content height hold 49 rows of 5 mm: 6 full pages and 6 rows.
    const TLayoutResult r = Lay(Frame(Table(Rows(300))));
    ASSERT_EQ(r.pages.size(), 7u);
    for (int p = 0; p < 6; ++p)
        EXPECT_EQ(Boxes(r.pages[p], TBoxKind::Row).size(), 49u) << "page " << p + 1;
    EXPECT_EQ(Boxes(r.pages[6], TBoxKind::Row).size(), 6u);
    // Each part of the table starts at the top of the content area.
    const auto second = Boxes(r.pages[1], TBoxKind::Row);
    EXPECT_NEAR(second[0].y, 2500, 1e-6);
    EXPECT_EQ(RowNumbers(r.pages[1]).front(), "50");
    EXPECT_EQ(RowNumbers(r.pages[6]).back(), "300");
    EXPECT_NEAR(Boxes(r.pages[6], TBoxKind::Table)[0].height, 3000, 1e-6);
}

TEST(Pagination, UnbreakableTableMovesWholeWhenItFits) {
    // 45 rows (225 mm) take the first page; a 10-row table (50 mm) does not fit
    // into the 22 mm left.
    const std::string first = Table(Rows(45));
    const TLayoutResult breakable = Lay(Frame(first + Table(Rows(10, 46))));
    ASSERT_EQ(breakable.pages.size(), 2u);
    EXPECT_EQ(Boxes(breakable.pages[0], TBoxKind::Row).size(), 49u);

    const TLayoutResult kept = Lay(Frame(first + Table(Rows(10, 46), " breakable=\"off\"")));
    ASSERT_EQ(kept.pages.size(), 2u);
    EXPECT_EQ(Boxes(kept.pages[0], TBoxKind::Row).size(), 45u);
    EXPECT_EQ(RowNumbers(kept.pages[1]).front(), "46");
    EXPECT_NEAR(Boxes(kept.pages[1], TBoxKind::Table)[0].y, 2500, 1e-6);

    // Taller than a page: split after all, from where the flow stands.
    const TLayoutResult huge = Lay(Frame(first + Table(Rows(60, 46), " breakable=\"off\"")));
    EXPECT_EQ(Boxes(huge.pages[0], TBoxKind::Row).size(), 49u);
}

TEST(Pagination, RowspanGroupStaysTogether) {
    // Rows 47..49 are joined by a span: the group does not fit below row 46
    // (230 mm + 15 mm > 247 mm? no: 245 mm fits) -- so start it at row 48.
    std::string rows = Rows(47);
    rows +=
        "<trow><tcell rowspan=\"3\" height=\"5mm\">G</tcell><tcell height=\"5mm\">g1</tcell></trow>"
        "<trow><tcell height=\"5mm\">g2</tcell></trow>"
        "<trow><tcell height=\"5mm\">g3</tcell></trow>";
    const TLayoutResult r = Lay(Frame(Table(rows)));
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_EQ(Boxes(r.pages[0], TBoxKind::Row).size(), 47u);
    EXPECT_EQ(Boxes(r.pages[1], TBoxKind::Row).size(), 3u);
    EXPECT_NEAR(Boxes(r.pages[1], TBoxKind::Cell)[0].height, 1500, 1e-6);
}

TEST(Pagination, ParagraphsSplitBetweenLines) {
    std::string text;
    for (int i = 1; i <= 80; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    text += "end";
    const TLayoutResult r = Lay(Frame("<p>" + text + "</p>"));
    ASSERT_EQ(r.pages.size(), 2u);
    const double l = SansLine(10);
    const auto perPage = static_cast<std::size_t>(24700 / l);  // 60 lines of 4.06 mm
    const auto first = Boxes(r.pages[0], TBoxKind::Paragraph);
    const auto second = Boxes(r.pages[1], TBoxKind::Paragraph);
    EXPECT_EQ(first[0].lines.size(), perPage);
    EXPECT_EQ(first[0].lines.size() + second[0].lines.size(), 81u);
    EXPECT_NEAR(second[0].y, 2500, 1e-6);
    EXPECT_NEAR(second[0].lines[0].y, 0, 1e-6);
    EXPECT_EQ(second[0].lines[0].runs[0].text.toStdString(), "line " + std::to_string(perPage + 1));
}

TEST(Pagination, PageBreakStartsANewPage) {
    // Copies of a document are separated by pagebreak; a break right where
    // the flow has just moved to a new page adds no empty page.
    const TLayoutResult r =
        Lay(Frame("<p>original</p>\r\n<pagebreak />\r\n<p>copy 1</p><pagebreak/><p>copy 2</p>"));
    ASSERT_EQ(r.pages.size(), 3u);
    EXPECT_EQ(Boxes(r.pages[2], TBoxKind::Paragraph)[0].lines[0].runs[0].text,
              QStringLiteral("copy 2"));
    EXPECT_NEAR(Boxes(r.pages[2], TBoxKind::Paragraph)[0].y, 2500, 1e-6);

    const TLayoutResult full = Lay(Frame(Table(Rows(49)) + "<pagebreak/><p>next</p>"));
    ASSERT_EQ(full.pages.size(), 2u);
    const TLayoutResult lead = Lay(Frame("<pagebreak/><p>x</p>"));
    EXPECT_EQ(lead.pages.size(), 2u);
}

TEST(Pagination, PageNumberAndCountFields) {
    std::string rows = Rows(120);
    const TLayoutResult r =
        Lay(Frame(Table(rows) + "<p textalign=\"right\">Strona <textfield filltype=\"pagenum\"/> z "
                                "<textfield filltype=\"pagecount\"/></p>"));
    ASSERT_EQ(r.pages.size(), 3u);
    const std::string dump = DumpLayout(r);
    EXPECT_NE(dump.find("\"Strona 3 z 3\""), std::string::npos) << dump;

    // Every page carries its own number when the field stands on every page.
    std::string perPage;
    for (int i = 1; i <= 11; ++i)
        perPage += std::string(i > 1 ? "<pagebreak/>" : "") +
                   "<p>Page <textfield filltype=\"pagenum\"/>/<textfield "
                   "filltype=\"pagecount\"/></p>";
    const TLayoutResult eleven = Lay(Frame(perPage));
    ASSERT_EQ(eleven.pages.size(), 11u);
    const std::string all = DumpLayout(eleven);
    EXPECT_NE(all.find("\"Page 1/11\""), std::string::npos);
    EXPECT_NE(all.find("\"Page 11/11\""), std::string::npos);
}

TEST(Pagination, DateAndTimeFieldsUseTheGivenClock) {
    TLayoutOptions options;
    options.now = QDateTime(QDate(2024, 3, 9), QTime(7, 5));
    const TLayoutResult r = Lay(Frame("<p><textfield filltype=\"datetime\"/></p>"), options);
    EXPECT_NE(DumpLayout(r).find("\"2024-03-09 07:05\""), std::string::npos);
}

}  // namespace

namespace {

// The texts of a page's runs, fields as the page shows them, in order.
std::vector<std::string> PageTexts(const TLayoutResult& r, std::size_t page) {
    std::vector<std::string> out;
    for (const TBoxKind kind : {TBoxKind::Paragraph, TBoxKind::TextBox})
        for (const TBox& box : Boxes(r.pages[page], kind))
            for (const TTextLine& line : box.lines)
                for (const TTextRun& run : line.runs)
                    out.push_back(RunText(run, r, static_cast<int>(page) + 1).toStdString());
    return out;
}

bool Holds(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

const char kHeaderRow[] =
    "<trow header=\"on\"><tcell height=\"5mm\">No</tcell><tcell>Name</tcell></trow>\r\n";

TEST(Pagination, HeaderRowsRepeatOnEveryPageTheTableContinuesOn) {
    // 49 rows of 5 mm a page: the header and 48 rows, then the header again
    // above the next 48.
    const TLayoutResult r = Lay(Frame(Table(kHeaderRow + Rows(100))));
    ASSERT_EQ(r.pages.size(), 3u);
    for (std::size_t p = 0; p < r.pages.size(); ++p) {
        const std::vector<std::string> numbers = RowNumbers(r.pages[p]);
        ASSERT_FALSE(numbers.empty());
        EXPECT_EQ(numbers.front(), "No") << "page " << p + 1;
        EXPECT_NEAR(Boxes(r.pages[p], TBoxKind::Row)[0].y, 2500, 1e-6) << "page " << p + 1;
    }
    EXPECT_EQ(RowNumbers(r.pages[1])[2], "49");  // after "No" and "Name"
    EXPECT_EQ(Boxes(r.pages[0], TBoxKind::Row).size(), 49u);
    EXPECT_EQ(Boxes(r.pages[1], TBoxKind::Row).size(), 49u);
    EXPECT_EQ(RowNumbers(r.pages[2]).back(), "100");
    // Without the switch the row is an ordinary first row.
    std::string plain = kHeaderRow;
    plain.replace(plain.find(" header=\"on\""), 12, "");
    const TLayoutResult once = Lay(Frame(Table(plain + Rows(100))));
    EXPECT_EQ(RowNumbers(once.pages[1]).front(), "49");
}

TEST(Pagination, AHeaderNeverStandsAloneAtTheFootOfAPage) {
    // 240 mm of rows leave 7 mm: the header fits, the header and a row do
    // not.
    const TLayoutResult tight = Lay(Frame(Table(Rows(48)) + Table(kHeaderRow + Rows(3, 49))));
    ASSERT_EQ(tight.pages.size(), 2u);
    EXPECT_EQ(RowNumbers(tight.pages[0]).back(), "48");
    EXPECT_EQ(RowNumbers(tight.pages[1]).front(), "No");
    // A table of header rows only breaks as any table.
    const TLayoutResult only = Lay(Frame(Table(std::string(kHeaderRow) + kHeaderRow)));
    EXPECT_EQ(Boxes(only.pages[0], TBoxKind::Row).size(), 2u);
}

TEST(Pagination, AKeptBlockTakesTheEndOfTheBlockBeforeItAlong) {
    // 47 rows (235 mm) and a 20 mm block that keeps with them: 12 mm are
    // left, so the last row goes along to the next page.
    const std::string signatures =
        "<table keepwithprevious=\"on\" breakable=\"off\"><columns><col width=\"100%\"/>"
        "</columns><trow><tcell height=\"20mm\">Signature</tcell></trow></table>";
    const TLayoutResult r = Lay(Frame(Table(Rows(47)) + signatures));
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_EQ(RowNumbers(r.pages[0]).back(), "46");
    EXPECT_EQ(RowNumbers(r.pages[1]).front(), "47");
    EXPECT_TRUE(Holds(PageTexts(r, 1), "Signature"));
    // Without the switch the signature starts the next page alone.
    std::string loose = signatures;
    loose.replace(loose.find("keepwithprevious=\"on\" "), 22, "");
    const TLayoutResult alone = Lay(Frame(Table(Rows(47)) + loose));
    EXPECT_EQ(RowNumbers(alone.pages[0]).back(), "47");
    // A paragraph that cannot split goes along whole.
    const TLayoutResult whole =
        Lay(Frame(Table(Rows(45)) + "<p>Payment in 14 days</p>" + signatures));
    ASSERT_EQ(whole.pages.size(), 2u);
    EXPECT_FALSE(Holds(PageTexts(whole, 0), "Payment in 14 days"));
    EXPECT_TRUE(Holds(PageTexts(whole, 1), "Payment in 14 days"));
    // A chain of kept blocks goes as one: 44 rows (220 mm) leave 27 mm, the
    // two kept lines and the signature need about 28 mm.
    const TLayoutResult chain =
        Lay(Frame(Table(Rows(44)) + "<p keepwithprevious=\"on\">Amount due</p>" +
                  "<p keepwithprevious=\"on\">Paid by transfer</p>" + signatures));
    ASSERT_EQ(chain.pages.size(), 2u);
    EXPECT_EQ(RowNumbers(chain.pages[0]).back(), "43");
    const std::vector<std::string> second = PageTexts(chain, 1);
    EXPECT_TRUE(Holds(second, "44"));
    EXPECT_TRUE(Holds(second, "Amount due"));
    EXPECT_TRUE(Holds(second, "Paid by transfer"));
    EXPECT_TRUE(Holds(second, "Signature"));
    // Both fit: nothing moves.
    const TLayoutResult fits = Lay(Frame(Table(Rows(40)) + signatures));
    EXPECT_EQ(fits.pages.size(), 1u);
}

// A row that keeps with the next never ends a page: a caption row above
// the rows it heads goes to the next page with them.
TEST(Pagination, ARowKeptWithTheNextNeverEndsAPage) {
    const std::string caption =
        "<trow keepwithnext=\"on\"><tcell height=\"5mm\">Sum</tcell><tcell>Item sum</tcell></trow>"
        "<trow keepwithnext=\"on\"><tcell height=\"5mm\">23%</tcell><tcell>Item 100</tcell></trow>";
    // 48 rows (240 mm) leave 7 mm: the caption would fit, the caption and the
    // first rate would too, but not the whole kept group with the last row.
    const TLayoutResult r = Lay(Frame(Table(Rows(48) + caption + Rows(1, 49))));
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_EQ(RowNumbers(r.pages[0]).back(), "48");
    EXPECT_EQ(RowNumbers(r.pages[1]), (std::vector<std::string>{"Sum", "23%", "49"}));
    // Without the switch the caption stays at the foot of the first page.
    std::string loose = caption;
    while (loose.find(" keepwithnext=\"on\"") != std::string::npos)
        loose.erase(loose.find(" keepwithnext=\"on\""), 18);
    const TLayoutResult apart = Lay(Frame(Table(Rows(48) + loose + Rows(1, 49))));
    EXPECT_EQ(RowNumbers(apart.pages[0]).back(), "Sum");
}

// A row that keeps with the row before it never opens a page: a summary
// closing a table takes the table's last row along.
TEST(Pagination, ARowKeptWithThePreviousNeverOpensAPage) {
    const std::string total =
        "<trow keepwithprevious=\"on\"><tcell height=\"5mm\">Total</tcell><tcell></tcell></trow>";
    // 49 rows (245 mm) fill the page but for 2 mm.
    const TLayoutResult r = Lay(Frame(Table(Rows(49) + total)));
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_EQ(RowNumbers(r.pages[0]).back(), "48");
    EXPECT_EQ(RowNumbers(r.pages[1]), (std::vector<std::string>{"49", "Total"}));
    std::string loose = total;
    loose.erase(loose.find(" keepwithprevious=\"on\""), 22);
    const TLayoutResult apart = Lay(Frame(Table(Rows(49) + loose)));
    EXPECT_EQ(RowNumbers(apart.pages[0]).back(), "49");
}

// Each line of text of a page: its text and where it stands on the sheet.
struct TPlacedLine {
    std::string text;
    double top = 0.0, bottom = 0.0;
};

void PlaceLines(const TBox& box, double x, double y, std::vector<TPlacedLine>& out) {
    for (const TTextLine& line : box.lines) {
        std::string text;
        for (const TTextRun& run : line.runs)
            text += run.text.toStdString();
        out.push_back({text, y + box.y + line.y, y + box.y + line.y + line.height});
    }
    for (const TBox& child : box.children)
        PlaceLines(child, x + box.x, y + box.y, out);
}

// The lines of every page, the lines of the page's flow only, page by page.
std::vector<std::vector<TPlacedLine>> PlacedLines(const TLayoutResult& r) {
    std::vector<std::vector<TPlacedLine>> pages;
    for (const TLayoutPage& page : r.pages) {
        pages.emplace_back();
        for (const TBox& box : page.sheet.children)
            PlaceLines(box, 0.0, 0.0, pages.back());
    }
    return pages;
}

// `count` lines "<prefix> 1" to "<prefix> <count>".
std::string Numbered(const std::string& prefix, int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += (i > 1 ? "\r\n" : "") + prefix + " " + std::to_string(i);
    return text;
}

// Every line of the content area of pages 25 mm from each edge, each once,
// in order: those that start with `prefix` numbered 1 to `count` as they
// follow each other over the pages.
void ExpectEveryLineOnceInside(const TLayoutResult& r, const std::string& prefix, int count) {
    int next = 1;
    const std::vector<std::vector<TPlacedLine>> pages = PlacedLines(r);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        for (const TPlacedLine& line : pages[p]) {
            EXPECT_GE(line.top, 2500.0 - 1.0) << line.text << " on page " << p + 1;
            EXPECT_LE(line.bottom, 29700.0 - 2500.0 + 1.0) << line.text << " on page " << p + 1;
            if (line.text.rfind(prefix + " ", 0) == 0) {
                EXPECT_EQ(line.text, prefix + " " + std::to_string(next)) << "page " << p + 1;
                ++next;
            }
        }
    }
    EXPECT_EQ(next, count + 1);
}

// A row taller than a page is cut between its lines, the page before
// keeping what of it fits; every line is printed once, inside the content
// area, and the cells of the cut row keep their frames on both pages.
TEST(Pagination, ARowTallerThanAPageIsCutBetweenItsLines) {
    const std::string parties =
        "<table cellborder-bottom=\"0.1mm\"><columns><col width=\"50%\"/><col width=\"50%\"/>"
        "</columns>\r\n<trow><tcell height=\"100mm\">Heading</tcell><tcell></tcell></trow>\r\n"
        "<trow><tcell>Seller\r\nStreet 1</tcell><tcell>" +
        Numbered("Address", 100) + "</tcell></trow>\r\n</table><p>After</p>";
    const TLayoutResult r = Lay(Frame(parties));
    ASSERT_EQ(r.pages.size(), 3u);
    ExpectEveryLineOnceInside(r, "Address", 100);
    const std::vector<std::vector<TPlacedLine>> lines = PlacedLines(r);
    // 147 mm left below the heading hold 36 lines of 4.06 mm.
    EXPECT_EQ(lines[0].back().text, "Address 36");
    EXPECT_EQ(lines[1].front().text, "Address 37");
    EXPECT_NEAR(lines[1].front().top, 2500.0, 1e-6);
    EXPECT_EQ(lines[2].back().text, "After");
    // The cut cells: their parts end at the foot of the last line the page
    // holds and start the next, each with its bottom line.
    const std::vector<TBox> cells = Boxes(r.pages[0], TBoxKind::Cell);
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_NEAR(cells[3].y + cells[3].height, lines[0].back().bottom, 1e-6);
    EXPECT_GT(cells[3].bottom.width, 0.0);
    const std::vector<TBox> next = Boxes(r.pages[1], TBoxKind::Cell);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_NEAR(next[0].y, 2500.0, 1e-6);
    EXPECT_NEAR(next[1].y, 2500.0, 1e-6);
}

// The header rows go along with the first lines of a row taller than a page
// and stand again above its rest on every page.
TEST(Pagination, AHeaderGoesWithTheFirstLinesOfARowTallerThanAPage) {
    const std::string huge =
        "<trow><tcell>1</tcell><tcell>" + Numbered("Piece", 150) + "</tcell></trow>\r\n";
    const TLayoutResult r = Lay(Frame(Table(Rows(40)) + Table(kHeaderRow + huge)));
    ASSERT_EQ(r.pages.size(), 4u);
    ExpectEveryLineOnceInside(r, "Piece", 150);
    const std::vector<std::vector<TPlacedLine>> lines = PlacedLines(r);
    // 47 mm below 40 rows: the header and 10 lines.
    EXPECT_EQ(lines[0].back().text, "Piece 10");
    for (std::size_t p = 1; p < lines.size(); ++p) {
        ASSERT_GE(lines[p].size(), 3u);
        EXPECT_EQ(lines[p][0].text, "No") << "page " << p + 1;
        EXPECT_EQ(lines[p][1].text, "Name") << "page " << p + 1;
    }
    // Too little room for the header and a line: all of it on the next page.
    const TLayoutResult tight = Lay(Frame(Table(Rows(48)) + Table(kHeaderRow + huge)));
    EXPECT_EQ(PlacedLines(tight)[0].back().text, "Item 48");
    ExpectEveryLineOnceInside(tight, "Piece", 150);
}

// The part of a row that goes on under the repeated header keeps its cells'
// top padding, as far below the header as the row's first lines stand on the
// page before; the rows after it move down alike. Tables laid out row by row
// as they are placed and tables laid out at once (a page field in a cell)
// take the same path.
TEST(Pagination, ARowContinuedOnTheNextPageKeepsItsCellPadding) {
    const std::string huge =
        "<trow><tcell>1</tcell><tcell>" + Numbered("Piece", 150) + "</tcell></trow>\r\n";
    const std::string after = "<trow><tcell>2</tcell><tcell>Last</tcell></trow>\r\n";
    const std::string pageField = "<trow><tcell><textfield filltype=\"pagenum\"/></tcell></trow>";
    for (const std::string& extra : {std::string(), pageField}) {
        SCOPED_TRACE(extra.empty() ? "rows laid out as placed" : "rows laid out at once");
        const TLayoutResult r =
            Lay(Frame(Table(kHeaderRow + huge + after + extra, " cellpadding=\"2mm\"")));
        ASSERT_GE(r.pages.size(), 3u);
        ExpectEveryLineOnceInside(r, "Piece", 150);
        const std::vector<std::vector<TPlacedLine>> lines = PlacedLines(r);
        // The header's padding below "Name" and the row's above its text.
        const auto gapBelowHeader = [&](std::size_t page) {
            const std::vector<TPlacedLine>& on = lines[page];
            const auto name = std::find_if(on.begin(), on.end(),
                                           [](const TPlacedLine& l) { return l.text == "Name"; });
            const auto piece = std::find_if(on.begin(), on.end(), [](const TPlacedLine& l) {
                return l.text.rfind("Piece ", 0) == 0;
            });
            EXPECT_TRUE(name != on.end() && piece != on.end()) << "page " << page + 1;
            return name != on.end() && piece != on.end() ? piece->top - name->bottom : -1.0;
        };
        // The header's cells are 5 mm high inside their padding.
        const double first = gapBelowHeader(0);
        EXPECT_GT(first, 400.0 - 1.0);
        for (std::size_t p = 1; p + 1 < r.pages.size(); ++p)
            EXPECT_NEAR(gapBelowHeader(p), first, 1e-6) << "page " << p + 1;
        // The row after the cut one follows its last line with the padding
        // of both.
        const std::vector<TPlacedLine>& last = lines.back();
        const auto tail = std::find_if(last.begin(), last.end(),
                                       [](const TPlacedLine& l) { return l.text == "Last"; });
        ASSERT_NE(tail, last.end());
        const auto lastPiece = std::find_if(
            last.begin(), last.end(), [](const TPlacedLine& l) { return l.text == "Piece 150"; });
        ASSERT_NE(lastPiece, last.end());
        EXPECT_NEAR(tail->top - lastPiece->bottom, 400.0, 1.0);
    }
}

// A block without breaks of its own (a box of paragraphs) and a group of rows
// joined by a span are cut between their lines alike.
TEST(Pagination, ABoxOrARowGroupTallerThanAPageIsCutBetweenItsLines) {
    const TLayoutResult box = Lay(Frame("<p>Before</p><div><p>" + Numbered("Line", 90) + "</p><p>" +
                                        Numbered("More", 20) + "</p></div>"));
    ASSERT_EQ(box.pages.size(), 2u);
    ExpectEveryLineOnceInside(box, "Line", 90);
    EXPECT_EQ(PlacedLines(box)[0].front().text, "Before");
    EXPECT_EQ(PlacedLines(box)[0][1].text, "Line 1");

    const std::string group = "<trow><tcell rowspan=\"2\">" + Numbered("Span", 90) +
                              "</tcell><tcell>a</tcell></trow><trow><tcell>b</tcell></trow>\r\n";
    const TLayoutResult rows = Lay(Frame(Table(Rows(10) + group)));
    ASSERT_EQ(rows.pages.size(), 2u);
    ExpectEveryLineOnceInside(rows, "Span", 90);
    EXPECT_EQ(PlacedLines(rows)[0][20].text, "Span 1");

    // A rule is never cut: it goes whole with the page it starts on, or to
    // the next, and is drawn once.
    const TLayoutResult ruled =
        Lay(Frame("<div><p>" + Numbered("Line", 55) +
                  "</p><line x1=\"0mm\" y1=\"0mm\" x2=\"0mm\" y2=\"30mm\"/><p>" +
                  Numbered("More", 40) + "</p></div>"));
    ASSERT_EQ(ruled.pages.size(), 2u);
    ExpectEveryLineOnceInside(ruled, "More", 40);
    int rules = 0;
    for (const TLayoutPage& page : ruled.pages)
        for (const TBox& rule : Boxes(page, TBoxKind::Rule)) {
            ++rules;
            EXPECT_LE(rule.y + rule.height, 27200.0 + 1.0);
        }
    EXPECT_EQ(rules, 1);
}

TEST(Pagination, RunningElementsAndSectionPageNumbers) {
    const std::string running =
        "<div position=\"absolute\" onpages=\"several\" left=\"25mm\" top=\"10mm\"><p>No. 7 "
        "<textfield filltype=\"sectionpagenum\"/>/<textfield filltype=\"sectionpagecount\"/>"
        "</p></div>";
    const std::string everyPage =
        "<text position=\"absolute\" onpages=\"all\" left=\"25mm\" top=\"-10mm\">Printed</text>";
    // A section of three pages, then one of a single page.
    const TLayoutResult r = Lay(
        Frame(everyPage + running + Table(Rows(100)) + "<pagebreak/>" + running + Table(Rows(3))));
    ASSERT_EQ(r.pages.size(), 4u);
    for (std::size_t p = 0; p < 3; ++p) {
        const std::vector<std::string> texts = PageTexts(r, p);
        EXPECT_TRUE(Holds(texts, std::to_string(p + 1))) << "page " << p + 1;
        EXPECT_TRUE(Holds(texts, "3")) << "page " << p + 1;
        EXPECT_TRUE(Holds(texts, "Printed")) << "page " << p + 1;
        EXPECT_EQ(r.pages[p].sectionNumber, static_cast<int>(p) + 1);
        EXPECT_EQ(r.pages[p].sectionCount, 3);
    }
    // The one-page section has no page numbers; "all" ended with its section.
    const std::vector<std::string> last = PageTexts(r, 3);
    EXPECT_FALSE(Holds(last, "No. 7 "));
    EXPECT_FALSE(Holds(last, "Printed"));
    EXPECT_EQ(r.pages[3].sectionNumber, 1);
    EXPECT_EQ(r.pages[3].sectionCount, 1);
    // The plain page fields still count the whole document.
    const TLayoutResult whole =
        Lay(Frame("<textfield position=\"absolute\" onpages=\"all\" filltype=\"pagecount\" "
                  "left=\"25mm\" top=\"10mm\"/>" +
                  Table(Rows(60)) + "<pagebreak/>" + Table(Rows(3))));
    ASSERT_EQ(whole.pages.size(), 3u);
    EXPECT_EQ(Boxes(whole.pages[1], TBoxKind::TextBox).size(), 1u);
    EXPECT_EQ(Boxes(whole.pages[2], TBoxKind::TextBox).size(), 0u);
}

}  // namespace
