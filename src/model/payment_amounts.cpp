#include "model/payment_amounts.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "framework/core/number_conventions.h"
#include "framework/core/text_utils.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/object_list.h"
#include "model/base_document.h"
#include "model/number_fields.h"
#include "model/payment.h"
#include "model/payment_document.h"

namespace {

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
    return leaving != nullptr && leaving->Id != 0 && object->Id == leaving->Id &&
           object->TypeId == leaving->TypeId;
}

// |amount due| of the invoice to the grosz; nullopt when it cannot be
// computed (the document's own arithmetic refuses it).
std::optional<Money> AmountDueOf(const TBasicInvoice& invoice) {
    try {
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
    return static_cast<Money>(std::llround(kPaymentAmountField.Max * 100.0)) * 100;
}

bool FitsOnePayment(Money amount) {
    return amount >= -LargestPaymentAmount() && amount <= LargestPaymentAmount();
}

Money AmountToTheGrosz(Money amount) {
    constexpr Money kGrosz = 100;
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
    std::string text = negative && cents != 0 ? "-" : "";
    text += GroupThousands(std::to_string(cents / 100u),
                           FirstUtf8Character(conventions.UserThousandSeparator()));
    text += FirstUtf8Character(conventions.UserDecimalSeparator());
    const uint64_t grosze = cents % 100u;
    text += static_cast<char>('0' + grosze / 10u);
    text += static_cast<char>('0' + grosze % 10u);
    return text;
}

Money TPaymentStanding::StillDue() const {
    if (Settled > 0)
        return Remaining > 0 ? Remaining : 0;
    if (Settled < 0)
        return Remaining < 0 ? Remaining : 0;
    return 0;
}

Money TPaymentStanding::Beyond() const {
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
    if (!paid)
        return effect;
    effect.After = StandingOf(before.Settled, *paid);
    effect.GoesBeyond = effect.After && effect.After->Beyond() > before.Beyond();
    return effect;
}

TPaymentProposal ProposePayment(const TPaymentStanding& standing) {
    const Money due = standing.StillDue();
    if (FitsOnePayment(due))
        return {due, false};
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
    Money settled = 0;
    if (const TBasicInvoice* invoice = list.GetInvoice()) {
        try {
            settled = AmountToTheGrosz(invoice->GetBalanceAmount());
        } catch (const EMathError&) {
            return std::nullopt;
        }
    }
    return StandingOf(settled, paid);
}

std::optional<TPaymentStanding> PaymentsStanding(const TBasicInvoice& invoice,
                                                 const TBasicDataObject* leaving) {
    const TPaymentsList* list = invoice.GetPayments();
    if (list == nullptr)
        return std::nullopt;
    return PaymentsStanding(*list, leaving);
}

std::optional<TPaymentStanding> PaymentDocumentsStanding(const TBasicInvoice& invoice,
                                                         TDocumentKind kind,
                                                         const TBasicDataObject* leaving) {
    const TBasicObjectList* list =
        kind == kDocRemittance ? static_cast<const TBasicObjectList*>(invoice.GetRemittanceForms())
                               : invoice.GetPaymentReceipts();
    const std::optional<Money> due = AmountDueOf(invoice);
    if (!due)
        return std::nullopt;
    Money paid = 0;
    for (int32_t i = 0; list != nullptr && i < list->GetCount(); ++i) {
        const auto* document = dynamic_cast<const TPaymentDocument*>(list->GetItem(i));
        if (document == nullptr || document->IsDeleted || document->GetKind() != kind ||
            SameObject(document, leaving))
            continue;
        Money amount = 0;
        try {
            amount = AmountToTheGrosz(document->GetAmount());
        } catch (const EMathError&) {
            return std::nullopt;
        }
        const std::optional<Money> sum = CheckedMoneySum(paid, amount);
        if (!sum)
            return std::nullopt;
        paid = *sum;
    }
    return StandingOf(*due, paid);
}

void ProposePaymentDocumentAmount(TPaymentDocument& document) {
    TBasicInvoice* invoice = document.GetParentInvoice();
    TPaymentDocumentData* part = document.GetPaymentData();
    if (invoice == nullptr || part == nullptr)
        return;
    const std::optional<TPaymentStanding> standing =
        PaymentDocumentsStanding(*invoice, document.GetKind(), &document);
    const bool alone = standing && standing->Paid == 0 && FitsOnePayment(standing->Settled);
    if (alone)
        return;
    part->AmountFromInvoice = false;
    document.SetAmount(standing ? ProposePayment(*standing).Amount : 0);
    if (const TBasicDocumentData* data = invoice->GetData())
        document.SetCurrency(data->Currency.GetValue());
}
