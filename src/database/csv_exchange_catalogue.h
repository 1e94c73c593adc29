#pragma once

// The program's CSV exchange: fifteen tables in the order the exchange window
// lists them. Customers and products are exported and imported; the thirteen
// document lists are only exported. Each item offers the columns of its CSV
// list query in a fixed order and starts with a default choice.

#include <cstdint>

#include "database/csv_exchange.h"
#include "framework/objects/column_sets.h"

namespace Dataexchange {

// The single utility, built with its items on the first call; never freed.
TCsvExchangeUtility* CsvExchangeUtility();

// The offered columns of the sales-document CSV list of a query kind (32 to
// 39), and of the payment-document CSV list of a kind (48 to 50).
TOrderedSet<uint32_t> DocumentCsvColumns(int32_t kind);
TOrderedSet<uint32_t> PaymentDocumentCsvColumns(int32_t kind);

// The set becomes exactly the columns chosen at start for the document lists,
// or for the payment-document lists.
void DocumentCsvDefaultColumns(TColsRange& set);
void PaymentDocumentCsvDefaultColumns(TColsRange& set);

}  // namespace Dataexchange
