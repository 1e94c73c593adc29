#pragma once

// What the page-markup tests share: readable QString values in failures and
// the PDF command-line tools.

#include <QString>

#include <ostream>

#include "support/pdf_tools.h"

// Readable QString values in test failures (found by argument lookup, so
// it stands beside QString in the global namespace).
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace pagemarkuptest {

using pdftools::FilesIn;
using pdftools::PdfInfo;
using pdftools::RunTool;

}  // namespace pagemarkuptest
