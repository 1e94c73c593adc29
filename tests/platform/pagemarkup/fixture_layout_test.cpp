#include "layout_helpers.h"
#include "platform/pagemarkup/page_painter.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>
#include "support/test_paths.h"

namespace {

using namespace pagemarkup;
using namespace pagemarkuptest;

// Every number of a layout at full precision (hexadecimal floating point, as
// "%a" writes it in the C locale, whatever locale the process runs in), with
// the texts and fonts of its runs: two layouts print the same only when every
// coordinate is the same double.
void ExactBox(const TBox& box, int depth, const TLayoutResult& result, int page, std::string& out) {
    auto number = [&](double v) {
        char text[40];
        const auto written =
            std::to_chars(text, text + sizeof text, std::fabs(v), std::chars_format::hex);
        out += std::signbit(v) ? " -0x" : " 0x";
        out.append(text, written.ptr);
    };
    out.append(depth * 2, ' ');
    out += std::to_string(static_cast<int>(box.kind)) + " line " + std::to_string(box.sourceLine);
    for (double v : {box.x, box.y, box.width, box.height})
        number(v);
    // The rest only where set, which keeps the golden file to a readable size.
    const double more[] = {box.left.width, box.top.width, box.right.width, box.bottom.width,
                           box.x1,         box.y1,        box.x2,          box.y2,
                           box.pen.width,  box.rotation};
    if (std::any_of(std::begin(more), std::end(more), [](double v) { return v != 0.0; })) {
        out += " /";
        for (double v : more)
            number(v);
    }
    if (box.background)
        out += " bg=" + box.background->name().toStdString();
    out += '\n';
    for (const TTextLine& line : box.lines) {
        out.append(depth * 2 + 2, ' ');
        out += '|';
        for (double v : {line.x, line.y, line.width, line.height, line.ascent})
            number(v);
        for (const TTextRun& run : line.runs) {
            out += " [" + std::to_string(run.font);
            number(run.x);
            number(run.width);
            out += " \"" + RunText(run, result, page).toStdString() + "\"]";
        }
        out += '\n';
    }
    for (const TBox& child : box.children)
        ExactBox(child, depth + 1, result, page, out);
}

std::string ExactDump(const TLayoutResult& result) {
    std::string out;
    for (const TLayoutPage& page : result.pages)
        ExactBox(page.sheet, 0, result, page.number, out);
    return out;
}

// The dump of a fixture against its golden file beside it; with
// ZELMORA_UPDATE_GOLDEN=1 the golden file is rewritten first.
void ExpectGolden(const std::string& dump, const char* golden) {
    const QString goldenPath = QString::fromUtf8(ZELMORA_TEST_DATA_DIR) +
                               QStringLiteral("/fixtures/") + QLatin1String(golden);
    if (qEnvironmentVariableIsSet("ZELMORA_UPDATE_GOLDEN")) {
        QFile out(goldenPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(dump.c_str());
    }
    EXPECT_EQ(dump, ReadFixture(golden));
}

// The invoice fixture is laid out like the golden dump beside it. When the
// layout changes on purpose, ZELMORA_UPDATE_GOLDEN=1 rewrites the dump,
// which is then reviewed like code.
TEST(FixtureLayout, InvoiceMatchesItsDump) {
    TLayoutOptions options;
    options.now = QDateTime(QDate(2024, 3, 9), QTime(12, 0));
    const TLayoutResult r = Lay(ReadFixture("invoice.xml"), options);
    ExpectGolden(DumpLayout(r), "invoice.dump");

    // Hand-computed anchors: the header table starts at the 10 mm padding;
    // the footer div lies in the bottom margin at 287 mm from the paper's top;
    // the signature line sits 20 mm into its 21 mm cell.
    ASSERT_EQ(r.pages.size(), 1u);
    const auto tables = Boxes(r.pages[0], TBoxKind::Table);
    EXPECT_DOUBLE_EQ(tables[0].x, 1000);
    EXPECT_DOUBLE_EQ(tables[0].y, 1000 + 1000);  // below the 30 x 10 mm logo
    const auto logos = Boxes(r.pages[0], TBoxKind::Image);
    ASSERT_EQ(logos.size(), 1u);
    EXPECT_DOUBLE_EQ(logos[0].x, 21000 - 1000 - 3000);  // right-aligned in the content
    EXPECT_DOUBLE_EQ(logos[0].height, 1000);            // 120 x 40 px kept in proportion
    const auto divs = Boxes(r.pages[0], TBoxKind::Div);
    ASSERT_EQ(divs.size(), 2u);
    EXPECT_DOUBLE_EQ(divs[1].x, 1000);
    EXPECT_DOUBLE_EQ(divs[1].y, 28700);
    EXPECT_DOUBLE_EQ(divs[1].height, 1000);
    const auto rules = Boxes(r.pages[0], TBoxKind::Rule);
    ASSERT_EQ(rules.size(), 1u);
    const auto cells = Boxes(r.pages[0], TBoxKind::Cell);
    const auto holder = std::find_if(cells.begin(), cells.end(), [&](const TBox& c) {
        return c.height > 2100 && c.x <= rules[0].x && rules[0].y > c.y;
    });
    ASSERT_NE(holder, cells.end());
    EXPECT_NEAR(rules[0].width, 6000, 1e-6);

    // A look at the page: written beside the test binary.
    const QImage image = RenderPageImage(r, r.pages[0], 100);
    EXPECT_EQ(image.width(), 826);  // 210 mm at 100 dpi, whole pixels
    QDir folder(QString::fromUtf8(ZELMORA_SCREENSHOT_DIR));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    EXPECT_TRUE(image.save(folder.filePath(QStringLiteral("invoice_page1.png"))));
}

TEST(FixtureLayout, AbsolutePositionsFollowTheWritersNumbers) {
    // Cash voucher geometry: page padding 15 mm, halves placed at top = 15 mm
    // and 163 mm from the paper's top, the cut line at 148 mm; the signature
    // line 2.75 lines above the bottom of its half, at its right 40 %.
    const std::string half =
        "<div position=\"absolute\" top=\"%T%mm\" left=\"15mm\" width=\"180mm\" "
        "height=\"118mm\"><p>Dla kogo:</p>"
        "<line position=\"absolute\" top=\"-2.75ln\" left=\"108mm\" width=\"72mm\" "
        "height=\"1mm\" x1=\"0mm\" y1=\"0mm\" x2=\"72mm\" y2=\"0mm\" />"
        "<text position=\"absolute\" top=\"-2.50ln\" left=\"108mm\" width=\"72mm\" "
        "textalign=\"center\">podpis kasjera</text></div>";
    auto at = [&](const char* top) {
        std::string s = half;
        s.replace(s.find("%T%"), 3, top);
        return s;
    };
    const TLayoutResult r = Lay(Frame(
        at("15") + at("163") +
            "<div position=\"absolute\" top=\"148mm\"><line pensize=\"1px\" penstyle=\"dot\" "
            "height=\"1mm\" x1=\"0mm\" y1=\"0mm\" x2=\"210mm\" y2=\"0mm\"/></div>"
            "<div position=\"absolute\" left=\"-0.5mm\" top=\"0mm\" width=\"150mm\" "
            "height=\"106mm\" negativecoordinatesmode=\"crossing\"><text position=\"absolute\" "
            "left=\"-46.5mm\" top=\"52.75mm\" width=\"100mm\" rotation=\"270deg\" "
            "negativecoordinatesmode=\"crossing\">Polecenie przelewu</text></div>",
        15, 9, 125));
    ASSERT_EQ(r.pages.size(), 1u);
    const auto divs = Boxes(r.pages[0], TBoxKind::Div);
    ASSERT_EQ(divs.size(), 4u);
    EXPECT_DOUBLE_EQ(divs[0].x, 1500);
    EXPECT_DOUBLE_EQ(divs[0].y, 1500);
    EXPECT_DOUBLE_EQ(divs[1].y, 16300);
    EXPECT_DOUBLE_EQ(divs[2].y, 14800);
    EXPECT_DOUBLE_EQ(divs[2].x, 0);
    const double ln = SansLine(9) * 1.25;
    const auto rules = Boxes(r.pages[0], TBoxKind::Rule);
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_NEAR(rules[0].x, 1500 + 10800, 1e-6);
    EXPECT_NEAR(rules[0].y, 1500 + 11800 - 2.75 * ln, 3);
    EXPECT_NEAR(rules[1].y, 16300 + 11800 - 2.75 * ln, 3);
    const auto texts = Boxes(r.pages[0], TBoxKind::TextBox);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NEAR(texts[0].y, 1500 + 11800 - 2.5 * ln, 3);
    // "crossing": the slip 0.5 mm off the paper's left edge, its caption
    // 46.5 mm left of the slip.
    EXPECT_DOUBLE_EQ(divs[3].x, -50);
    EXPECT_DOUBLE_EQ(texts[2].x, -50 - 4650);
    EXPECT_DOUBLE_EQ(texts[2].rotation, 270);
}

// A list of several pages: a long table with groups of rows joined by spans
// and cells of several lines cut at page ends, a paragraph of many runs with
// page fields cut between lines, a page break and a table kept whole. The
// golden file holds every coordinate exactly, so any change in how pages are
// cut shows, down to the last bit of a position.
TEST(FixtureLayout, ListMatchesItsExactDump) {
    TLayoutOptions options;
    options.now = QDateTime(QDate(2024, 3, 9), QTime(12, 0));
    const TLayoutResult r = Lay(ReadFixture("list.xml"), options);
    ASSERT_GE(r.pages.size(), 5u);
    ExpectGolden(ExactDump(r), "list.exact");
}

// The list fixture on short pages, its first rows a repeated heading, with
// running texts on every page of a section (showing the section's page
// number and count) and on the pages of sections of more than one page:
// more pages than a layout keeps while it counts them, so the pages are
// counted first and laid out again one by one.
std::string ListOnShortPages() {
    std::string m = ReadFixture("list.xml");
    auto replace = [&](const std::string& from, const std::string& to) {
        const std::size_t at = m.find(from);
        if (at == std::string::npos)
            ADD_FAILURE() << "not in list.xml: " << from;
        else
            m.replace(at, from.size(), to);
    };
    replace("height=\"297mm\"", "height=\"90mm\"");
    replace("<trow>", "<trow header=\"on\">");
    replace("<body>",
            "<body><div position=\"absolute\" onpages=\"all\" left=\"12mm\" top=\"-8mm\" "
            "width=\"100mm\"><p fontsize=\"7pt\">Sekcja <textfield filltype=\"sectionpagenum\"/>/"
            "<textfield filltype=\"sectionpagecount\"/>, strona <textfield filltype=\"pagenum\"/>"
            "</p></div>"
            "<text position=\"absolute\" onpages=\"several\" left=\"150mm\" top=\"3mm\">"
            "ci\xc4\x85g dalszy</text>");
    return m;
}

// Pages laid out one by one are those the whole document was laid out into
// before (the golden file was written by the layout that held every page
// until the end), down to the last bit of every position.
TEST(FixtureLayout, ListOnShortPagesMatchesItsExactDump) {
    TLayoutOptions options;
    options.now = QDateTime(QDate(2024, 3, 9), QTime(12, 0));
    const TLayoutResult r = Lay(ListOnShortPages(), options);
    ASSERT_GE(r.pages.size(), 12u);
    EXPECT_EQ(r.pageCount, static_cast<int>(r.pages.size()));
    ExpectGolden(ExactDump(r), "list_short_pages.exact");
}

// The page-by-page layout hands over every page alone, in order, with the
// document's page count, and the pages are those of the whole layout.
TEST(FixtureLayout, PagesHandedOverOneByOneAreTheWholeLayout) {
    TLayoutOptions options;
    options.now = QDateTime(QDate(2024, 3, 9), QTime(12, 0));
    const auto document = TMarkupDocument::Parse(ListOnShortPages());
    const TLayoutResult whole = LayoutDocument(document, options);
    std::string dump;
    int next = 1;
    LayoutDocumentPages(document, options, [&](TLayoutResult& result) {
        ASSERT_EQ(result.pages.size(), 1u);
        EXPECT_EQ(result.pages.front().number, next++);
        EXPECT_EQ(result.pageCount, static_cast<int>(whole.pages.size()));
        dump += ExactDump(result);
    });
    EXPECT_EQ(next, static_cast<int>(whole.pages.size()) + 1);
    EXPECT_EQ(dump, ExactDump(whole));
}

// A long table: what its rows and cells may carry (spans over rows and
// columns, a heading repeated on every page, rows kept together, their own
// colours, padding, borders and fonts, entities and character data, a line
// break in a cell, a table inside a cell, an empty row), with a picture and
// a page field in two of its rows.
std::string LongTableOfEverything() {
    std::string rows =
        "<trow header=\"on\" bcgcolor=\"#dddddd\"><tcell fontbold=\"on\">Lp.</tcell>"
        "<tcell colspan=\"2\">Nazwa &amp; adres</tcell><tcell>Kwota</tcell></trow>\r\n";
    for (int i = 1; i <= 150; ++i) {
        const std::string n = std::to_string(i);
        std::string row = i % 9 == 0 ? "<trow keepwithnext=\"on\">" : "<trow>";
        row += "<tcell>" + n + "</tcell>";
        if (i % 17 == 0)
            row +=
                "<tcell rowspan=\"3\" bcgcolor=\"#ffeecc\" padding-top=\"2mm\">"
                "Grupa " +
                n + " &#x17B;&#243;&#322;w</tcell>";
        else if (i % 17 == 1 || i % 17 == 2)
            ;  // under the span above
        else if (i % 13 == 0)
            row += "<tcell><![CDATA[<dane> " + n + "]]>\r\nw dw\u00f3ch\nliniach</tcell>";
        else if (i % 29 == 0)
            row += "<tcell><table width=\"100%\"><trow><tcell>w</tcell><tcell>" + n +
                   "</tcell></trow></table></tcell>";
        else if (i == 40)
            row += "<tcell><img src=\"@FIXTURES@/logo.png\" width=\"10mm\"/></tcell>";
        else if (i == 80)
            row += "<tcell><p>strona <textfield filltype=\"pagenum\"/></p></tcell>";
        else
            row += "<tcell><p>Przedsi\u0119biorstwo <text fontitalic=\"on\">nr " + n +
                   "</text></p></tcell>";
        row += "<tcell textalign=\"right\" border=\"" + std::string(i % 5 == 0 ? "1" : "0") +
               "\">ul. D\u0142uga " + n + "</tcell>";
        row += "<tcell textalign=\"right\" fontsize=\"" + std::string(i % 7 == 0 ? "12" : "9") +
               "pt\">" + std::to_string(i * 1234) + ",56 z\u0142</tcell></trow>\r\n";
        rows += i == 100 ? "<trow></trow>\r\n" + row : row;
    }
    std::string m = Frame(
        "<table cellpadding=\"1mm\" border=\"1\" cellborder-bottom=\"1\">"
        "<columns><col width=\"8%\"/><col width=\"40%\"/><col "
        "width=\"30%\"/><col width=\"22%\"/></columns>\r\n" +
            rows + "</table>",
        25, 10);
    const std::string folder = std::string(ZELMORA_TEST_DATA_DIR) + "/fixtures";
    for (std::size_t at = m.find("@FIXTURES@"); at != std::string::npos; at = m.find("@FIXTURES@"))
        m.replace(at, 10, folder);
    return m;
}

// A long table's rows are kept packed and their cells built again when they
// are measured and placed: every page is the same, to the last bit of every
// position, whether every table's rows are packed, those of long tables, or
// none.
TEST(FixtureLayout, PackedRowsLayOutAsRowsOfNodes) {
    TLayoutOptions options;
    options.now = QDateTime(QDate(2024, 3, 9), QTime(12, 0));
    const std::pair<const char*, std::string> documents[] = {
        {"invoice.xml", ReadFixture("invoice.xml")},
        {"list.xml", ReadFixture("list.xml")},
        {"list on short pages", ListOnShortPages()},
        {"remittance.xml", ReadFixture("remittance.xml")},
        {"a long table of everything", LongTableOfEverything()},
    };
    EnsureGuiApp();
    for (const auto& [name, markup] : documents) {
        const auto dump = [&, &markup = markup](std::size_t packedRowsFrom) {
            return ExactDump(
                LayoutDocument(TMarkupDocument::Parse(markup, packedRowsFrom), options));
        };
        const std::string unpacked = dump(std::numeric_limits<std::size_t>::max());
        EXPECT_EQ(dump(1), unpacked) << name;
        EXPECT_EQ(dump(TMarkupDocument::kPackedRowsFrom), unpacked) << name;
    }

    // The long table's rows are packed but those with the picture and the
    // page field, which a walk over the tree finds.
    const TMarkupDocument document = TMarkupDocument::Parse(LongTableOfEverything());
    const TMarkupNode& table = *document.Body().children.at(0);
    std::vector<std::size_t> unpacked;
    TRowCells cells;
    for (std::size_t r = 0; r < table.children.size(); ++r) {
        const TMarkupNode& row = *table.children[r];
        if (row.element != TElement::TRow)
            continue;
        if (!row.children.empty())
            unpacked.push_back(r);
        EXPECT_EQ(cells.Of(document, row).size(), document.CellCount(row)) << r;
    }
    // Row 0 holds the columns, row 1 the heading; the empty row stands
    // before row 100.
    EXPECT_EQ(unpacked, (std::vector<std::size_t>{41, 81}));
    const TLayoutResult laid = LayoutDocument(document, options);
    EXPECT_GE(laid.pages.size(), 3u);
}

// Texts that come again in a table's cells (an amount, a number, a date, a
// name that takes two lines in one column and one in another, an unbroken
// number wider than its column, a bold italic word) are laid out from what
// their first layout found: every coordinate is what laying each cell's text
// out afresh gives, which a text inside a paragraph of its own always is.
// The tables: columns of fixed shares; narrow shares that the numbers and
// dates overrun until the columns are widened to them (in italics, whose
// glyphs reach past their advance); the same with one amount far wider
// than its column's others, which sets itself smaller, so that the lines
// are laid out once more as final at the widened columns; and so many
// columns that the table is also set a size smaller.
TEST(FixtureLayout, TextsComingAgainInCellsLayOutAsTheyDoAfresh) {
    const char* texts[] = {"1 234,56",
                           "FV/1/12/2026",
                           "2026-12-01",
                           "Przedsi\xc4\x99"
                           "biorstwo Handlowo-Us\xc5\x82ugowe Kowalski",
                           "123456789012345678901234567890",
                           "ul. D\xc5\x82uga 5, 31-147 Krak\xc3\xb3w",
                           "x",
                           "Nabywca",
                           "12 345 678,90"};
    struct TCase {
        const char* name;
        std::vector<std::string> columns;  // each column's attributes
        const char* table;                 // the table's own attributes
        int rows = 0;
        std::size_t pages = 0;  // at least
        int outlierRow = -1;    // its second column holds a far wider amount
    };
    const std::string kOutlier = "98765432109876543210987,65";
    const TCase cases[] = {
        {"fixed shares",
         {"width=\"12%\"", "width=\"20%\" textalign=\"right\"",
          "width=\"38%\" textalign=\"center\"", "width=\"30%\""},
         "",
         120,
         2},
        {"narrow shares widened to their words",
         {"width=\"4%\"", "width=\"4%\" textalign=\"right\"", "width=\"4%\"",
          "width=\"88%\" textalign=\"center\""},
         "fontitalic=\"on\"",
         40,
         1},
        {"narrow shares widened, one amount set smaller",
         {"width=\"4%\"", "width=\"4%\" textalign=\"right\"", "width=\"4%\"",
          "width=\"88%\" textalign=\"center\""},
         "",
         60,
         1,
         30},
        {"a size smaller", std::vector<std::string>(14, "width=\"7%\" textalign=\"right\""), "", 24,
         1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto document = [&](bool paragraphs) {
            std::string m =
                "<document><page width=\"210mm\" height=\"297mm\" padding-left=\"10mm\" "
                "padding-right=\"10mm\" padding-top=\"10mm\" padding-bottom=\"10mm\" "
                "fontface=\"Arial\" fontsize=\"9pt\"/><body>\n"
                "<table cellpadding=\"1.5pt\" " +
                std::string(c.table) + "><columns>";
            for (const std::string& col : c.columns)
                m += "<col " + col + "/>";
            m += "</columns>\n";
            const int columns = static_cast<int>(c.columns.size());
            for (int row = 0; row < c.rows; ++row) {
                m += row % 5 == 4 ? "<trow fontitalic=\"on\" fontbold=\"on\">" : "<trow>";
                for (int col = 0; col < columns; ++col) {
                    const std::string text = row == c.outlierRow && col == 1
                                                 ? kOutlier
                                                 : texts[(row * 3 + col * 5) % std::size(texts)];
                    m += paragraphs ? "<tcell><p>" + text + "</p></tcell>"
                                    : "<tcell>" + text + "</tcell>";
                }
                m += "</trow>\n";
            }
            return m + "</table></body></document>";
        };
        TLayoutOptions options;
        options.now = QDateTime(QDate(2024, 3, 9), QTime(12, 0));
        const TLayoutResult cells = Lay(document(false), options);
        const TLayoutResult paragraphs = Lay(document(true), options);
        ASSERT_GE(cells.pages.size(), c.pages);
        EXPECT_EQ(ExactDump(cells), ExactDump(paragraphs));
        if (c.outlierRow >= 0) {
            // The far wider amount kept its column narrow: it is set smaller
            // than the table's other texts.
            std::vector<double> outlierSizes, otherSizes;
            const std::function<void(const TBox&)> walk = [&](const TBox& box) {
                for (const TTextLine& line : box.lines)
                    for (const TTextRun& run : line.runs)
                        (run.text == QString::fromStdString(kOutlier) ? outlierSizes : otherSizes)
                            .push_back(cells.fonts[run.font].font.pointSizeF());
                for (const TBox& child : box.children)
                    walk(child);
            };
            for (const TLayoutPage& page : cells.pages)
                walk(page.sheet);
            ASSERT_EQ(outlierSizes.size(), 1u);
            ASSERT_FALSE(otherSizes.empty());
            EXPECT_LT(outlierSizes.front(),
                      *std::min_element(otherSizes.begin(), otherSizes.end()));
        }
    }
}

// A layout asks whether to go on soon after it starts, before its first
// page is finished, and stops at the first no.
TEST(FixtureLayout, ALayoutStopsWhenToldNotToGoOn) {
    const auto document = TMarkupDocument::Parse(ListOnShortPages());
    TLayoutOptions options;
    int asked = 0;
    options.keepGoing = [&] {
        ++asked;
        return false;
    };
    int pages = 0;
    EXPECT_THROW(LayoutDocumentPages(document, options, [&](TLayoutResult&) { ++pages; }),
                 ELayoutCancelled);
    EXPECT_EQ(pages, 0);
    EXPECT_EQ(asked, 1);
}

}  // namespace
