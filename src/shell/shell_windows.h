#pragma once

// Registers the windows of the shell layer with the window registry: the
// about, hint-page and licence windows, the settings window, the
// document-language editor and the exchange-rate update window. Call once at
// start-up.
void RegisterShellWindows();
