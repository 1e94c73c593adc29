#pragma once

// The payments of an invoice-like document: each payment (date, amount,
// remarks) is an element of the payments list of the invoice data part,
// which sums them and tells what remains to be paid.

#include <cstdint>

#include "framework/core/money.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/items_list.h"
#include "framework/objects/typed_properties.h"
#include "model/base_document.h"

class TPayment : public TBasicDataObject {
  public:
    // The payment date starts null (SetNewDocumentDates).
    TPayment(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0);

    // The invoice of the payments list that holds the payment (list, invoice
    // data part, invoice); null for a payment outside an invoice's list.
    virtual TBasicInvoice* GetInvoice() const;

    // The invoice data part whose payments list holds the payment.
    TUnsignedIntegerProperty ListOwner{this, 0, kPaymentsListLink};
    TDateProperty Date;
    TCurrencyProperty Amount{this, 0, 1194};
    TTextProperty Remarks{this, u"", 1195};
};

class TPaymentsList : public TItemsListBase<TPayment, ObjectType::kPayment, 51> {
  public:
    TPaymentsList(TBasicDataObject* owner, int32_t linkColumn);

    // The sum of the amounts of the payments not flagged deleted. Throws
    // EMathError when the sum leaves Money's range.
    virtual Money GetPaidAmount() const;
    // What remains of the owning invoice's amount as InvoiceStanding
    // (payment_amounts.h) counts it, with its cash vouchers; a list outside
    // an invoice counts a balance of 0 less its payments. Throws EMathError
    // when that leaves Money's range.
    virtual Money GetRemainingAmount() const;
    // The owning invoice (the list's owner's owner); null when the list does
    // not sit in an invoice's data part.
    virtual TBasicInvoice* GetInvoice() const;
};
