#pragma once

// The services of payment documents: cash vouchers (KP kind 11, KW kind 12)
// and remittance forms (kind 13). They fill a new payment document from the
// settings, the seller's data, a customer and, when it is attached, its
// parent document; make one and show its editor; clone one; print the
// payment documents attached to a sale document together with it; and
// decide whether a saved sale document gets a payment document of its own.
//
// Objects made here are owned by the service and freed on every way out; a
// payment document found in a loaded parent dies with that parent. Nothing
// is written to the database here: the editors save. Database errors
// (Network::EDatabaseError) and an editor nobody registered
// (EWindowNotRegistered) pass to the caller. GUI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/money.h"

class QWidget;
class TMySettings;
struct TApplicationServices;
class TBasicInvoice;
class TCustomer;
class TPaymentDocument;

// Fills a new payment document of kind 11, 12 or 13 (a remittance form's
// type, purpose, payment mode and accounts; the print-with-parent flag; the
// payer and payee from the customer and the seller, or taken from the
// parent document when the document is in a parent's list; with a parent,
// the amount given as its absolute value or else taken from the parent, and
// the parent's number; the currency of the settings).
void InitPaymentDocument(const TMySettings& settings, TPaymentDocument& document,
                         const TCustomer* customer, bool amountGiven, Money amount);

// Makes a payment document of `kind` (11, 12 or 13; any other: 0, nothing
// made) for the customer, fills it and shows its editor over `parent`. The
// editor's stored id when it closed with OK, else 0; `kind` becomes the
// document's kind.
uint32_t NewPaymentDocument(const TApplicationServices& services, int& kind,
                            const TCustomer* customer, QWidget* parent);

// Clones the stored payment document (type 38 or 39, id). With the id of the
// invoice data part whose list holds it, the document is taken from its
// loaded parent with the parent's current payer, payee, amount and currency
// as its own values; when that part belongs to no document, or the
// document's list lacks it, it is loaded alone. As CopyPaymentDocument.
uint32_t ClonePaymentDocument(const TApplicationServices& services, uint32_t typeId, uint32_t id,
                              uint32_t ownerDataId, int& kind, QWidget* parent);
// A new copy of `source`, detached: no paid invoice, no number, issued now,
// its values its own, issued at the clock's moment. Shows the editor; the editor's stored id when
// it closed with OK (and `kind` the copy's kind), else 0 (`kind` unchanged).
uint32_t CopyPaymentDocument(const TApplicationServices& services, const TPaymentDocument& source,
                             int& kind, QWidget* parent);

// Prints, through the document output without a progress window, the
// payment documents attached to `document` that are set to print with it,
// not flagged deleted and complete (CheckBlanks 0): incoming vouchers, then
// outgoing vouchers, then remittance forms. Each pass alone is one of the
// three functions after it, each printing on the document output of the
// services' session. While none is registered, an error box says so (once)
// when there is something to print. Returns the
// numbers of the documents that did not print (all of them without an
// output), in printing order; empty when every one printed or there was
// nothing to print. A failed document does not stop the ones after it.
std::vector<std::u16string> PrintAttachedPaymentDocuments(const TApplicationServices& services,
                                                          const TBasicInvoice& document);
std::vector<std::u16string> PrintAttachedIncomingVouchers(const TApplicationServices& services,
                                                          const TBasicInvoice& document);
std::vector<std::u16string> PrintAttachedOutgoingVouchers(const TApplicationServices& services,
                                                          const TBasicInvoice& document);
std::vector<std::u16string> PrintAttachedRemittanceForms(const TApplicationServices& services,
                                                         const TBasicInvoice& document);

// Whether a saved sale document gets a remittance form / a cash voucher by
// its payment mode and SPECIALS/RemittanceAutoCreateOption /
// PaymentReceiptAutoCreateOption; false for anything but a sale document
// (kinds 1, 2, 3, 6, 7, 8, 9). The on/off settings are the caller's.
bool ShouldAutoCreateRemittance(const TMySettings& settings, const TBasicInvoice& document);
bool ShouldAutoCreatePaymentReceipt(const TMySettings& settings, const TBasicInvoice& document);
