#include "shell/settings/report_page_settings.h"

#include "platform/context/application_context.h"

namespace {

struct TPageValues {
    std::string FontName;
    int FontSize;
    int MarginLeft;
    int MarginTop;
    int MarginRight;
    int MarginBottom;
};

const TPageValues kDefaultReport{"Arial", 9, 20, 20, 20, 20};

TPageValues& Report() {
    struct TPart {
        TPageValues values = kDefaultReport;
    };
    TPageValues& values = ApplicationContext().Part<TPart>().values;
    return values;
}

const TPageValues kDefaultSalesReport{"Arial", 8, 10, 10, 10, 10};

TPageValues& SalesReport() {
    struct TPart {
        TPageValues values = kDefaultSalesReport;
    };
    TPageValues& values = ApplicationContext().Part<TPart>().values;
    return values;
}

struct TPdfValues {
    bool Landscape = false;
    int PaperWidth = 210;
    int PaperHeight = 297;
    int Resolution = 600;
};

TPdfValues& PdfReport() {
    struct TPart {
        TPdfValues values{};
    };
    TPdfValues& values = ApplicationContext().Part<TPart>().values;
    return values;
}

}  // namespace

std::string GetReportFontName() {
    return Report().FontName;
}
void SetReportFontName(const std::string& name) {
    Report().FontName = name;
}
int GetReportFontSize() {
    return Report().FontSize;
}
void SetReportFontSize(int size) {
    Report().FontSize = size;
}
int GetReportMarginLeft() {
    return Report().MarginLeft;
}
void SetReportMarginLeft(int margin) {
    Report().MarginLeft = margin;
}
int GetReportMarginTop() {
    return Report().MarginTop;
}
void SetReportMarginTop(int margin) {
    Report().MarginTop = margin;
}
int GetReportMarginRight() {
    return Report().MarginRight;
}
void SetReportMarginRight(int margin) {
    Report().MarginRight = margin;
}
int GetReportMarginBottom() {
    return Report().MarginBottom;
}
void SetReportMarginBottom(int margin) {
    Report().MarginBottom = margin;
}

bool GetPdfReportLandscape() {
    return PdfReport().Landscape;
}
void SetPdfReportLandscape(bool landscape) {
    PdfReport().Landscape = landscape;
}
int GetPdfReportPaperWidth() {
    return PdfReport().PaperWidth;
}
void SetPdfReportPaperWidth(int width) {
    PdfReport().PaperWidth = width;
}
int GetPdfReportPaperHeight() {
    return PdfReport().PaperHeight;
}
void SetPdfReportPaperHeight(int height) {
    PdfReport().PaperHeight = height;
}
int GetPdfReportResolution() {
    return PdfReport().Resolution;
}
void SetPdfReportResolution(int dpi) {
    PdfReport().Resolution = dpi;
}

std::string GetDefaultReportFontName() {
    return kDefaultReport.FontName;
}
int GetDefaultReportFontSize() {
    return kDefaultReport.FontSize;
}
int GetDefaultReportMarginLeft() {
    return kDefaultReport.MarginLeft;
}
int GetDefaultReportMarginTop() {
    return kDefaultReport.MarginTop;
}
int GetDefaultReportMarginRight() {
    return kDefaultReport.MarginRight;
}
int GetDefaultReportMarginBottom() {
    return kDefaultReport.MarginBottom;
}

std::string GetSalesReportFontName() {
    return SalesReport().FontName;
}
void SetSalesReportFontName(const std::string& name) {
    SalesReport().FontName = name;
}
int GetSalesReportFontSize() {
    return SalesReport().FontSize;
}
void SetSalesReportFontSize(int size) {
    SalesReport().FontSize = size;
}
int GetSalesReportMarginLeft() {
    return SalesReport().MarginLeft;
}
void SetSalesReportMarginLeft(int margin) {
    SalesReport().MarginLeft = margin;
}
int GetSalesReportMarginTop() {
    return SalesReport().MarginTop;
}
void SetSalesReportMarginTop(int margin) {
    SalesReport().MarginTop = margin;
}
int GetSalesReportMarginRight() {
    return SalesReport().MarginRight;
}
void SetSalesReportMarginRight(int margin) {
    SalesReport().MarginRight = margin;
}
int GetSalesReportMarginBottom() {
    return SalesReport().MarginBottom;
}
void SetSalesReportMarginBottom(int margin) {
    SalesReport().MarginBottom = margin;
}

std::string GetDefaultSalesReportFontName() {
    return kDefaultSalesReport.FontName;
}
int GetDefaultSalesReportFontSize() {
    return kDefaultSalesReport.FontSize;
}
int GetDefaultSalesReportMarginLeft() {
    return kDefaultSalesReport.MarginLeft;
}
int GetDefaultSalesReportMarginTop() {
    return kDefaultSalesReport.MarginTop;
}
int GetDefaultSalesReportMarginRight() {
    return kDefaultSalesReport.MarginRight;
}
int GetDefaultSalesReportMarginBottom() {
    return kDefaultSalesReport.MarginBottom;
}
