#pragma once

// Registers the windows of the registers layer (the customers, products and
// currencies lists and the rate-update dialog) with the window registry. Call
// once at start-up, after the layers below registered theirs.
void RegisterRegisterWindows();
