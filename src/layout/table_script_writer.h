#pragma once

// The table writer behind the document-output seam: turns a rectangle of
// cell texts (shell/services/table_script.h) into page markup for the
// printer or a PDF file, an XHTML 1.0 Transitional page, or a one-sheet
// spreadsheet-XML workbook. The list windows print and export their lists
// through it.

#include "shell/services/table_script.h"

class TPrinterPage;

// The writer's defaults for `params.Kind` (InitTableScriptDefaults); for
// tsDocRender the page is `sheet` (GetPrintablePageDimensionsMm), each side
// rounded to a whole mm. Throws std::runtime_error when the printer reports
// no resolution.
void InitTableScriptParams(const TPrinterPage& sheet, TTableScriptParams& params);

// Appends the whole document of `params.Kind` to `params.Output`. False, with
// nothing written and the cells untouched, when ColCount is not positive, the
// cells do not fill whole rows, or the kind is none of the four. Otherwise
// every text in `params.Cells` is replaced by its escaped form (StrForRender;
// for the XHTML page and the workbook first without the control characters
// that XML cannot carry; in page markup the blanks of the number columns'
// cells below the heading also become no-break spaces, so that no number
// breaks across lines): the callers read the escaped texts afterwards.
// Title, page texts and column arrays are read, never changed; short or
// non-positive widths, short alignments and short types are made up for in a
// copy. Never throws on content.
bool MakeTableScript(TTableScriptParams& params);
