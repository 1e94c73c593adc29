// Markup written through the script base must be what the page-markup engine
// reads: the frame, escaped Polish text, font attributes and colours.

#include "golden_support.h"
#include "layout/doc_renderer_script_base.h"

#include <gtest/gtest.h>

#include <QFont>

#include "fake_printer.h"
#include "platform/pagemarkup/gui_app.h"
#include "platform/pagemarkup/page_layout.h"
#include "support/refusing_server.h"

namespace {

using layouttest::Joined;
using namespace pagemarkup;
using layouttest::TFakePrinter;

const char16_t kSeller[] = u"Sprzedawca: Łódzka Spółka \"Żuraw\" & syn <sp. z o.o.>";
const char16_t kStreet[] = u"ul. Źródlana 5";
const char kTotal[] = "Razem: 1 234,56 zł";

class TSampleScript : public TDocRendererScriptBase {
  public:
    explicit TSampleScript(const TPrinterPage& sheet = A4Sheet())
        : TDocRendererScriptBase(sheet, RefusingServer()) {}
    void Make(TMarkupLines& output) override {
        Script = &output;
        output.clear();
        Title = u"Faktura VAT 12/2024 <kopia> & Zażółć";
        FontFace = "Arial";
        FontSize = 10;
        Interline = 90;
        PaddingLeft = 15;
        PaddingTop = 20;
        PaddingRight = 17;
        PaddingBottom = 22;
        FontColor = 0x336699;
        FontStyle = fsBold;
        SetMetrics();
        GenerateHeader();
        output.push_back("<p>" + StrForRenderW(WideString(kSeller) + u"\r\n" + kStreet) + "</p>");
        output.push_back("<p><text fontsize=\"" + std::to_string(LargeFontSize) + "pt\" " +
                         MakeFontStr(0x0000FF, fsItalic) + ">" + StrForRenderA(kTotal) +
                         "</text></p>");
        output.push_back(
            "<table width=\"100%\"><columns><col width=\"100%\"/></columns><trow "
            "bcgcolor=\"" +
            VCLColorToHTMLColorStr(0xE0F0FF) + "\"><tcell>" + StrForRenderA("<tabela>") +
            "</tcell></trow></table>");
        GenerateFooter();
    }
};

void FindFirst(const TBox& box, TBoxKind kind, double ox, double oy, const TBox*& found, double& x,
               double& y) {
    for (const TBox& child : box.children) {
        if (found)
            return;
        if (child.kind == kind) {
            found = &child;
            x = ox + child.x;
            y = oy + child.y;
            return;
        }
        FindFirst(child, kind, ox + child.x, oy + child.y, found, x, y);
    }
}

TEST(ScriptMarkupLayout, EngineReadsWhatTheBaseWrites) {
    EnsureGuiApp();
    const struct {
        int widthPx, heightPx;
        double sheetWidth, sheetHeight;  // 0.01 mm
    } printers[] = {
        {4961, 7016, 21000, 29700},  // A4 portrait at 600 dpi
        {7016, 4961, 29700, 21000},  // the same sheet turned
    };
    for (const auto& printer : printers) {
        SCOPED_TRACE(printer.widthPx);
        const TFakePrinter device(printer.widthPx, printer.heightPx, 600, 600);
        TSampleScript script(device);
        TMarkupLines lines;
        script.Make(lines);
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines.front(),
                  "<document><head><title>Faktura VAT 12/2024 &lt;kopia&gt; &amp; "
                  "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87</title></head><page "
                  "autodimensions=\"off\" adjustpadding=\"off\" width=\"" +
                      std::to_string(int(printer.sheetWidth / 100)) + "mm\" height=\"" +
                      std::to_string(int(printer.sheetHeight / 100)) +
                      "mm\" padding-left=\"15mm\" padding-top=\"20mm\" padding-right=\"17mm\" "
                      "padding-bottom=\"22mm\" interln=\"100%\" fontface=\"Arial\" "
                      "fontsize=\"10\" fontcolor=\"#996633\" fontbold=\"on\" "
                      "fontitalic=\"off\" fontunderline=\"off\"/><body>");
        EXPECT_EQ(lines.back(), "</body></document>");

        const TMarkupDocument document = TMarkupDocument::Parse(Joined(lines));
        EXPECT_EQ(document.Title(), QString::fromUtf16(u"Faktura VAT 12/2024 <kopia> & Zażółć"));
        const TLayoutResult result = LayoutDocument(document);
        ASSERT_EQ(result.pages.size(), 1u);
        const TBox& sheet = result.pages[0].sheet;
        EXPECT_DOUBLE_EQ(sheet.width, printer.sheetWidth);
        EXPECT_DOUBLE_EQ(sheet.height, printer.sheetHeight);

        // The first paragraph sits at the page padding, as wide as the content.
        const TBox* seller = nullptr;
        double x = 0, y = 0;
        FindFirst(sheet, TBoxKind::Paragraph, 0, 0, seller, x, y);
        ASSERT_NE(seller, nullptr);
        EXPECT_NEAR(x, 1500, 0.5);
        EXPECT_NEAR(y, 2000, 0.5);
        EXPECT_NEAR(seller->width, printer.sheetWidth - 1500 - 1700, 0.5);
        // The escaped text comes back whole, the CR LF as a line break, in the
        // page's font and colour.
        ASSERT_EQ(seller->lines.size(), 2u);
        ASSERT_EQ(seller->lines[0].runs.size(), 1u);
        EXPECT_EQ(seller->lines[0].runs[0].text, QString::fromUtf16(kSeller));
        EXPECT_EQ(seller->lines[1].runs[0].text, QString::fromUtf16(kStreet));
        const TTextRun& sellerRun = seller->lines[0].runs[0];
        EXPECT_EQ(sellerRun.color, QColor(0x99, 0x66, 0x33));
        EXPECT_TRUE(result.fonts[sellerRun.font].font.bold());
        EXPECT_DOUBLE_EQ(result.fonts[sellerRun.font].font.pointSizeF(), 10.0);

        // The inline run carries the attributes MakeFontStr wrote for it.
        ASSERT_EQ(sheet.children.size(), 3u);
        const TBox& totalBox = sheet.children[1];
        ASSERT_EQ(totalBox.lines.size(), 1u);
        const TTextRun& total = totalBox.lines[0].runs.at(0);
        EXPECT_EQ(total.text, QString::fromUtf8(kTotal));
        EXPECT_EQ(total.color, QColor(0xFF, 0, 0));
        const QFont& totalFont = result.fonts[total.font].font;
        EXPECT_TRUE(totalFont.italic());
        EXPECT_FALSE(totalFont.bold());
        EXPECT_DOUBLE_EQ(totalFont.pointSizeF(), 13.0);  // LargeFontSize of 10 pt

        // The row's background colour fills its cell, whose text is unescaped.
        const TBox* cell = nullptr;
        FindFirst(sheet, TBoxKind::Cell, 0, 0, cell, x, y);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->background, QColor(0xFF, 0xF0, 0xE0));
        const TBox* cellText = nullptr;
        FindFirst(*cell, TBoxKind::Paragraph, 0, 0, cellText, x, y);
        ASSERT_NE(cellText, nullptr);
        ASSERT_FALSE(cellText->lines.empty());
        EXPECT_EQ(cellText->lines[0].runs.at(0).text, QStringLiteral("<tabela>"));
    }
}

}  // namespace
