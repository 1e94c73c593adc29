#include "layout_helpers.h"

#include <gtest/gtest.h>
#include <QFontInfo>
#include <QFontMetricsF>

namespace {

using namespace pagemarkup;
using namespace pagemarkuptest;

TEST(FlowLayout, ParagraphsStackWithMarginsPaddingAndHardBreaks) {
    const TLayoutResult r = Lay(
        Frame("<p>A</p>\r\n"
              "<p margin-top=\"2mm\" padding-left=\"5mm\" margin-bottom=\"1ln\">B\r\nC\r\n</p>\r\n"
              "<p fontsize=\"20pt\" textalign=\"right\">D</p>"));
    ASSERT_EQ(r.pages.size(), 1u);
    const auto ps = Boxes(r.pages[0], TBoxKind::Paragraph);
    ASSERT_EQ(ps.size(), 3u);
    const double l10 = SansLine(10), l20 = SansLine(20);
    EXPECT_NEAR(ps[0].x, 2500, 0.5);
    EXPECT_NEAR(ps[0].y, 2500, 0.5);
    EXPECT_NEAR(ps[0].width, 16000, 0.5);
    EXPECT_NEAR(ps[0].height, l10, 1);
    // CR LF breaks the line; a text ending in CR LF ends with an empty line.
    ASSERT_EQ(ps[1].lines.size(), 3u);
    EXPECT_NEAR(ps[1].y, 2500 + l10 + 200, 1);
    EXPECT_NEAR(ps[1].lines[0].x, 500, 0.5);
    EXPECT_NEAR(ps[1].lines[1].y, l10, 1);
    EXPECT_EQ(ps[1].lines[0].runs[0].text, QStringLiteral("B"));
    EXPECT_EQ(ps[1].lines[1].runs[0].text, QStringLiteral("C"));
    EXPECT_TRUE(ps[1].lines[2].runs.empty());
    // margin-bottom 1ln is one line of the paragraph's own font.
    EXPECT_NEAR(ps[2].y, 2500 + l10 + 200 + 3 * l10 + l10, 2);
    EXPECT_NEAR(ps[2].height, l20, 1);
    const TTextLine& d = ps[2].lines[0];
    EXPECT_NEAR(d.x + d.width, 16000, 0.5);  // right-aligned to the content edge
}

TEST(FlowLayout, InterlineScalesLinesAndTheLineUnit) {
    const TLayoutResult r =
        Lay(Frame("<p margin-bottom=\"0.5ln\">A\r\nB</p><p>C</p>", 10, 10, 150));
    const auto ps = Boxes(r.pages[0], TBoxKind::Paragraph);
    const double l = SansLine(10) * 1.5;
    EXPECT_NEAR(ps[0].height, 2 * l, 1);
    EXPECT_NEAR(ps[1].y, 1000 + 2.5 * l, 2);
}

TEST(FlowLayout, InlineRunsKeepTheirOwnFonts) {
    const TLayoutResult r =
        Lay(Frame("<p>ab<text fontsize=\"20pt\" fontbold=\"on\">CD</text>ef</p>"));
    const auto ps = Boxes(r.pages[0], TBoxKind::Paragraph);
    ASSERT_EQ(ps[0].lines.size(), 1u);
    const TTextLine& line = ps[0].lines[0];
    ASSERT_EQ(line.runs.size(), 3u);
    EXPECT_EQ(line.runs[1].text, QStringLiteral("CD"));
    const QFont& big = r.fonts[line.runs[1].font].font;
    EXPECT_TRUE(big.bold());
    EXPECT_DOUBLE_EQ(big.pointSizeF(), 20.0);
    EXPECT_NEAR(line.runs[1].x, line.runs[0].width, 0.5);
    // The tallest font sets the line.
    EXPECT_NEAR(line.height, SansLine(20), 1);
}

TEST(FlowLayout, LongTextWrapsAtTheWidth) {
    std::string words;
    for (int i = 0; i < 60; ++i)
        words += "word ";
    const TLayoutResult r = Lay(Frame("<p>" + words + "</p>"));
    const auto ps = Boxes(r.pages[0], TBoxKind::Paragraph);
    ASSERT_GT(ps[0].lines.size(), 2u);
    for (const TTextLine& l : ps[0].lines)
        EXPECT_LE(l.width, 16000.0);
    EXPECT_NEAR(ps[0].height, SansLine(10) * ps[0].lines.size(), ps[0].lines.size());
}

TEST(FlowLayout, TextBoxesTakeWidthAndAlignment) {
    const TLayoutResult r =
        Lay(Frame("<text textalign=\"center\" width=\"60mm\" align=\"right\">Podpis</text>"));
    const auto boxes = Boxes(r.pages[0], TBoxKind::TextBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NEAR(boxes[0].x, 2500 + 16000 - 6000, 0.5);
    EXPECT_NEAR(boxes[0].width, 6000, 0.5);
    const TTextLine& line = boxes[0].lines[0];
    EXPECT_NEAR(line.x, (6000 - line.width) / 2, 0.5);
}

TEST(FlowLayout, FacesMapToInstalledMetricCompatibleFonts) {
    EnsureGuiApp();
    struct Case {
        const char* face;
        const char* installed;
    };
    const Case cases[] = {
        {"Arial", "Liberation Sans"},       {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"}, {"Tahoma", "DejaVu Sans"},
        {"Verdana", "DejaVu Sans"},         {"DejaVu Serif", "DejaVu Serif"}};
    for (const Case& c : cases) {
        const QString face = InstalledFace(QString::fromLatin1(c.face));
        EXPECT_EQ(face, QString::fromLatin1(c.installed)) << c.face;
        EXPECT_EQ(QFontInfo(QFont(face)).family(), face) << c.face << " is not installed";
    }
}

TEST(FlowLayout, PageDefaultsAndDeviceDimensions) {
    // Without a page element: A4, no padding, 12 pt serif.
    const TLayoutResult plain = Lay("<document><body><p>x</p></body></document>");
    ASSERT_EQ(plain.pages.size(), 1u);
    EXPECT_DOUBLE_EQ(plain.pages[0].sheet.width, 21000);
    EXPECT_DOUBLE_EQ(plain.pages[0].sheet.height, 29700);
    EXPECT_EQ(plain.fonts[0].font.family(), QStringLiteral("Liberation Serif"));

    const std::string page =
        "<document><page autodimensions=\"%A\" adjustpadding=\"%B\" width=\"210mm\" "
        "height=\"297mm\" padding=\"3mm\"/><body><p>x</p></body></document>";
    TLayoutOptions device;
    device.devicePageWidthMm = 215.9;
    device.devicePageHeightMm = 279.4;
    device.deviceMarginMm[0] = 6.35;
    device.deviceMarginMm[1] = 2;
    auto with = [&](const char* a, const char* b) {
        std::string m = page;
        m.replace(m.find("%A"), 2, a);
        m.replace(m.find("%B"), 2, b);
        return Lay(m, device);
    };
    const TLayoutResult off = with("off", "off");
    EXPECT_DOUBLE_EQ(off.pages[0].sheet.width, 21000);
    EXPECT_NEAR(Boxes(off.pages[0], TBoxKind::Paragraph)[0].x, 300, 1e-6);
    const TLayoutResult on = with("on", "on");
    EXPECT_NEAR(on.pages[0].sheet.width, 21590, 1e-6);
    EXPECT_NEAR(on.pages[0].sheet.height, 27940, 1e-6);
    const auto p = Boxes(on.pages[0], TBoxKind::Paragraph)[0];
    EXPECT_NEAR(p.x, 635, 1e-6);  // the unprintable strip is wider than the padding
    EXPECT_NEAR(p.y, 300, 1e-6);  // the padding is wider than the strip
}

}  // namespace
