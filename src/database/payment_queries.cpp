#include "database/payment_queries.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "database/document_requests.h"
#include "database/query_catalogue.h"
#include "framework/core/text_conversion.h"
#include "model/amount_text.h"
#include "model/base_document.h"
#include "model/payment_document.h"

namespace Dbstorage {

namespace {

// One payment document, while it sits in the list of the invoice it belongs
// to (null when it belongs to none).
struct TPaymentRow {
    const TPaymentDocument& Document;
    const TBasicInvoice* Invoice;
};

struct TPaymentColumn {
    int32_t Field;
    int32_t Type;
    std::string_view CaptionKey;
    std::string (*Cell)(const TPaymentRow& row);
};

std::string Utf8(const WideString& text) {
    return UnicodeToUTF8_2(text);
}

// A field of the document data part; empty without the part.
template <class Read>
std::string DataText(const TBasicDocument& document, Read read) {
    const TBasicDocumentData* data = document.GetData();
    return data != nullptr ? read(*data).GetUTF8Text() : std::string();
}

// The id of the invoice data part whose list holds the document: 842 of a
// voucher, 823 of a remittance form.
uint32_t InvoiceLink(const TPaymentDocument& document) {
    if (const auto* voucher = dynamic_cast<const TPaymentReceipt*>(&document))
        return voucher->ListOwner.GetValue();
    if (const auto* form = dynamic_cast<const TRemittanceForm*>(&document))
        return form->ListOwner.GetValue();
    return 0;
}

std::string RecipientAccount(const TPaymentRow& row) {
    const auto* form = dynamic_cast<const TRemittanceForm*>(&row.Document);
    return form != nullptr ? Utf8(form->GetRecipientAccount()) : std::string();
}

std::string RemitterAccount(const TPaymentRow& row) {
    const auto* form = dynamic_cast<const TRemittanceForm*>(&row.Document);
    return form != nullptr ? Utf8(form->GetRemitterAccount()) : std::string();
}

std::string NoText(const TPaymentRow&) {
    return {};
}

using namespace ColumnType;

// Columns of every kind, then the four that only the remittance forms' CSV
// list has.
constexpr TPaymentColumn kColumns[] = {
    {12, kUnsigned, "", [](const TPaymentRow& r) { return std::to_string(r.Document.TypeId); }},
    {781, kUnsigned, "", [](const TPaymentRow& r) { return std::to_string(r.Document.Id); }},
    {92, kUnsigned, "", [](const TPaymentRow& r) { return std::to_string(r.Document.GetKind()); }},
    {93, kShortText, "BASICDOCUMENTDATA_SERIAL_NO",
     [](const TPaymentRow& r) {
         return DataText(
             r.Document, [](const TBasicDocumentData& d) -> auto& { return d.Number; });
     }},
    {94, kDate, "BASICDOCUMENTDATA_DATE_OF_ISSUE",
     [](const TPaymentRow& r) {
         return DataText(
             r.Document, [](const TBasicDocumentData& d) -> auto& { return d.IssueDate; });
     }},
    {764, kShortText, "PAYMENTDOCUMENTDATA_RECIPIENT",
     [](const TPaymentRow& r) { return Utf8(r.Document.GetRecipientText()); }},
    {762, kShortText, "PAYMENTDOCUMENTDATA_REMITTER",
     [](const TPaymentRow& r) { return Utf8(r.Document.GetRemitterText()); }},
    {785, kShortText, "PAYMENTDOCUMENT_TITLE",
     [](const TPaymentRow& r) {
         return DataText(
             r.Document, [](const TBasicDocumentData& d) -> auto& { return d.Agreement; });
     }},
    {783, kShortText, "PAYMENTDOCUMENT_INVOICE",
     [](const TPaymentRow& r) {
         if (r.Invoice == nullptr)
             return std::string();
         return DataText(
             *r.Invoice, [](const TBasicDocumentData& d) -> auto& { return d.Number; });
     }},
    {152, kUnsigned, "BASICINVOICE_DATA",
     [](const TPaymentRow& r) { return std::to_string(InvoiceLink(r.Document)); }},
    {766, kMoney, "PAYMENTDOCUMENTDATA_AMOUNT",
     [](const TPaymentRow& r) { return AmountCellText(r.Document.GetAmount()); }},
    {784, kMoney, "PAYMENTDOCUMENT_BALANCE",
     [](const TPaymentRow& r) { return AmountCellText(r.Document.GetSignedAmount()); }},
    {786, kCodedText, "PAYMENTDOCUMENT_CURRENCY",
     [](const TPaymentRow& r) {
         return CurrencyCaptionById(static_cast<int32_t>(r.Document.GetCurrency()));
     }},
    {787, kCodedText, "PAYMENTDOCUMENT_CUSTOMER",
     [](const TPaymentRow& r) { return Utf8(r.Document.GetCustomerText()); }},
    {804, kShortText, "REMITTANCEFORMDATA_RECIPIENTS_ACCOUNT", RecipientAccount},
    {803, kShortText, "REMITTANCEFORMDATA_REMITTERS_ACCOUNT", RemitterAccount},
    {806, kShortText, "REMITTANCEFORMDATA_PURPOSE", NoText},
    {802, kShortText, "REMITTANCEFORMDATA_PAYMENT_MODE", NoText},
};
constexpr size_t kCommonColumns = 14;

// What one kind lists.
struct TPaymentKind {
    bool WalksVouchers;
    bool WalksForms;
    uint32_t DocumentKind;  // 0: every kind
    bool WithAccounts;
};

TPaymentKind KindOf(int32_t kind) {
    switch (kind) {
        case QueryKind::kIncomingVouchers:
            return {true, false, kDocKP, false};
        case QueryKind::kOutgoingVouchers:
            return {true, false, kDocKW, false};
        case QueryKind::kRemittanceForms:
            return {false, true, kDocRemittance, false};
        case QueryKind::kIncomingVouchersCsv:
            return {true, true, kDocKP, false};
        case QueryKind::kOutgoingVouchersCsv:
            return {true, true, kDocKW, false};
        case QueryKind::kRemittanceFormsCsv:
            return {true, true, kDocRemittance, true};
        default:
            return {true, true, 0, false};
    }
}

// The invoice's list of the document's class, emptied, now holding the
// document; null when the invoice has no such list.
TBasicObjectList* ListFor(const TBasicInvoice& invoice, const TPaymentDocument& document) {
    if (dynamic_cast<const TRemittanceForm*>(&document) != nullptr)
        return invoice.GetRemittanceForms();
    if (dynamic_cast<const TPaymentReceipt*>(&document) != nullptr)
        return invoice.GetPaymentReceipts();
    return nullptr;
}

void AppendRow(TQueryRequest& request, std::span<const TPaymentColumn> columns,
               const TPaymentRow& row) {
    for (const TPaymentColumn& column : columns)
        request.ValueList.push_back(column.Cell(row));
}

}  // namespace

void RegisterPaymentQueries(TDBStorage& storage) {
    for (int32_t kind = QueryKind::kIncomingVouchers; kind <= QueryKind::kRemittanceFormsCsv;
         ++kind)
        storage.SetQueryKind(kind, RunPaymentDocumentsQuery);
}

void RunPaymentDocumentsQuery(TDBStorage& storage, TQueryRequest& request) {
    const TPaymentKind kind = KindOf(request.Kind);
    const std::span<const TPaymentColumn> columns(
        kColumns, kind.WithAccounts ? std::size(kColumns) : kCommonColumns);
    for (const TPaymentColumn& column : columns)
        storage.AddColumn(request, column.Field, column.Type, ColumnCaption(column.CaptionKey));

    const TPeriod period = PeriodParams(request.Params);
    TReverseSimpleIndex invoices(storage);
    Network::BuildInvoiceDataIndex(invoices);

    TDocumentWalk walk;
    walk.HeadPasses = [&](const TBasicDataObject& head) {
        return storage.InDateRange(head, period.From, period.To);
    };
    walk.Accepts = [&](const TBasicDataObject& document) {
        const auto* payment = dynamic_cast<const TPaymentDocument*>(&document);
        return payment != nullptr &&
               (kind.DocumentKind == 0 || payment->GetKind() == kind.DocumentKind);
    };
    walk.AdoptRows = [&](std::unique_ptr<TBasicDataObject> document) {
        const auto& payment = static_cast<const TPaymentDocument&>(*document);
        // Link 0 is a detached document, whatever an invoice without its
        // data part may have been filed under.
        const uint32_t link = InvoiceLink(payment);
        const TBasicDataObject* head = link != 0 ? invoices.Find(link) : nullptr;
        if (head == nullptr) {
            AppendRow(request, columns, {payment, nullptr});
            return;
        }
        // The document joins its invoice so that what it takes from the
        // invoice is computed; the invoice then owns it and frees it.
        std::unique_ptr<TBasicDataObject> owner = NewWholeObject(head->TypeId);
        owner->Id = head->Id;
        storage.LoadTree(*owner);
        const auto* invoice = dynamic_cast<const TBasicInvoice*>(owner.get());
        TBasicObjectList* list = invoice != nullptr ? ListFor(*invoice, payment) : nullptr;
        if (list == nullptr) {
            AppendRow(request, columns, {payment, nullptr});
            return;
        }
        list->ClearItems();
        if (list->AddItem(document.get()))
            document.release();
        AppendRow(request, columns, {payment, invoice});
    };
    for (const int32_t store : {ObjectType::kPaymentReceipt, ObjectType::kRemittanceForm}) {
        if (store == ObjectType::kPaymentReceipt ? !kind.WalksVouchers : !kind.WalksForms)
            continue;
        walk.StoreType = store;
        walk.NewDocument = [store] { return NewWholeObject(store); };
        WalkDocuments(storage, walk);
    }
}

}  // namespace Dbstorage
