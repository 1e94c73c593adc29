#include "registers/register_windows.h"

#include <memory>

#include "registers/customers_list_wnd.h"
#include "registers/products_list_wnd.h"
#include "shell/window_registry.h"

void RegisterRegisterWindows() {
    RegisterWindow("TCustomersListWnd", [] { return std::make_unique<TCustomersListWnd>(); });
    RegisterWindow("TProductsListWnd", [] { return std::make_unique<TProductsListWnd>(); });
}
