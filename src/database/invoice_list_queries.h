#pragma once

// The document register's lists of regular invoices, RR invoices, receipts
// and margin invoices (one row per document), and the CSV line lists of
// receipts and margin invoices (one row per item line).
//
// Parameters of every kind here: [0] and [1] the first and last date of
// issue ("YYYY-MM-DD", read only when both are given; both absent or empty
// list every document), [2] a flag ("0"/"1", read only when given): in the
// register lists it adds the payment columns, in the line lists it asks for
// every line instead of only the first.

#include <cstdint>

#include "database/store_catalogue.h"

namespace Dbstorage {

namespace QueryKind {
inline constexpr int32_t kVatInvoices = 11;
inline constexpr int32_t kVatMpInvoices = 12;
inline constexpr int32_t kProFormaInvoices = 13;
inline constexpr int32_t kInternalInvoices = 14;
inline constexpr int32_t kRRInvoices = 15;
inline constexpr int32_t kMarginInvoices = 16;
inline constexpr int32_t kReceipts = 17;
inline constexpr int32_t kMarginInvoiceLines = 37;
inline constexpr int32_t kReceiptLines = 38;
}  // namespace QueryKind

// Registers kinds 11 to 17, 37 and 38 with the storage.
void RegisterInvoiceListQueries(TDBStorage& storage);

// The register list of kinds 11 to 17 with every row taken from the loaded
// document, none read from its stored records: what the records' reading
// must give. Nothing for another kind.
// Kept for the tests as their oracle: they compare the stored records' reading with it; the program
// never runs it.
void RunRegisterListFromObjects(TDBStorage& storage, TQueryRequest& request);

}  // namespace Dbstorage
