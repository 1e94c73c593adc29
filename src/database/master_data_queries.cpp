#include "database/master_data_queries.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "database/query_catalogue.h"
#include "framework/core/canonical_text.h"
#include "framework/network/query_request.h"
#include "model/amount_text.h"
#include "model/currency.h"
#include "model/customer.h"
#include "model/product.h"

namespace Dbstorage {

namespace {

struct TListColumn;
using TCellText = std::string (*)(const TBasicDataObject& object, const TListColumn& column);

// The column's property in its canonical text; empty when the object lacks it.
std::string StoredText(const TBasicDataObject& object, const TListColumn& column);

struct TListColumn {
    uint32_t Field;
    int32_t Type;
    std::string_view CaptionKey;
    TCellText Cell = StoredText;
};

std::string StoredText(const TBasicDataObject& object, const TListColumn& column) {
    const TObjectProperty* property = object.GetProperty(static_cast<int32_t>(column.Field));
    return property != nullptr ? property->GetUTF8Text() : std::string();
}

std::string ObjectIdText(const TBasicDataObject& object, const TListColumn&) {
    return std::to_string(object.Id);
}

// A price with the product's own number of decimals, 2 for a product that
// keeps none (records older than the field), so a CSV list of prices lines up.
std::string FixedPriceText(const TBasicDataObject& object, const TListColumn& column) {
    const auto* price = dynamic_cast<const TCurrencyProperty*>(
        object.GetProperty(static_cast<int32_t>(column.Field)));
    if (price == nullptr)
        return {};
    return CurrencyToStorageText(price->GetValue(),
                                 static_cast<const TProduct&>(object).PriceDecimals.GetValue());
}

// The rate as the fraction a spreadsheet expects (23 gives 0.23); the codes
// below 0 (exempt, not applicable, undefined) as their whole number.
std::string RateFractionText(const TBasicDataObject& object, const TListColumn&) {
    return HundredthsToText(static_cast<const TProduct&>(object).TaxRate.GetValue());
}

using namespace ColumnType;

constexpr TListColumn kCustomerColumns[] = {
    {421, kUnsigned, "CUSTOMER_ID", ObjectIdText},
    {422, kShortText, "CUSTOMER_NAME"},
    {424, kLongText, "CUSTOMER_ADDRESS"},
    {423, kShortText, "CUSTOMER_NIP"},
    {432, kShortText, "CUSTOMER_PESEL"},
    {429, kShortText, "CUSTOMER_ACCOUNT"},
    {433, kShortText, "CUSTOMER_ID_NO"},
    {434, kShortText, "CUSTOMER_ID_ISSUER"},
    {435, kDate, "CUSTOMER_ID_DATE"},
    {437, kDouble, "CUSTOMER_DISCOUNT"},
    {425, kShortText, "CUSTOMER_PHONE"},
    {426, kShortText, "CUSTOMER_FAX"},
    {427, kShortText, "CUSTOMER_EMAIL"},
    {428, kShortText, "CUSTOMER_WEBSITE"},
    {438, kLongText, "CUSTOMER_REMARKS"},
};
// The pick window shows the first five.
constexpr std::span<const TListColumn> kCustomerPickColumns(kCustomerColumns, 5);

constexpr TListColumn kProductColumns[] = {
    {461, kUnsigned, "PRODUCT_ID", ObjectIdText}, {462, kShortText, "PRODUCT_NAME"},
    {463, kCodedText, "PRODUCT_SYMBOL"},          {464, kCodedText, "PRODUCT_UNIT_TYPE"},
    {465, kDouble, "PRODUCT_DISCOUNT"},           {466, kMoney, "PRODUCT_NET_PRICE"},
    {468, kDouble, "PRODUCT_TAX_RATE"},           {467, kMoney, "PRODUCT_GROSS_PRICE"},
    {470, kInteger, "PRODUCT_PRICE_RESOLUTION"},
};

constexpr TListColumn kProductCsvColumns[] = {
    {461, kUnsigned, "PRODUCT_ID", ObjectIdText},
    {462, kShortText, "PRODUCT_NAME"},
    {463, kCodedText, "PRODUCT_SYMBOL"},
    {464, kCodedText, "PRODUCT_UNIT_TYPE"},
    {465, kDouble, "PRODUCT_DISCOUNT"},
    {466, kMoney, "PRODUCT_NET_PRICE", FixedPriceText},
    {468, kDouble, "PRODUCT_TAX_RATE", RateFractionText},
    {467, kMoney, "PRODUCT_GROSS_PRICE", FixedPriceText},
};

constexpr TListColumn kPriceListColumns[] = {
    {461, kUnsigned, "PRODUCT_ID", ObjectIdText}, {462, kShortText, "PRODUCT_NAME"},
    {464, kCodedText, "PRODUCT_UNIT_TYPE"},       {467, kMoney, "PRODUCT_PRICE"},
    {470, kInteger, "PRODUCT_PRICE_RESOLUTION"},
};

constexpr TListColumn kCurrencyDictionaryColumns[] = {
    {321, kUnsigned, "CURRENCY_ID", ObjectIdText}, {322, kShortText, "CURRENCY_NAME_PL"},
    {325, kShortText, "CURRENCY_NAME_EN"},         {326, kCodedText, "CURRENCY_ISO"},
    {328, kCodedText, "CURRENCY_TABLE"},
};

constexpr TListColumn kCurrencyColumns[] = {
    {321, kUnsigned, "CURRENCY_ID", ObjectIdText}, {322, kShortText, "CURRENCY_NAME_PL"},
    {325, kShortText, "CURRENCY_NAME_EN"},         {326, kCodedText, "CURRENCY_ISO"},
    {330, kDouble, "CURRENCY_CURRENT_RATE"},       {331, kDate, "CURRENCY_RATE_DATE"},
};

void AddColumns(const TDBStorage& storage, TQueryRequest& request,
                std::span<const TListColumn> columns) {
    for (const TListColumn& column : columns) {
        storage.AddColumn(request, static_cast<int32_t>(column.Field), column.Type,
                          ColumnCaption(column.CaptionKey));
    }
}

void AppendRow(TQueryRequest& request, const TBasicDataObject& object,
               std::span<const TListColumn> columns) {
    for (const TListColumn& column : columns)
        request.ValueList.push_back(column.Cell(object, column));
}

// The columns, then one row per directory entry (an Entry) whose `link`
// names an Object of the object store.
template <class Entry, class Object>
void ListThroughDirectory(TDBStorage& storage, TQueryRequest& request,
                          std::span<const TListColumn> columns, int32_t objectStore,
                          int32_t directoryStore, TUnsignedIntegerProperty Entry::*link) {
    AddColumns(storage, request, columns);
    const TGlobalContainer* objects = storage.GetStore(objectStore);
    const TGlobalContainer* directory = storage.GetStore(directoryStore);
    if (objects == nullptr || directory == nullptr)
        return;
    // Entries and objects are read into objects of this list's own.
    std::unique_ptr<TBasicDataObject> entryScratch;
    std::unique_ptr<TBasicDataObject> objectScratch;
    for (int32_t i = 0; i < directory->Count(); ++i) {
        const auto* entry = dynamic_cast<const Entry*>(directory->PeekAt(i, entryScratch));
        if (entry == nullptr)
            continue;
        const auto* object =
            dynamic_cast<const Object*>(objects->Peek((entry->*link).GetValue(), objectScratch));
        if (object != nullptr)
            AppendRow(request, *object, columns);
    }
}

void ListCustomers(TDBStorage& storage, TQueryRequest& request,
                   std::span<const TListColumn> columns) {
    ListThroughDirectory<TCustomersDirItem, TCustomer>(
        storage, request, columns, ObjectType::kCustomer, ObjectType::kCustomersDirItem,
        &TCustomersDirItem::CustomerId);
}

void ListProducts(TDBStorage& storage, TQueryRequest& request,
                  std::span<const TListColumn> columns) {
    ListThroughDirectory<TProductsDirItem, TProduct>(
        storage, request, columns, ObjectType::kProduct, ObjectType::kProductsDirItem,
        &TProductsDirItem::ProductId);
}

void ListCurrencies(TDBStorage& storage, TQueryRequest& request,
                    std::span<const TListColumn> columns) {
    AddColumns(storage, request, columns);
    const TGlobalContainer* store = storage.GetStore(ObjectType::kCurrency);
    if (store == nullptr)
        return;
    std::unique_ptr<TBasicDataObject> scratch;
    for (int32_t i = 0; i < store->Count(); ++i) {
        if (const auto* currency = dynamic_cast<const TCurrency*>(store->PeekAt(i, scratch)))
            AppendRow(request, *currency, columns);
    }
}

}  // namespace

void RunCustomersQuery(TDBStorage& storage, TQueryRequest& request) {
    ListCustomers(storage, request, kCustomerColumns);
}

void RunCustomerPickQuery(TDBStorage& storage, TQueryRequest& request) {
    ListCustomers(storage, request, kCustomerPickColumns);
}

void RunProductsQuery(TDBStorage& storage, TQueryRequest& request) {
    ListProducts(storage, request, kProductColumns);
}

void RunProductsCsvQuery(TDBStorage& storage, TQueryRequest& request) {
    ListProducts(storage, request, kProductCsvColumns);
}

void RunPriceListQuery(TDBStorage& storage, TQueryRequest& request) {
    ListProducts(storage, request, kPriceListColumns);
}

void RunCurrencyDictionaryQuery(TDBStorage& storage, TQueryRequest& request) {
    ListCurrencies(storage, request, kCurrencyDictionaryColumns);
}

void RunCurrenciesQuery(TDBStorage& storage, TQueryRequest& request) {
    ListCurrencies(storage, request, kCurrencyColumns);
}

}  // namespace Dbstorage
