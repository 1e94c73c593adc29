/*
 * Sums a document's payments and finds their invoice by climbing the parent chain from payment to
 * list, data part and invoice. The climb ends in a dynamic_cast, so a grandparent of another type
 * gives null. GetPaidAmount adds up this list alone, while GetRemainingAmount takes the shared
 * standing, which for an invoice also weighs its cash vouchers, so the two need not add up to the
 * invoice's amount.
 */
#include "model/payment.h"

#include <optional>

#include "framework/core/canonical_text.h"
#include "model/payment_amounts.h"

namespace {

// The invoice above an invoice data part that is `object`'s parent.
TBasicInvoice* InvoiceAboveDataPart(const TBasicDataObject* object) {
    const TBasicDataObject* data = object != nullptr ? object->GetParent() : nullptr;
    return data != nullptr ? dynamic_cast<TBasicInvoice*>(data->GetParent()) : nullptr;
}

}  // namespace

TPayment::TPayment(TBasicDataObject* parent, int32_t linkColumn)
    : TBasicDataObject(ObjectType::kPayment, parent, linkColumn), Date(this, kNullDate, 1193) {}

TBasicInvoice* TPayment::GetInvoice() const {
    return InvoiceAboveDataPart(GetParent());
}

TPaymentsList::TPaymentsList(TBasicDataObject* owner, int32_t linkColumn)
    : TItemsListBase(owner, linkColumn) {}

Money TPaymentsList::GetPaidAmount() const {
    Money paid = 0;
    for (int32_t i = 0; i < GetCount(); ++i) {
        const TPayment* payment = TypedItem(i);
        if (payment != nullptr && !payment->IsDeleted)
            paid = MoneySum(paid, payment->Amount.GetValue());
    }
    return paid;
}

Money TPaymentsList::GetRemainingAmount() const {
    // The one figure every list and window shows: a document paid exactly
    // has nothing remaining anywhere.
    const TBasicInvoice* invoice = GetInvoice();
    // The standing is also empty when the invoice's own amounts cannot be computed, so the throw
    // below covers that case too.
    const std::optional<TPaymentStanding> standing =
        invoice != nullptr ? InvoiceStanding(*invoice) : PaymentsStanding(*this);
    if (!standing)
        throw EMathError("the payments of the document cannot be counted");
    return standing->Remaining;
}

TBasicInvoice* TPaymentsList::GetInvoice() const {
    return InvoiceAboveDataPart(this);
}
