/*
 * Works out what has been paid on an invoice, what is still due and what a new payment should
 * propose. PaymentRecordsOf reads the invoice into TPaidRecords, whose Standing boils the two
 * records down to one TPaymentStanding; the proposals and effects are then computed from that.
 * Sums go through overflow-checked helpers, and a result that cannot be counted travels up as
 * nullopt instead of an exception, except in PaidAndRemaining, which throws. Remittance forms are
 * summed in a series of their own and meet the invoice's figure only in ProposeDocumentAmount.
 */
#include "model/payment_amounts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "framework/core/number_conventions.h"
#include "framework/core/text_utils.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/object_list.h"
#include "model/base_document.h"
#include "model/number_fields.h"
#include "model/payment.h"
#include "model/payment_document.h"

namespace {

// Negating this value would overflow, so the amounts that may reach it are tested against it
// before Magnitude is applied.
constexpr Money kLeastCount = std::numeric_limits<Money>::min();

std::optional<Money> Difference(Money a, Money b) {
    Money difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        return std::nullopt;
    return difference;
}

// The magnitude of an amount that is not the most negative count (every
// amount here is a sum the checks kept within range, or a field's).
Money Magnitude(Money amount) {
    return amount < 0 ? -amount : amount;
}

// Whether `object` is `leaving` itself, or its stored copy in another load
// of the same parent.
bool SameObject(const TBasicDataObject* object, const TBasicDataObject* leaving) {
    if (object == leaving)
        return true;
    // An Id of 0 identifies nothing: two objects that both hold 0 are told apart by address alone.
    // The type is compared too, since a payment and a voucher may carry the same number.
    return leaving != nullptr && leaving->Id != 0 && object->Id == leaving->Id &&
           object->TypeId == leaving->TypeId;
}

// |amount due| of the invoice to the grosz; nullopt when it cannot be
// computed (the document's own arithmetic refuses it).
std::optional<Money> AmountDueOf(const TBasicInvoice& invoice) {
    try {
        // GetAmountDue may throw EMathError; turning that into nullopt lets callers treat it like
        // a sum that overflowed.
        const Money due = AmountToTheGrosz(invoice.GetAmountDue());
        if (due == kLeastCount)
            return std::nullopt;
        return Magnitude(due);
    } catch (const EMathError&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<Money> CheckedMoneySum(Money a, Money b) {
    Money sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return std::nullopt;
    return sum;
}

Money LargestPaymentAmount() {
    // Rounding to whole grosze before the last factor drops the floating-point error, and the rest
    // is integer arithmetic: 99 999 999 999.99 gives 9 999 999 999 999 grosze and so a count of
    // 999 999 999 999 900.
    return static_cast<Money>(std::llround(kPaymentAmountField.Max * 100.0)) * 100;
}

bool FitsOnePayment(Money amount) {
    return amount >= -LargestPaymentAmount() && amount <= LargestPaymentAmount();
}

Money AmountToTheGrosz(Money amount) {
    constexpr Money kGrosz = 100;
    // The remainder takes the sign of the amount, so subtracting it moves toward zero on both
    // sides. 12345 leaves 45 and gives 12300; 12350 leaves 50 and gives 12400; -12350 leaves -50
    // and gives -12400.
    const Money rest = amount % kGrosz;
    if (rest == 0)
        return amount;
    // Half away from zero; the step toward zero never leaves the range, the
    // step away only at the very ends of it, where the amount stays.
    const Money toward = amount - rest;
    if (Magnitude(rest) * 2 < kGrosz)
        return toward;
    const std::optional<Money> away = CheckedMoneySum(toward, amount < 0 ? -kGrosz : kGrosz);
    return away ? *away : toward;
}

std::string GroszAmountText(Money value) {
    const TNumberConventions& conventions = NumberConventions();
    const bool negative = value < 0;
    // |value| in grosze; -(x + 1) + 1 keeps the most negative count in range.
    const uint64_t magnitude =
        negative ? static_cast<uint64_t>(-(value + 1)) + 1u : static_cast<uint64_t>(value);
    const uint64_t cents = magnitude / 100u + (magnitude % 100u >= 50u ? 1u : 0u);
    // The sign depends on the rounded figure, so no negative zero is shown: a value of -49 rounds
    // to 0 grosze and gets no minus, while -50 rounds to 1 and does.
    std::string text = negative && cents != 0 ? "-" : "";
    text += GroupThousands(std::to_string(cents / 100u),
                           FirstUtf8Character(conventions.UserThousandSeparator()));
    text += FirstUtf8Character(conventions.UserDecimalSeparator());
    const uint64_t grosze = cents % 100u;
    text += static_cast<char>('0' + grosze / 10u);
    text += static_cast<char>('0' + grosze % 10u);
    return text;
}

// The result carries Settled's sign. Settled -1000 with Paid -400 leaves -600 due; Settled 1000
// with Paid 1200 has Remaining -200, of the other sign, so nothing is due. A series that settles 0
// never has anything due.
Money TPaymentStanding::StillDue() const {
    if (Settled > 0)
        return Remaining > 0 ? Remaining : 0;
    if (Settled < 0)
        return Remaining < 0 ? Remaining : 0;
    return 0;
}

// With Settled 0 a positive Paid counts as overpaid in full, while a negative one gives 0 here and
// shows up only in Beyond.
Money TPaymentStanding::Overpaid() const {
    if (Settled < 0)
        return Paid < Settled ? Settled - Paid : 0;
    return Paid > Settled ? Paid - Settled : 0;
}

Money TPaymentStanding::Beyond() const {
    // Paid is in order anywhere between 0 and Settled, whichever is lower. With Settled 500 the
    // band is 0 to 500: Paid 700 lies 200 beyond, Paid -100 lies 100 beyond, and Paid 300 gives 0.
    const Money low = Settled < 0 ? Settled : 0;
    const Money high = Settled > 0 ? Settled : 0;
    // Paid and Settled are within range and Remaining = Settled - Paid is
    // too, so these differences are.
    if (Paid < low)
        return low - Paid;
    if (Paid > high)
        return Paid - high;
    return 0;
}

std::optional<TPaymentStanding> StandingOf(Money settled, Money paid) {
    const std::optional<Money> remaining = Difference(settled, paid);
    // The magnitudes of every amount shown must be countable too.
    if (!remaining || *remaining == kLeastCount || paid == kLeastCount || settled == kLeastCount)
        return std::nullopt;
    TPaymentStanding standing;
    standing.Settled = settled;
    standing.Paid = paid;
    standing.Remaining = *remaining;
    // Beyond differs from zero by at most |Remaining| or |Paid|.
    return standing;
}

TPaymentEffect EffectOfPayment(const TPaymentStanding& before, Money amount) {
    TPaymentEffect effect;
    const std::optional<Money> paid = CheckedMoneySum(before.Paid, amount);
    // An uncountable sum leaves After empty and GoesBeyond false, so a caller must look at After
    // first; GoesBeyond alone would let the payment pass as harmless.
    if (!paid)
        return effect;
    effect.After = StandingOf(before.Settled, *paid);
    // Only growth counts: a series already 200 beyond that takes back 50 ends 150 beyond and
    // raises no question.
    effect.GoesBeyond = effect.After && effect.After->Beyond() > before.Beyond();
    return effect;
}

TPaymentProposal ProposePayment(const TPaymentStanding& standing) {
    const Money due = standing.StillDue();
    if (FitsOnePayment(due))
        return {due, false};
    // The cap keeps the sign of what is due, so a document the company pays is offered the
    // greatest negative payment.
    return {due < 0 ? -LargestPaymentAmount() : LargestPaymentAmount(), true};
}

std::optional<TPaymentStanding> PaymentsStanding(const TPaymentsList& list,
                                                 const TBasicDataObject* leaving) {
    Money paid = 0;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const TPayment* payment = list.TypedItem(i);
        if (payment == nullptr || payment->IsDeleted || SameObject(payment, leaving))
            continue;
        const std::optional<Money> sum = CheckedMoneySum(paid, payment->Amount.GetValue());
        if (!sum)
            return std::nullopt;
        paid = *sum;
    }
    // With 0 settled, Remaining is minus the sum: payments of 300 give -300.
    return StandingOf(0, paid);
}

Money SettledAmount(Money balance, Money amountDue) {
    // To the grosz no count is the most negative one, so its size is one.
    const Money size = Magnitude(AmountToTheGrosz(amountDue));
    // A balance of 0 counts as positive, so an amount due of 5000 then settles +5000.
    return balance < 0 ? -size : size;
}

std::optional<Money> SettledAmount(const TBasicInvoice& invoice) {
    try {
        return SettledAmount(invoice.GetBalanceAmount(), invoice.GetAmountDue());
    } catch (const EMathError&) {
        return std::nullopt;
    }
}

bool TPaidRecords::Add(TRecord record, Money amount) {
    if (amount == kLeastCount)
        return false;
    // Settled chooses the side, so it must be set before the first Add. With Settled -1000 an
    // amount of -300 adds 300 to Toward and +100 adds 100 to Back; both arrays hold sizes, never
    // signs. A zero goes to Toward under either sign.
    const bool toward = Settled < 0 ? amount <= 0 : amount >= 0;
    Money& sum = toward ? Toward[record] : Back[record];
    const std::optional<Money> added = CheckedMoneySum(sum, Magnitude(amount));
    if (!added)
        return false;
    sum = *added;
    return true;
}

std::optional<TPaymentStanding> TPaidRecords::Standing() const {
    // Each sum is at least 0, so their difference stays within range.
    const Money toward = std::max(Toward[kPayments], Toward[kVouchers]);
    const Money back = std::max(Back[kPayments], Back[kVouchers]);
    const Money net = toward - back;
    return StandingOf(Settled, Settled < 0 ? -net : net);
}

std::optional<Money> TPaidRecords::PaymentToSettle() const {
    const std::optional<TPaymentStanding> standing = Standing();
    if (!standing)
        return std::nullopt;
    if (standing->StillDue() == 0)
        return 0;
    // Settled + back - payments toward, all as sizes; while something is
    // due the payments toward lie below Settled + back.
    const Money back = std::max(Back[kPayments], Back[kVouchers]);
    const std::optional<Money> target = CheckedMoneySum(Magnitude(Settled), back);
    if (!target)
        return std::nullopt;
    // Only the payments are subtracted, since the new payment must lift that record up to the
    // target by itself. With Settled 1000, payments 200, vouchers 600 and nothing back, 400 is due
    // but the result is 800: a payment of 400 would bring the payments to 600, no more than the
    // vouchers already show.
    const Money size = *target - Toward[kPayments];
    return Settled < 0 ? -size : size;
}

std::optional<TPaidRecords> PaymentRecordsOf(const TBasicInvoice& invoice,
                                             const TBasicDataObject* leaving) {
    const std::optional<Money> settled = SettledAmount(invoice);
    if (!settled)
        return std::nullopt;
    TPaidRecords records;
    // Set before any record is added, because Add sorts amounts by its sign.
    records.Settled = *settled;
    const TBasicInvoiceData* data = invoice.GetInvoiceData();
    const TPaymentsList* payments = invoice.GetPayments();
    // The payments count only while the invoice data says they are kept; the vouchers below count
    // regardless of that flag.
    if (data != nullptr && data->PaymentInfoKept.GetValue() && payments != nullptr) {
        for (int32_t i = 0; i < payments->GetCount(); ++i) {
            const TPayment* payment = payments->TypedItem(i);
            if (payment == nullptr || payment->IsDeleted || SameObject(payment, leaving))
                continue;
            if (!records.Add(TPaidRecords::kPayments, payment->Amount.GetValue()))
                return std::nullopt;
        }
    }
    const TPaymentReceiptsList* vouchers = invoice.GetPaymentReceipts();
    for (int32_t i = 0; vouchers != nullptr && i < vouchers->GetCount(); ++i) {
        const TPaymentReceipt* voucher = vouchers->TypedItem(i);
        if (voucher == nullptr || voucher->IsDeleted || SameObject(voucher, leaving))
            continue;
        Money size = 0;
        try {
            // GetAmount of a voucher that follows its invoice computes the invoice's amount due,
            // so it can throw here as well.
            size = Magnitude(AmountToTheGrosz(voucher->GetAmount()));
        } catch (const EMathError&) {
            return std::nullopt;
        }
        // The sign comes from the kind alone, KW negative and the rest positive; the voucher's own
        // amount enters as a size.
        if (!records.Add(TPaidRecords::kVouchers, voucher->GetKind() == kDocKW ? -size : size))
            return std::nullopt;
    }
    return records;
}

std::optional<TPaymentStanding> InvoiceStanding(const TBasicInvoice& invoice,
                                                const TBasicDataObject* leaving) {
    const std::optional<TPaidRecords> records = PaymentRecordsOf(invoice, leaving);
    if (!records)
        return std::nullopt;
    return records->Standing();
}

std::vector<Money> PaidAndRemaining(const TBasicInvoice& invoice) {
    const std::optional<TPaymentStanding> standing = InvoiceStanding(invoice);
    if (!standing)
        throw EMathError("the payments of the document cannot be counted");
    // Callers read these by position: paid first, remaining second.
    return {standing->Paid, standing->Remaining};
}

TPaymentEffect EffectOfRecord(const TPaidRecords& before, TPaidRecords::TRecord record,
                              Money amount) {
    TPaymentEffect effect;
    const std::optional<TPaymentStanding> was = before.Standing();
    // The amount is tried on a copy, so `before` stays as it was. Adding to the shorter record may
    // change nothing: with payments 500 and vouchers 200, another voucher of 100 still leaves 500
    // paid.
    TPaidRecords after = before;
    if (!was || !after.Add(record, amount))
        return effect;
    effect.After = after.Standing();
    effect.GoesBeyond =
        effect.After && (effect.After->Beyond() > was->Beyond() ||
                         Magnitude(effect.After->StillDue()) > Magnitude(was->StillDue()));
    return effect;
}

std::optional<TPaymentStanding> RemittanceFormsStanding(const TBasicInvoice& invoice,
                                                        const TBasicDataObject* leaving) {
    const TRemittanceFormsList* list = invoice.GetRemittanceForms();
    const std::optional<Money> due = AmountDueOf(invoice);
    if (!due)
        return std::nullopt;
    Money paid = 0;
    for (int32_t i = 0; list != nullptr && i < list->GetCount(); ++i) {
        const TRemittanceForm* form = list->TypedItem(i);
        if (form == nullptr || form->IsDeleted || SameObject(form, leaving))
            continue;
        Money amount = 0;
        try {
            amount = AmountToTheGrosz(form->GetAmount());
        } catch (const EMathError&) {
            return std::nullopt;
        }
        const std::optional<Money> sum = CheckedMoneySum(paid, amount);
        if (!sum)
            return std::nullopt;
        paid = *sum;
    }
    // The amount due enters as a size, so Settled is at least 0 and StillDue of this series cannot
    // be negative, even for an invoice the company pays.
    return StandingOf(*due, paid);
}

TDocumentProposal ProposeDocumentAmount(const TBasicInvoice& invoice, TDocumentKind kind,
                                        const TBasicDataObject* leaving) {
    TDocumentProposal proposal;
    const std::optional<TPaymentStanding> standing = InvoiceStanding(invoice, leaving);
    if (!standing)
        return proposal;
    Money amount = 0;
    if (kind == kDocRemittance) {
        const std::optional<TPaymentStanding> forms = RemittanceFormsStanding(invoice, leaving);
        if (!forms)
            return proposal;
        // Both limits hold at once. With 1000 due, forms for 500 and 300 paid, the forms leave 500
        // and the invoice 700, so 500 is proposed; with 800 paid the invoice leaves only 200, and
        // that wins.
        amount = std::min(forms->StillDue(), Magnitude(standing->StillDue()));
    } else {
        // A KP pays an invoice the company is paid, a KW one it pays.
        proposal.Toward = (kind == kDocKW) == (standing->Settled < 0);
        amount = proposal.Toward ? Magnitude(standing->StillDue()) : standing->Overpaid();
    }
    if (FitsOnePayment(amount)) {
        proposal.Amount = amount;
    } else {
        proposal.Amount = LargestPaymentAmount();
        proposal.Capped = true;
    }
    return proposal;
}

void ProposePaymentDocumentAmount(TPaymentDocument& document) {
    TBasicInvoice* invoice = document.GetParentInvoice();
    TPaymentDocumentData* part = document.GetPaymentData();
    if (invoice == nullptr || part == nullptr)
        return;
    const TDocumentProposal proposal =
        ProposeDocumentAmount(*invoice, document.GetKind(), &document);
    const std::optional<Money> due = AmountDueOf(*invoice);
    // The flag set earlier stays, and the document keeps tracking later changes of the invoice. A
    // document that takes money back never follows, even if its amount happens to equal the amount
    // due.
    if (proposal.Toward && !proposal.Capped && due && proposal.Amount == *due)
        return;
    // While this flag is set GetAmount and GetCurrency read the invoice and ignore the stored
    // values, so it must be cleared for the next lines to take effect.
    part->AmountFromInvoice = false;
    document.SetAmount(proposal.Amount);
    if (const TBasicDocumentData* data = invoice->GetData())
        document.SetCurrency(data->Currency.GetValue());
}
