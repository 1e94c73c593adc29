#pragma once

// What the payments of an invoice-like document come to, and the bounds of
// every amount derived from them. A payment, a cash voucher and a remittance
// form each hold an amount of their field (kPaymentAmountField); what is
// paid, what remains and what a new payment or voucher proposes are derived
// from the document's amount and the payments already made, and each is
// kept so that:
// - the amount the payments settle is the document's, to the grosz, as every
//   list and printout shows it, so that a document paid exactly has nothing
//   remaining anywhere;
// - a proposal is what remains toward that amount, never the whole amount
//   again, never of the other sign, never more than one payment holds;
// - a payment beyond what remains is told apart, so that the window taking
//   it can ask first;
// - no sum leaves Money's range: an amount that would make one uncountable
//   is told apart too.
//
// Two series settle a document each on their own: its payments (the
// payments list, against the balance) and its payment documents of one kind
// (cash vouchers KP, cash vouchers KW, remittance forms, each against the
// amount due). Nothing here throws for amounts the fields accept.

#include <optional>
#include <string>

#include "framework/core/money.h"
#include "model/document_kind.h"

class TBasicInvoice;
class TBasicDataObject;
class TPaymentDocument;
class TPaymentsList;

// The greatest amount one payment, cash voucher or remittance form holds,
// as its field takes it (99 999 999 999,99).
Money LargestPaymentAmount();
// Whether one payment, voucher or form can hold the amount (its sign not
// counting).
bool FitsOnePayment(Money amount);
// The amount rounded to the grosz, half away from zero.
Money AmountToTheGrosz(Money amount);
// The amount as the windows and messages show it: rounded half away from
// zero to the grosz, two decimals, the whole part grouped by threes, the
// user's separators; exact at every size (never through floating point).
std::string GroszAmountText(Money amount);
// a + b; nullopt where MoneySum would throw.
std::optional<Money> CheckedMoneySum(Money a, Money b);

// Where one series of payments stands against the amount it settles.
struct TPaymentStanding {
    // The amount the series settles, to the grosz; below 0 for a document
    // the company pays.
    Money Settled = 0;
    // The sum of the payments (of the series' direction: a payment of the
    // other sign takes back).
    Money Paid = 0;
    // Settled - Paid.
    Money Remaining = 0;

    // What is still to be paid toward Settled: Remaining while it has
    // Settled's sign, else 0 (paid in full, or beyond).
    Money StillDue() const;
    // How far Paid lies beyond what the series settles: above Settled, or
    // below 0 (on the side away from Settled); 0 while it lies between.
    Money Beyond() const;
};

// The standing of a series that settles `settled` with `paid` paid; nullopt
// when the remaining amount leaves Money's range.
std::optional<TPaymentStanding> StandingOf(Money settled, Money paid);

// What a payment of `amount` does to a series.
struct TPaymentEffect {
    // The standing after it; nullopt when a sum would leave Money's range
    // (the payment cannot be counted and is refused).
    std::optional<TPaymentStanding> After;
    // The payment takes the series further beyond what it settles
    // (TPaymentStanding::Beyond grows): the user is asked first.
    bool GoesBeyond = false;
};
TPaymentEffect EffectOfPayment(const TPaymentStanding& before, Money amount);

// What a new payment, voucher or form proposes: what is still due, at most
// what one holds. `Capped` when the part due was more than that.
struct TPaymentProposal {
    Money Amount = 0;
    bool Capped = false;
};
TPaymentProposal ProposePayment(const TPaymentStanding& standing);

// The payments list of `invoice` against its balance (GetBalanceAmount),
// leaving out the payments flagged deleted and `leaving` (a payment being
// edited, counted anew with its new amount; also its stored copy, of the
// same type and id, in another load). nullopt without a payments
// list or when the sums leave Money's range.
std::optional<TPaymentStanding> PaymentsStanding(const TBasicInvoice& invoice,
                                                 const TBasicDataObject* leaving = nullptr);
// The same for a payments list; a list outside an invoice settles 0.
std::optional<TPaymentStanding> PaymentsStanding(const TPaymentsList& list,
                                                 const TBasicDataObject* leaving = nullptr);

// The payment documents of `kind` (KP, KW or a remittance form) attached to
// `invoice` against its amount due, both as amounts of their own (the
// absolute value of GetAmountDue, the amounts the documents hold), leaving
// out those flagged deleted and `leaving` (the document being edited, or
// its stored copy of the same type and id in another load of the invoice).
// nullopt when the sums leave Money's range.
std::optional<TPaymentStanding> PaymentDocumentsStanding(const TBasicInvoice& invoice,
                                                         TDocumentKind kind,
                                                         const TBasicDataObject* leaving = nullptr);

// A new payment document in the list of its invoice (InitPaymentDocument
// left its amount following the invoice) is given what the other documents
// of its kind leave of the amount due: while there are none and one holds
// the whole amount due, it goes on following the invoice; otherwise it gets
// an amount of its own in the invoice's currency, what is still due (at
// most what one holds; 0 when nothing is). Nothing for a document outside
// an invoice's list.
void ProposePaymentDocumentAmount(TPaymentDocument& document);
