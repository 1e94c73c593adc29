#pragma once

// How the documents of the earlier invoices.dat and their item lines become
// documents of the current object model. Each operation fills the new
// document, made by the caller (or by ConvertDocument through the object
// factory), through its properties' setters; amounts are copied, never
// recomputed: the new documents compute their totals from the converted
// lines. Nothing is stored here.
//
// Errors: an old record whose values the current objects cannot carry (a
// price whose other price leaves the range of money, a tax rate, quantity or
// fund percentage that is not a finite number, an amount taken from a
// damaged invoice) raises ELegacy_InvalidStreamFormat with a message saying
// what it was; no other exception leaves these operations on any old record,
// except std::logic_error when the object factory builds no item line (the
// model classes were never registered).

#include <memory>

#include "legacy/legacy_corrections.h"
#include "legacy/legacy_document.h"
#include "legacy/legacy_invoices.h"
#include "legacy/legacy_mapping.h"
#include "model/correction_invoice.h"
#include "model/correction_note.h"
#include "model/daily_report.h"
#include "model/item_line.h"
#include "model/margin_invoice.h"
#include "model/receipt.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"

namespace Legacy {

// The item-line lists. Each first empties the new list (RemoveAll), then adds
// one new line (marked new) per old line, in order.

// VAT, RR and daily-report lines: the product snapshot from the old line
// (ConvertProduct: its own discount, prices, rate and base) and the quantity.
void ConvertInvoiceRecords(TRegularInvoiceRecordsListBase& lines,
                           const TLegacy_RegInvoiceRecordsContainer& old);

// Receipt lines: name, unit, quantity, the line's price operation with the
// old gross price (base gross, the net price derived by the snapshot), and
// the discount the old line takes (its GetDiscount).
void ConvertReceiptRecords(TReceiptRecordsList& lines, const TLegacy_ReceiptRecordsContainer& old);

// Margin lines: name, unit, quantity, the discount the old line takes, the
// statistical symbol and the tax rate, then the price operation with the old
// gross price.
void ConvertMarginRecords(TMarginInvoiceRecordsList& lines,
                          const TLegacy_MrgInvoiceRecordsContainer& old);

// Correction lines: name and title, then the before and after states each
// into its subrecord: net and gross unit prices, tax rate, base, unit and the
// discount the state takes (its GetDiscount) in the snapshot; the net, gross
// and tax values as stored; the quantity. Nothing is recalculated.
void ConvertCorrectionRecords(TCrtInvoiceRecordsList& lines,
                              const TLegacy_CrtInvoiceRecordsContainer& old);

// The documents. `currencyId` as for ConvertDocumentData.

// Kinds 1, 2, 6, 8: ConvertSaleDocument, then the lines.
void ConvertRegularInvoice(TRegularInvoice& invoice, const TLegacy_RegularInvoice& old,
                           const TCurrencyIdLookup& currencyId);

// Kind 7: ConvertSaleDocument, then the receipt lines.
void ConvertReceipt(TReceipt& receipt, const TLegacy_Receipt& old,
                    const TCurrencyIdLookup& currencyId);

// Kind 3: the sale document with the old seller (the farmer) as the supplier
// and the old purchaser as the purchaser of the new invoice: printed by the
// purchaser (field 97 not 1) the purchaser is the issuer and the farmer the
// recipient, printed by the supplier the other way round. Then the lines and
// the fund: compensate, the fund (1 to 8, else 0), the method (old 1 per unit
// gives 1, old 0 fraction of net gives 2, else the default), the percentage
// and the rate per unit as held in memory, the rounding to whole units.
void ConvertRRInvoice(TRRInvoice& invoice, const TLegacy_RRInvoice& old,
                      const TCurrencyIdLookup& currencyId);

// Kind 9: ConvertSaleDocument, the margin lines and the zero-rate flag.
void ConvertMarginInvoice(TMarginInvoice& invoice, const TLegacy_MarginInvoice& old,
                          const TCurrencyIdLookup& currencyId);

// Both corrections: ConvertInvoiceData, then the corrected document's number,
// issue and sale dates, continuous-sale flag, seller and purchaser snapshots
// and kind (ConvertDocumentKind of CorrectedType).
void ConvertCorrectionData(TCrtDocument& correction, const TLegacy_CrtDocument& old,
                           const TCurrencyIdLookup& currencyId);

// Kind 5 (a note, kind 4 now): the issuer from Drawer and the recipient from
// Customer, ConvertCorrectionData, the incorrect and corrected texts.
void ConvertCorrectionNote(TCrtNote& note, const TLegacy_CrtNote& old,
                           const TCurrencyIdLookup& currencyId);

// Kind 4 (a correction invoice, kind 5 now): the issuer from the corrected
// seller and the recipient from the corrected purchaser (the old correction
// had no parties of its own, and the new one prints its issuer and recipient
// as seller and purchaser), ConvertCorrectionData, the settlement text, the
// lines.
void ConvertCorrectionInvoice(TCrtInvoice& invoice, const TLegacy_CrtInvoice& old,
                              const TCurrencyIdLookup& currencyId);

// Kind 10: ConvertInvoiceData, the issuer from Seller, the report date, the
// report type (old 0 gives 1, 1 gives 2, else the default) and the lines.
void ConvertDailyReport(TDailyReport& report, const TLegacy_DailyReport& old,
                        const TCurrencyIdLookup& currencyId);

// A new document made through the object factory for an old document of
// kind 1 to 13 and filled by the conversion of its kind: a VAT invoice for 1,
// 2, 6 and 8, an RR invoice for 3, a correction invoice for 4, a correction
// note for 5, a receipt for 7, a margin invoice for 9, a daily report for 10,
// a payment receipt of kind 11 or 12, a remittance form for 13. Attached
// payment documents are not converted with it. Null when the factory builds
// no object of the class (or for an old record of a class its kind does not
// name); errors as above.
std::unique_ptr<TBasicDocument> ConvertDocument(const TLegacy_BasicDocument& old,
                                                const TCurrencyIdLookup& currencyId);

}  // namespace Legacy
