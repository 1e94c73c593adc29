#include "output/output_windows.h"

#include <memory>

#include "output/backup_wnd.h"
#include "output/csv_wnd.h"
#include "output/email_windows.h"
#include "output/new_sales_register_wnd.h"
#include "output/sales_register_wnd.h"
#include "shell/toolkit/window_registry.h"

// cppcheck-suppress unusedFunction ; app/window_registrations.h calls it at start-up
void RegisterOutputWindows() {
    RegisterWindow("TCsvWnd", [] { return std::make_unique<TCsvWnd>(); });
    RegisterWindow("TCsvWndEx", [] { return std::make_unique<TCsvWndEx>(); });
    RegisterWindow("TBackupWnd", [] { return std::make_unique<TBackupWnd>(); });
    RegisterWindow("TNewSalesRegisterWnd", [] { return std::make_unique<TNewSalesRegisterWnd>(); });
    RegisterWindow("TSalesRegisterWnd", [] { return std::make_unique<TSalesRegisterWnd>(); });
    RegisterEmailWindows();
}
