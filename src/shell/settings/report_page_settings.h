#pragma once

// The page values of printed lists and of the printed sales register. Their
// font and margins are the settings' own (TMySettings::ReportFontName ...,
// SalesReportFontName ...): the report windows read and set them there, and
// the settings file keeps them. Below: the constant defaults the format
// dialogs put back, and the PDF page values of list reports, which are never
// stored: each run starts with portrait A4 at 600 dpi. Setters store their
// argument unchanged, without a range test. GUI thread only.

#include <string>

// PDF list reports: orientation, paper size in mm in portrait order, dpi.
bool GetPdfReportLandscape();
void SetPdfReportLandscape(bool landscape);
int GetPdfReportPaperWidth();
void SetPdfReportPaperWidth(int width);
int GetPdfReportPaperHeight();
void SetPdfReportPaperHeight(int height);
int GetPdfReportResolution();
void SetPdfReportResolution(int dpi);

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
