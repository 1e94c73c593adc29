#pragma once

// Enters the seller, currency and signature windows of the lists layer in the
// window registry ("TSellerWnd", "TAccountWnd", "TCurrencySelectWnd",
// "TExchangeRateWnd", "TDigitalSignatureWnd", "TDigitalSignatureWndEx",
// "TCertificatePasswordWnd") and the seller and currency frames in the
// settings window's frame registry ("TSellerFrame", "TCurrencyFrame"). Call
// once at start-up, before the windows are asked for.
void RegisterSellerCurrencyWindows();
