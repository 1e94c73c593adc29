#include "layout/doc_renderer_script_base.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <type_traits>

#include "fake_printer.h"
#include "support/refusing_server.h"

namespace {

using layouttest::TFakePrinter;

// The smallest script: the frame around nothing.
class TEmptyScript : public TDocRendererScriptBase {
  public:
    explicit TEmptyScript(const TPrinterPage& sheet = A4Sheet())
        : TDocRendererScriptBase(sheet, RefusingServer()) {}
    void Make(TMarkupLines& output) override {
        Script = &output;
        output.clear();
        GenerateHeader();
        GenerateFooter();
    }
};

static_assert(std::is_abstract_v<TDocRendererScriptBase>, "a script must write its own Make");

TEST(DocRendererScriptBase, DefaultsWriteTheGoldenHeaderLine) {
    TEmptyScript script;
    TMarkupLines lines{"left as it was"};
    script.Make(lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "<document><head><title></title></head><page autodimensions=\"off\" "
              "adjustpadding=\"off\" width=\"210mm\" height=\"297mm\" padding-left=\"25mm\" "
              "padding-top=\"25mm\" padding-right=\"25mm\" padding-bottom=\"25mm\" "
              "interln=\"100%\" fontface=\"Times New Roman\" fontsize=\"12\" "
              "fontcolor=\"#000000\" fontbold=\"off\" fontitalic=\"off\" "
              "fontunderline=\"off\"/><body>");
    EXPECT_EQ(lines[1], "</body></document>");
}

TEST(DocRendererScriptBase, HeaderCarriesEveryFieldInItsPlace) {
    TEmptyScript script;
    script.Title = u"Faktura 7/2024 <kopia> & \"Żółw\"";
    script.AutoDimensions = true;
    script.AdjustPadding = true;
    script.PageWidthMm = 148;
    script.PageHeightMm = 210;
    script.PaddingLeft = 11;
    script.PaddingTop = 12;
    script.PaddingRight = 13;
    script.PaddingBottom = 14;
    script.Interline = 125;
    script.FontFace = "Arial";
    script.FontSize = 9;
    script.FontColor = 0x0000FF;  // red
    script.FontStyle = fsItalic;
    TMarkupLines lines;
    script.Make(lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "<document><head><title>Faktura 7/2024 &lt;kopia&gt; &amp; "
              "&quot;\xC5\xBB\xC3\xB3\xC5\x82w&quot;</title></head><page autodimensions=\"on\" "
              "adjustpadding=\"on\" width=\"148mm\" height=\"210mm\" padding-left=\"11mm\" "
              "padding-top=\"12mm\" padding-right=\"13mm\" padding-bottom=\"14mm\" "
              "interln=\"125%\" fontface=\"Arial\" fontsize=\"9\" fontcolor=\"#ff0000\" "
              "fontbold=\"off\" fontitalic=\"on\" fontunderline=\"off\"/><body>");
}

TEST(DocRendererScriptBase, FontFaceCannotEndItsAttribute) {
    TEmptyScript script;
    script.FontFace = "Odd\" fontsize=\"99";
    TMarkupLines lines;
    script.Make(lines);
    EXPECT_NE(lines[0].find("fontface=\"Odd&quot; fontsize=&quot;99\" fontsize=\"12\""),
              std::string::npos)
        << lines[0];
}

TEST(DocRendererScriptBase, FrameWithoutOutputListIsAnError) {
    TEmptyScript script;
    EXPECT_THROW(script.GenerateHeader(), std::logic_error);
    EXPECT_THROW(script.GenerateFooter(), std::logic_error);
}

TEST(DocRendererScriptBase, SetMetricsDerivesSizesAndLineGaps) {
    const struct {
        int fontSize, interline;
        int large, small, interlineAfter;
        double gap, clamped, factor;
    } cases[] = {
        {12, 100, 16, 10, 100, 0.0, 0.1, 1.0},  {10, 100, 13, 8, 100, 0.0, 0.1, 1.0},
        {10, 90, 13, 8, 100, 0.0, 0.1, 1.0},    {10, 150, 13, 8, 150, 0.5, 0.25, 1.5},
        {10, 105, 13, 8, 105, 0.05, 0.1, 1.05}, {10, 120, 13, 8, 120, 0.2, 0.2, 1.2},
        {7, 125, 9, 6, 125, 0.25, 0.25, 1.25},  {5, 100, 7, 4, 100, 0.0, 0.1, 1.0},
    };
    const TFakePrinter sheet = TFakePrinter::Mm(210, 297);
    for (const auto& c : cases) {
        TEmptyScript script(sheet);
        script.FontSize = c.fontSize;
        script.Interline = c.interline;
        script.SetMetrics();
        SCOPED_TRACE(testing::Message() << c.fontSize << " pt, " << c.interline << " %");
        EXPECT_EQ(script.LargeFontSize, c.large);
        EXPECT_EQ(script.SmallFontSize, c.small);
        EXPECT_EQ(script.Interline, c.interlineAfter);
        EXPECT_DOUBLE_EQ(script.LineGap, c.gap);
        EXPECT_DOUBLE_EQ(script.ClampedLineGap, c.clamped);
        EXPECT_DOUBLE_EQ(script.LineFactor, c.factor);
    }
}

TEST(DocRendererScriptBase, SetMetricsTakesThePageFromThePrinter) {
    const TFakePrinter sheet(7016, 4961, 600, 600);  // A4 landscape at 600 dpi
    TEmptyScript script(sheet);
    script.Interline = 90;
    script.SetMetrics();
    EXPECT_EQ(script.PageWidthMm, 297);
    EXPECT_EQ(script.PageHeightMm, 210);
    TMarkupLines lines;
    script.Make(lines);
    EXPECT_NE(lines[0].find(" width=\"297mm\" height=\"210mm\" "), std::string::npos);
    EXPECT_NE(lines[0].find(" interln=\"100%\" "), std::string::npos);
}

TEST(DocRendererScriptBase, PrinterSheetIsFlooredToWholeMm) {
    const struct {
        int widthPx, heightPx, dpiX, dpiY;
        double width, height;
    } cases[] = {
        {4961, 7016, 600, 600, 210, 297},    // A4 rounded up to whole pixels
        {2480, 3508, 300, 300, 209, 297},    // A4 rounded down: a hair under 210 mm
        {4200, 5940, 508, 508, 210, 297},    // exactly 210 mm: no loss to rounding
        {2480, 14031, 300, 1200, 209, 296},  // each axis at its own resolution
        {1748, 2480, 300, 300, 147, 209},    // A5
        {0, 0, 300, 300, 0, 0},
    };
    for (const auto& c : cases) {
        const TFakePrinter sheet(c.widthPx, c.heightPx, c.dpiX, c.dpiY);
        double width = -1, height = -1;
        GetPrintablePageDimensionsMm(sheet, width, height);
        EXPECT_EQ(width, c.width) << c.widthPx << " px at " << c.dpiX;
        EXPECT_EQ(height, c.height) << c.heightPx << " px at " << c.dpiY;
    }
}

TEST(DocRendererScriptBase, PrinterWithoutResolutionIsAnError) {
    const TFakePrinter sheet(2480, 3508, 0, 300);
    double width = 0, height = 0;
    EXPECT_THROW(GetPrintablePageDimensionsMm(sheet, width, height), std::runtime_error);
    EXPECT_THROW(IsPaperA4(sheet), std::runtime_error);
}

TEST(DocRendererScriptBase, PaperChecksEitherWayRound) {
    const struct {
        int widthMm, heightMm;
        bool a5, a4;
    } cases[] = {
        {210, 297, true, true},   {297, 210, true, true},   {209, 296, true, true},
        {208, 295, true, true},   {207, 297, true, false},  {210, 294, true, false},
        {148, 210, true, false},  {210, 148, true, false},  {146, 208, true, false},
        {145, 210, false, false}, {148, 207, false, false}, {200, 290, true, false},
        {300, 300, true, true},   {100, 100, false, false},
    };
    for (const auto& c : cases) {
        const TFakePrinter sheet = TFakePrinter::Mm(c.widthMm, c.heightMm);
        EXPECT_EQ(IsPaperA5(sheet), c.a5) << c.widthMm << " x " << c.heightMm;
        EXPECT_EQ(IsPaperA4(sheet), c.a4) << c.widthMm << " x " << c.heightMm;
    }
}

TEST(DocRendererScriptBase, ColoursAreRedGreenBlueFromTheLowByte) {
    const struct {
        TColor color;
        const char* text;
    } cases[] = {
        {0x000000, "#000000"}, {0x0000FF, "#ff0000"},   {0x00FF00, "#00ff00"},
        {0xFF0000, "#0000ff"}, {0x123456, "#563412"},   {0xABCDEF, "#efcdab"},
        {0xFFFFFF, "#ffffff"}, {0x8000000F, "#0f0000"},  // the high byte is ignored
    };
    for (const auto& c : cases)
        EXPECT_EQ(VCLColorToHTMLColorStr(c.color), c.text) << std::hex << c.color;
}

TEST(DocRendererScriptBase, FontStrHoldsColourAndThreeSwitches) {
    const TEmptyScript script;
    const struct {
        TColor color;
        TFontStyles style;
        const char* text;
    } cases[] = {
        {0, fsBold | fsUnderline,
         "fontcolor=\"#000000\" fontbold=\"on\" fontitalic=\"off\" fontunderline=\"on\""},
        {0x123456, 0,
         "fontcolor=\"#563412\" fontbold=\"off\" fontitalic=\"off\" fontunderline=\"off\""},
        {0xFFFFFF, fsBold | fsItalic | fsUnderline,
         "fontcolor=\"#ffffff\" fontbold=\"on\" fontitalic=\"on\" fontunderline=\"on\""},
        {0x0000FF, fsItalic,
         "fontcolor=\"#ff0000\" fontbold=\"off\" fontitalic=\"on\" fontunderline=\"off\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(script.MakeFontStr(c.color, c.style), c.text);
}

TEST(DocRendererScriptBase, StrForRenderEscapesAndEncodesUtf8) {
    const struct {
        const char16_t* wide;
        const char* markup;
    } cases[] = {
        {u"", ""},
        {u"Zażółć gęślą jaźń",
         "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 "
         "ja\xC5\xBA\xC5\x84"},
        {u"A & B <C> \"D\" 'E'", "A &amp; B &lt;C&gt; &quot;D&quot; &apos;E&apos;"},
        {u"ul. Długa 1\r\n00-950 Warszawa", "ul. D\xC5\x82uga 1&#13;&#10;00-950 Warszawa"},
        {u"100 \u20AC", "100 \xE2\x82\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},  // a pair of surrogates is one character
    };
    for (const auto& c : cases) {
        const WideString wide = c.wide;
        EXPECT_EQ(StrForRenderW(wide), c.markup);
        EXPECT_EQ(StrForRender(wide), c.markup);
    }
}

TEST(DocRendererScriptBase, StrForRenderOfUtf8MatchesTheWideForm) {
    const struct {
        const char* utf8;
        const char* markup;
    } cases[] = {
        {"Kraków & \"Łódź\"", "Kraków &amp; &quot;Łódź&quot;"},
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},  // a stray byte becomes U+FFFD
        {"tab\tend", "tab&#9;end"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrForRenderA(c.utf8), c.markup) << c.utf8;
        EXPECT_EQ(StrForRender(std::string(c.utf8)), c.markup) << c.utf8;
    }
}

}  // namespace
