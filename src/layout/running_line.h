#pragma once

// The running line of a printed document: on every page of a copy that runs
// over several pages, the document's number, the copy the page belongs to
// and "page n of m" in the document's language, right-aligned in the top
// margin. A page that has left the title behind still says what it is.

#include <string>

#include "framework/core/wide_string.h"

// Where the line starts, in mm from the paper's top edge, for a top margin
// of `marginTopMm`: half a line above the content, at most 8 mm above it,
// never nearer the edge than a printer prints.
int RunningLineTopMm(int marginTopMm);

// The top margin that holds the running line of `fontSizePt` at
// `interlinePercent` line spacing (100 at least) clear of the printer's strip
// with a millimetre to spare above the content: `marginTopMm`, or more where
// that cannot.
int MarginTopForRunningLine(int marginTopMm, int fontSizePt, int interlinePercent);

// The line as a box placed in `body` on the pages of a section of several
// (`onpages="several"`), `leftMm` from the paper's left edge and `widthMm`
// wide, at `fontSizePt`: "<number> – <copy> – <page n of m>", the copy left
// out when `copyCaption` is blank. The page words are the active document
// language's ("PageOf" of section COMMONS); empty when it has none.
std::string RunningLineMarkup(const WideString& number, const WideString& copyCaption,
                              int marginTopMm, int leftMm, int widthMm, int fontSizePt);
