#include "masterdata/customer_product_registration.h"

#include <memory>

#include "lists/pick/customers_pick_wnd.h"
#include "lists/pick/invoices_pick_wnd.h"
#include "lists/pick/products_pick_wnd.h"
#include "masterdata/customer_wnd.h"
#include "masterdata/product_wnd.h"
#include "shell/toolkit/window_registry.h"

// cppcheck-suppress unusedFunction ; app/window_registrations.h calls it at start-up
void RegisterCustomerProductWindows() {
    RegisterWindow("TCustomerWnd", [] { return std::make_unique<TCustomerWnd>(); });
    RegisterWindow("TProductWnd", [] { return std::make_unique<TProductWnd>(); });
    RegisterWindow("TCustomersPickWnd", [] { return std::make_unique<TCustomersPickWnd>(); });
    RegisterWindow("TProductsPickWnd", [] { return std::make_unique<TProductsPickWnd>(); });
    RegisterWindow("TInvoicesPickWnd", [] { return std::make_unique<TInvoicesPickWnd>(); });
}
