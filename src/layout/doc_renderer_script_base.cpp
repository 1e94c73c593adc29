#include "layout/doc_renderer_script_base.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "framework/core/canonical_text.h"
#include "framework/core/text_conversion.h"
#include "layout/millimetres.h"
#include "platform/translation/language_registry.h"
#include "shell/services/printer_sheet.h"

namespace {

const char* Switch(bool on) {
    return on ? "on" : "off";
}

TMarkupLines& Output(TMarkupLines* script) {
    if (!script)
        throw std::logic_error("The document script has no output list");
    return *script;
}

// Whole mm of `px` device pixels at `dpi`, rounded down, in integers so that
// a sheet of exactly n mm never comes out as n - 1 through a rounding error.
double FlooredMm(int px, int dpi) {
    const long long scaled = static_cast<long long>(px) * 254;  // px * 25.4 * 10
    return static_cast<double>(scaled / (static_cast<long long>(dpi) * 10));
}

bool PaperAtLeast(const TPrinterPage& sheet, double longerMin, double shorterMin) {
    double width = 0, height = 0;
    GetPrintablePageDimensionsMm(sheet, width, height);
    return std::max(width, height) >= longerMin && std::min(width, height) >= shorterMin;
}

}  // namespace

void TDocRendererScriptBase::SetMetrics() {
    LargeFontSize = FontSize + static_cast<int>(std::floor(FontSize * 0.3 + 0.5));
    SmallFontSize = FontSize - static_cast<int>(std::floor(FontSize * 0.2 + 0.5));
    Interline = std::max(Interline, 100);
    LineGap = (Interline - 100) / 100.0;
    ClampedLineGap = std::clamp(LineGap, 0.1, 0.25);
    LineFactor = Interline / 100.0;
    double width = 0, height = 0;
    GetPrintablePageDimensionsMm(PageSheet(), width, height);
    PageWidthMm = static_cast<int>(width);
    PageHeightMm = static_cast<int>(height);
}

void TDocRendererScriptBase::GenerateHeader() {
    std::string line = "<document><head><title>" + StrForRenderW(Title) + "</title></head>";
    line += "<page autodimensions=\"";
    line += Switch(AutoDimensions);
    line += "\" adjustpadding=\"";
    line += Switch(AdjustPadding);
    line += "\" width=\"" + Mm(PageWidthMm) + "\" height=\"" + Mm(PageHeightMm) + "\"";
    line += " padding-left=\"" + Mm(PaddingLeft) + "\" padding-top=\"" + Mm(PaddingTop) +
            "\" padding-right=\"" + Mm(PaddingRight) + "\" padding-bottom=\"" + Mm(PaddingBottom) +
            "\"";
    line += " " + PageTextAttributes() + "/><body>";
    Output(Script).push_back(std::move(line));
}

std::string TDocRendererScriptBase::PageTextAttributes() const {
    std::string text = "interln=\"" + IntToAnsiText(Interline) + "%\"";
    // A face name from the settings is outside text; escaped, a quote in it
    // cannot end the attribute early.
    text += " fontface=\"" + StrForRenderA(FontFace) + "\" fontsize=\"" + IntToAnsiText(FontSize) +
            "\" ";
    text += MakeFontStr(FontColor, FontStyle);
    text += LanguageAttribute();
    return text;
}

void TDocRendererScriptBase::GenerateFooter() {
    Output(Script).push_back("</body></document>");
}

std::string TDocRendererScriptBase::MakeFontStr(TColor color, TFontStyles style) const {
    std::string text = "fontcolor=\"" + VCLColorToHTMLColorStr(color) + "\"";
    text += " fontbold=\"";
    text += Switch((style & fsBold) != 0);
    text += "\" fontitalic=\"";
    text += Switch((style & fsItalic) != 0);
    text += "\" fontunderline=\"";
    text += Switch((style & fsUnderline) != 0);
    text += "\"";
    return text;
}

std::string StrForRender(const std::string& text) {
    return StrForRender(UTF8ToUnicode_2(text));
}

std::string StrForRender(const WideString& text) {
    return UnicodeToUTF8_2(FilterEntitiesIn_2(text, 0));
}

std::string StrForRenderA(const std::string& text) {
    return StrForRender(text);
}

std::string StrForRenderW(const WideString& text) {
    return StrForRender(text);
}

std::string LanguageAttribute() {
    const translation::TLanguageRecord* language = translation::DocLanguages().GetActive();
    if (language == nullptr)
        language = translation::GUILanguages().GetActive();
    if (language == nullptr || language->Symbol.size() != 2)
        return {};
    std::string code;
    for (const char ch : language->Symbol) {
        if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')))
            return {};
        code += static_cast<char>(ch | 0x20);
    }
    return " lang=\"" + code + "\"";
}

std::string VCLColorToHTMLColorStr(TColor color) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text = "#";
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned byte = (color >> shift) & 0xFFu;
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xFu];
    }
    return text;
}

void GetPrintablePageDimensionsMm(const TPrinterPage& printer, double& width, double& height) {
    const int dpiX = printer.DpiX();
    const int dpiY = printer.DpiY();
    if (dpiX <= 0 || dpiY <= 0)
        throw std::runtime_error("The printer reports no resolution");
    width = FlooredMm(std::max(printer.PhysicalWidthPx(), 0), dpiX);
    height = FlooredMm(std::max(printer.PhysicalHeightPx(), 0), dpiY);
}

bool IsPaperA5(const TPrinterPage& sheet) {
    return PaperAtLeast(sheet, 208, 146);
}

bool IsPaperA4(const TPrinterPage& sheet) {
    return PaperAtLeast(sheet, 295, 208);
}
