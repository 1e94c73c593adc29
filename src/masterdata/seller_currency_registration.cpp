#include "masterdata/seller_currency_registration.h"

#include <memory>

#include "masterdata/account_wnd.h"
#include "masterdata/currency_frame.h"
#include "masterdata/currency_select_wnd.h"
#include "masterdata/currency_wnd.h"
#include "masterdata/exchange_rate_wnd.h"
#include "masterdata/seller_frame.h"
#include "masterdata/seller_wnd.h"
#include "shell/services/application_services.h"
#include "shell/settings_window/settings_frame_registry.h"
#include "shell/toolkit/window_registry.h"

// cppcheck-suppress unusedFunction ; app/window_registrations.h calls it at start-up
void RegisterSellerCurrencyWindows() {
    RegisterServicesWindow("TSellerWnd", [](const TApplicationServices& services) {
        return std::make_unique<TSellerWnd>(services);
    });
    RegisterWindow("TAccountWnd", [] { return std::make_unique<TAccountWnd>(); });
    RegisterServicesWindow("TCurrencySelectWnd", [](const TApplicationServices& services) {
        return std::make_unique<TCurrencySelectWnd>(services);
    });
    RegisterServicesWindow("TExchangeRateWnd", [](const TApplicationServices& services) {
        return std::make_unique<TExchangeRateWnd>(services);
    });
    RegisterServicesWindow("TCurrencyWnd", [](const TApplicationServices& services) {
        return std::make_unique<TCurrencyWnd>(services);
    });
    // The seller frame edits the seller of the settings its page was made
    // with; the currency frame reads the currencies of the database of the
    // page it sits in.
    RegisterSettingsFrame("TSellerFrame", [](const TApplicationServices& services) {
        return std::make_unique<TSellerFrame>(services.Settings);
    });
    RegisterSettingsFrame("TCurrencyFrame", [](const TApplicationServices&) {
        return std::make_unique<TCurrencyFrame>();
    });
}
