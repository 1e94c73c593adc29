/*
 * Ties window names to factories for the output layer. Each lambda captures nothing, builds a new
 * window per call from the services it is given, and passes ownership to its caller in a
 * unique_ptr.
 */
#include "output/output_windows.h"

#include <memory>

#include "output/backup_wnd.h"
#include "output/csv_wnd.h"
#include "output/email_windows.h"
#include "output/new_sales_register_wnd.h"
#include "output/sales_register_wnd.h"
#include "shell/services/application_services.h"
#include "shell/toolkit/window_registry.h"

// cppcheck-suppress unusedFunction ; app/window_registrations.h calls it at start-up
void RegisterOutputWindows(TRunSession& session) {
    RegisterServicesWindow("TCsvWnd", [](const TApplicationServices& services) {
        return std::make_unique<TCsvWnd>(services);
    });
    RegisterServicesWindow("TCsvWndEx", [](const TApplicationServices& services) {
        return std::make_unique<TCsvWndEx>(services);
    });
    RegisterServicesWindow("TBackupWnd", [](const TApplicationServices& services) {
        return std::make_unique<TBackupWnd>(services);
    });
    // This dialog needs just the clock, from which it presets its period.
    RegisterServicesWindow("TNewSalesRegisterWnd", [](const TApplicationServices& services) {
        return std::make_unique<TNewSalesRegisterWnd>(services.Clock);
    });
    RegisterServicesWindow("TSalesRegisterWnd", [](const TApplicationServices& services) {
        return std::make_unique<TSalesRegisterWnd>(services);
    });
    // The e-mail windows have a registration function of their own; the session is passed on to it
    // and used nowhere else here.
    RegisterEmailWindows(session);
}
