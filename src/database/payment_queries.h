#pragma once

// The lists of cash vouchers and remittance forms, each document shown with
// the invoice it belongs to: while a document follows its invoice, its
// parties, amount and currency are computed from that invoice.
//
//   44 incoming vouchers (KP), 45 outgoing vouchers (KW), 46 remittance
//   forms, 47 all three (vouchers first, then forms): the register views;
//   48, 49, 50 the CSV lists of KP, KW and remittance forms (50 adds the
//   two accounts and two always empty columns).
//
// Parameters: 0 and 1 the first and last issue date ("YYYY-MM-DD"), read
// only when both are there; otherwise every document. Rows come in store
// order, vouchers (store 39) before forms (store 38). Never throws once run.

#include <cstdint>

#include "database/store_catalogue.h"
#include "framework/network/query_request.h"

namespace Dbstorage {

namespace QueryKind {
inline constexpr int32_t kIncomingVouchers = 44;
inline constexpr int32_t kOutgoingVouchers = 45;
inline constexpr int32_t kRemittanceForms = 46;
inline constexpr int32_t kPaymentDocuments = 47;
inline constexpr int32_t kIncomingVouchersCsv = 48;
inline constexpr int32_t kOutgoingVouchersCsv = 49;
inline constexpr int32_t kRemittanceFormsCsv = 50;
}  // namespace QueryKind

// Registers kinds 44 to 50.
void RegisterPaymentQueries(TDBStorage& storage);

// Runs one of kinds 44 to 50 (the request's kind picks the stores, the
// document kind kept and the column set). Kinds 44 to 49 read a document
// that belongs to no invoice from its stored records, the others from its
// loaded objects.
void RunPaymentDocumentsQuery(TDBStorage& storage, TQueryRequest& request);

// The same from the loaded documents only: what the records must give.
// Kept for the tests as their oracle: they compare the stored records' reading with it; the program
// never runs it.
void RunPaymentDocumentsQueryFromObjects(TDBStorage& storage, TQueryRequest& request);

}  // namespace Dbstorage
