#pragma once

// The two kinds of the query catalogue that look at documents of every kind
// at once: the document register's all-documents list (kind 21) and the
// document-data list behind the number checks of the request server
// (kind 22, values only).

#include <cstdint>

#include "database/store_catalogue.h"

namespace Dbstorage {

namespace QueryKind {
inline constexpr int32_t kAllDocuments = 21;
inline constexpr int32_t kDocumentData = 22;
}  // namespace QueryKind

// Registers kinds 21 and 22 with the storage.
void RegisterDocumentQueries(TDBStorage& storage);

// Kind 21. Parameters: [0] the accepted kinds joined by ";" (empty or blank:
// 1 to 13; entries outside 1 to 13 accept nothing); [1], [2] the first and
// last date of issue, read only when there are at least three entries (both
// null: no date filter); [3] non-zero adds the payment columns. One row per
// document of stores 15, 19, 22, 25, 31, 32, 45 in that order, in store
// order: hidden type, id and kind, number, duplicate flag, date of issue,
// customer, (payment mode or "not applicable", due date), net, VAT and gross
// totals, (paid, remaining, keeps-payment flag), currency code, product
// names each followed by CR LF. 12 columns, 17 with the payment columns.
void RunAllDocumentsQuery(TDBStorage& storage, TQueryRequest& request);
// The same table with every row taken from the loaded document, none read
// from its stored records: what the records' reading must give.
// Kept for the tests as their oracle: they compare the stored records' reading with it; the program
// never runs it.
void RunAllDocumentsQueryFromObjects(TDBStorage& storage, TQueryRequest& request);

// Kind 22, no columns: four values per stored document data part (store 6)
// that is no duplicate, of an accepted kind and, when both bounds are given,
// issued within them: the type code of its kind, the data part's id, the kind
// and the number. Parameters by count: none or 4 and more: every kind, no
// dates; 1: [0] kinds; 2: [0], [1] dates; 3: [0] kinds, [1], [2] dates. The
// kinds entry here is never taken as "all": an empty one accepts nothing.
void RunDocumentDataQuery(TDBStorage& storage, TQueryRequest& request);

}  // namespace Dbstorage
