/*
 * Ties window class names to the functions that build them, so that other code can ask for a
 * window by name without including its class. Most factories receive the application services and
 * pass them on; the others need none. The names are plain strings and have to match those used for
 * the lookups, such as "TInvoicesListWnd" in the product list: a misspelt one still compiles and
 * shows only at run time.
 */
#include "registers/register_windows.h"

#include <memory>

#include "lists/reports/print_report_format_wnd.h"
#include "registers/batch_docs_wnds.h"
#include "registers/currencies_list_wnd.h"
#include "registers/customers_list_wnd.h"
#include "registers/documents_report_wnds.h"
#include "registers/invoices_list_payments_wnd.h"
#include "registers/invoices_list_wnd.h"
#include "registers/products_list_wnd.h"
#include "registers/slips_list_wnd.h"
#include "registers/update_currency_rates_wnd.h"
#include "shell/toolkit/window_registry.h"

// cppcheck-suppress unusedFunction ; app/window_registrations.h calls it at start-up
void RegisterRegisterWindows() {
    RegisterServicesWindow("TCustomersListWnd", [](const TApplicationServices& services) {
        return std::make_unique<TCustomersListWnd>(services);
    });
    RegisterServicesWindow("TProductsListWnd", [](const TApplicationServices& services) {
        return std::make_unique<TProductsListWnd>(services);
    });
    RegisterServicesWindow("TUpdateCurrencyRatesWnd", [](const TApplicationServices& services) {
        return std::make_unique<TUpdateCurrencyRatesWnd>(services);
    });
    RegisterServicesWindow("TCurrenciesListWnd", [](const TApplicationServices& services) {
        return std::make_unique<TCurrenciesListWnd>(services);
    });
    // This window takes the settings alone. The factory still accepts the whole services object,
    // because that is what RegisterServicesWindow passes to it.
    RegisterServicesWindow("TInvoicesListPaymentsWnd", [](const TApplicationServices& services) {
        return std::make_unique<TInvoicesListPaymentsWnd>(services.Settings);
    });
    RegisterServicesWindow("TInvoicesListWnd", [](const TApplicationServices& services) {
        return std::make_unique<TInvoicesListWnd>(services);
    });
    RegisterServicesWindow("TSlipsListWnd", [](const TApplicationServices& services) {
        return std::make_unique<TSlipsListWnd>(services);
    });
    // The format window is looked up when this factory runs, not when it is registered.
    // TPrintReportFormatWnd therefore has to be registered before the first request for this
    // window, not before this line.
    RegisterWindow("TPrintDocumentsReportWnd", [] {
        return std::make_unique<TPrintDocumentsReportWnd>(
            GetWindowAs<TPrintReportFormatWnd>("TPrintReportFormatWnd"));
    });
    RegisterWindow("TDocumentsHtmlReportWnd",
                   [] { return std::make_unique<TDocumentsHtmlReportWnd>(); });
    RegisterServicesWindow("TPrintDocsWnd", [](const TApplicationServices& services) {
        return std::make_unique<TPrintDocsWnd>(services);
    });
    RegisterServicesWindow("TSaveDocsWnd", [](const TApplicationServices& services) {
        return std::make_unique<TSaveDocsWnd>(services);
    });
    RegisterWindow("TBrowseFoldersWnd", [] { return std::make_unique<TBrowseFoldersWnd>(); });
}
