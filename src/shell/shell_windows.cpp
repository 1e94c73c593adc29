#include "shell/shell_windows.h"

#include "shell/info/about_wnd.h"
#include "shell/info/html_tip_wnd.h"
#include "shell/info/licence_wnd.h"
#include "shell/window_registry.h"

void RegisterShellWindows() {
    RegisterWindow("TAboutWnd", [] { return std::make_unique<TAboutWnd>(); });
    RegisterWindow("THTMLTipWnd", [] { return std::make_unique<THTMLTipWnd>(); });
    RegisterWindow("TLicenceWnd", [] { return std::make_unique<TLicenceWnd>(); });
}
