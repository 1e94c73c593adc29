#include "model/payment.h"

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
    const TBasicInvoice* invoice = GetInvoice();
    // The balance as every list and printout shows it, to the grosz: a
    // document paid exactly has nothing remaining anywhere.
    return MoneyDifference(invoice != nullptr ? AmountToTheGrosz(invoice->GetBalanceAmount()) : 0,
                           GetPaidAmount());
}

TBasicInvoice* TPaymentsList::GetInvoice() const {
    return InvoiceAboveDataPart(this);
}
