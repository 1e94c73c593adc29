#pragma once

// What the page-markup tests share: the PDF command-line tools. (A failed
// check shows a QString as its text through tests/support/test_printers.h,
// which every test source includes first.)

#include "support/pdf_tools.h"

namespace pagemarkuptest {

using pdftools::FilesIn;
using pdftools::PdfInfo;
using pdftools::RunTool;

}  // namespace pagemarkuptest
