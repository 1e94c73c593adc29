/*
 * Gives the window registry one factory for each of five window names; a window is built when its
 * factory runs, with the services handed over then.
 */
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
    RegisterServicesWindow("TCustomerWnd", [](const TApplicationServices& services) {
        return std::make_unique<TCustomerWnd>(services);
    });
    RegisterServicesWindow("TProductWnd", [](const TApplicationServices& services) {
        return std::make_unique<TProductWnd>(services);
    });
    // The name is the lookup key and must match the callers' text exactly:
    // TCustomerFrame::PickCustomer asks for "TCustomersPickWnd". The factory captures nothing, so
    // it stays valid after this function returns.
    RegisterServicesWindow("TCustomersPickWnd", [](const TApplicationServices& services) {
        return std::make_unique<TCustomersPickWnd>(services);
    });
    RegisterServicesWindow("TProductsPickWnd", [](const TApplicationServices& services) {
        return std::make_unique<TProductsPickWnd>(services);
    });
    RegisterServicesWindow("TInvoicesPickWnd", [](const TApplicationServices& services) {
        return std::make_unique<TInvoicesPickWnd>(services);
    });
}
