#pragma once

// The questions and refusals about payment amounts that every window taking
// a payment, a cash voucher or a remittance form shares (texts: section
// PAYMENTAMOUNTS), over the bounds of model/payment_amounts.h: an amount one
// of them cannot hold is refused naming it and the limit; one that goes
// beyond what remains is asked about, naming the amounts, with going back
// to the amount the default. After a refusal or "back" the cursor is in the
// field named. GUI thread only.

#include <QString>
#include <cstdint>
#include <initializer_list>

#include "framework/core/money.h"
#include "model/document_kind.h"
#include "model/payment_amounts.h"

class TBasicInvoice;
class TFieldPlace;
namespace Network {
class TRequestServer;
}  // namespace Network

// The amount as GroszAmountText (payment_amounts.h) shows it with the sign (else the ISO code) of
// the currency of the id in `server`'s currencies; without a suffix for an unknown currency.
QString PaymentAmountText(Network::TRequestServer& server, Money amount, uint32_t currencyId);

// What a series takes: a payment of the payments list, or a payment
// document (a cash voucher or a remittance form).
enum class TPaymentItem { Payment, Document };

// Whether an amount of `amount` may join the series that stands at
// `before` (the remittance forms of an invoice): one of them holds it, the
// series can still count it, and when it goes beyond what remains the user
// chose to go on. Otherwise the refusal or the question was shown and the
// cursor is at `field`.
bool PaymentAmountAccepted(Network::TRequestServer& server, const TPaymentStanding& before,
                           Money amount, uint32_t currencyId, TPaymentItem item,
                           const TFieldPlace& field);
// The same for a payment or cash voucher joining an invoice's records
// (`amount` signed as TPaidRecords::Add takes it): asked about when it
// takes the invoice's figure beyond what it settles, or takes back more than
// was overpaid, naming the figure before and after. `typed` is the amount
// as the user typed it (a KW's positive amount is a record below 0), the one
// every refusal and question names.
bool PaymentAmountAccepted(Network::TRequestServer& server, const TPaidRecords& before,
                           TPaidRecords::TRecord record, Money amount, Money typed,
                           uint32_t currencyId, const TFieldPlace& field);

// Before a cash voucher or a remittance form of `kind` is made from
// `invoice`: when it would propose nothing (nothing due for one that pays,
// nothing overpaid for a voucher that takes back; for a form, nothing due
// on the invoice), the user is asked, naming the document and its figure,
// whether to make it all the same; "No" is the default. Whether to go on.
bool AskVoucherWithNothingToPropose(Network::TRequestServer& server, const TBasicInvoice& invoice,
                                    TDocumentKind kind);

// Whether `amount`, typed as one payment (TPaymentItem::Payment) of a series
// that settles `settled`, or as the amount of a payment document, may be
// kept by its sign: 0 pays nothing and is refused, naming it; a payment of
// the sign other than the series' (below 0 on a document paid to the
// company, above 0 on one the company pays, whose window means refunds)
// takes back what was paid, and a document's amount below 0 moves money
// the other way than its kind: both are asked about, naming the amount,
// going back to it the default; not when `askedOtherwise` (another question
// names the amount: one beyond what the document asks). After a refusal or
// "back" the cursor is at `field`.
bool PaymentSignAccepted(Network::TRequestServer& server, Money amount, Money settled,
                         uint32_t currencyId, TPaymentItem item, const TFieldPlace& field,
                         bool askedOtherwise = false);

// Shows the refusal `key` of section PAYMENTAMOUNTS whose two "%s" are the
// amount and LargestPaymentAmount, then puts the cursor at `field`.
void RefuseLargerThanOnePayment(Network::TRequestServer& server, const char* key, Money amount,
                                uint32_t currencyId, const TFieldPlace& field);
// The text of section PAYMENTAMOUNTS with its "%s" filled in order.
QString PaymentAmountsText(const char* key, std::initializer_list<QString> arguments = {});
