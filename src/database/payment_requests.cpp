#include "database/payment_requests.h"

#include <memory>
#include <vector>

#include "framework/core/canonical_text.h"
#include "framework/core/service_request_keys.h"
#include "framework/core/text_conversion.h"
#include "framework/network/request_keys.h"
#include "framework/objects/object_factory.h"
#include "framework/storage/coded_error.h"
#include "model/base_document.h"
#include "model/payment.h"
#include "model/payment_document.h"
#include "model/sale_document.h"

namespace Network {

namespace {

using Dbstorage::ECodedError;
namespace DbError = Dbstorage::DbError;

constexpr uint32_t kPaymentInfoColumn = 139;

// Writes the payment document and its stored parts back whole: the set
// holding column 0 stands for every column.
void UpdateWhole(Dbstorage::TDBStorage& storage, TPaymentDocument& document) {
    TSmartColsRange all;
    all.Include(0);
    document.SetChangedColumns(all);
    storage.Update(document);
    for (int32_t i = 0; i < document.GetChildCount(); ++i) {
        TBasicDataObject& part = *document.GetChildAt(i);
        if (!part.IsObjectList() && part.Id != 0)
            storage.Update(part);
    }
}

// Makes the payment document keep, as its own values, what it showed from
// its invoice, and takes it off the invoice's list. The storage re-files it
// under link 0 on the update, so no index lists it under the invoice after.
template <class T>
void Detach(Dbstorage::TDBStorage& storage, T& document) {
    document.StoreParentValues();
    document.ListOwner = 0;
    UpdateWhole(storage, document);
}

void DetachPaymentDocuments(TDBServer& server) {
    server.RequireKeys({Keys::kId, Keys::kObjectType});
    Dbstorage::TDBStorage& storage = server.AppStorage();
    std::unique_ptr<TBasicDataObject> object = CreateDataObject(
        static_cast<uint32_t>(server.Params().GetInteger(Keys::kObjectType)), false);
    auto* invoice = dynamic_cast<TBasicInvoice*>(object.get());
    if (invoice == nullptr) {
        server.WriteOK();
        return;
    }
    invoice->Id = static_cast<uint32_t>(server.Params().GetInteger(Keys::kId));
    storage.LoadTree(*invoice);
    TRemittanceFormsList* forms = invoice->GetRemittanceForms();
    TPaymentReceiptsList* receipts = invoice->GetPaymentReceipts();
    // Remittance forms first, then cash vouchers.
    for (int32_t i = 0; forms != nullptr && i < forms->GetCount(); ++i) {
        if (TRemittanceForm* form = forms->TypedItem(i))
            Detach(storage, *form);
    }
    for (int32_t i = 0; receipts != nullptr && i < receipts->GetCount(); ++i) {
        if (TPaymentReceipt* receipt = receipts->TypedItem(i))
            Detach(storage, *receipt);
    }
    server.WriteOK();
}

std::vector<uint32_t> UIntList(const TDBServer& server, std::string_view key) {
    std::vector<uint32_t> values;
    SplitToUIntVector(u';', UTF8ToUnicode_2(server.Params().GetString(key)), values);
    return values;
}

// Adds to the stored document of the kind a payment of what remains to be
// paid and makes it keep payment information. Passes over what cannot be
// settled: a kind without a store, a document that is not stored (a payment
// for it would be an orphan), a document that is no invoice, one already
// paid in full, correction notes and daily reports.
void Settle(Dbstorage::TDBStorage& storage, TDocumentKind kind, uint32_t id) {
    const uint32_t type = DocumentKindToTypeId(kind);
    if (storage.GetStore(static_cast<int32_t>(type)) == nullptr ||
        !storage.Exists(static_cast<int32_t>(type), id))
        return;
    std::unique_ptr<TBasicDataObject> object = CreateDataObject(type, false);
    auto* invoice = dynamic_cast<TBasicInvoice*>(object.get());
    if (invoice == nullptr)
        return;
    invoice->Id = id;
    storage.LoadTree(*invoice);
    TBasicInvoiceData* data = invoice->GetInvoiceData();
    if (data == nullptr || data->Id == 0 || data->GetPayments() == nullptr)
        return;
    const Money remaining = data->GetPayments()->GetRemainingAmount();
    if (data->PaymentInfoKept.GetValue() && remaining == 0)
        return;
    if (!IsNotNoteOrDailyKind(kind))
        return;

    data->PaymentInfoKept = true;
    TPayment payment;
    payment.ListOwner = data->Id;
    payment.Amount = remaining;
    storage.Insert(payment);

    TSmartColsRange changed;
    changed.Include(kPaymentInfoColumn);
    data->ChangedColumns = changed;
    storage.Update(*data);
}

void SettleDocuments(TDBServer& server) {
    server.RequireKeys({Keys::kId, RequestKeys::kDocumentType});
    const std::vector<uint32_t> ids = UIntList(server, Keys::kId);
    const std::vector<uint32_t> kinds = UIntList(server, RequestKeys::kDocumentType);
    if (ids.size() != kinds.size())
        throw ECodedError(DbError::kInvalidRequest);
    for (size_t i = 0; i < ids.size(); ++i)
        Settle(server.AppStorage(), static_cast<TDocumentKind>(kinds[i]), ids[i]);
    server.WriteOK();
}

}  // namespace

void RegisterPaymentServices(TDBServer& server) {
    server.SetExtendedAction(ExAction::kDetachPaymentDocuments, DetachPaymentDocuments);
    server.SetExtendedAction(ExAction::kSettleDocuments, SettleDocuments);
}

}  // namespace Network
