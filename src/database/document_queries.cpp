#include "database/document_queries.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "database/date_filter.h"
#include "database/document_cells.h"
#include "database/document_data_fields.h"
#include "database/invoice_records.h"
#include "database/query_catalogue.h"
#include "framework/core/ascii_text.h"
#include "framework/core/canonical_text.h"
#include "framework/core/text_conversion.h"
#include "framework/network/query_cells.h"
#include "framework/objects/object_factory.h"
#include "framework/storage/coded_error.h"
#include "model/amount_text.h"
#include "model/base_document.h"
#include "model/document_types.h"
#include "model/payment.h"
#include "model/payment_amounts.h"
#include "model/payment_terms.h"
#include "model/sale_document.h"
#include "platform/translation/lookup.h"

namespace Dbstorage {

namespace {

using namespace ObjectType;

// The stores of the all-documents list, in the order their rows come.
constexpr std::array<int32_t, 7> kAllDocumentStores = {
    kRegularInvoice, kReceipt, kMarginInvoice, kDailyReport, kCrtNote, kRRInvoice, kCrtInvoice,
};

constexpr int32_t kTypeField = 12;
constexpr int32_t kDocumentIdField = 151;
constexpr int32_t kCustomerNameField = 422;
constexpr int32_t kPaymentStatusField = 166;
constexpr int32_t kDueDateField = 164;
constexpr int32_t kNetField = 153;
constexpr int32_t kTaxField = 154;
constexpr int32_t kGrossField = 155;
constexpr int32_t kPaidField = 159;
constexpr int32_t kRemainingField = 160;
constexpr int32_t kPaymentInfoField = 139;
constexpr int32_t kCurrencyCodeField = 326;
constexpr int32_t kProductsField = 157;

std::string Field(const TBasicDataObject& object, int32_t fieldId) {
    const TObjectProperty* property = object.GetProperty(fieldId);
    return property != nullptr ? property->GetUTF8Text() : std::string();
}

void AddAllDocumentsColumns(TDBStorage& storage, TQueryRequest& request, bool payments) {
    struct TColumn {
        int32_t Field;
        int32_t Type;
        std::string_view Key;
        bool Payment;
    };
    static constexpr TColumn kColumns[] = {
        {kTypeField, ColumnType::kUnsigned, "", false},
        {kDocumentIdField, ColumnType::kUnsigned, "", false},
        {kKindField, ColumnType::kUnsigned, "", false},
        {kNumberField, ColumnType::kShortText, "BASICDOCUMENTDATA_SERIAL_NO", false},
        {kDuplicateField, ColumnType::kShortText, "BASICDOCUMENTDATA_DUPLICATE", false},
        {kIssueDateField, ColumnType::kDate, "BASICDOCUMENTDATA_DATE_OF_ISSUE", false},
        {kCustomerNameField, ColumnType::kShortText, "BASICINVOICE_CUSTOMER", false},
        {kPaymentStatusField, ColumnType::kCodedText, "PAYMENTTERMS_STATUS", true},
        {kDueDateField, ColumnType::kDate, "PAYMENTTERMS_DATE", true},
        {kNetField, ColumnType::kMoney, "BASICINVOICE_NET_VALUE", false},
        {kTaxField, ColumnType::kMoney, "BASICINVOICE_TAX_AMOUNT", false},
        {kGrossField, ColumnType::kMoney, "BASICINVOICE_GROSS_VALUE", false},
        {kPaidField, ColumnType::kMoney, "BASICINVOICE_PAID_AMOUNT", true},
        {kRemainingField, ColumnType::kMoney, "BASICINVOICE_REMAINING_AMOUNT", true},
        {kPaymentInfoField, ColumnType::kBoolean, "BASICINVOICEDATA_STORE_PAYMENT_INFORMATION",
         true},
        {kCurrencyCodeField, ColumnType::kCodedText, "BASICINVOICE_CURRENCY", false},
        {kProductsField, ColumnType::kLongText, "BASICINVOICE_PRODUCTS", false},
    };
    for (const TColumn& column : kColumns) {
        if (column.Payment && !payments)
            continue;
        storage.AddColumn(request, column.Field, column.Type, ColumnCaption(column.Key));
    }
}

// The texts of codes that many rows share (payment modes, currencies),
// looked up once a run rather than once a row: nothing a run does changes
// the language or the storage's currencies.
class TCodeTexts {
  public:
    explicit TCodeTexts(const TDBStorage& storage) : FStorage(storage) {}

    const std::string& PaymentMode(uint32_t mode) {
        return Cached(FModes, mode, [mode] { return UnicodeToUTF8_2(PaymentModeText(mode)); });
    }
    const std::string& Currency(int32_t id) {
        return Cached(FCurrencies, id, [this, id] { return CurrencyCode(FStorage, id); });
    }
    const std::string& NotApplicable() {
        if (!FNotApplicable)
            FNotApplicable = GLS_LngStr("PAYMENTS", "NotApplicable");
        return *FNotApplicable;
    }

  private:
    template <class Key, class Lookup>
    static const std::string& Cached(std::map<Key, std::string>& texts, Key key, Lookup lookup) {
        const auto found = texts.find(key);
        if (found != texts.end())
            return found->second;
        return texts.emplace(key, lookup()).first->second;
    }

    const TDBStorage& FStorage;
    std::map<uint32_t, std::string> FModes;
    std::map<int32_t, std::string> FCurrencies;
    std::optional<std::string> FNotApplicable;
};

// The text of a value the row before wrote in the same column, kept: the
// rows of a store come in filing order, so neighbours mostly share their
// type, kind, issue day and due day. The value's bytes are compared, so a
// value is never mistaken for another that compares equal (0.0 and -0.0).
template <typename T>
class TLastText {
  public:
    template <class Format>
    const std::string& Of(T value, Format format) {
        if (!FHeld || std::memcmp(&value, &FValue, sizeof value) != 0) {
            FText = format(value);
            FValue = value;
            FHeld = true;
        }
        return FText;
    }

  private:
    bool FHeld = false;
    T FValue{};
    std::string FText;
};

// What a run keeps from row to row: the texts it looked up, what the class
// of the documents is (the same for every row of a store, so it is told once
// a store instead of by casts in every row).
struct TRunState {
    explicit TRunState(const TDBStorage& storage) : Texts(storage) {}

    bool Payments = false;
    TCodeTexts Texts;
    const std::type_info* Class = nullptr;  // the class the flags below are of
    bool Document = false;                  // a TBasicDocument
    bool Invoice = false;                   // a TBasicInvoice
    bool Sale = false;                      // a TSaleDocument
    // The cells of rows read from records that repeat from row to row.
    TLastText<int32_t> TypeText;
    TLastText<uint32_t> KindText;
    TLastText<TDateTime> IssueDateText, DueDateText;

    void NoteClassOf(const TBasicDataObject& object) {
        if (Class != nullptr && *Class == typeid(object))
            return;
        Class = &typeid(object);
        Document = dynamic_cast<const TBasicDocument*>(&object) != nullptr;
        Invoice = dynamic_cast<const TBasicInvoice*>(&object) != nullptr;
        Sale = dynamic_cast<const TSaleDocument*>(&object) != nullptr;
    }
};

// The payment mode and the due date of a sale document; "not applicable" and
// the null date for the documents that carry no payment terms.
void AppendPaymentTerms(const TBasicDocument& document, TRunState& state, TQueryCells& values) {
    TCodeTexts& texts = state.Texts;
    if (!state.Sale) {
        values.push_back(texts.NotApplicable());
        values.push_back(DateToISOText(kNullDate));
        return;
    }
    const TPaymentTerms* terms = document.GetPaymentTerms();
    values.push_back(terms != nullptr ? texts.PaymentMode(terms->Mode.GetValue()) : std::string());
    values.push_back(DateToISOText(GetDocumentDueDate(&document)));
}

// The paid and remaining amounts (both "0" while the document keeps no
// payment information) and the keeps-payment flag.
void AppendPaymentState(const TBasicInvoice* invoice, TQueryCells& values) {
    const TBasicInvoiceData* data = invoice != nullptr ? invoice->GetInvoiceData() : nullptr;
    const bool kept = data != nullptr && data->PaymentInfoKept.GetValue();
    const TPaymentsList* payments = kept ? data->GetPayments() : nullptr;
    if (payments != nullptr) {
        AppendAmountCells(values, 2, [&] { return PaidAndRemaining(*invoice); });
    } else {
        values.push_back("0");
        values.push_back("0");
    }
    values.push_back(kept ? "1" : "0");
}

void AppendAllDocumentsRow(const TBasicDataObject& object, TRunState& state, TQueryCells& values) {
    state.NoteClassOf(object);
    const bool payments = state.Payments;
    const auto& document = static_cast<const TBasicDocument&>(object);
    const auto* invoice = state.Invoice ? static_cast<const TBasicInvoice*>(&document) : nullptr;
    const TBasicDocumentData& data = *document.GetData();
    values.push_back(std::to_string(document.TypeId));
    values.push_back(std::to_string(document.Id));
    values.push_back(Field(data, kKindField));
    values.push_back(Field(data, kNumberField));
    values.push_back(Field(data, kDuplicateField));
    values.push_back(Field(data, kIssueDateField));
    const TCustomer* recipient = document.GetRecipient();
    values.push_back(recipient != nullptr ? recipient->Name.GetUTF8Text() : std::string());
    if (payments)
        AppendPaymentTerms(document, state, values);
    AppendAmountCells(values, 3, [&] {
        const TBasicInvoice::TTotals totals =
            invoice != nullptr ? invoice->GetTotals() : TBasicInvoice::TTotals{};
        return std::vector<Money>{totals.Net, totals.Tax, totals.Gross};
    });
    if (payments)
        AppendPaymentState(invoice, values);
    values.push_back(state.Texts.Currency(static_cast<int32_t>(data.Currency.GetValue())));
    values.push_back(invoice != nullptr ? ProductsCell(*invoice) : std::string());
}

// The row of an invoice read from its records, cell by cell as
// AppendAllDocumentsRow writes it from the loaded document.
void AppendInvoiceRow(const TInvoiceRow& row, TRunState& state, TQueryCells& values) {
    values.push_back(
        state.TypeText.Of(row.Type, [](int32_t type) { return std::to_string(type); }));
    values.push_back(std::to_string(row.Id));
    // The property's text: its 32 bits read as signed.
    values.push_back(state.KindText.Of(
        row.Kind, [](uint32_t kind) { return IntToAnsiText(static_cast<int32_t>(kind)); }));
    values.emplace_back(row.Number);
    values.push_back(row.Duplicate ? "1" : "0");
    values.push_back(state.IssueDateText.Of(row.IssueDate, DateToISOText));
    values.emplace_back(row.RecipientName);
    if (state.Payments) {
        values.push_back(row.Terms ? state.Texts.PaymentMode(row.PaymentMode)
                                   : state.Texts.NotApplicable());
        values.push_back(state.DueDateText.Of(row.DueDate, DateToISOText));
    }
    values.push_back(AmountCellText(row.Totals.Net));
    values.push_back(AmountCellText(row.Totals.Tax));
    values.push_back(AmountCellText(row.Totals.Gross));
    if (state.Payments) {
        values.push_back(row.PaymentInfoKept ? AmountCellText(row.Paid) : "0");
        values.push_back(row.PaymentInfoKept ? AmountCellText(row.Remaining) : "0");
        values.push_back(row.PaymentInfoKept ? "1" : "0");
    }
    values.push_back(state.Texts.Currency(static_cast<int32_t>(row.Currency)));
    values.push_back(row.Products);
}

void RunAllDocuments(TDBStorage& storage, TQueryRequest& request, bool fromRecords) {
    const std::vector<std::string>& params = request.Params;
    const bool payments = params.size() >= 4 && SafeStrToInt(params[3]) != 0;
    AddAllDocumentsColumns(storage, request, payments);

    TDocumentTypes kinds = TDocumentTypes::AllKinds();
    const bool allKinds = params.empty() || TrimAsciiBlanks(params[0]).empty();
    if (!allKinds)
        kinds.AssignList(params[0]);
    TDateTime from = kNullDate;
    TDateTime to = kNullDate;
    if (params.size() >= 3) {
        from = ISOTextToDate(params[1]);
        to = ISOTextToDate(params[2]);
    }

    // Unfiltered, nearly every head gives a row: the values are sized once
    // rather than grown (and every cell moved) a dozen times over the years'
    // documents. A filtered list may keep few, so it grows as it goes.
    request.OnlyObjectsHonoured = request.OnlyObjects.has_value();
    if (allKinds && from == kNullDate && to == kNullDate && !request.OnlyObjects) {
        size_t heads = 0;
        for (int32_t type : kAllDocumentStores) {
            if (const TGlobalContainer* store = storage.GetStore(type))
                heads += static_cast<size_t>(store->Count());
        }
        request.ValueList.reserve(request.ValueList.size() + heads * request.IdList.size());
    }

    TRunState state(storage);
    state.Payments = payments;
    for (int32_t type : kAllDocumentStores) {
        // The rows of some documents only: those of this store.
        const std::vector<uint32_t> only = OnlyIdsOf(request, type);
        if (request.OnlyObjects && only.empty())
            continue;
        TDocumentWalk walk;
        walk.StoreType = type;
        if (request.OnlyObjects)
            walk.OnlyIds = &only;
        walk.NewDocument = [type] {
            std::unique_ptr<TBasicDataObject> document = CreateDataObject(type, false);
            if (document == nullptr)
                throw ECodedError(DbError::kUnknownObjectType);
            return document;
        };
        walk.HeadPasses = [&](const TBasicDataObject& head) {
            return storage.InDateRange(head, from, to);
        };
        walk.Accepts = [&](const TBasicDataObject& document) {
            state.NoteClassOf(document);
            const auto* loaded =
                state.Document ? static_cast<const TBasicDocument*>(&document) : nullptr;
            return loaded != nullptr && loaded->GetData() != nullptr &&
                   kinds.Contains(StoredKind(loaded->GetKind()));
        };
        walk.AppendRows = [&](const TBasicDataObject& document) {
            AppendAllDocumentsRow(document, state, request.ValueList);
        };
        // Invoices of every class but the corrections are read from their
        // records; a document that some part keeps as an object is read
        // whole.
        const TInvoiceClass* invoiceClass = fromRecords ? InvoiceClassOf(type) : nullptr;
        if (invoiceClass == nullptr ||
            !WalkInvoiceRecords(
                storage, *invoiceClass, walk, &kinds, from, to, payments,
                [&](const TInvoiceRow& row) { AppendInvoiceRow(row, state, request.ValueList); }))
            WalkDocuments(storage, walk);
    }
}

}  // namespace

void RegisterDocumentQueries(TDBStorage& storage) {
    storage.SetQueryKind(QueryKind::kAllDocuments, RunAllDocumentsQuery);
    storage.SetQueryKind(QueryKind::kDocumentData, RunDocumentDataQuery);
}

void RunAllDocumentsQuery(TDBStorage& storage, TQueryRequest& request) {
    RunAllDocuments(storage, request, true);
}

void RunAllDocumentsQueryFromObjects(TDBStorage& storage, TQueryRequest& request) {
    RunAllDocuments(storage, request, false);
}

void RunDocumentDataQuery(TDBStorage& storage, TQueryRequest& request) {
    const std::vector<std::string>& params = request.Params;
    TDocumentTypes kinds = TDocumentTypes::AllKinds();
    TDateTime from = kNullDate;
    TDateTime to = kNullDate;
    switch (params.size()) {
        case 1:
            kinds.AssignList(params[0]);
            break;
        case 2:
            from = ISOTextToDate(params[0]);
            to = ISOTextToDate(params[1]);
            break;
        case 3:
            kinds.AssignList(params[0]);
            from = ISOTextToDate(params[1]);
            to = ISOTextToDate(params[2]);
            break;
        default:
            break;
    }
    // A period with one end only lists every document, as none does.
    const bool dated = from != kNullDate && to != kNullDate;

    const TGlobalContainer* store = storage.GetStore(kBasicDocumentData);
    if (store == nullptr)
        return;
    // Four values a document: sized once, not grown (and moved) a dozen
    // times over a year's documents; the number check runs this list.
    request.ValueList.reserve(request.ValueList.size() + 4 * static_cast<size_t>(store->Count()));
    const auto append = [&](uint32_t id, TDateTime issued, bool duplicate, uint32_t kind,
                            std::string_view number) {
        if (dated && !IssuedWithin(issued, from, to))
            return;
        if (duplicate || !kinds.Contains(kind))
            return;
        request.ValueList.push_back(
            std::to_string(DocumentKindToTypeId(static_cast<TDocumentKind>(kind))));
        request.ValueList.push_back(std::to_string(id));
        // The property's text: its 32 bits read as signed.
        request.ValueList.push_back(IntToAnsiText(static_cast<int32_t>(kind)));
        request.ValueList.emplace_back(number);
    };
    // Records are read in place, four values each; objects kept whole
    // through their class.
    const TRecordLayout* layout = store->Layout();
    std::array<int32_t, 4> fields = {-1, -1, -1, -1};
    constexpr std::array<TRecordLayout::TForm, 4> kForms = {
        TRecordLayout::TForm::Date, TRecordLayout::TForm::Fixed1, TRecordLayout::TForm::Fixed4,
        TRecordLayout::TForm::Text1};
    bool inPlace = false;
    if (layout != nullptr) {
        const std::unique_ptr<TBasicDataObject> probe = CreateDataObject(kBasicDocumentData, true);
        inPlace = dynamic_cast<const TBasicDocumentData*>(probe.get()) != nullptr;
        const std::array<int32_t, 4> ids = {kIssueDateField, kDuplicateField, kKindField,
                                            kNumberField};
        for (size_t k = 0; k < ids.size(); ++k) {
            fields[k] = layout->PositionOf(static_cast<TFieldId>(ids[k]));
            inPlace = inPlace && fields[k] >= 0 &&
                      layout->Field(static_cast<size_t>(fields[k])).Form == kForms[k];
        }
    }
    std::unique_ptr<TBasicDataObject> scratch;
    for (int32_t i = 0; i < store->Count(); ++i) {
        const std::string_view record = inPlace ? store->RecordAt(i) : std::string_view();
        if (!record.empty()) {
            const auto field = [&](size_t k) { return static_cast<size_t>(fields[k]); };
            append(TRecordLayout::IdOf(record), layout->Fixed<TDateTime>(record, field(0)),
                   layout->Fixed<uint8_t>(record, field(1)) != 0,
                   layout->Fixed<uint32_t>(record, field(2)), layout->ValueBytes(record, field(3)));
            continue;
        }
        const auto* data = dynamic_cast<const TBasicDocumentData*>(store->PeekAt(i, scratch));
        if (data == nullptr)
            continue;
        append(data->Id, data->IssueDate.GetValue(), data->Duplicate.GetValue(),
               data->Kind.GetValue(), data->Number.UTF8Bytes());
    }
}

}  // namespace Dbstorage
