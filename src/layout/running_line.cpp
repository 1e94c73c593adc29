#include "layout/running_line.h"

#include <algorithm>
#include <cmath>

#include "framework/core/canonical_text.h"
#include "framework/core/text_utils.h"
#include "layout/doc_renderer_script_base.h"
#include "layout/millimetres.h"
#include "platform/translation/lookup.h"

int RunningLineTopMm(int marginTopMm) {
    const int top = marginTopMm - std::min(marginTopMm / 2 + 3, 8);
    return std::max(top, static_cast<int>(std::ceil(kPrinterStripMm)));
}

int MarginTopForRunningLine(int marginTopMm, int fontSizePt, int interlinePercent) {
    const double line = LineHeightMm(fontSizePt) * std::max(interlinePercent, 100) / 100.0;
    return std::max(marginTopMm,
                    static_cast<int>(std::ceil(RunningLineTopMm(marginTopMm) + line + 1.0)));
}

std::string RunningLineMarkup(const WideString& number, const WideString& copyCaption,
                              int marginTopMm, int leftMm, int widthMm, int fontSizePt) {
    // The two numbers stand where the language puts its two "%s".
    const WideString text = GLS_LngStrW(
        "COMMONS", "PageOf", GLS_StrArgsW(WideString(1, u'\x01'), WideString(1, u'\x02')), 2);
    if (text.empty())
        return {};
    std::string line = StrForRender(number) + " \xE2\x80\x93 ";
    if (!TrimBlanksW(copyCaption).empty())
        line += StrForRender(copyCaption) + " \xE2\x80\x93 ";
    WideString piece;
    for (const char16_t c : text) {
        if (c != u'\x01' && c != u'\x02') {
            piece += c;
            continue;
        }
        line += StrForRender(piece) + "<textfield filltype=\"" +
                (c == u'\x01' ? "sectionpagenum" : "sectionpagecount") + "\"/>";
        piece.clear();
    }
    line += StrForRender(piece);
    return "<div transparent=\"on\" position=\"absolute\" onpages=\"several\" left=\"" +
           Mm(leftMm) + "\" width=\"" + Mm(widthMm) + "\" top=\"" +
           Mm(RunningLineTopMm(marginTopMm)) + "\"><p textalign=\"right\" fontsize=\"" +
           IntToAnsiText(fontSizePt) + "pt\">" + line + "</p></div>";
}
