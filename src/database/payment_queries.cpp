#include "database/payment_queries.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "database/date_filter.h"
#include "database/document_cells.h"
#include "database/document_parts.h"
#include "database/document_requests.h"
#include "database/query_catalogue.h"
#include "framework/core/canonical_text.h"
#include "framework/core/money.h"
#include "framework/core/text_conversion.h"
#include "framework/network/query_cells.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/typed_properties.h"
#include "framework/storage/global_container.h"
#include "model/amount_text.h"
#include "model/base_document.h"
#include "model/payment_document.h"
#include "platform/textconv/unicode.h"

namespace Dbstorage {

namespace {

// One payment document, while it sits in the list of the invoice it belongs
// to (null when it belongs to none).
struct TPaymentRow {
    const TPaymentDocument& Document;
    const TBasicInvoice* Invoice;
    const TDBStorage* Storage;  // the one the document is read from
};

struct TPaymentColumn {
    int32_t Field;
    int32_t Type;
    std::string_view CaptionKey;
    std::string (*Cell)(const TPaymentRow& row);
};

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
    return form != nullptr ? UnicodeToUTF8_2(form->GetRecipientAccount()) : std::string();
}

std::string RemitterAccount(const TPaymentRow& row) {
    const auto* form = dynamic_cast<const TRemittanceForm*>(&row.Document);
    return form != nullptr ? UnicodeToUTF8_2(form->GetRemitterAccount()) : std::string();
}

std::string NoText(const TPaymentRow&) {
    return {};
}

using namespace ColumnType;

// Columns of every kind, then the four that only the remittance forms' CSV
// list has.
constexpr TPaymentColumn kPaymentColumns[] = {
    {12, kUnsigned, "", [](const TPaymentRow& r) { return std::to_string(r.Document.TypeId); }},
    {781, kUnsigned, "", [](const TPaymentRow& r) { return std::to_string(r.Document.Id); }},
    {92, kUnsigned, "",
     [](const TPaymentRow& r) { return std::to_string(StoredKind(r.Document.GetKind())); }},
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
     [](const TPaymentRow& r) { return UnicodeToUTF8_2(r.Document.GetRecipientText()); }},
    {762, kShortText, "PAYMENTDOCUMENTDATA_REMITTER",
     [](const TPaymentRow& r) { return UnicodeToUTF8_2(r.Document.GetRemitterText()); }},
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
         return CurrencyCode(*r.Storage, static_cast<int32_t>(r.Document.GetCurrency()));
     }},
    {787, kCodedText, "PAYMENTDOCUMENT_CUSTOMER",
     [](const TPaymentRow& r) { return UnicodeToUTF8_2(r.Document.GetCustomerText()); }},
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
    std::optional<TDocumentKind> DocumentKind;  // none: every kind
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
            return {true, true, std::nullopt, false};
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
    // An amount taken from an invoice an earlier version kept past the
    // largest amount cannot be computed: its cell has none, and the list
    // goes on.
    for (const TPaymentColumn& column : columns) {
        try {
            request.ValueList.push_back(column.Cell(row));
        } catch (const EMathError&) {
            request.ValueList.emplace_back();
        }
    }
}

// The links of a payment document's head, in the order they are read: the
// remittance data's only for a remittance form.
namespace PaymentHead {
enum : size_t { DataLink, PaymentDataLink, ListLink, RemittanceDataLink };
}

// A party's text as its wide form gives it back (GetRemitterText and the
// others convert the stored bytes).
std::string WellFormed(std::string_view stored) {
    std::string text;
    textconv::AppendWellFormedUtf8(text, stored);
    return text;
}

// The payment documents of one store read from their records, for those
// that belong to no invoice: their values are then all their own. A
// document filed in an invoice's list, or some part of which is kept whole
// or missing, is read from its objects.
class TPaymentRecords {
  public:
    enum class TResult { Row, Refused, Objects };

    TPaymentRecords(const TDBStorage& storage, int32_t headType)
        : FStorage(storage), FHeadType(headType), FForm(headType == ObjectType::kRemittanceForm) {
        const std::type_info& headClass = FForm ? typeid(TRemittanceForm) : typeid(TPaymentReceipt);
        const std::unique_ptr<TBasicDataObject> probe =
            CreateDataObject(static_cast<uint32_t>(headType), true);
        if (probe == nullptr || typeid(*probe) != headClass)
            return;
        using TForm = TRecordLayout::TForm;
        std::vector<int32_t> links = {kDocumentDataLink, kPaymentDataLink,
                                      FForm ? kRemittanceListLink : kReceiptsListLink};
        if (FForm)
            links.push_back(kRemittanceDataLink);
        FUsable =
            FHeads.Prepare(storage, headType, headClass, links) && FData.Prepare(storage) &&
            FPayment.Prepare(storage, ObjectType::kPaymentDocumentData,
                             typeid(TPaymentDocumentData),
                             {{762, TForm::Text2}, {764, TForm::Text2}, {766, TForm::Fixed8}}) &&
            (!FForm || FRemittance.Prepare(storage, ObjectType::kRemittanceFormData,
                                           typeid(TRemittanceFormData), {{805, TForm::Fixed4}}));
    }

    bool Usable() const { return FUsable; }
    int32_t Count() const { return FHeads.Part.Store->Count(); }

    // The head at the store position: Refused outside the issue dates or
    // the kind (0: every kind); Objects for a document filed under an
    // invoice that `belongs` finds, or not readable here. Otherwise appends
    // the row's cells, the columns of kinds 44 to 49.
    TResult Read(int32_t position, TDateTime from, TDateTime to, uint32_t documentKind,
                 const std::function<bool(uint32_t link)>& belongs, TQueryCells& cells) {
        const std::string_view head = FHeads.Part.Store->RecordAt(position);
        if (head.empty())
            return TResult::Objects;
        FHeads.Part.Open(head);
        const std::string_view dataRecord = FData.Record(FHeads.Link(head, PaymentHead::DataLink));
        if (dataRecord.empty())
            return TResult::Objects;
        const TStoredDocumentData data = FData.Read(dataRecord);
        const TDateTime issued = data.IssueDate;
        const uint32_t kind = data.Kind;
        if (!IssuedWithin(issued, from, to) || (documentKind != 0 && kind != documentKind))
            return TResult::Refused;
        const uint32_t link = FHeads.Link(head, PaymentHead::ListLink);
        if (link != 0 && belongs(link))
            return TResult::Objects;
        const std::string_view payment =
            FPayment.Record(FHeads.Link(head, PaymentHead::PaymentDataLink));
        const std::string_view remittance =
            FForm ? FRemittance.Record(FHeads.Link(head, PaymentHead::RemittanceDataLink))
                  : std::string_view();
        if (payment.empty() || (FForm && remittance.empty()))
            return TResult::Objects;
        FPayment.Open(payment);
        if (FForm)
            FRemittance.Open(remittance);

        const std::string remitter = WellFormed(FPayment.Bytes(payment, 0));
        const std::string recipient = WellFormed(FPayment.Bytes(payment, 1));
        const Money amount = FPayment.Fixed<Money>(payment, 2);
        // Which way the money goes and who the customer is: a voucher by its
        // kind, a form by its transaction type.
        Money signedAmount = 0;
        const std::string* customer = nullptr;
        if (FForm) {
            const uint32_t type = FRemittance.Fixed<uint32_t>(remittance, 0);
            signedAmount = type == kTransactionOutgoing ? -amount : amount;
            customer = type != kTransactionIncoming ? &recipient : &remitter;
        } else {
            signedAmount = kind == StoredKind(kDocKP) ? amount : -amount;
            customer = kind == StoredKind(kDocKP)   ? &remitter
                       : kind == StoredKind(kDocKW) ? &recipient
                                                    : nullptr;
        }
        cells.push_back(std::to_string(FHeadType));
        cells.push_back(std::to_string(TRecordLayout::IdOf(head)));
        cells.push_back(std::to_string(kind));
        cells.push_back(data.Number);
        cells.push_back(DateToISOText(issued));
        cells.push_back(recipient);
        cells.push_back(remitter);
        cells.push_back(data.Agreement);
        cells.push_back(std::string_view());
        cells.push_back(std::to_string(link));
        cells.push_back(AmountCellText(amount));
        cells.push_back(AmountCellText(signedAmount));
        cells.push_back(CurrencyCode(FStorage, static_cast<int32_t>(data.Currency)));
        cells.push_back(customer != nullptr ? std::string_view(*customer) : std::string_view());
        return TResult::Row;
    }

  private:
    const TDBStorage& FStorage;
    int32_t FHeadType;
    bool FForm;
    bool FUsable = false;
    THeadPart FHeads;
    TDocumentDataPart FData;
    TRecordPart FPayment, FRemittance;
};

}  // namespace

void RegisterPaymentQueries(TDBStorage& storage) {
    for (int32_t kind = QueryKind::kIncomingVouchers; kind <= QueryKind::kRemittanceFormsCsv;
         ++kind)
        storage.SetQueryKind(kind, RunPaymentDocumentsQuery);
}

namespace {

// The kind read from the loaded documents only, or (`fromRecords`) from the
// records of every document that can be read so.
void RunPaymentDocuments(TDBStorage& storage, TQueryRequest& request, bool fromRecords) {
    const TPaymentKind kind = KindOf(request.Kind);
    const std::span<const TPaymentColumn> columns(
        kPaymentColumns, kind.WithAccounts ? std::size(kPaymentColumns) : kCommonColumns);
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
               (!kind.DocumentKind || payment->GetKind() == *kind.DocumentKind);
    };
    walk.AdoptRows = [&](std::unique_ptr<TBasicDataObject> document) {
        const auto& payment = static_cast<const TPaymentDocument&>(*document);
        // Link 0 is a detached document, whatever an invoice without its
        // data part may have been filed under.
        const uint32_t link = InvoiceLink(payment);
        const TBasicDataObject* head = link != 0 ? invoices.Find(link) : nullptr;
        if (head == nullptr) {
            AppendRow(request, columns, {payment, nullptr, &storage});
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
            AppendRow(request, columns, {payment, nullptr, &storage});
            return;
        }
        list->ClearItems();
        if (list->AddItem(document.get()))
            document.release();
        AppendRow(request, columns, {payment, invoice, &storage});
    };
    // The rows of some documents only: the walks pass over every other head.
    request.OnlyObjectsHonoured = request.OnlyObjects.has_value();
    for (const int32_t store : {ObjectType::kPaymentReceipt, ObjectType::kRemittanceForm}) {
        if (store == ObjectType::kPaymentReceipt ? !kind.WalksVouchers : !kind.WalksForms)
            continue;
        const std::vector<uint32_t> only = OnlyIdsOf(request, store);
        if (request.OnlyObjects && only.empty())
            continue;
        walk.OnlyIds = request.OnlyObjects ? &only : nullptr;
        walk.StoreType = store;
        walk.NewDocument = [store] { return NewWholeObject(store); };
        // The lists without the accounts read the documents that belong to
        // no invoice from their records.
        TPaymentRecords records(storage, store);
        if (!fromRecords || kind.WithAccounts || !records.Usable()) {
            WalkDocuments(storage, walk);
            continue;
        }
        const auto belongs = [&invoices](uint32_t link) { return invoices.Find(link) != nullptr; };
        TDocumentWalker walker(storage, walk);
        const TGlobalContainer* heads = storage.GetStore(store);
        for (int32_t i = 0; i < records.Count(); ++i) {
            if (walk.OnlyIds != nullptr && !WalkTakes(walk, heads->IdAt(i)))
                continue;
            if (records.Read(i, period.From, period.To,
                             kind.DocumentKind ? StoredKind(*kind.DocumentKind) : 0, belongs,
                             request.ValueList) == TPaymentRecords::TResult::Objects)
                walker.Visit(i);
        }
    }
}

}  // namespace

void RunPaymentDocumentsQuery(TDBStorage& storage, TQueryRequest& request) {
    RunPaymentDocuments(storage, request, true);
}

void RunPaymentDocumentsQueryFromObjects(TDBStorage& storage, TQueryRequest& request) {
    RunPaymentDocuments(storage, request, false);
}

}  // namespace Dbstorage
