#pragma once

// Registers the windows of the shell layer with the window registry: the
// about, hint-page and licence windows. Call once at start-up.
void RegisterShellWindows();
