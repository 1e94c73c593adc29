/*
 * Gives the window registry a factory for each report dialog, under the class name it is asked for
 * by. The report dialogs with format or page settings buttons get their helper dialogs from the
 * registry inside the factory, so windows of the same kind share one helper. Because of that
 * sharing, an opener has to load its own values each time before showing one.
 */
#include "lists/reports/report_dialog_registration.h"

#include <memory>

#include "lists/reports/csv_report_wnd.h"
#include "lists/reports/export_report_wnd.h"
#include "lists/reports/pdf_export_params_wnd.h"
#include "lists/reports/pdf_report_wnd.h"
#include "lists/reports/print_report_format_wnd.h"
#include "shell/toolkit/window_registry.h"

// cppcheck-suppress unusedFunction ; app/window_registrations.h calls it at start-up
void RegisterReportDialogs() {
    // The helper dialogs are looked up by these exact strings, so a changed name has to be changed
    // in the factories below too.
    RegisterWindow("TPrintReportFormatWnd",
                   [] { return std::make_unique<TPrintReportFormatWnd>(); });
    RegisterWindow("TPrintSalesReportFormatWnd",
                   [] { return std::make_unique<TPrintSalesReportFormatWnd>(); });
    RegisterWindow(kPrintReportWndClass, [] {
        return std::make_unique<TPrintReportWnd>(
            GetWindowAs<TPrintReportFormatWnd>("TPrintReportFormatWnd"));
    });
    // Asks for the sales format dialog through its base type; its virtual RestoreDefaults still
    // gives the sales defaults.
    RegisterWindow("TPrintSalesReportWnd", [] {
        return std::make_unique<TPrintSalesReportWnd>(
            GetWindowAs<TPrintReportFormatWnd>("TPrintSalesReportFormatWnd"));
    });
    RegisterWindow("THtmlSalesReportWnd", [] { return std::make_unique<THtmlSalesReportWnd>(); });
    RegisterWindow(kHtmlReportWndClass, [] { return std::make_unique<THtmlReportWnd>(); });
    RegisterWindow(kXlsReportWndClass, [] { return std::make_unique<TXlsReportWnd>(); });
    RegisterWindow(kCsvReportWndClass, [] { return std::make_unique<TCsvReportWnd>(); });
    RegisterWindow("TPdfExportParamsWnd", [] { return std::make_unique<TPdfExportParamsWnd>(); });
    // Uses the same format dialog as the print window above.
    RegisterWindow(kPdfReportWndClass, [] {
        return std::make_unique<TPdfReportWnd>(
            GetWindowAs<TPrintReportFormatWnd>("TPrintReportFormatWnd"),
            GetWindowAs<TPdfExportParamsWnd>("TPdfExportParamsWnd"));
    });
    // Only the format dialog differs from the list version; the page settings dialog is common to
    // the three PDF windows.
    RegisterWindow("TPdfSalesReportWnd", [] {
        return std::make_unique<TPdfSalesReportWnd>(
            GetWindowAs<TPrintReportFormatWnd>("TPrintSalesReportFormatWnd"),
            GetWindowAs<TPdfExportParamsWnd>("TPdfExportParamsWnd"));
    });
    RegisterWindow("TDocumentsPdfReportWnd", [] {
        return std::make_unique<TDocumentsPdfReportWnd>(
            GetWindowAs<TPrintReportFormatWnd>("TPrintReportFormatWnd"),
            GetWindowAs<TPdfExportParamsWnd>("TPdfExportParamsWnd"));
    });
}
