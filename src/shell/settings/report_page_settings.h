#pragma once

// Process-wide page values of printed lists and of the printed sales
// register. The list windows and the report output read and set them; the
// application services copy the stored ones from the settings object after
// loading it and back before saving it. The PDF page values of list reports
// are never stored: each run starts with portrait A4 at 600 dpi. Setters
// store their argument unchanged, without a range test. GUI thread only.

#include <string>

// List reports: font and margins (mm); initially Arial 9, 20 mm each.
std::string GetReportFontName();
void SetReportFontName(const std::string& name);
int GetReportFontSize();
void SetReportFontSize(int size);
int GetReportMarginLeft();
void SetReportMarginLeft(int margin);
int GetReportMarginTop();
void SetReportMarginTop(int margin);
int GetReportMarginRight();
void SetReportMarginRight(int margin);
int GetReportMarginBottom();
void SetReportMarginBottom(int margin);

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

// The printed sales register: font and margins (mm); initially Arial 8,
// 10 mm each.
std::string GetSalesReportFontName();
void SetSalesReportFontName(const std::string& name);
int GetSalesReportFontSize();
void SetSalesReportFontSize(int size);
int GetSalesReportMarginLeft();
void SetSalesReportMarginLeft(int margin);
int GetSalesReportMarginTop();
void SetSalesReportMarginTop(int margin);
int GetSalesReportMarginRight();
void SetSalesReportMarginRight(int margin);
int GetSalesReportMarginBottom();
void SetSalesReportMarginBottom(int margin);

// The constant defaults of the sales register's font and margins, which its
// format dialog puts back: Arial, 8, 10, 10, 10, 10.
std::string GetDefaultSalesReportFontName();
int GetDefaultSalesReportFontSize();
int GetDefaultSalesReportMarginLeft();
int GetDefaultSalesReportMarginTop();
int GetDefaultSalesReportMarginRight();
int GetDefaultSalesReportMarginBottom();
