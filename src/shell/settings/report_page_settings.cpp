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

const TPageValues kDefaultSalesReport{"Arial", 8, 10, 10, 10, 10};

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
