/*
 * Flattens a document object into a plain value that can outlive it. The common fields come from
 * the data part, and casts to the concrete classes then add what only some documents have. The
 * loading function creates an object, fills it from the server and passes it through the same
 * reading code, so stored and open documents give digests built alike.
 */
#include "model/document_digest.h"

#include <memory>

#include "framework/objects/object_factory.h"
#include "model/base_document.h"
#include "model/customer.h"
#include "model/payment_document.h"
#include "model/sale_document.h"

TDocumentDigest DigestOf(const TBasicDocument& document) {
    TDocumentDigest digest;
    digest.Type = document.TypeId;
    digest.Id = document.Id;
    const TBasicDocumentData* data = document.GetData();
    // The fields below are read through this pointer, so without it the digest keeps its defaults.
    if (data == nullptr)
        return digest;
    digest.Kind = static_cast<TDocumentKind>(data->Kind.GetValue());
    digest.Number = data->Number.GetValue();
    digest.IssueDate = data->IssueDate.GetValue();
    digest.Currency = data->Currency.GetValue();
    digest.Duplicate = data->Duplicate.GetValue();
    if (const auto* sale = dynamic_cast<const TSaleDocument*>(&document)) {
        if (const TSaleDocumentData* saleData = sale->GetSaleData())
            digest.SaleDate = saleData->SaleDate.GetValue();
    }
    if (const auto* invoice = dynamic_cast<const TBasicInvoice*>(&document))
        digest.Totals = invoice->GetTotals();
    // A payment document takes its party from its own text, even when that is empty; the purchaser
    // is asked for only on other documents.
    if (const auto* payment = dynamic_cast<const TPaymentDocument*>(&document))
        digest.Purchaser = payment->GetCustomerText();
    else if (const TCustomer* purchaser = document.GetPurchaser())
        digest.Purchaser = purchaser->Name.GetValue();
    if (const TCustomer* recipient = document.GetRecipient())
        digest.RecipientVatId = recipient->VatId.GetValue();
    return digest;
}

std::optional<TDocumentDigest> LoadDocumentDigest(Network::TRequestServer& server, uint32_t type,
                                                  uint32_t id) {
    const std::unique_ptr<TBasicDataObject> object = CreateDataObject(type, false);
    auto* document = dynamic_cast<TBasicDocument*>(object.get());
    // The cast gives null both for an object of another class and for a null object.
    if (document == nullptr)
        return std::nullopt;
    // The load call is given no id, so it is set on the object first.
    document->Id = id;
    document->LoadFrom(server, 0);
    if (document->GetData() == nullptr)
        return std::nullopt;
    return DigestOf(*document);
}
