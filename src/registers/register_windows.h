#pragma once

// Registers the windows of the registers layer (the customers and products
// lists) with the window registry. Call once at start-up, after the layers
// below registered theirs.
void RegisterRegisterWindows();
