/*
 * Keeps two constant sets of page values, one for list reports and one for the sales register, and
 * hands them out one value per getter. The getters change nothing and can be called in any order.
 */
#include "shell/settings/report_page_settings.h"

#include <string>

namespace {

// Both constants below fill these fields by position. Swapping two margins here would still
// compile and, with four equal values, would not show until one of them changed.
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

}  // namespace

// Returns a copy, so a caller may alter the text without touching the default.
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
