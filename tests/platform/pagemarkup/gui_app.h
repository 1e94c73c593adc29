#pragma once

// Fonts need a GUI application; tests of the engine share one, offscreen.
void EnsureGuiApp();
