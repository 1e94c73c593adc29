#pragma once

// The document register's lists of daily reports, correction notes and
// correction invoices (one row per document, with the hidden type and id
// columns the register opens a document by), and their CSV lists: one row
// per item line of a daily report, per correction note, per correction line
// of a correction invoice.
//
// Parameters of every kind here: [0] and [1] the first and last date of
// issue ("YYYY-MM-DD", read only when both are given; absent or empty dates
// list every document). [2] (read only when given, any non-zero number is
// on): in kind 18 the payment columns; in kinds 39 and 41 every line instead
// of the first line only (a document without lines gives no row there);
// kinds 19, 20 and 40 ignore it. Rows come in store order.
//
// Amounts keep their sign: a correction that lowers the invoice gives
// negative totals and line amounts, and its amount due is the signed gross
// correction, never its absolute value.

#include <cstdint>

#include "database/store_catalogue.h"

namespace Dbstorage {

namespace QueryKind {
inline constexpr int32_t kCrtInvoices = 18;
inline constexpr int32_t kCrtNotes = 19;
inline constexpr int32_t kDailyReports = 20;
inline constexpr int32_t kCrtInvoiceLines = 39;
inline constexpr int32_t kCrtNotesCsv = 40;
inline constexpr int32_t kDailyReportLines = 41;
}  // namespace QueryKind

// Kind 20: type, id, number, duplicate flag, issue date, net, VAT and gross
// totals, currency code, product names (10 columns).
void RunDailyReportsQuery(TDBStorage& storage, TQueryRequest& request);
// Kind 41: the report's number and dates, issuer, currency and rate, the
// line's product, quantity, unit, symbol, discount in percent, net and gross
// price (the side the calculation mode leaves out is 0), rate as a fraction,
// the line's amounts, the report's totals and remarks (25 columns).
void RunDailyReportLinesQuery(TDBStorage& storage, TQueryRequest& request);

// Kind 19: type, id, number, duplicate flag, issue date, the corrected
// document's number, the recipient's name (7 columns).
void RunCrtNotesQuery(TDBStorage& storage, TQueryRequest& request);
// Kind 40: number, issue and duplicate dates, the corrected number, issuer
// and recipient (name, address, tax id), incorrect and corrected content.
void RunCrtNotesCsvQuery(TDBStorage& storage, TQueryRequest& request);

// Kind 18: type, id, number, duplicate flag, issue date, the corrected
// number, the purchaser, the net, VAT and gross corrections, with the flag
// settled, remaining and field 139, then currency code and the lines' names
// (12 or 15 columns).
void RunCrtInvoicesQuery(TDBStorage& storage, TQueryRequest& request);
// Kind 39: the document's number and dates, the corrected invoice's date of
// sale and number, currency and rate, issuer and recipient, the line's name,
// quantity change (after minus before), the after state's unit, title and
// differences, the document's corrections and remarks (25 columns).
void RunCrtInvoiceLinesQuery(TDBStorage& storage, TQueryRequest& request);

// Registers kinds 18, 19, 20, 39, 40 and 41 with the storage.
void RegisterReportAndCorrectionQueries(TDBStorage& storage);

}  // namespace Dbstorage
