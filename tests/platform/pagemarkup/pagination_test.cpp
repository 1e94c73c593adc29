#include "layout_helpers.h"

#include <gtest/gtest.h>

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
