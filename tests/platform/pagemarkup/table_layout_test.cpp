#include "layout_helpers.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/pagemarkup/measuring_device.h"

namespace {

using namespace pagemarkup;
using namespace pagemarkuptest;

TEST(TableLayout, ColumnSharesAreScaledToTheTableWidth) {
    struct Case {
        const char* cols;
        std::vector<double> widths;  // in 0.01 mm of a 160 mm table
    };
    const Case cases[] = {
        {"<col width=\"25%\"/><col width=\"75%\"/>", {4000, 12000}},
        {"<col width=\"30%\"/><col width=\"30%\"/>", {8000, 8000}},          // sum 60
        {"<col width=\"50%\"/><col width=\"100%\"/>", {5333.33, 10666.67}},  // sum 150
        {"<col width=\"20%\"/><col/><col/>", {3200, 6400, 6400}},            // rest shared
        {"", {8000, 8000}},                                                  // no columns
    };
    for (const Case& c : cases) {
        const TLayoutResult r =
            Lay(Frame(std::string("<table><columns>") + c.cols + "</columns><trow>" +
                      std::string(c.widths.size() == 3 ? "<tcell/>" : "") +
                      "<tcell>a</tcell><tcell>b</tcell></trow></table>"));
        const auto cells = Boxes(r.pages[0], TBoxKind::Cell);
        ASSERT_EQ(cells.size(), c.widths.size()) << c.cols;
        double x = 2500;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            EXPECT_NEAR(cells[i].width, c.widths[i], 0.01) << c.cols << " column " << i;
            EXPECT_NEAR(cells[i].x, x, 0.01) << c.cols << " column " << i;
            x += c.widths[i];
        }
    }
}

TEST(TableLayout, WidthAlignmentPaddingAndInheritedAlignment) {
    const TLayoutResult r = Lay(Frame(
        "<table width=\"50%\" align=\"right\" cellpadding=\"1mm\" cellpadding-bottom=\"2mm\" "
        "margin-top=\"3mm\"><columns><col width=\"50%\" textalign=\"right\"/><col width=\"50%\"/>"
        "</columns>"
        "<trow cellpadding-bottom=\"4mm\" fontbold=\"on\"><tcell>1</tcell>"
        "<tcell textalign=\"center\" padding-left=\"0mm\">2</tcell></trow>"
        "<trow><tcell height=\"10mm\">3</tcell><tcell/></trow></table>"));
    const auto tables = Boxes(r.pages[0], TBoxKind::Table);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_NEAR(tables[0].x, 2500 + 8000, 0.01);
    EXPECT_NEAR(tables[0].y, 2500 + 300, 0.01);
    EXPECT_NEAR(tables[0].width, 8000, 0.01);
    const auto cells = Boxes(r.pages[0], TBoxKind::Cell);
    const auto ps = Boxes(r.pages[0], TBoxKind::Paragraph);
    ASSERT_EQ(ps.size(), 3u);
    const double l = SansLine(10);
    // Column's right alignment, inside 1 mm padding.
    EXPECT_NEAR(ps[0].x + ps[0].lines[0].x + ps[0].lines[0].width, 10500 + 4000 - 100, 0.5);
    EXPECT_NEAR(ps[0].y, 2800 + 100, 0.01);
    // The row's fontbold reaches its cells.
    EXPECT_TRUE(r.fonts[ps[0].lines[0].runs[0].font].font.bold());
    EXPECT_FALSE(r.fonts[ps[2].lines[0].runs[0].font].font.bold());
    // The cell's own alignment and padding win.
    const double innerWidth = 4000 - 100;  // padding-left 0, padding-right 1 mm
    EXPECT_NEAR(ps[1].x, 14500, 0.01);
    EXPECT_NEAR(ps[1].lines[0].x, (innerWidth - ps[1].lines[0].width) / 2, 0.5);
    // Row 1: the row's bottom padding over the table's. Row 2: the least
    // content height 10 mm plus the table's paddings.
    EXPECT_NEAR(cells[0].height, 100 + l + 400, 1);
    EXPECT_NEAR(cells[2].height, 100 + 1000 + 200, 0.01);
    EXPECT_NEAR(tables[0].height, 100 + l + 400 + 1300, 1);
}

TEST(TableLayout, SpansBordersAndBackgrounds) {
    const TLayoutResult r = Lay(Frame(
        "<table border-top=\"0.1mm\" border-right=\"0.1mm\" cellborder-left=\"0.1mm\" "
        "cellborder-bottom=\"0.1mm\" bordercolor=\"#ff0000\" cellbordercolor=\"#0000ff\">"
        "<columns><col width=\"25%\"/><col width=\"25%\"/><col width=\"25%\"/><col width=\"25%\"/>"
        "</columns>"
        "<trow bcgcolor=\"#eeeeee\" transparent=\"off\"><tcell "
        "rowspan=\"2\">a\r\nb\r\nc\r\nd</tcell>"
        "<tcell colspan=\"2\">wide</tcell><tcell bcgcolor=\"#00ff00\">x</tcell></trow>"
        "<trow><tcell border=\"0\" transparent=\"on\" colspan=\"2\"/><tcell>y</tcell></trow>"
        "</table>"));
    const auto tables = Boxes(r.pages[0], TBoxKind::Table);
    const auto rows = Boxes(r.pages[0], TBoxKind::Row);
    const auto cells = Boxes(r.pages[0], TBoxKind::Cell);
    ASSERT_EQ(cells.size(), 5u);
    const double l = SansLine(10);
    // The four-line spanning cell stretches the second row.
    EXPECT_NEAR(rows[0].height, l, 1);
    EXPECT_NEAR(rows[1].height, 3 * l, 2);
    EXPECT_NEAR(cells[0].height, 4 * l, 2);
    // Grid placement around the span: row 2 starts in column 1.
    EXPECT_NEAR(cells[1].width, 8000, 0.01);
    EXPECT_NEAR(cells[3].x, 2500 + 4000, 0.01);
    EXPECT_NEAR(cells[4].x, 2500 + 12000, 0.01);
    // Outer frame from the table, inner lines from cellborder-*, none on the spacer.
    EXPECT_NEAR(tables[0].top.width, 10, 1e-9);
    EXPECT_EQ(tables[0].top.color, QColor(255, 0, 0));
    EXPECT_DOUBLE_EQ(tables[0].bottom.width, 0);
    EXPECT_NEAR(cells[1].left.width, 10, 1e-9);
    EXPECT_EQ(cells[1].bottom.color, QColor(0, 0, 255));
    EXPECT_DOUBLE_EQ(cells[3].left.width, 0);
    EXPECT_DOUBLE_EQ(cells[3].bottom.width, 0);
    // Row background reaches cells; a cell's own colour wins; transparent wins.
    EXPECT_EQ(cells[1].background, QColor(0xee, 0xee, 0xee));
    EXPECT_EQ(cells[2].background, QColor(0, 255, 0));
    EXPECT_FALSE(cells[3].background.has_value());
}

// The texts of the lines of each paragraph box on the first page, in order.
std::vector<std::vector<QString>> ParagraphLines(const TLayoutResult& r) {
    std::vector<std::vector<QString>> out;
    for (const TBox& p : Boxes(r.pages[0], TBoxKind::Paragraph)) {
        std::vector<QString> lines;
        for (const TTextLine& line : p.lines) {
            QString text;
            for (const TTextRun& run : line.runs)
                text += run.text;
            lines.push_back(text.trimmed());
        }
        out.push_back(lines);
    }
    return out;
}

const QString kNbsp = QString(QChar::Nbsp);

// Four columns on 80 mm: "Maßeinheit" and "steuerfrei" are wider than their
// 8 mm columns; they get the width of the word, the name column gives up
// the room, and the columns that have room keep their shares' widths.
TEST(TableLayout, AColumnNarrowerThanItsWordGetsTheWordsWidth) {
    const TLayoutResult r = Lay(Frame(
        "<table width=\"80mm\" cellpadding=\"0.5mm\"><columns><col width=\"50%\"/>"
        "<col width=\"10%\"/><col width=\"10%\"/><col width=\"30%\"/></columns>"
        "<trow><tcell>Ware / Leistung</tcell><tcell>Maßeinheit</tcell><tcell>steuerfrei</tcell>"
        "<tcell>Brutto</tcell></trow>"
        "<trow><tcell>Laptop</tcell><tcell>Stk.</tcell><tcell>23%</tcell><tcell>3.075,00</tcell>"
        "</trow></table>"));
    const auto cells = Boxes(r.pages[0], TBoxKind::Cell);
    ASSERT_EQ(cells.size(), 8u);
    const auto ps = Boxes(r.pages[0], TBoxKind::Paragraph);
    ASSERT_EQ(ps.size(), 8u);
    const QFontMetricsF metrics(r.fonts[ps[1].lines[0].runs[0].font].font, &MeasuringDevice());
    for (int c : {1, 2}) {
        const QString word = c == 1 ? QStringLiteral("Maßeinheit") : QStringLiteral("steuerfrei");
        const double wordWidth = metrics.horizontalAdvance(word);
        EXPECT_GE(cells[c].width, wordWidth + 100) << c;  // the word and its padding
        EXPECT_LT(cells[c].width, wordWidth + 100 + 10) << c;
    }
    // The other two keep the proportion of their shares, 50 : 30.
    EXPECT_NEAR(cells[0].width / cells[3].width, 50.0 / 30.0, 1e-6);
    EXPECT_NEAR(cells[0].width + cells[1].width + cells[2].width + cells[3].width, 8000, 0.01);
    const auto lines = ParagraphLines(r);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[1], std::vector<QString>{QStringLiteral("Maßeinheit")});
    EXPECT_EQ(lines[2], std::vector<QString>{QStringLiteral("steuerfrei")});
    // Wide enough columns are left as their shares make them.
    const TLayoutResult wide = Lay(
        Frame("<table width=\"80mm\"><columns><col width=\"25%\"/><col width=\"75%\"/></columns>"
              "<trow><tcell>a</tcell><tcell>b</tcell></trow></table>"));
    const auto wideCells = Boxes(wide.pages[0], TBoxKind::Cell);
    EXPECT_NEAR(wideCells[0].width, 2000, 0.01);
}

// A word in a cell spanning two columns widens both; no-break spaces hold an
// amount and its currency together like one word.
TEST(TableLayout, SpannedWordsAndNoBreakSpacesWidenTheirColumns) {
    const QString amount =
        QStringLiteral("25") + kNbsp + QStringLiteral("615,67") + kNbsp + QStringLiteral("PLN");
    const TLayoutResult r = Lay(
        Frame("<table width=\"100mm\" cellpadding=\"1mm\"><columns><col width=\"80%\"/>"
              "<col width=\"10%\"/><col width=\"10%\"/></columns>"
              "<trow><tcell>Name</tcell><tcell colspan=\"2\">Zusammenfassungsbetrag</tcell></trow>"
              "<trow><tcell>Towar</tcell><tcell>" +
              amount.toStdString() + "</tcell><tcell>8%</tcell></trow></table>"));
    const auto cells = Boxes(r.pages[0], TBoxKind::Cell);
    ASSERT_EQ(cells.size(), 5u);
    const auto ps = Boxes(r.pages[0], TBoxKind::Paragraph);
    ASSERT_EQ(ps.size(), 5u);
    const QFontMetricsF metrics(r.fonts[ps[1].lines[0].runs[0].font].font, &MeasuringDevice());
    EXPECT_GE(cells[1].width,
              metrics.horizontalAdvance(QStringLiteral("Zusammenfassungsbetrag")) + 200);
    EXPECT_GE(cells[3].width, metrics.horizontalAdvance(amount) + 200);
    const auto lines = ParagraphLines(r);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].size(), 1u);
    // The run keeps its no-break spaces; the painter draws them as blanks.
    EXPECT_EQ(lines[3], std::vector<QString>{amount});
    // With plain blanks the same amount breaks at them, its column only as
    // wide as its widest part.
    QString plain = amount;
    plain.replace(QChar::Nbsp, QLatin1Char(' '));
    const TLayoutResult loose = Lay(Frame(
        "<table width=\"100mm\" cellpadding=\"1mm\"><columns><col width=\"80%\"/>"
        "<col width=\"10%\"/><col width=\"10%\"/></columns><trow><tcell>Towar</tcell><tcell>" +
        plain.toStdString() + "</tcell><tcell>8%</tcell></trow></table>"));
    EXPECT_LT(Boxes(loose.pages[0], TBoxKind::Cell)[1].width,
              metrics.horizontalAdvance(plain) + 200);
    EXPECT_GT(ParagraphLines(loose)[1].size(), 1u);
}

// "2,099.99" is one word: its column widens to it rather than breaking after
// the comma; the runs given out hold only the number's own characters.
TEST(TableLayout, ANumbersSeparatorsNeverEndALine) {
    const TLayoutResult r =
        Lay(Frame("<table width=\"100mm\" cellpadding=\"1mm\"><columns><col width=\"90%\"/>"
                  "<col width=\"10%\"/></columns><trow><tcell>Item</tcell><tcell>2,099.99 12.345,67"
                  "</tcell></trow></table>"));
    const auto lines = ParagraphLines(r);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1],
              (std::vector<QString>{QStringLiteral("2,099.99"), QStringLiteral("12.345,67")}));
}

// Nine columns of long words on a page that cannot hold them at 10 pt:
// the table is set a step smaller, and only that table.
TEST(TableLayout, ATableTooNarrowForItsWordsIsSetASizeSmaller) {
    std::string row = "<trow>";
    for (int c = 0; c < 9; ++c)
        row += "<tcell>Bruttobetrag</tcell>";
    row += "</trow>";
    const TLayoutResult r =
        Lay(Frame("<p>Before</p><table cellpadding=\"0.5mm\">" + row + "</table><p>After</p>"));
    std::vector<double> sizes;
    for (const TBox& p : Boxes(r.pages[0], TBoxKind::Paragraph))
        sizes.push_back(r.fonts[p.lines[0].runs[0].font].font.pointSizeF());
    ASSERT_EQ(sizes.size(), 11u);
    EXPECT_DOUBLE_EQ(sizes.front(), 10.0);
    EXPECT_DOUBLE_EQ(sizes.back(), 10.0);
    EXPECT_LT(sizes[1], 10.0);
    EXPECT_GE(sizes[1], 10.0 * 0.9 * 0.9 * 0.9 - 1e-9);
    const auto lines = ParagraphLines(r);
    for (std::size_t i = 1; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i], std::vector<QString>{QStringLiteral("Bruttobetrag")}) << i;
}

// A word that no size fits breaks where its line ends, and stays inside its
// cell; a box of its own width never widens the cell around it.
TEST(TableLayout, AWordNoSizeFitsBreaksInsideItsCell) {
    const std::string word(60, 'W');
    const TLayoutResult r =
        Lay(Frame("<table width=\"60mm\" cellpadding=\"1mm\"><columns><col width=\"50%\"/>"
                  "<col width=\"50%\"/></columns><trow><tcell>" +
                  word + "</tcell><tcell>x</tcell></trow></table>"));
    const auto cells = Boxes(r.pages[0], TBoxKind::Cell);
    ASSERT_EQ(cells.size(), 2u);
    const auto ps = Boxes(r.pages[0], TBoxKind::Paragraph);
    ASSERT_GT(ps[0].lines.size(), 1u);
    for (const TTextLine& line : ps[0].lines) {
        EXPECT_GE(ps[0].x + line.x, cells[0].x);
        EXPECT_LE(ps[0].x + line.x + line.width, cells[0].x + cells[0].width);
    }
    const TLayoutResult boxed = Lay(
        Frame("<table width=\"60mm\"><columns><col width=\"50%\"/><col width=\"50%\"/></columns>"
              "<trow><tcell><text width=\"20mm\">Unterschriftsberechtigter</text></tcell>"
              "<tcell>x</tcell></trow></table>"));
    EXPECT_NEAR(Boxes(boxed.pages[0], TBoxKind::Cell)[0].width, 3000, 0.01);
}

// Two amount columns that cannot hold their amounts at any size, the second
// also holding a total a little longer: neither gives up alone. Both get the
// same width, so the same amount is set at one size in each; the columns
// whose words fit stay whole at no more than those words need.
TEST(TableLayout, AmountColumnsThatGiveUpEndAlike) {
    const std::string amount = "99\u00A0999\u00A0999,99";
    const TLayoutResult r =
        Lay(Frame("<table width=\"50mm\" cellpadding=\"0.5mm\"><columns><col width=\"40%\"/>"
                  "<col width=\"20%\"/><col width=\"20%\"/><col width=\"20%\"/></columns>"
                  "<trow><tcell>Kontener</tcell><tcell>" +
                  amount + "</tcell><tcell>" + amount +
                  "</tcell><tcell>23%</tcell></trow><trow><tcell></tcell><tcell></tcell>"
                  "<tcell>100\u00A0002\u00A0099,98</tcell><tcell></tcell></trow></table>"));
    const auto cells = Boxes(r.pages[0], TBoxKind::Cell);
    ASSERT_EQ(cells.size(), 8u);
    EXPECT_NEAR(cells[1].width, cells[2].width, 0.5);
    // The name and the rate keep their words and give the rest to the
    // amounts.
    EXPECT_LT(cells[0].width, 1600.0);
    EXPECT_LT(cells[3].width, 800.0);
    std::vector<double> sizes;
    std::vector<QString> texts;
    for (const TBox& p : Boxes(r.pages[0], TBoxKind::Paragraph))
        for (const TTextLine& line : p.lines)
            for (const TTextRun& run : line.runs) {
                if (run.text.trimmed().isEmpty())
                    continue;
                texts.push_back(run.text.trimmed());
                sizes.push_back(r.fonts[run.font].font.pointSizeF());
            }
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], QStringLiteral("Kontener"));
    EXPECT_EQ(texts[1], QString::fromUtf8(amount.c_str()));
    EXPECT_EQ(texts[2], texts[1]);
    EXPECT_EQ(texts[3], QStringLiteral("23%"));
    EXPECT_DOUBLE_EQ(sizes[1], sizes[2]);
    // The total, a figure longer, is set no larger than the amounts.
    EXPECT_LE(sizes[4], sizes[2]);
}

// A long column leaves out of its width at most one in fifty of its body
// cells, those far wider than its others: they set themselves smaller. One
// more such cell, and the column is widened to them all; a far wider amount
// in the heading or in the last row (where a list's sums stand) always
// widens it.
TEST(TableLayout, ALongColumnLeavesOutAtMostOneInFiftyOfItsWidestCells) {
    const std::string wide = "98765432109876543,65";
    struct TCase {
        const char* name;
        std::vector<int> wideRows;  // 0: the heading, 1..100: the body, 101: the last row
        bool leftOut;               // the wide amounts set smaller, the column kept narrow
    };
    // 100 body cells: at most 100 / 50 + 1 = 3 left out.
    const TCase cases[] = {
        {"one", {40}, true},
        {"three", {1, 50, 100}, true},
        {"four", {1, 2, 50, 100}, false},
        {"in the last row", {101}, false},
        {"in the heading", {0}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string m =
            "<table cellpadding=\"0.5mm\"><columns><col width=\"80%\"/>"
            "<col width=\"20%\" textalign=\"right\"/></columns>";
        for (int row = 0; row <= 101; ++row) {
            const bool isWide =
                std::find(c.wideRows.begin(), c.wideRows.end(), row) != c.wideRows.end();
            m += row == 0 ? "<trow header=\"on\">" : "<trow>";
            m += "<tcell>Pozycja " + std::to_string(row) + "</tcell><tcell>" +
                 (isWide ? wide : std::to_string(row % 90 + 10) + ",00") + "</tcell></trow>";
        }
        const TLayoutResult r = Lay(Frame(m + "</table>"));
        std::vector<double> wideSizes, otherSizes;
        double columnWidth = 0.0;
        for (const TLayoutPage& page : r.pages) {
            const auto cells = Boxes(page, TBoxKind::Cell);
            ASSERT_GE(cells.size(), 2u);
            columnWidth = cells[1].width;
            for (const TBox& p : Boxes(page, TBoxKind::Paragraph))
                for (const TTextLine& line : p.lines)
                    for (const TTextRun& run : line.runs)
                        (run.text == QString::fromStdString(wide) ? wideSizes : otherSizes)
                            .push_back(r.fonts[run.font].font.pointSizeF());
        }
        // The heading stands again at the top of every page.
        ASSERT_GE(wideSizes.size(), c.wideRows.size());
        ASSERT_FALSE(otherSizes.empty());
        const double smallestOther = *std::min_element(otherSizes.begin(), otherSizes.end());
        EXPECT_DOUBLE_EQ(smallestOther, 10.0);
        for (const double size : wideSizes) {
            if (c.leftOut)
                EXPECT_LT(size, smallestOther);
            else
                EXPECT_DOUBLE_EQ(size, smallestOther);
        }
        // The column's share is 32 mm; the amount at 10 points needs more.
        if (c.leftOut)
            EXPECT_NEAR(columnWidth, 3200.0, 0.01);
        else
            EXPECT_GT(columnWidth, 3200.0);
    }
}

}  // namespace
