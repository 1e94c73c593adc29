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
// - what is paid, still due and overpaid is one figure (InvoiceStanding),
//   the same in every list, window, question and report;
// - a proposal is what remains toward that amount, never the whole amount
//   again, never of the other sign, never more than one payment holds;
// - a payment beyond what remains is told apart, so that the window taking
//   it can ask first;
// - no sum leaves Money's range: an amount that would make one uncountable
//   is told apart too.
//
// An invoice records the money that changed hands twice over: in its
// payments list (while it keeps payment information) and in its cash
// vouchers (KP, KW). The two record the same money, each on its own: a
// voucher made from payments documents them, a payment made from vouchers
// records them, the full payment the program adds at the first save and the
// voucher the user writes for that cash are one payment. So in each
// direction, toward what the invoice settles and back (a refund), what is
// paid is the fuller of the two records, never their sum. Remittance forms
// are orders to pay, no record of money paid: they settle the amount due
// among themselves, within what is still due.
// Nothing here throws for amounts the fields accept.

#include <optional>
#include <string>
#include <vector>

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
    // The part of Beyond past Settled, as a size: what was paid more than
    // the document asks, to be refunded.
    Money Overpaid() const;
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

// The amount an invoice settles, to the grosz: the size of its amount due
// (GetAmountDue, what it asks to be paid: an RR invoice's payable amount)
// with the sign of its balance (GetBalanceAmount: below 0 for a document the
// company pays). The lists read from the records call it with the two
// amounts.
Money SettledAmount(Money balance, Money amountDue);
// nullopt where the invoice's own arithmetic refuses its amounts.
std::optional<Money> SettledAmount(const TBasicInvoice& invoice);

// What an invoice's records hold, each summed by direction: toward what it
// settles (with Settled's sign; a payment of 0 counts toward) or back.
struct TPaidRecords {
    enum TRecord { kPayments = 0, kVouchers = 1 };

    Money Settled = 0;
    Money Toward[2] = {0, 0};
    Money Back[2] = {0, 0};

    // Counts an amount of the record, signed as a payment of the payments
    // list is (with Settled's sign toward it) and as a voucher's balance is
    // (KP +, KW -). False, counting nothing, when a sum would leave Money's
    // range.
    bool Add(TRecord record, Money amount);
    // The fuller record in each direction, toward less back.
    std::optional<TPaymentStanding> Standing() const;
    // What a payment of the payments list settles the invoice with: the
    // amount, with Settled's sign, that takes the payments toward it as far
    // as the figure needs (when the vouchers record more than the payments,
    // also what they record, as the payments list records the same money);
    // 0 when nothing is still due. nullopt when it cannot be counted.
    std::optional<Money> PaymentToSettle() const;
};

// The records of `invoice`: its payments while it keeps payment information
// and its cash vouchers, leaving out those flagged deleted and `leaving` (a
// payment or voucher being edited, counted anew with its new amount; also
// its stored copy, of the same type and id, in another load). nullopt when
// the sums leave Money's range or the invoice's amounts cannot be computed.
std::optional<TPaidRecords> PaymentRecordsOf(const TBasicInvoice& invoice,
                                             const TBasicDataObject* leaving = nullptr);

// THE figure of what `invoice` has paid, still owes and was overpaid
// (TPaymentStanding over PaymentRecordsOf): every list column, window,
// question, report and proposal shows this one.
std::optional<TPaymentStanding> InvoiceStanding(const TBasicInvoice& invoice,
                                                const TBasicDataObject* leaving = nullptr);

// The paid and the remaining amount of InvoiceStanding, as the lists'
// columns show them; throws EMathError when they cannot be counted.
std::vector<Money> PaidAndRemaining(const TBasicInvoice& invoice);

// What adding `amount` to one of the records does to the invoice's figure.
// GoesBeyond also when an amount taken back (a refund) is more than was
// overpaid, so that it makes something due again.
TPaymentEffect EffectOfRecord(const TPaidRecords& before, TPaidRecords::TRecord record,
                              Money amount);

// The payments of a payments list outside an invoice (a list on its own
// settles 0), leaving out those flagged deleted and `leaving`.
std::optional<TPaymentStanding> PaymentsStanding(const TPaymentsList& list,
                                                 const TBasicDataObject* leaving = nullptr);

// The remittance forms attached to `invoice` against its amount due, both as
// amounts of their own (the absolute value of GetAmountDue, the amounts the
// forms hold), leaving out those flagged deleted and `leaving` (the form
// being edited, or its stored copy of the same type and id in another load
// of the invoice). nullopt when the sums leave Money's range.
std::optional<TPaymentStanding> RemittanceFormsStanding(const TBasicInvoice& invoice,
                                                        const TBasicDataObject* leaving = nullptr);

// What a new payment document of `kind` made from `invoice` proposes, as an
// amount of its own (the size, never a sign): a KP what is still due on an
// invoice the company is paid, and for one it pays what was overpaid; a KW
// the other way round; a remittance form what is still due less what the
// other forms already ask (both at most what one holds). 0 when there is
// nothing, or when the figure cannot be counted.
struct TDocumentProposal {
    Money Amount = 0;
    // The document pays toward what the invoice settles (else it takes back).
    bool Toward = true;
    bool Capped = false;
};
TDocumentProposal ProposeDocumentAmount(const TBasicInvoice& invoice, TDocumentKind kind,
                                        const TBasicDataObject* leaving = nullptr);

// A new payment document in the list of its invoice (InitPaymentDocument
// left its amount following the invoice) is given ProposeDocumentAmount:
// while that is the whole amount due, it goes on following the invoice;
// otherwise it gets an amount of its own in the invoice's currency.
// Nothing for a document outside an invoice's list.
void ProposePaymentDocumentAmount(TPaymentDocument& document);
