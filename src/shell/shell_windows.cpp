/*
 * Fills the window registry with a maker for each window of the shell layer, keyed by class name.
 * Nothing is constructed here: a call of a maker yields a new window, owned by whoever called it.
 * Plain makers take no arguments, while the services makers are handed the application services
 * when they run, so registration needs none of them at hand.
 */
#include "shell/shell_windows.h"

#include "shell/document_languages/translator_wnd.h"
#include "shell/info/about_wnd.h"
#include "shell/info/help_wnd.h"
#include "shell/info/html_tip_wnd.h"
#include "shell/info/licence_wnd.h"
#include "shell/rate_update/rates_update_wnd.h"
#include "shell/services/application_services.h"
#include "shell/settings_window/settings_wnd.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/window_registry.h"

// cppcheck-suppress unusedFunction ; app/window_registrations.h calls it at start-up
void RegisterShellWindows(const TSteadyClock& steady) {
    RegisterWindow("TAboutWnd", [] { return std::make_unique<TAboutWnd>(); });
    RegisterWindow("THelpWnd", [] { return std::make_unique<THelpWnd>(); });
    // Captured by reference: the maker may run long after this function has returned, so the clock
    // must not be a temporary.
    RegisterWindow("THTMLTipWnd", [&steady] { return std::make_unique<THTMLTipWnd>(steady); });
    RegisterWindow("TLicenceWnd", [] { return std::make_unique<TLicenceWnd>(); });
    RegisterServicesWindow("TSettingsWnd", [](const TApplicationServices& services) {
        return std::make_unique<TSettingsWnd>(services);
    });
    RegisterServicesWindow("TTranslatorWnd", [](const TApplicationServices& services) {
        return std::make_unique<TTranslatorWnd>(services.Settings);
    });
    RegisterServicesWindow("TCurrExchngRatesUpdateWnd", [](const TApplicationServices& services) {
        return std::make_unique<TCurrExchngRatesUpdateWnd>(services);
    });
    RegisterDialogWindows();
}
