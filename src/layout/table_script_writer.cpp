#include "layout/table_script_writer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/canonical_text.h"
#include "layout/doc_renderer_script_base.h"
#include "layout/millimetres.h"
#include "layout/printer_page.h"
#include "layout/unbroken_text.h"

namespace {

// The column arrays after repair, one entry per column.
struct TColumns {
    TTableScriptColWidths widths;
    TTableScriptColAligns aligns;
    TTableScriptColTypes types;
};

// Value type codes of the result's columns.
constexpr uint32_t kTypeBoolean = 1;
constexpr uint32_t kTypeNumberFirst = 2;
constexpr uint32_t kTypeNumberLast = 5;
constexpr uint32_t kTypeDateTime = 7;
constexpr uint32_t kTypeDate = 8;
constexpr uint32_t kTypeTime = 9;

// A sheet name holds at most 31 characters; a longer title keeps what fits
// in 30 and ends in an ellipsis, so that the cut shows.
constexpr std::size_t kSheetNameCharacters = 31;

// Whether StrForRender could change the text: a markup or control
// character, or a byte outside ASCII (checked and re-encoded as UTF-8).
// Most list cells are plain ASCII and keep their bytes as they are.
bool NeedsEscaping(const std::string& text) {
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte >= 0x7F || ch == '&' || ch == '<' || ch == '>' || ch == '"' ||
            ch == '\'')
            return true;
    }
    return false;
}

// Whether a cell's text is a canonical number: a sign, digits, a point and
// an exponent.
bool IsNumberText(std::string_view text) {
    std::size_t i = 0;
    const auto digitsFrom = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i > start;
    };
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    bool digits = digitsFrom();
    if (i < text.size() && text[i] == '.') {
        ++i;
        digits = digitsFrom() || digits;
    }
    if (digits && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;
        digits = digitsFrom();
    }
    return digits && i == text.size();
}

bool IsXmlKind(TTableScriptType kind) {
    return kind == tsHTML || kind == tsXLS;
}

// XML 1.0 cannot carry the control characters other than tab, line feed
// and carriage return, nor U+FFFE and U+FFFF, not even as character
// references: a page or workbook holding one does not open. The XHTML page
// and the workbook drop them (a NUL still ends the text, as in escaping).
std::string WithoutNonXmlCharacters(const std::string& text) {
    const auto forbidden = [&](std::size_t i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte != 0 && byte < 0x20)
            return byte != '\t' && byte != '\n' && byte != '\r';
        return byte == 0xEF && i + 2 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) == 0xBF &&
               (static_cast<unsigned char>(text[i + 2]) & 0xFEu) == 0xBE;
    };
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!forbidden(i)) {
            kept += text[i];
            continue;
        }
        if (static_cast<unsigned char>(text[i]) == 0xEF)
            i += 2;
    }
    return kept;
}

// The escaped form of an outside text for the given kind.
std::string Escaped(const std::string& text, TTableScriptType kind) {
    return StrForRenderA(IsXmlKind(kind) ? WithoutNonXmlCharacters(text) : text);
}

// The language code the XHTML page declares: letters, digits and hyphens of
// `language` lower-cased, "pl" when that leaves nothing.
std::string LanguageCode(const std::string& language) {
    std::string code;
    for (const char ch : language) {
        if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-')
            code += ch;
        else if (ch >= 'A' && ch <= 'Z')
            code += static_cast<char>(ch - 'A' + 'a');
    }
    return code.empty() ? std::string("pl") : code;
}

// The page's ` lang="xx"`: a list report is written in its own language (the
// interface's), which need not be the documents' language, and the page
// engine breaks too wide words at that language's syllables. The active
// language's attribute when the report's language is no two-letter code.
std::string PageLanguageAttribute(const TTableScriptParams& params) {
    const std::string code = LanguageCode(params.Language);
    if (code.size() == 2 && code[0] >= 'a' && code[0] <= 'z' && code[1] >= 'a' && code[1] <= 'z')
        return " lang=\"" + code + "\"";
    return LanguageAttribute();
}

bool IsKnownKind(TTableScriptType kind) {
    return kind == tsHTML || kind == tsDocRender || kind == tsXLS || kind == tsPDF;
}

const char* AlignName(int64_t code) {
    switch (code) {
        case kTableAlignCenter:
            return "center";
        case kTableAlignRight:
            return "right";
        default:
            return "left";
    }
}

// A width is a share: nothing that is not a positive finite number is one.
TColumns RepairColumns(const TTableScriptParams& params) {
    const auto count = static_cast<std::size_t>(params.ColCount);
    TColumns columns;
    if (params.ColWidths.size() < count)
        columns.widths.assign(count, 1.0);
    else
        columns.widths.assign(params.ColWidths.begin(), params.ColWidths.begin() + count);
    for (double& width : columns.widths)
        if (!(width > 0.0) || !std::isfinite(width))
            width = 1.0;
    if (params.Kind == tsHTML) {
        double sum = 0.0;
        for (const double width : columns.widths)
            sum += width;
        // Each width is positive and finite, but their sum may overflow.
        if (std::isfinite(sum))
            for (double& width : columns.widths)
                width /= sum;
        else
            columns.widths.assign(count, 1.0 / static_cast<double>(count));
    }
    if (params.ColAligns.size() < count)
        columns.aligns.assign(count, kTableAlignLeft);
    else
        columns.aligns.assign(params.ColAligns.begin(), params.ColAligns.begin() + count);
    // A column without a type is text.
    columns.types.assign(count, 0);
    for (std::size_t c = 0; c < count && c < params.ColTypes.size(); ++c)
        columns.types[c] = params.ColTypes[c];
    return columns;
}

// floor(width x 100) as whole percent. The share 0.29 is 28.999... times 100
// in binary; a hair of tolerance keeps it at 29 rather than 28.
std::string WholePercentText(double width) {
    return FloatToCanonicalText(std::floor(width * 100.0 + 1e-9), 0);
}

// A row's line is written into one buffer whose room lasts from row to row
// and copied out at its exact size: a line grown in place would be
// reallocated several times and keep up to twice its bytes.
class TRowLine {
  public:
    std::string& Start() {
        text_.clear();
        return text_;
    }
    void AppendTo(std::vector<std::string>& out) const { out.emplace_back(text_); }

  private:
    std::string text_;
};

bool IsBoldRow(const TTableScriptParams& params, std::size_t row, std::size_t rowCount) {
    return (params.HeaderRow && row == 0) || (params.SummaryRow && row + 1 == rowCount);
}

// --- Page markup ---

// The gap between the content area and the page number's line below it.
constexpr int32_t kPageNumberGapMm = 1;

// How far above the paper's bottom edge a line of the page's text must
// start to end clear of the printer's strip, in whole mm.
int32_t ClearOfStripMm(const TTableScriptParams& params) {
    const double line = LineHeightMm(params.FontSize);
    return static_cast<int32_t>(std::min(std::ceil(line + kPrinterStripMm),
                                         static_cast<double>(std::max(params.PageHeightMm, 0))));
}

// Whether every page ends with the line of the title and the page number.
bool HasPageLine(const TTableScriptParams& params) {
    return !params.PageNumberText.empty() || !params.Title.empty();
}

// The page's bottom margin as laid out: the list's own, or more where the
// page number's line would not fit into it between the gap above and the
// printer's strip below. The rows then end higher, so that the number never
// stands over the last of them nor runs off the paper.
int32_t BottomMargin(const TTableScriptParams& params) {
    if (!HasPageLine(params))
        return params.MarginBottom;
    return std::max(params.MarginBottom, kPageNumberGapMm + ClearOfStripMm(params));
}

// A page text, drawn on every page: the five placeholders become fields the
// engine fills in, any other text is printed as it stands. A text placed
// from the bottom (a negative top) stands no nearer the edge than clears
// the printer's strip.
void WritePageText(const TTableScriptParams& params, const WideString& text, int32_t left,
                   int32_t top, int32_t align, std::vector<std::string>& out) {
    if (text.empty())
        return;
    if (top < 0)
        top = std::min(top, -ClearOfStripMm(params));
    static constexpr struct {
        std::u16string_view placeholder;
        const char* fillType;
    } kFields[] = {{u"#pagenum#", "pagenum"},
                   {u"#pagecount#", "pagecount"},
                   {u"#date#", "date"},
                   {u"#time#", "time"},
                   {u"#datetime#", "datetime"}};
    const std::string place = "onpages=\"all\" left=\"" + Mm(left) + "\" top=\"" + Mm(top) +
                              "\" textalign=\"" + AlignName(align) + "\"";
    for (const auto& field : kFields) {
        if (std::u16string_view(text) == field.placeholder) {
            out.push_back(std::string("<textfield position=\"absolute\" filltype=\"") +
                          field.fillType + "\" " + place + "/>");
            return;
        }
    }
    out.push_back("<text position=\"absolute\" " + place + ">" + StrForRenderW(text) + "</text>");
}

// The report's title (markup) and "page n of m" at the foot of every page,
// right-aligned within the side margins, in the bottom margin a millimetre
// below the content area: a page past the first, which the title heads no
// more, still says what it is.
void WritePageNumbers(const TTableScriptParams& params, const std::string& title,
                      std::vector<std::string>& out) {
    if (!HasPageLine(params))
        return;
    std::string line = title;
    if (!title.empty() && !params.PageNumberText.empty())
        line += " \xE2\x80\x93 ";
    WideString piece;
    int field = 0;
    const WideString& text = params.PageNumberText;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (field < 2 && text[i] == u'%' && i + 1 < text.size() && text[i + 1] == u's') {
            line += StrForRenderW(piece) + "<textfield filltype=\"" +
                    (field == 0 ? "pagenum" : "pagecount") + "\"/>";
            piece.clear();
            ++field;
            ++i;
            continue;
        }
        piece += text[i];
    }
    line += StrForRenderW(piece);
    const int32_t width = std::max(0, params.PageWidthMm - params.MarginLeft - params.MarginRight);
    out.push_back("<div position=\"absolute\" onpages=\"all\" left=\"" + Mm(params.MarginLeft) +
                  "\" top=\"" + Mm(-(BottomMargin(params) - kPageNumberGapMm)) + "\" width=\"" +
                  Mm(width) + "\"><p textalign=\"right\">" + line + "</p></div>");
}

void WriteMarkup(const TTableScriptParams& params, const TColumns& columns,
                 const std::string& title, std::vector<std::string>& out) {
    out.push_back("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    out.push_back("<document>");
    out.push_back("<head><title>" + title + "</title></head>");
    out.push_back("<page autodimensions=\"off\" adjustpadding=\"on\" fontface=\"" +
                  StrForRenderA(params.FontFace) + "\" fontsize=\"" +
                  IntToAnsiText(params.FontSize) + "pt\" width=\"" + Mm(params.PageWidthMm) +
                  "\" height=\"" + Mm(params.PageHeightMm) + "\" padding-left=\"" +
                  Mm(params.MarginLeft) + "\" padding-top=\"" + Mm(params.MarginTop) +
                  "\" padding-right=\"" + Mm(params.MarginRight) + "\" padding-bottom=\"" +
                  Mm(BottomMargin(params)) + "\"" + PageLanguageAttribute(params) + "/>");
    out.push_back("<body>");
    WritePageText(params, params.SecondPageText, params.SecondPageTextLeft,
                  params.SecondPageTextTop, params.SecondPageTextAlign, out);
    WritePageText(params, params.FirstPageText, params.FirstPageTextLeft, params.FirstPageTextTop,
                  params.FirstPageTextAlign, out);
    WritePageNumbers(params, title, out);
    if (!title.empty())
        out.push_back("<p fontbold=\"on\" textalign=\"center\">" + title + "</p>");
    for (const std::string& heading : params.HeadingLines)
        out.push_back("<p textalign=\"center\">" + Escaped(heading, params.Kind) + "</p>");

    const std::string line = FloatToCanonicalText(params.LineWidth, 2) + "mm";
    // A table set smaller than the page's texts, to two decimals of a point;
    // the room beside a cell's text shrinks with it, so that the columns of
    // longer texts keep what the smaller size gave them.
    const bool smaller = params.TableFontSize > 0.0 && params.FontSize > 0;
    const std::string tableFont =
        smaller ? "fontsize=\"" + FloatToCanonicalText(params.TableFontSize, 2) + "pt\" " : "";
    const std::string padding =
        smaller ? FloatToCanonicalText(1.5 * params.TableFontSize / params.FontSize, 2) : "1.5";
    out.push_back("<table " + tableFont + "cellpadding=\"" + padding +
                  "pt\" cellpadding-top=\"1pt\" cellpadding-bottom=\"1pt\" border-right=\"" + line +
                  "\" border-top=\"" + line + "\" cellborder-bottom=\"" + line +
                  "\" cellborder-left=\"" + line + "\">");
    out.push_back("<columns>");
    const auto count = static_cast<std::size_t>(params.ColCount);
    for (std::size_t c = 0; c < count; ++c)
        out.push_back("<col width=\"" + WholePercentText(columns.widths[c]) + "%\" textalign=\"" +
                      AlignName(columns.aligns[c]) + "\"/>");
    out.push_back("</columns>");
    const std::size_t rowCount = params.Cells.size() / count;
    TRowLine rowLine;
    for (std::size_t row = 0; row < rowCount; ++row) {
        const char* open = IsBoldRow(params, row, rowCount) ? "<tcell fontbold=\"on\">" : "<tcell>";
        std::string& text = rowLine.Start();
        // The heading is repeated at the top of every page the list runs on;
        // the sums go along with the list's last row, never alone under it.
        text += params.HeaderRow && row == 0 ? "<trow header=\"on\">"
                : params.SummaryRow && row + 1 == rowCount && row > 0
                    ? "<trow keepwithprevious=\"on\">"
                    : "<trow>";
        for (std::size_t c = 0; c < count; ++c) {
            text += open;
            text += params.Cells[row * count + c];
            text += "</tcell>";
        }
        text += "</trow>";
        rowLine.AppendTo(out);
    }
    out.push_back("</table>");
    out.push_back("</body></document>");
}

// --- XHTML ---

void WriteXhtml(const TTableScriptParams& params, const TColumns& columns, const std::string& title,
                std::vector<std::string>& out) {
    out.push_back("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    out.push_back(
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
        "\"DTD/xhtml1-transitional.dtd\">");
    const std::string language = LanguageCode(params.Language);
    out.push_back("<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"" + language +
                  "\" lang=\"" + language + "\">");
    out.push_back("<head>");
    out.push_back("<meta http-equiv=\"Content-type\" content=\"text/html; charset=utf-8\" />");
    out.push_back("<title>" + title + "</title>");
    out.push_back("</head>");
    out.push_back("<body>");
    out.push_back("<span style=\"font-family:" + Escaped(params.FontFace, tsHTML) +
                  ";font-size:" + IntToAnsiText(params.FontSize) + "pt\">");
    if (!title.empty())
        out.push_back("<p style=\"font-weight:bold;text-align:center\">" + title + "</p>");
    for (const std::string& heading : params.HeadingLines)
        out.push_back("<p style=\"text-align:center\">" + Escaped(heading, tsHTML) + "</p>");
    out.push_back("<table width=\"100%\" border=\"1\" cellspacing=\"1\" cellpadding=\"1\">");

    const auto count = static_cast<std::size_t>(params.ColCount);
    // Each cell's style: weight, alignment and, in the first row, width; an
    // empty part keeps its separator.
    std::vector<std::string> firstStyles(count), laterStyles(count);
    for (std::size_t c = 0; c < count; ++c) {
        const std::string align = std::string("text-align:") + AlignName(columns.aligns[c]);
        firstStyles[c] = ";" + align + ";width:" + WholePercentText(columns.widths[c]) + "%";
        laterStyles[c] = ";" + align + ";";
    }
    const std::size_t rowCount = params.Cells.size() / count;
    TRowLine rowLine;
    for (std::size_t row = 0; row < rowCount; ++row) {
        const std::string_view weight =
            IsBoldRow(params, row, rowCount) ? "font-weight:bold" : std::string_view();
        const std::vector<std::string>& styles = row == 0 ? firstStyles : laterStyles;
        // The heading's cells are header cells, so that a reader of the page
        // (a screen reader, a spreadsheet's import) takes them for captions.
        const bool heading = params.HeaderRow && row == 0;
        const char* open = heading ? "<th scope=\"col\" style=\"" : "<td style=\"";
        const char* close = heading ? "</th>" : "</td>";
        std::string& text = rowLine.Start();
        text += "<tr style=\"vertical-align:top\">";
        for (std::size_t c = 0; c < count; ++c) {
            text += open;
            text += weight;
            text += styles[c];
            text += "\">";
            text += params.Cells[row * count + c];
            text += close;
        }
        text += "</tr>";
        rowLine.AppendTo(out);
    }
    out.push_back("</table>");
    out.push_back("</span></body></html>");
}

// --- Spreadsheet workbook ---

// How a column's cells are written: the opening up to the text and the
// closing, and the whole cell for an empty text. An empty text in a typed
// column is an empty cell: no date of day 0, no number 0.
struct TCellForm {
    std::string open;
    std::string close;
    std::string empty;  // the whole cell for an empty text
};

TCellForm CellForm(uint32_t type) {
    const auto typed = [](const char* style, const char* dataType) {
        const std::string cell = style[0] != '\0'
                                     ? std::string("<Cell ss:StyleID=\"") + style + "\""
                                     : std::string("<Cell");
        return TCellForm{cell + "><Data ss:Type=\"" + dataType + "\">", "</Data></Cell>",
                         cell + "/>"};
    };
    if (type == kTypeBoolean)
        return typed("", "Boolean");
    if (type >= kTypeNumberFirst && type <= kTypeNumberLast)
        return typed("", "Number");
    if (type == kTypeDateTime)
        return typed("GeneralDateStr", "DateTime");
    if (type == kTypeDate)
        return typed("LongDateStr", "DateTime");
    if (type == kTypeTime)
        return typed("LongTimeStr", "DateTime");
    // A text cell keeps its empty text as an empty string.
    return TCellForm{"<Cell><Data ss:Type=\"String\">", "</Data></Cell>",
                     "<Cell><Data ss:Type=\"String\"></Data></Cell>"};
}

// The worksheet name of a workbook titled `title` (UTF-8), with / ? * [ ] :
// and backslash replaced by "_": the title itself when it has at most 31
// characters (counted as spreadsheets count them, in UTF-16 units), else as
// many of its first characters as take 30 units (cut on a character
// boundary before escaping: a cut escaped title could end inside an entity;
// blanks at the cut dropped) and "…", so that no cut name passes for a whole
// one; escaped for an attribute value; "Sheet1" when that leaves nothing.
std::string SpreadsheetSheetName(const std::string& title) {
    // Where the name is cut: after the last character that ends within 30
    // units; a continuation byte is 10xxxxxx, a lead byte of four 11110xxx.
    std::size_t units = 0;
    std::size_t cutAt = std::string::npos;
    for (std::size_t i = 0; i < title.size(); ++i) {
        const auto byte = static_cast<unsigned char>(title[i]);
        if ((byte & 0xC0u) == 0x80u)
            continue;
        units += byte >= 0xF0u ? 2 : 1;
        if (units > kSheetNameCharacters - 1 && cutAt == std::string::npos)
            cutAt = i;
    }
    const bool cut = units > kSheetNameCharacters;
    std::string name = cut ? title.substr(0, cutAt) : title;
    for (char& ch : name)
        if (std::string_view("/?*[]:\\").find(ch) != std::string_view::npos)
            ch = '_';
    if (cut) {
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.pop_back();
        name += "\u2026";
    }
    name = Escaped(name, tsXLS);
    return name.empty() ? std::string("Sheet1") : name;
}

void WriteWorkbook(const TTableScriptParams& params, const TColumns& columns,
                   std::vector<std::string>& out) {
    out.push_back("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    out.push_back("<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"");
    out.push_back(" xmlns:x=\"urn:schemas-microsoft-com:office:excel\"");
    out.push_back(" xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"");
    out.push_back(" xmlns:html=\"http://www.w3.org/TR/REC-html40\">");
    out.push_back("<Styles>");
    out.push_back("<Style ss:ID=\"hdr\" ss:Name=\"Header\"><Font ss:Bold=\"1\"/></Style>");
    out.push_back("<Style ss:ID=\"LongDateStr\"><NumberFormat ss:Format=\"Long Date\"/></Style>");
    out.push_back("<Style ss:ID=\"LongTimeStr\"><NumberFormat ss:Format=\"Long Time\"/></Style>");
    out.push_back(
        "<Style ss:ID=\"GeneralDateStr\"><NumberFormat ss:Format=\"General Date\"/></Style>");
    out.push_back("</Styles>");
    out.push_back("<Worksheet ss:Name=\"" +
                  SpreadsheetSheetName(params.SheetName.empty() ? params.Title : params.SheetName) +
                  "\">");
    out.push_back("<Table>");
    const auto count = static_cast<std::size_t>(params.ColCount);
    // Every column is widened; the sheet's columns count from 1.
    for (std::size_t c = 0; c < count; ++c)
        out.push_back("<Column ss:Index=\"" + std::to_string(c + 1) +
                      "\" ss:AutoFitWidth=\"0\" ss:Width=\"110\"/>");

    std::vector<TCellForm> forms;
    forms.reserve(count);
    for (std::size_t c = 0; c < count; ++c)
        forms.push_back(CellForm(columns.types[c]));
    const TCellForm heading = CellForm(0);
    const std::size_t rowCount = params.Cells.size() / count;
    TRowLine rowLine;
    for (std::size_t row = 0; row < rowCount; ++row) {
        const bool isHeading = params.HeaderRow && row == 0;
        std::string& text = rowLine.Start();
        text += isHeading ? "<Row ss:StyleID=\"hdr\">" : "<Row>";
        for (std::size_t c = 0; c < count; ++c) {
            const std::string& cell = params.Cells[row * count + c];
            // A caption in a number column (a summary's heading row) is
            // text: a "Number" cell holding a word does not open.
            const bool number =
                columns.types[c] >= kTypeNumberFirst && columns.types[c] <= kTypeNumberLast;
            const TCellForm& form =
                isHeading || (number && !cell.empty() && !IsNumberText(cell)) ? heading : forms[c];
            if (cell.empty()) {
                text += form.empty;
                continue;
            }
            text += form.open;
            text += cell;
            text += form.close;
        }
        text += "</Row>";
        rowLine.AppendTo(out);
    }
    out.push_back("</Table></Worksheet></Workbook>");
}

}  // namespace

void InitTableScriptParams(const TPrinterPage& sheet, TTableScriptParams& params) {
    InitTableScriptDefaults(params);
    if (params.Kind != tsDocRender)
        return;
    double width = 0.0;
    double height = 0.0;
    GetPrintablePageDimensionsMm(sheet, width, height);
    params.PageWidthMm = static_cast<int32_t>(std::lround(width));
    params.PageHeightMm = static_cast<int32_t>(std::lround(height));
}

bool MakeTableScript(TTableScriptParams& params) {
    if (!IsKnownKind(params.Kind) || params.ColCount <= 0 ||
        params.Cells.size() % static_cast<std::size_t>(params.ColCount) != 0)
        return false;
    const TColumns columns = RepairColumns(params);
    // On paper a number never breaks across lines: the blanks of the number
    // columns (thousands separators, a currency) become no-break spaces. In
    // the text columns a company's legal form ("Sp. z o.o.", "GmbH & Co.
    // KG", read before "&" is escaped) and a one-letter word never end a
    // line apart from what follows them.
    if (params.Kind == tsDocRender || params.Kind == tsPDF) {
        const auto count = static_cast<std::size_t>(params.ColCount);
        for (std::size_t i = 0; i < params.Cells.size(); ++i) {
            if (params.HeaderRow && i < count)
                continue;
            const uint32_t type = columns.types[i % count];
            if (type >= kTypeNumberFirst && type <= kTypeNumberLast)
                params.Cells[i] = KeptTogether(params.Cells[i]);
            else
                params.Cells[i] = WithShortWordsKeptTogether(params.Cells[i]);
        }
    }
    for (std::string& cell : params.Cells)
        if (NeedsEscaping(cell))
            cell = Escaped(cell, params.Kind);
    const std::string title = Escaped(params.Title, params.Kind);
    // A line per row and per column besides the head and the tail.
    params.Output.reserve(params.Output.size() + params.Cells.size() / columns.widths.size() +
                          columns.widths.size() + 32);
    switch (params.Kind) {
        case tsDocRender:
        case tsPDF:
            WriteMarkup(params, columns, title, params.Output);
            break;
        case tsHTML:
            WriteXhtml(params, columns, title, params.Output);
            break;
        case tsXLS:
            WriteWorkbook(params, columns, params.Output);
            break;
    }
    return true;
}
