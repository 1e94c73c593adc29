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
    RegisterWindow("TCustomersListWnd", [] { return std::make_unique<TCustomersListWnd>(); });
    RegisterWindow("TProductsListWnd", [] { return std::make_unique<TProductsListWnd>(); });
    RegisterWindow("TUpdateCurrencyRatesWnd",
                   [] { return std::make_unique<TUpdateCurrencyRatesWnd>(); });
    RegisterWindow("TCurrenciesListWnd", [] { return std::make_unique<TCurrenciesListWnd>(); });
    RegisterWindow("TInvoicesListPaymentsWnd",
                   [] { return std::make_unique<TInvoicesListPaymentsWnd>(); });
    RegisterWindow("TInvoicesListWnd", [] { return std::make_unique<TInvoicesListWnd>(); });
    RegisterWindow("TSlipsListWnd", [] { return std::make_unique<TSlipsListWnd>(); });
    RegisterWindow("TPrintDocumentsReportWnd", [] {
        return std::make_unique<TPrintDocumentsReportWnd>(
            GetWindowAs<TPrintReportFormatWnd>("TPrintReportFormatWnd"));
    });
    RegisterWindow("TDocumentsHtmlReportWnd",
                   [] { return std::make_unique<TDocumentsHtmlReportWnd>(); });
    RegisterWindow("TPrintDocsWnd", [] { return std::make_unique<TPrintDocsWnd>(); });
    RegisterWindow("TSaveDocsWnd", [] { return std::make_unique<TSaveDocsWnd>(); });
    RegisterWindow("TBrowseFoldersWnd", [] { return std::make_unique<TBrowseFoldersWnd>(); });
}
