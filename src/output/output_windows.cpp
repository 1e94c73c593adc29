#include "output/output_windows.h"

#include <memory>

#include "output/backup_wnd.h"
#include "output/csv_wnd.h"
#include "shell/window_registry.h"

void RegisterOutputWindows() {
    RegisterWindow("TCsvWnd", [] { return std::make_unique<TCsvWnd>(); });
    RegisterWindow("TCsvWndEx", [] { return std::make_unique<TCsvWndEx>(); });
    RegisterWindow("TBackupWnd", [] { return std::make_unique<TBackupWnd>(); });
}
