#pragma once

// The VAT sales register of a period (kind 30): one row per document and
// VAT rate, in the home currency, built in a sales register object that
// lives only while the query runs.
//
// Parameters, the first ten read by index (fewer throw std::out_of_range):
//   0, 1  the first and last VAT accounting date, "YYYY-MM-DD", both
//         included; unlike the document lists, empty dates are not "every
//         date" (an empty last date admits nothing);
//   2..6  include VAT (kind 1), VAT MP (2), daily reports (10), correction
//         invoices (5), internal invoices (8): on when not "0";
//   7..9  include domestic, intra-Community and export transactions;
//   10    optional: when not "0", the documents (of those kinds and
//         transactions) whose VAT date is no date a date field shows
//         (IsShownDate: not a number, the null date, out of the calendar),
//         which lie in no period, in place of the period's.
// Duplicates, pro forma invoices and documents in a foreign currency that
// are not recalculated into the home currency (id 1) never enter.
//
// Columns: number, issue date, date of sale, customer name, address and
// tax id, the three document totals, the rate, the net, tax and gross
// amounts at that rate. Rows come store by store (regular invoices, daily
// reports, correction invoices), documents in store order, rates in the
// document's order (highest first); the totals repeat on each rate row. A
// document whose amounts cannot be computed in the home currency (kept so by
// an earlier version, at a rate that takes them past the largest amount)
// never stops the register: it has one row with its number, dates and
// customer and empty amount and rate cells.

#include <cstdint>

#include "database/store_catalogue.h"
#include "framework/network/query_request.h"

namespace Dbstorage {

namespace QueryKind {
inline constexpr int32_t kSalesRegister = 30;
}  // namespace QueryKind

void RegisterSalesRegisterQuery(TDBStorage& storage);

// Reads regular invoices, daily reports and correction invoices from their
// stored records, and each document that cannot be read so (a document some
// part of which is kept whole or missing) from its loaded objects.
void RunSalesRegisterQuery(TDBStorage& storage, TQueryRequest& request);

// The same from the loaded documents only: what the records must give.
// Kept for the tests as their oracle: they compare the stored records' reading with it; the program
// never runs it.
void RunSalesRegisterQueryFromObjects(TDBStorage& storage, TQueryRequest& request);

}  // namespace Dbstorage
