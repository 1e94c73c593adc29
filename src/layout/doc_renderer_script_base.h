#pragma once

// The base of every document script: the page frame (header and footer
// lines), page metrics, font attributes, colours and text escaping of the
// page markup that the layout engine reads, and the paper checks made against
// a printer's sheet (layout/printer_page.h). A script reads the currencies
// its amounts name from the request server it is handed, the one the
// document is read from.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/wide_string.h"
#include "shell/settings/document_layout.h"

// Markup lines: each an 8-bit string of UTF-8; joined by CR LF they are the
// engine's input.
using TMarkupLines = std::vector<std::string>;

class TPrinterPage;
namespace Network {
class TRequestServer;
}  // namespace Network

class TDocRendererScriptBase {
  public:
    // `sheet` is the sheet of the output the page is laid out for, `server`
    // the request server of the document's database; neither is owned, both
    // must outlive the script.
    TDocRendererScriptBase(const TPrinterPage& sheet, Network::TRequestServer& server)
        : FSheet(sheet), FServer(server) {}
    virtual ~TDocRendererScriptBase() = default;
    TDocRendererScriptBase(const TDocRendererScriptBase&) = delete;
    TDocRendererScriptBase& operator=(const TDocRendererScriptBase&) = delete;

    // Derives LargeFontSize, SmallFontSize, LineGap, ClampedLineGap and
    // LineFactor from FontSize and Interline (raising Interline to 100 when
    // below), and takes the page size from the script's sheet.
    virtual void SetMetrics();
    // Append the frame's opening line and its closing line
    // "</body></document>" to Script. Throw std::logic_error when Script is
    // null; the values are written as they stand, unchecked.
    virtual void GenerateHeader();
    virtual void GenerateFooter();
    // `fontcolor="#rrggbb" fontbold="on|off" fontitalic="on|off"
    // fontunderline="on|off"`: single blanks between, none around.
    virtual std::string MakeFontStr(TColor color, TFontStyles style) const;
    // The text attributes of the page element: line spacing, font face,
    // size, colour and styles, and the language when one is active.
    std::string PageTextAttributes() const;
    // The sheet the page is laid out on.
    const TPrinterPage& PageSheet() const { return FSheet; }
    // The server the document's currencies are read from.
    Network::TRequestServer& Server() const { return FServer; }
    // Writes the whole document into `output`; each script its own.
    virtual void Make(TMarkupLines& output) = 0;

    int PageWidthMm = 210;
    int PageHeightMm = 297;
    int PaddingLeft = 25;
    int PaddingTop = 25;
    int PaddingBottom = 25;
    int PaddingRight = 25;
    std::string FontFace = "Times New Roman";  // UTF-8
    int FontSize = 12;                         // points
    int LargeFontSize = 0;
    int SmallFontSize = 0;
    TFontStyles FontStyle = 0;
    TColor FontColor = 0;
    int Interline = 100;  // line spacing in percent
    double LineGap = 0.0;
    double ClampedLineGap = 0.0;
    double LineFactor = 1.0;
    WideString Title;
    TMarkupLines* Script = nullptr;  // not owned; Make points it at its output
    bool AutoDimensions = false;
    bool AdjustPadding = false;

  private:
    const TPrinterPage& FSheet;
    Network::TRequestServer& FServer;
};

// The attributes of a block that belongs to what stands before it: the
// paginator never starts a page with it (the last line of the block before
// goes along), so a value never stands on a page apart from its caption.
inline constexpr char kKeptWithPrevious[] = "keepwithprevious=\"on\"";
// The same for a block that must also stay whole: a signature's rule and its
// caption, a summary under its label; moved to the next page whole.
inline constexpr char kKeptWholeWithPrevious[] = "breakable=\"off\" keepwithprevious=\"on\"";

// The attribute of a value a reader copies from the printout (a form's
// field, a party's name, a transfer's title): a word broken between lines
// breaks where its line ends, with no hyphen added to what was typed.
inline constexpr char kPrintedAsTyped[] = "hyphenate=\"off\"";

// Text ready to stand between tags or inside a quoted attribute value: the
// markup characters and control characters become entities, the rest stays,
// and the result is UTF-8. The 8-bit forms take UTF-8 (malformed bytes become
// U+FFFD). Never fail.
std::string StrForRender(const std::string& text);
std::string StrForRender(const WideString& text);
std::string StrForRenderA(const std::string& text);
std::string StrForRenderW(const WideString& text);

// "#rrggbb" in lower case.
std::string VCLColorToHTMLColorStr(TColor color);

// ` lang="xx"`: the two-letter code of the active document language, or,
// when none is active, of the interface language, so that the page engine
// breaks too wide words at that language's syllables; empty when the active
// language has no two-letter symbol.
std::string LanguageAttribute();

// `printer`'s whole sheet in mm, in its current orientation, each side
// floored to a whole mm. Throws std::runtime_error when the printer reports
// no resolution.
void GetPrintablePageDimensionsMm(const TPrinterPage& printer, double& width, double& height);

// Whether the sheet is at least A5 (longer side at least 208 mm, shorter at
// least 146 mm) or at least A4 (295 mm and 208 mm), either way round; a few
// mm are allowed for devices that report a hair less.
bool IsPaperA5(const TPrinterPage& sheet);
bool IsPaperA4(const TPrinterPage& sheet);
