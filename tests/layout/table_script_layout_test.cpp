// The table writer's page markup as the layout engine lays it out: column
// shares of the content width, bold heading and sums rows, the page texts at
// their places, a long list over several pages with nothing lost, and the
// printed page as pdftoppm draws it.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "golden_support.h"
#include "layout/print_service.h"
#include "layout/render_jobs.h"
#include "layout/table_script_writer.h"
#include "platform/pagemarkup/gui_app.h"
#include "platform/pagemarkup/page_layout.h"
#include "table_script_support.h"

namespace {

using layouttest::Joined;
using layouttest::Table;
using namespace pagemarkup;

TLayoutResult Layout(const TTableScriptParams& params) {
    EnsureGuiApp();
    TLayoutOptions options;
    options.now = QDateTime(QDate(2024, 3, 1), QTime(9, 30));
    return LayoutDocument(TMarkupDocument::Parse(Joined(params.Output)), options);
}

// A laid-out box with its position on the sheet.
struct TPlaced {
    const TBox* box;
    double x, y;
};

void Collect(const TBox& box, TBoxKind kind, double ox, double oy, std::vector<TPlaced>& out) {
    for (const TBox& child : box.children) {
        const double x = ox + child.x, y = oy + child.y;
        if (child.kind == kind)
            out.push_back({&child, x, y});
        Collect(child, kind, x, y, out);
    }
}

std::vector<TPlaced> Boxes(const TLayoutPage& page, TBoxKind kind) {
    std::vector<TPlaced> found;
    Collect(page.sheet, kind, 0, 0, found);
    return found;
}

// The text a box shows on the page, its lines joined by blanks.
std::string Text(const TBox& box, const TLayoutResult& result, int page) {
    std::string text;
    std::vector<const TBox*> boxes{&box};
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (const TTextLine& line : boxes[i]->lines) {
            if (!text.empty())
                text += ' ';
            for (const TTextRun& run : line.runs)
                text += RunText(run, result, page).toStdString();
        }
        for (const TBox& child : boxes[i]->children)
            boxes.push_back(&child);
    }
    return text;
}

// Whether every run of the box's text is in a bold font.
bool AllBold(const TBox& box, const TLayoutResult& result) {
    bool any = false;
    std::vector<const TBox*> boxes{&box};
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (const TTextLine& line : boxes[i]->lines)
            for (const TTextRun& run : line.runs) {
                if (!result.fonts.at(run.font).font.bold())
                    return false;
                any = true;
            }
        for (const TBox& child : boxes[i]->children)
            boxes.push_back(&child);
    }
    return any;
}

TEST(TableScriptLayout, ColumnSharesOfTheContentWidth) {
    const struct {
        TTableScriptType kind;
        std::vector<double> widths;
    } cases[] = {
        // Written as 100, 100, 200 %: the engine scales the shares.
        {tsDocRender, {1, 1, 2}},
        {tsPDF, {0.25, 0.25, 0.5}},
    };
    for (const auto& c : cases) {
        TTableScriptParams params = Table(c.kind, 3, {"a", "b", "c"});
        params.PageWidthMm = 210;
        params.ColWidths = c.widths;
        params.MarginLeft = 20;
        params.MarginRight = 30;
        ASSERT_TRUE(MakeTableScript(params));
        const TLayoutResult result = Layout(params);
        ASSERT_EQ(result.pages.size(), 1u);
        const std::vector<TPlaced> cells = Boxes(result.pages[0], TBoxKind::Cell);
        ASSERT_EQ(cells.size(), 3u);
        // 160 mm of content: 40, 40 and 80 mm from the left margin.
        const double expectedX[] = {2000, 6000, 10000};
        const double expectedWidth[] = {4000, 4000, 8000};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(cells[i].x, expectedX[i], 1.0) << c.kind << " column " << i;
            EXPECT_NEAR(cells[i].box->width, expectedWidth[i], 1.0) << c.kind << " column " << i;
        }
    }
}

TEST(TableScriptLayout, BoldHeadingAndSumsRowsTitleAndLines) {
    TTableScriptParams params =
        Table(tsDocRender, 2, {"Towar", "Kwota", "Śruby & nakrętki", "12.50", "Razem", "12.50"});
    params.HeaderRow = true;
    params.SummaryRow = true;
    params.Title = "Zestawienie";
    params.LineWidth = 0.3;
    ASSERT_TRUE(MakeTableScript(params));
    const TLayoutResult result = Layout(params);
    ASSERT_EQ(result.pages.size(), 1u);
    const TLayoutPage& page = result.pages[0];

    const std::vector<TPlaced> paragraphs = Boxes(page, TBoxKind::Paragraph);
    ASSERT_FALSE(paragraphs.empty());
    EXPECT_EQ(Text(*paragraphs[0].box, result, 1), "Zestawienie");
    EXPECT_TRUE(AllBold(*paragraphs[0].box, result));
    EXPECT_NEAR(paragraphs[0].y, 2000, 1.0);

    const std::vector<TPlaced> rows = Boxes(page, TBoxKind::Row);
    ASSERT_EQ(rows.size(), 3u);
    const bool bold[] = {true, false, true};
    // "&" goes with the word after it on paper.
    const char* texts[] = {"Towar Kwota", "Śruby &\u00A0nakrętki 12.50", "Razem 12.50"};
    for (size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(Text(*rows[r].box, result, 1), texts[r]);
        EXPECT_EQ(AllBold(*rows[r].box, result), bold[r]) << "row " << r;
        // The table follows the title.
        EXPECT_GT(rows[r].y, paragraphs[0].y);
    }
    // The lines of 0.3 mm: right and top on the table, bottom and left
    // between cells.
    const std::vector<TPlaced> tables = Boxes(page, TBoxKind::Table);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_NEAR(tables[0].box->right.width, 30, 0.5);
    EXPECT_NEAR(tables[0].box->top.width, 30, 0.5);
    const std::vector<TPlaced> cells = Boxes(page, TBoxKind::Cell);
    ASSERT_FALSE(cells.empty());
    EXPECT_NEAR(cells[0].box->left.width, 30, 0.5);
    EXPECT_NEAR(cells[0].box->bottom.width, 30, 0.5);
}

TEST(TableScriptLayout, PageTextsAtTheirPlaces) {
    TTableScriptParams params = Table(tsPDF, 1, {"x"});
    params.SecondPageText = u"Lista klientów";
    params.SecondPageTextTop = 8;
    params.FirstPageText = u"#date#";
    params.FirstPageTextTop = -12;
    params.FirstPageTextLeft = 30;
    ASSERT_TRUE(MakeTableScript(params));
    const TLayoutResult result = Layout(params);
    ASSERT_EQ(result.pages.size(), 1u);
    const std::vector<TPlaced> texts = Boxes(result.pages[0], TBoxKind::TextBox);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(Text(*texts[0].box, result, 1), "Lista klientów");
    EXPECT_NEAR(texts[0].y, 800, 1.0);
    EXPECT_EQ(Text(*texts[1].box, result, 1), "2024-03-01");
    // A negative top counts back from the bottom of the sheet.
    EXPECT_NEAR(texts[1].y, 29700 - 1200, 1.0);
    EXPECT_NEAR(texts[1].x, 3000, 1.0);
}

TEST(TableScriptLayout, LongListRunsOverPagesWithNothingLost) {
    const int rowCount = 300;
    TTableScriptParams params = Table(tsDocRender, 3, {"Lp.", "Nazwa", "Kwota"});
    for (int r = 1; r <= rowCount; ++r) {
        params.Cells.push_back(std::to_string(r));
        params.Cells.push_back("Klient " + std::to_string(r));
        params.Cells.push_back(std::to_string(r * 10) + ".00");
    }
    params.HeaderRow = true;
    params.Title = "Klienci";
    params.FirstPageText = u"#pagenum#";
    params.SecondPageText = u"#pagecount#";
    ASSERT_TRUE(MakeTableScript(params));
    const TLayoutResult result = Layout(params);
    ASSERT_GE(result.pages.size(), 5u);

    // Every row once, in order, each page's rows inside its content area.
    std::vector<std::string> seen;
    for (const TLayoutPage& page : result.pages) {
        const std::vector<TPlaced> rows = Boxes(page, TBoxKind::Row);
        ASSERT_FALSE(rows.empty()) << "page " << page.number;
        // The heading heads every page.
        EXPECT_EQ(Text(*rows.front().box, result, page.number), "Lp. Nazwa Kwota");
        for (const TPlaced& row : rows) {
            if (page.number > 1 && &row == &rows.front())
                continue;
            seen.push_back(Text(*row.box, result, page.number));
            EXPECT_GE(row.y, 2000 - 0.5);
            EXPECT_LE(row.y + row.box->height, 29700 - 2000 + 0.5) << "page " << page.number;
        }
    }
    ASSERT_EQ(seen.size(), static_cast<size_t>(rowCount + 1));
    EXPECT_EQ(seen.front(), "Lp. Nazwa Kwota");
    for (int r = 1; r <= rowCount; ++r)
        EXPECT_EQ(seen[r], std::to_string(r) + " Klient " + std::to_string(r) + " " +
                               std::to_string(r * 10) + ".00");

    // The page fields are filled: this page's number and the page count.
    const std::vector<TPlaced> fields = Boxes(result.pages[0], TBoxKind::TextBox);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(Text(*fields[0].box, result, 1), std::to_string(result.pages.size()));
    EXPECT_EQ(Text(*fields[1].box, result, 1), "1");
    // Placed 10 mm above the edge, the 9 pt line's top stands at 11 mm, so
    // that the line ends clear of a printer's unprintable strip.
    EXPECT_NEAR(fields[1].y, 29700 - 1100, 1.0);
}

// The lines of text on a page with their top and bottom on the sheet.
struct TPlacedLine {
    std::string text;
    double top, bottom;
};

void CollectLines(const TBox& box, double ox, double oy, const TLayoutResult& result, int page,
                  std::vector<TPlacedLine>& out) {
    for (const TBox& child : box.children) {
        const double x = ox + child.x, y = oy + child.y;
        for (const TTextLine& line : child.lines) {
            std::string text;
            for (const TTextRun& run : line.runs)
                text += RunText(run, result, page).toStdString();
            if (!text.empty())
                out.push_back({text, y + line.y, y + line.y + line.height});
        }
        CollectLines(child, x, y, result, page, out);
    }
}

// The widest unprintable strip of common printers at a sheet's edge.
constexpr double kPrinterStrip = 635;  // 6.35 mm

// A list's page number stands in the page's bottom margin, below the last
// row and clear of the strip a printer cannot print, however narrow the
// margin and whatever the font size: where the margin cannot hold the line,
// the rows end higher. A page text placed from the bottom keeps clear of
// the strip too.
TEST(TableScriptLayout, PageNumberInTheBottomMarginClearOfThePrinterStrip) {
    for (const int32_t margin : {20, 15, 10, 5, 0}) {
        for (const int32_t size : {9, 10, 14}) {
            SCOPED_TRACE("margin " + std::to_string(margin) + " mm, " + std::to_string(size) +
                         " pt");
            TTableScriptParams params = Table(tsPDF, 2, {"Nazwa", "Kwota"});
            for (int r = 1; r <= 150; ++r) {
                params.Cells.push_back("Klient " + std::to_string(r));
                params.Cells.push_back(std::to_string(r) + "0.00");
            }
            params.HeaderRow = true;
            params.FontSize = size;
            params.MarginLeft = params.MarginTop = params.MarginRight = params.MarginBottom =
                margin;
            params.PageNumberText = u"strona %s z %s";
            // A page text placed 10 mm above the edge (its line's top).
            params.FirstPageText = u"#date#";
            ASSERT_TRUE(MakeTableScript(params));
            const TLayoutResult result = Layout(params);
            ASSERT_GE(result.pages.size(), 2u);
            for (const TLayoutPage& page : result.pages) {
                const double height = page.sheet.height;
                std::vector<TPlacedLine> lines;
                CollectLines(page.sheet, 0, 0, result, page.number, lines);
                const auto number = std::find_if(lines.begin(), lines.end(), [](const auto& l) {
                    return l.text.rfind("strona ", 0) == 0;
                });
                ASSERT_NE(number, lines.end()) << "page " << page.number;
                EXPECT_EQ(number->text, "strona " + std::to_string(page.number) + " z " +
                                            std::to_string(result.pages.size()));
                // In a margin that can hold it, the list's own.
                if (margin >= 15) {
                    EXPECT_GE(number->top, height - margin * 100 - 0.5) << "page " << page.number;
                }
                // Below the last row.
                for (const TPlaced& row : Boxes(page, TBoxKind::Row))
                    EXPECT_LE(row.y + row.box->height, number->top + 0.5) << "page " << page.number;
                // No text of the page nearer the paper's bottom edge than a
                // printer prints.
                for (const TPlacedLine& line : lines)
                    EXPECT_LE(line.bottom, height - kPrinterStrip)
                        << "page " << page.number << ": \"" << line.text << "\" "
                        << (height - line.bottom) / 100 << " mm from the bottom edge";
            }
        }
    }
}

// --- The printed page ---

// Page `page` of the list's vector PDF, rendered by pdftoppm at 100 dpi; a
// null image when writing or rendering fails. With ZELMORA_TABLE_PAGES set
// to a folder the PNG is kept there for a look.
QImage RenderedPage(const TTableScriptParams& params, int page, const std::string& name) {
    EnsureGuiApp();
    QTemporaryDir folder;
    const QString pdf = folder.filePath("list.pdf");
    TPDFParams pdfParams;
    pdfParams.PageWidthMm = params.PageWidthMm;
    pdfParams.PageHeightMm = params.PageHeightMm;
    TPrintService print;  // the PDF job reads no printer
    if (!SaveDocumentToPDF(print, params.Output, pdf.toStdString(), pdfParams, false))
        return {};
    const QString stem = folder.filePath("page");
    const QString number = QString::number(page);
    if (QProcess::execute("pdftoppm", {"-r", "100", "-png", "-singlefile", "-f", number, "-l",
                                       number, pdf, stem}) != 0)
        return {};
    if (const char* keep = std::getenv("ZELMORA_TABLE_PAGES"))
        QFile::copy(stem + ".png",
                    QString::fromLocal8Bit(keep) + "/" + QString::fromStdString(name) + ".png");
    return QImage(stem + ".png").convertToFormat(QImage::Format_RGB32);
}

// The rows of the image that hold a pixel darker than mid grey.
std::vector<int> InkedRows(const QImage& image, int fromX, int toX) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = std::max(fromX, 0); x < std::min(toX, image.width()); ++x)
            if (qGray(line[x]) < 128) {
                rows.push_back(y);
                break;
            }
    }
    return rows;
}

TEST(TableScriptLayout, PrintedPageShowsTheTable) {
    TTableScriptParams params = Table(tsPDF, 3, {"Nazwa", "NIP", "Kwota"});
    for (int r = 1; r <= 120; ++r) {
        params.Cells.push_back("Łódzka Spółka " + std::to_string(r));
        params.Cells.push_back("725-18-01-" + std::to_string(100 + r));
        params.Cells.push_back(std::to_string(r) + "00.00");
    }
    params.ColWidths = {0.5, 0.3, 0.2};
    params.ColAligns = {0, 1, 2};
    params.HeaderRow = true;
    params.Title = "Klienci";
    params.FirstPageText = u"#pagenum#";
    ASSERT_TRUE(MakeTableScript(params));
    ASSERT_EQ(Layout(params).pages.size(), 3u);

    for (int page = 1; page <= 3; ++page) {
        const QImage image = RenderedPage(params, page, "table_page" + std::to_string(page));
        ASSERT_FALSE(image.isNull()) << "page " << page;
        // A4 at 100 dpi: 826.8 x 1169.3 pixels, as pdftoppm rounds them.
        EXPECT_NEAR(image.width(), 827, 1);
        EXPECT_NEAR(image.height(), 1169, 1);
        // Ink inside the margins of 20 mm (79 px), none outside but the page
        // number in the bottom margin.
        const std::vector<int> inked = InkedRows(image, 0, image.width());
        ASSERT_FALSE(inked.empty()) << "page " << page;
        EXPECT_GE(inked.front(), 78);
        const std::vector<int> sides = InkedRows(image, 0, 77);
        EXPECT_TRUE(sides.empty()) << "ink in the left margin on page " << page;
        const std::vector<int> right = InkedRows(image, image.width() - 77, image.width());
        EXPECT_TRUE(right.empty()) << "ink in the right margin on page " << page;
        // The table's vertical lines run the whole way down a full page.
        if (page < 3) {
            const std::vector<int> border = InkedRows(image, 77, 81);
            ASSERT_FALSE(border.empty());
            EXPECT_GT(border.back() - border.front(), 900) << "page " << page;
        }
    }
}

}  // namespace
