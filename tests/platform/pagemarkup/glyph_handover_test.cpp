// The painter draws a text the layout shaped from the glyphs the layout kept,
// without shaping it again: they must be the glyphs of the text shaped alone,
// in the same places, so the pages draw and read as before.

#include "layout_helpers.h"
#include "output_helpers.h"
#include "platform/pagemarkup/glyph_store.h"
#include "platform/pagemarkup/measuring_device.h"
#include "platform/pagemarkup/page_output.h"
#include "platform/pagemarkup/page_painter.h"

#include <gtest/gtest.h>
#include <QGlyphRun>
#include <QImage>
#include <QTemporaryDir>
#include <QTextLayout>

#include <string>
#include <vector>

namespace {

using namespace pagemarkup;
using namespace pagemarkuptest;

struct TGlyph {
    quint32 index = 0;
    double x = 0.0, y = 0.0;  // y from the baseline
    QString family;
    bool operator==(const TGlyph&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TGlyph& g) {
    return out << g.index << '@' << g.x << ',' << g.y << ' ' << g.family.toStdString();
}

std::vector<TGlyph> Glyphs(const std::vector<QGlyphRun>& runs, double ascent) {
    std::vector<TGlyph> glyphs;
    for (const QGlyphRun& run : runs)
        for (qsizetype i = 0; i < run.glyphIndexes().size(); ++i)
            glyphs.push_back({run.glyphIndexes()[i], run.positions()[i].x(),
                              run.positions()[i].y() - ascent, run.rawFont().familyName()});
    return glyphs;
}

// The text shaped alone in its font on the measuring device.
std::vector<TGlyph> ShapedAlone(const QString& text, const QFont& font) {
    QTextLayout layout(text, font, const_cast<QImage*>(&MeasuringDevice()));
    layout.setCacheEnabled(true);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = line.glyphRuns();
    return Glyphs(std::vector<QGlyphRun>(runs.begin(), runs.end()), line.ascent());
}

void CollectRuns(const TBox& box, std::vector<const TTextRun*>& out) {
    for (const TTextLine& line : box.lines)
        for (const TTextRun& run : line.runs)
            out.push_back(&run);
    for (const TBox& child : box.children)
        CollectRuns(child, out);
}

// Cells of texts that the layout prepares for its line breaker (joiners in
// numbers, dates and document numbers), kerned pairs, Polish letters, a
// character the font lacks, in plain, bold and italic; the table runs over
// pages, so its rows are laid out from their noted lines.
constexpr int kRows = 100;

std::string Table() {
    const char* texts[] = {"1 234,56",     "2024-03-10",        "FV/1/12/2026",
                           "AVATAR To Wa", "Zażółć gęślą jaźń", "725-18-01-126",
                           "office ffi",   "a → b ≠ c",         "3,50 zł"};
    std::string rows;
    for (int r = 0; r < kRows; ++r) {
        const char* style = r % 3 == 1   ? " fontbold=\"on\""
                            : r % 3 == 2 ? " fontitalic=\"on\""
                                         : "";
        rows += "<trow>";
        for (int c = 0; c < 3; ++c)
            rows += std::string("<tcell") + style + ">" + texts[(r * 3 + c) % 9] + "</tcell>";
        rows += "</trow>\r\n";
    }
    return "<p>A loose paragraph, 12,50 zł</p><table cellborder-left=\"0.1mm\" "
           "cellborder-bottom=\"0.1mm\"><columns><col/><col/><col/></columns>" +
           rows + "</table>";
}

TEST(GlyphHandOver, RunsCarryTheGlyphsOfTheirTextShapedAlone) {
    const TLayoutResult result = Lay(Frame(Table(), 10, 8));
    ASSERT_GT(result.pages.size(), 1u);
    ASSERT_TRUE(result.glyphs);
    int kept = 0, runs = 0;
    std::vector<QGlyphRun> glyphs;
    TGlyphStore::TScratch scratch;
    for (const TLayoutPage& page : result.pages) {
        std::vector<const TTextRun*> all;
        CollectRuns(page.sheet, all);
        for (const TTextRun* run : all) {
            ++runs;
            if (run->glyphs < 0)
                continue;
            ++kept;
            double ascent = 0.0;
            ASSERT_TRUE(result.glyphs->Fill(run->glyphs, glyphs, ascent, scratch));
            EXPECT_EQ(Glyphs(glyphs, ascent), ShapedAlone(run->text, result.fonts[run->font].font))
                << run->text.toStdString() << " on page " << page.number;
        }
    }
    // Every cell's text and the paragraph: one run each, on one line.
    EXPECT_EQ(kept, runs);
    EXPECT_EQ(runs, kRows * 3 + 1);
}

TEST(GlyphHandOver, PagesDrawAndReadAsWhenThePainterShapesTheText) {
    const std::string markup = Frame(Table(), 10, 8);
    const TLayoutResult result = Lay(markup);
    TLayoutResult shapedByPainter = result;
    shapedByPainter.glyphs.reset();
    for (const TLayoutPage& page : result.pages) {
        const QImage kept = RenderPageImage(result, page, 150);
        const QImage shaped = RenderPageImage(shapedByPainter, page, 150);
        EXPECT_TRUE(kept == shaped) << "page " << page.number;
    }
    // The joiners the layout put into the numbers print nothing and read as
    // nothing.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tabela.pdf"));
    ASSERT_TRUE(WritePdfPages(TMarkupDocument::Parse(markup), file, TPdfPageParams{}));
    const QString text = RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    for (const char* expected : {"1 234,56", "2024-03-10", "FV/1/12/2026", "725-18-01-126",
                                 "Zażółć gęślą jaźń", "12,50 zł", "AVATAR To Wa", "3,50 zł"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
}

}  // namespace
