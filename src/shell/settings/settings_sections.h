#pragma once

// Names of the settings file's sections that more than one part of the
// settings reads and writes.

// The defaults of new invoices, with the layout designer's choices of the
// document look beside them.
inline constexpr const char* kInvoiceSection = "DEFAULT_INVOICE";
