#pragma once

// Registers the windows of the shell layer with the window registry: the
// about, hint-page and licence windows, the settings window and the
// document-language editor. Call once at start-up.
void RegisterShellWindows();
