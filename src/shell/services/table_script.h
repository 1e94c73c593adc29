#pragma once

// The table description the list windows hand to the table writer: a
// rectangle of cell texts with its column layout, title, page and output
// kind. The writer itself (the document-output seam, document_output.h)
// fills the defaults (InitTableScriptParams) and turns the description into
// page markup, an XHTML page or a spreadsheet workbook (MakeTableScript).

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/wide_string.h"

// What the writer produces.
enum TTableScriptType : int32_t {
    tsHTML = 0,       // an XHTML page
    tsDocRender = 1,  // page markup for the printer
    tsXLS = 2,        // a spreadsheet-XML workbook
    tsPDF = 3,        // page markup for a PDF file
};

// One entry per column: relative widths; alignments 0 left, 1 centre,
// 2 right; value types of the result's columns (1 boolean, 2-5 numbers,
// 7 date and time, 8 date, 9 time, any other code text).
using TTableScriptColWidths = std::vector<double>;
using TTableScriptColAligns = std::vector<uint32_t>;
using TTableScriptColTypes = std::vector<uint32_t>;

// Alignment codes of TTableScriptColAligns.
inline constexpr uint32_t kTableAlignLeft = 0;
inline constexpr uint32_t kTableAlignCenter = 1;
inline constexpr uint32_t kTableAlignRight = 2;

struct TTableScriptParams {
    // Cell texts (UTF-8), row by row, ColCount per row.
    std::vector<std::string> Cells;
    int32_t ColCount = 0;
    TTableScriptColWidths ColWidths;
    TTableScriptColAligns ColAligns;
    TTableScriptColTypes ColTypes;
    // The first row is a heading; the last row is a summary (bold).
    bool HeaderRow = false;
    bool SummaryRow = false;
    std::string Title;  // UTF-8
    // Lines under the title of a printed, PDF or XHTML report (UTF-8): who
    // issued the listed documents and the period they cover.
    std::vector<std::string> HeadingLines;
    // The spreadsheet's sheet name (UTF-8), at most 31 characters; empty:
    // the title, shortened where it is longer.
    std::string SheetName;
    // The language of the texts as a language code ("pl", "en"): the XHTML
    // page and the printed page declare it.
    std::string Language = "pl";
    std::string FontFace = "Arial";
    int32_t FontSize = 10;  // points
    // The table's own size in points when it is set smaller than the page's
    // texts; 0: FontSize.
    double TableFontSize = 0.0;
    double LineWidth = 0.1;  // mm, the table lines of page markup
    int32_t PageWidthMm = 210;
    int32_t PageHeightMm = 297;
    // A printed list whose columns do not fit an upright page at its font
    // may lie sideways: FitTableToPaper then swaps the page's width and
    // height.
    bool MayTurnPage = false;
    // Texts placed on every page, at a position in mm, with an alignment code.
    WideString FirstPageText;
    int32_t FirstPageTextLeft = 0;
    int32_t FirstPageTextTop = -10;
    int32_t FirstPageTextAlign = 1;
    WideString SecondPageText;
    int32_t SecondPageTextLeft = 0;
    int32_t SecondPageTextTop = 10;
    int32_t SecondPageTextAlign = 1;
    // The line at the foot of every page of page markup, after the title,
    // "page %s of %s": the page's number and the page count stand at the
    // two "%s". Empty: the title alone on that line.
    WideString PageNumberText;
    int32_t MarginLeft = 20;  // mm
    int32_t MarginTop = 20;
    int32_t MarginRight = 20;
    int32_t MarginBottom = 20;
    // Receives the written lines (UTF-8).
    std::vector<std::string> Output;
    // Set before InitTableScriptParams, which reads it.
    TTableScriptType Kind = tsHTML;
};

// Readies a list for paper, before it is written: a line break inside a cell
// below the heading becomes ", ", so that a row takes no more lines than its
// widths ask for; the column shares follow the texts rather than the screen
// (a column of short texts, numbers, dates or codes, asks for its longest
// text whole; a column of longer texts for the longer line of its longest
// text of up to 60 characters wrapped into two, so that such a text takes
// two lines, a longer text counting with its first 60; none for less than
// its heading's longest word), the widths
// estimated from the letters (capitals take a third more than small
// letters); and when those widths do not fit the sheet at the list's font
// size, the table (TableFontSize) is set smaller, in the page engine's own
// steps of a tenth, at most three, its cells' side padding with it; and
// further, down to 6 pt, while the columns' widest words would not fit
// even after the engine's own three steps. Cells that do not fill whole
// rows change nothing. With MayTurnPage, an upright page on which the
// table would be set smaller is turned instead, and on it the table keeps
// its font while its words fit: longer texts take more lines.
void FitTableToPaper(TTableScriptParams& params);

// The writer's defaults for `params.Kind`: no heading, Arial 10, line width
// 0.1 mm, 210 x 297 mm (the caller replaces the page of tsDocRender), no page
// texts, margins of 20 mm, the language of the active language file's header
// ("pl" without one). Cells, ColCount, the column arrays, Title, Output and
// Kind stay as they are.
void InitTableScriptDefaults(TTableScriptParams& params);
