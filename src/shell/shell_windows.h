#pragma once

class TSteadyClock;

// Registers the windows of the shell layer with the window registry: the
// about, hint-page and licence windows, the settings window, the
// document-language editor, the exchange-rate update window, and the small
// dialogs and progress windows of RegisterDialogWindows. The hint-page
// window times its reading pause by `steady`, which outlives the windows.
// Call once at start-up.
void RegisterShellWindows(const TSteadyClock& steady);
