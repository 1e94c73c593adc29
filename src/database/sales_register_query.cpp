#include "database/sales_register_query.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "database/query_catalogue.h"
#include "framework/core/canonical_text.h"
#include "model/base_document.h"
#include "model/sales_register.h"

namespace Dbstorage {

namespace {

using namespace ColumnType;

struct TRegisterColumn {
    int32_t Field;  // a property of TSalesRegisterRecord
    int32_t Type;
    std::string_view CaptionKey;
};

constexpr std::array<TRegisterColumn, 13> kColumns = {{
    {864, kShortText, "SALESREGISTERRECORD_SERIAL_NO"},
    {865, kDate, "SALESREGISTERRECORD_DATE_OF_ISSUE"},
    {866, kDate, "SALESREGISTERRECORD_DATE_OF_SALE"},
    {867, kShortText, "SALESREGISTERRECORD_CUSTOMER_NAME"},
    {868, kShortText, "SALESREGISTERRECORD_CUSTOMER_ADDRESS"},
    {869, kShortText, "SALESREGISTERRECORD_CUSTOMER_NIP"},
    {874, kMoney, "SALESREGISTERRECORD_TOTAL_NET"},
    {875, kMoney, "SALESREGISTERRECORD_TOTAL_TAX"},
    {876, kMoney, "SALESREGISTERRECORD_TOTAL_GROSS"},
    {870, kCodedText, "SALESREGISTERRECORD_TAX_RATE"},
    {871, kMoney, "SALESREGISTERRECORD_NET_VALUE"},
    {872, kMoney, "SALESREGISTERRECORD_TAX_AMOUNT"},
    {873, kMoney, "SALESREGISTERRECORD_GROSS_VALUE"},
}};

// The stores walked, each with the field that holds its documents' date of
// sale: the sale data of a regular invoice, the reported day of a daily
// report, the corrected invoice's date of sale in a correction invoice.
struct TRegisterStore {
    int32_t Type;
    int32_t SaleDateField;
};
constexpr std::array<TRegisterStore, 3> kStores = {{
    {ObjectType::kRegularInvoice, 182},
    {ObjectType::kDailyReport, 622},
    {ObjectType::kCrtInvoice, 644},
}};

constexpr uint32_t kHomeCurrency = 1;

// The selection of the register's dialog.
struct TRegisterSelection {
    TDateTime From = kNullDate;
    TDateTime To = kNullDate;
    bool Kinds[5] = {};        // VAT, VAT MP, daily report, correction, internal
    bool Territories[3] = {};  // domestic, intra-Community, export
};

bool Flag(const std::string& text) {
    return SafeStrToInt(text) != 0;
}

// All ten are read by index, so a shorter list throws std::out_of_range.
TRegisterSelection ReadSelection(const std::vector<std::string>& params) {
    TRegisterSelection selection;
    for (size_t i = 0; i < 5; ++i)
        selection.Kinds[i] = Flag(params.at(2 + i));
    for (size_t i = 0; i < 3; ++i)
        selection.Territories[i] = Flag(params.at(7 + i));
    selection.From = ISOTextToDate(params.at(0));
    selection.To = ISOTextToDate(params.at(1));
    return selection;
}

bool KindSelected(const TRegisterSelection& selection, uint32_t kind) {
    constexpr std::array<uint32_t, 5> kKinds = {kDocVat, kDocVatMp, kDocDailyReport,
                                                kDocCorrectionInvoice, kDocInternal};
    for (size_t i = 0; i < kKinds.size(); ++i) {
        if (kKinds[i] == kind)
            return selection.Kinds[i];
    }
    return false;
}

TDateTime DateOnly(TDateTime value) {
    TDateProperty::TruncateToDate(value);
    return value;
}

// The value of the date field in the document or one of its parts (lists
// aside); the null date when none has it.
TDateTime FindDate(const TBasicDataObject& object, int32_t field) {
    if (const auto* date = dynamic_cast<const TDateProperty*>(object.GetProperty(field)))
        return date->GetValue();
    for (int32_t i = 0; i < object.GetChildCount(); ++i) {
        const TBasicDataObject& child = *object.GetChildAt(i);
        if (child.IsObjectList())
            continue;
        const TDateTime found = FindDate(child, field);
        if (found != kNullDate)
            return found;
    }
    return kNullDate;
}

// Whether the VAT date of the document's invoice data lies in the period.
bool VatDateSelected(const TBasicInvoiceData& invoiceData, const TRegisterSelection& selection) {
    const TDateTime vatDate = DateOnly(invoiceData.VatDate.GetValue());
    return vatDate >= DateOnly(selection.From) && vatDate <= DateOnly(selection.To);
}

// Whether the document enters the register at all.
bool Enters(const TBasicInvoice& document, const TRegisterSelection& selection) {
    const TBasicDocumentData* data = document.GetData();
    const TBasicInvoiceData* invoiceData = document.GetInvoiceData();
    if (data == nullptr || invoiceData == nullptr || data->Duplicate.GetValue())
        return false;
    const uint32_t currency = data->Currency.GetValue();
    if (currency != kHomeCurrency &&
        (data->RecalcCurrency.GetValue() != kHomeCurrency || !data->Recalculate.GetValue()))
        return false;
    if (!KindSelected(selection, data->Kind.GetValue()))
        return false;
    const uint32_t territory = invoiceData->Territoriality.GetValue();
    if (territory >= std::size(selection.Territories) || !selection.Territories[territory])
        return false;
    return VatDateSelected(*invoiceData, selection);
}

// A test on the stored head that passes every document whose stored invoice
// data has its VAT date in the period, and those it cannot tell about: a
// register covers a month or a quarter of a year's documents, and loading
// only those whole saves loading the rest. Empty when the store's documents
// keep no invoice data of their own.
std::function<bool(const TBasicDataObject&)> VatDatePrefilter(TDBStorage& storage, int32_t type,
                                                              const TRegisterSelection& selection) {
    const std::unique_ptr<TBasicDataObject> probe = NewWholeObject(type);
    const auto* invoice = dynamic_cast<const TBasicInvoice*>(probe.get());
    const TBasicInvoiceData* probeData = invoice != nullptr ? invoice->GetInvoiceData() : nullptr;
    if (probeData == nullptr)
        return {};
    const TGlobalContainer* dataStore = storage.GetStore(probeData->TypeId);
    const int32_t link = probeData->LinkColumn;
    if (dataStore == nullptr)
        return {};
    // Each head's data part is read into one object of the filter's own.
    auto scratch = std::make_shared<std::unique_ptr<TBasicDataObject>>();
    return [dataStore, link, &selection, scratch](const TBasicDataObject& head) {
        const TObjectProperty* property = head.GetProperty(link);
        if (property == nullptr)
            return true;
        const auto* data = dynamic_cast<const TBasicInvoiceData*>(
            dataStore->Peek(PropertyIdValue(*property), *scratch));
        return data == nullptr || VatDateSelected(*data, selection);
    };
}

// One record per rate of the document, in the document's rate order.
void AddRecords(const TBasicInvoice& document, int32_t saleDateField,
                TSalesRegisterRecordsList& records) {
    const TBasicDocumentData& data = *document.GetData();
    const bool home = data.Currency.GetValue() == kHomeCurrency;
    const TCustomer* customer = document.GetRecipient();
    // Every rate's values and the totals, each worked out once per document.
    const std::vector<TBasicInvoice::TRateValues> rates = document.GetRateValues(!home);
    TBasicInvoice::TTotals totals;
    if (!rates.empty()) {
        if (home)
            totals = document.GetTotals();
        else
            totals = {document.GetRecalcNetValue(), document.GetRecalcTaxAmount(),
                      document.GetRecalcGrossValue()};
    }
    const std::string number = data.Number.GetUTF8Text();
    const TDateTime saleDate = FindDate(document, saleDateField);
    for (const TBasicInvoice::TRateValues& rate : rates) {
        auto made = std::make_unique<TSalesRegisterRecord>();
        TSalesRegisterRecord& record = *made;
        if (!records.AddItem(made.get()))
            continue;
        made.release();
        record.DocumentKind = data.Kind.GetValue();
        record.DocumentId = document.Id;
        record.Number.SetUTF8Text(number);
        record.IssueDate = data.IssueDate.GetValue();
        record.SaleDate = saleDate;
        if (customer != nullptr) {
            // Through the varchar rule: one line, at most 255 bytes.
            record.CustomerName = customer->Name.GetText();
            record.CustomerAddress = customer->Address.GetText();
            record.CustomerVatId = customer->VatId.GetText();
        }
        record.TaxRate = rate.Rate;
        record.NetValue = rate.Net;
        record.TaxAmount = rate.Tax;
        record.GrossValue = rate.Gross;
        record.TotalNet = totals.Net;
        record.TotalTax = totals.Tax;
        record.TotalGross = totals.Gross;
    }
}

}  // namespace

void RegisterSalesRegisterQuery(TDBStorage& storage) {
    storage.SetQueryKind(QueryKind::kSalesRegister, RunSalesRegisterQuery);
}

void RunSalesRegisterQuery(TDBStorage& storage, TQueryRequest& request) {
    for (const TRegisterColumn& column : kColumns)
        storage.AddColumn(request, column.Field, column.Type, ColumnCaption(column.CaptionKey));
    const TRegisterSelection selection = ReadSelection(request.Params);

    const TSalesRegister salesRegister;
    TSalesRegisterRecordsList& records = *salesRegister.GetRecords();
    for (const TRegisterStore& store : kStores) {
        TDocumentWalk walk;
        walk.StoreType = store.Type;
        walk.NewDocument = [type = store.Type] { return NewWholeObject(type); };
        walk.HeadPasses = VatDatePrefilter(storage, store.Type, selection);
        walk.Accepts = [&](const TBasicDataObject& document) {
            const auto* invoice = dynamic_cast<const TBasicInvoice*>(&document);
            return invoice != nullptr && Enters(*invoice, selection);
        };
        walk.AppendRows = [&](const TBasicDataObject& document) {
            AddRecords(static_cast<const TBasicInvoice&>(document), store.SaleDateField, records);
        };
        WalkDocuments(storage, walk);
    }

    for (int32_t i = 0; i < records.GetCount(); ++i) {
        const TSalesRegisterRecord* record = records.GetRecordIncludingDeleted(i);
        for (const TRegisterColumn& column : kColumns)
            request.ValueList.push_back(record->GetProperty(column.Field)->GetUTF8Text());
    }
}

}  // namespace Dbstorage
