#pragma once

// The page values of printed lists and of the printed sales register. Their
// font and margins are the settings' own (TMySettings::ReportFontName ...,
// SalesReportFontName ...): the report windows read and set them there, and
// the settings file keeps them; so are the PDF page values of list reports
// (TMySettings::PdfReportLandscape ...), which the file does not keep.
// Below: the constant defaults the format dialogs put back.

#include <string>

// The constant defaults of the list-report font and margins, which the format
// dialog puts back: Arial, 9, 20, 20, 20, 20.
std::string GetDefaultReportFontName();
int GetDefaultReportFontSize();
int GetDefaultReportMarginLeft();
int GetDefaultReportMarginTop();
int GetDefaultReportMarginRight();
int GetDefaultReportMarginBottom();

// The constant defaults of the sales register's font and margins, which its
// format dialog puts back: Arial, 8, 10, 10, 10, 10.
std::string GetDefaultSalesReportFontName();
int GetDefaultSalesReportFontSize();
int GetDefaultSalesReportMarginLeft();
int GetDefaultSalesReportMarginTop();
int GetDefaultSalesReportMarginRight();
int GetDefaultSalesReportMarginBottom();
