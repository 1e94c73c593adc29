#include "shell/services/table_script.h"

#include "platform/translation/shells.h"

void InitTableScriptDefaults(TTableScriptParams& params) {
    TTableScriptParams defaults;
    params.HeaderRow = defaults.HeaderRow;
    params.SummaryRow = defaults.SummaryRow;
    params.FontFace = defaults.FontFace;
    params.FontSize = defaults.FontSize;
    params.LineWidth = defaults.LineWidth;
    params.PageWidthMm = defaults.PageWidthMm;
    params.PageHeightMm = defaults.PageHeightMm;
    params.FirstPageText = defaults.FirstPageText;
    params.FirstPageTextLeft = defaults.FirstPageTextLeft;
    params.FirstPageTextTop = defaults.FirstPageTextTop;
    params.FirstPageTextAlign = defaults.FirstPageTextAlign;
    params.SecondPageText = defaults.SecondPageText;
    params.SecondPageTextLeft = defaults.SecondPageTextLeft;
    params.SecondPageTextTop = defaults.SecondPageTextTop;
    params.SecondPageTextAlign = defaults.SecondPageTextAlign;
    params.MarginLeft = defaults.MarginLeft;
    params.MarginTop = defaults.MarginTop;
    params.MarginRight = defaults.MarginRight;
    params.MarginBottom = defaults.MarginBottom;
    // A report is written in the language active now: the interface's.
    translation::TLangHeader header;
    GLS_GetLangHeader(header);
    params.Language = header.Symbol.empty() ? defaults.Language : header.Symbol;
}
