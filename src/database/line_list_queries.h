#pragma once

// The CSV line lists of invoices: one row per item line, the document's
// cells (number, dates, currency, parties, totals, payment) repeated on each
// of its rows.
//
//   32 VAT, 33 VAT MP, 34 pro forma, 35 internal invoices (regular
//   invoices, store 15, told apart by the document kind); 36 RR invoices
//   (store 32), which have no VAT date, currency or rate but the
//   recipient's identity and the fund columns. Kind 34 has no VAT date.
//
// Parameters: 0 and 1 the issue-date period ("YYYY-MM-DD", both needed,
// else every document); 2 the all-lines flag: on ("1") every line gives a
// row, off (absent, "0" or no number) a document gives one row with its
// first line. A document without lines gives no row. Never throws.

#include <cstdint>

#include "database/store_catalogue.h"
#include "framework/network/query_request.h"

namespace Dbstorage {

namespace QueryKind {
inline constexpr int32_t kVatInvoiceLines = 32;
inline constexpr int32_t kVatMpInvoiceLines = 33;
inline constexpr int32_t kProFormaLines = 34;
inline constexpr int32_t kInternalInvoiceLines = 35;
inline constexpr int32_t kRRInvoiceLines = 36;
}  // namespace QueryKind

// Registers kinds 32 to 36.
void RegisterLineListQueries(TDBStorage& storage);

// Reads the documents of kinds 32 to 35 from their stored records, and each
// that cannot be read so (a document some part of which is kept whole or
// missing) from its loaded objects; kind 36 from the loaded documents.
void RunInvoiceLinesQuery(TDBStorage& storage, TQueryRequest& request);

// The same from the loaded documents only: what the records must give.
// Kept for the tests as their oracle: they compare the stored records' reading with it; the program
// never runs it.
void RunInvoiceLinesQueryFromObjects(TDBStorage& storage, TQueryRequest& request);

}  // namespace Dbstorage
