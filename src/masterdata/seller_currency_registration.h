#pragma once

// Enters the seller and currency windows in the window registry
// ("TSellerWnd", "TAccountWnd", "TCurrencySelectWnd", "TExchangeRateWnd",
// "TCurrencyWnd") and the seller and currency frames in the settings window's
// frame registry ("TSellerFrame", "TCurrencyFrame"). Call once at start-up,
// before the windows are asked for.
void RegisterSellerCurrencyWindows();
