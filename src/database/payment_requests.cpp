#include "database/payment_requests.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/canonical_text.h"
#include "framework/core/service_request_keys.h"
#include "framework/core/text_conversion.h"
#include "framework/network/request_keys.h"
#include "framework/objects/object_factory.h"
#include "framework/storage/coded_error.h"
#include "model/base_document.h"
#include "model/new_document_dates.h"
#include "model/payment.h"
#include "model/payment_amounts.h"
#include "model/payment_document.h"
#include "model/sale_document.h"
#include "platform/translation/lookup.h"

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

// The stored invoice of the kind and id, loaded with its parts, when it can
// be settled: a kind with a store, a stored document (a payment for one that
// is not would be an orphan), an invoice with a payments list, neither a
// correction note nor a daily report. Null otherwise.
std::unique_ptr<TBasicInvoice> SettleableInvoice(Dbstorage::TDBStorage& storage, TDocumentKind kind,
                                                 uint32_t id) {
    const uint32_t type = DocumentKindToTypeId(kind);
    if (storage.GetStore(static_cast<int32_t>(type)) == nullptr ||
        !storage.Exists(static_cast<int32_t>(type), id) || !IsNotNoteOrDailyKind(kind))
        return nullptr;
    std::unique_ptr<TBasicDataObject> object = CreateDataObject(type, false);
    if (dynamic_cast<TBasicInvoice*>(object.get()) == nullptr)
        return nullptr;
    std::unique_ptr<TBasicInvoice> invoice(static_cast<TBasicInvoice*>(object.release()));
    invoice->Id = id;
    storage.LoadTree(*invoice);
    const TBasicInvoiceData* data = invoice->GetInvoiceData();
    if (data == nullptr || data->Id == 0 || data->GetPayments() == nullptr)
        return nullptr;
    return invoice;
}

// What a full payment of the invoice pays: what settles its one figure
// (never a payment of the other sign for one paid beyond it); nullopt when
// its payments cannot be counted. The document keeps payment information
// once settled, so its payments count as kept.
std::optional<Money> DueOf(TBasicInvoice& invoice) {
    TBasicInvoiceData& data = *invoice.GetInvoiceData();
    const bool kept = data.PaymentInfoKept.GetValue();
    data.PaymentInfoKept = true;
    const std::optional<TPaidRecords> records = PaymentRecordsOf(invoice);
    data.PaymentInfoKept = kept;
    if (!records)
        return std::nullopt;
    return records->PaymentToSettle();
}

// Adds to the invoice a payment of what is still due, dated `day`, and makes
// it keep payment information. One already paid in full, or beyond, gets no
// payment.
void Settle(Dbstorage::TDBStorage& storage, TBasicInvoice& invoice, Money due, TDateTime day) {
    TBasicInvoiceData* data = invoice.GetInvoiceData();
    if (data->PaymentInfoKept.GetValue() && due == 0)
        return;
    data->PaymentInfoKept = true;
    if (due != 0) {
        TPayment payment;
        SetNewDocumentDates(payment, day);
        payment.ListOwner = data->Id;
        payment.Amount = due;
        storage.Insert(payment);
    }

    TSmartColsRange changed;
    changed.Include(kPaymentInfoColumn);
    data->ChangedColumns = changed;
    storage.Update(*data);
}

// The refusal of the whole request: the documents whose due amount one
// payment cannot hold, each with what is due on it.
std::string NotSettledText(const std::vector<std::string>& lines) {
    // One line: a refusal's text reaches the user on one.
    std::string text = GLS_LngStr("DBSERVER", "ERROR_SETTLE_BEYOND_ONE_PAYMENT",
                                  GroszAmountText(LargestPaymentAmount()));
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i == 0 ? " " : "; ") + lines[i];
    return text;
}

void SettleDocuments(TDBServer& server) {
    server.RequireKeys({Keys::kId, RequestKeys::kDocumentType, RequestKeys::kDocumentDate});
    const std::vector<uint32_t> ids = UIntList(server, Keys::kId);
    const std::vector<uint32_t> kinds = UIntList(server, RequestKeys::kDocumentType);
    // The day of the payments is the asker's: the server has no day of its own.
    const TDateTime day = ISOTextToDate(server.Params().GetString(RequestKeys::kDocumentDate));
    if (ids.size() != kinds.size() || day == kNullDate)
        throw ECodedError(DbError::kInvalidRequest);
    Dbstorage::TDBStorage& storage = server.AppStorage();
    // Every document is looked at before any is changed: when one payment
    // cannot hold what one of them is due, nothing is marked paid.
    std::vector<std::string> beyond;
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::unique_ptr<TBasicInvoice> invoice =
            SettleableInvoice(storage, static_cast<TDocumentKind>(kinds[i]), ids[i]);
        if (invoice == nullptr)
            continue;
        const std::optional<Money> due = DueOf(*invoice);
        if (due && FitsOnePayment(*due))
            continue;
        const TBasicDocumentData* head = invoice->GetData();
        beyond.push_back(UnicodeToUTF8_2(head != nullptr ? head->Number.GetValue() : u"") + ": " +
                         (due ? GroszAmountText(*due) : std::string("?")));
    }
    if (!beyond.empty())
        throw ECodedError(DbError::kInvalidRequest, NotSettledText(beyond));
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::unique_ptr<TBasicInvoice> invoice =
            SettleableInvoice(storage, static_cast<TDocumentKind>(kinds[i]), ids[i]);
        if (invoice != nullptr)
            Settle(storage, *invoice, DueOf(*invoice).value_or(0), day);
    }
    server.WriteOK();
}

}  // namespace

void RegisterPaymentServices(TDBServer& server) {
    server.SetExtendedAction(ExAction::kDetachPaymentDocuments, DetachPaymentDocuments);
    server.SetExtendedAction(ExAction::kSettleDocuments, SettleDocuments);
}

}  // namespace Network
