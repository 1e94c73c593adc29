#pragma once

// Registers the customer and product windows and the three pick windows
// (customers, products, documents) with the window registry, each under its
// class name ("TCustomerWnd", "TProductWnd", "TCustomersPickWnd",
// "TProductsPickWnd", "TInvoicesPickWnd"). Called once at start-up.
void RegisterCustomerProductWindows();
