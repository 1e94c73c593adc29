#pragma once

// Registers the editors layer at start-up: the option frames with the
// settings window's frame registry, and the layer's windows (numbering
// templates, calculation-mode information and chart, RR dialogs) with the
// window registry. Call once, before the windows are used.

void RegisterEditorWindows();
