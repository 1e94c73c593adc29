#include "database/master_data_queries.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "database/query_catalogue.h"
#include "database/record_part.h"
#include "framework/core/canonical_text.h"
#include "framework/core/money.h"
#include "framework/network/query_request.h"
#include "framework/objects/typed_properties.h"
#include "framework/storage/global_container.h"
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

// Whether a list that reads its cells when it wants them is given the
// column's cells rather than written them: the object's id, which names
// its row, and its texts, which take the room. Numbers and dates (few
// columns, many repeated) are written, as making their texts again at
// every reading would cost a sort or a filter more than keeping them.
bool GivenOnDemand(const TListColumn& column) {
    return column.Cell == ObjectIdText || column.Type == ColumnType::kShortText ||
           column.Type == ColumnType::kLongText || column.Type == ColumnType::kCodedText;
}

// `given`, when not null, names the columns left empty for the cell source
// (by position); the id's cell is written all the same.
void AppendRow(TQueryRequest& request, const TBasicDataObject& object,
               std::span<const TListColumn> columns, const std::vector<bool>* given = nullptr) {
    for (size_t c = 0; c < columns.size(); ++c) {
        const TListColumn& column = columns[c];
        if (given != nullptr && (*given)[c] && column.Cell != ObjectIdText)
            request.ValueList.push_back(std::string_view());
        else
            request.ValueList.push_back(column.Cell(object, column));
    }
}

// How a column's cell is read from an object's record in place: what
// GetUTF8Text of the column's property, or ObjectIdText, gives of the
// object the record fills.
enum class TRecordCell : uint8_t { kId, kText, kDouble, kDate, kMoney, kByte, kUnsigned, kInteger };

template <class Property>
bool Is(const TObjectProperty* property) {
    return dynamic_cast<const Property*>(property) != nullptr;
}

// The columns of an object store's list read from its records without
// building the objects. Ready only when every column's cell can be read
// so: the object id, or a text, number or date property stored in its
// usual form.
struct TRecordColumns {
    TRecordPart Part;
    std::vector<TRecordCell> Cells;  // by column
    std::vector<size_t> Values;      // by column: the value of Part read

    template <class Object>
    bool Prepare(const TDBStorage& storage, int32_t objectStore,
                 std::span<const TListColumn> columns) {
        using TForm = TRecordLayout::TForm;
        const TGlobalContainer* store = storage.GetStore(objectStore);
        const TRecordLayout* layout = store != nullptr ? store->Layout() : nullptr;
        if (layout == nullptr || layout->Class() != typeid(Object))
            return false;
        const Object model;
        std::vector<TRecordPart::TFieldForm> fields;
        for (const TListColumn& column : columns) {
            Values.push_back(fields.size());
            if (column.Cell == ObjectIdText) {
                Cells.push_back(TRecordCell::kId);
                continue;
            }
            if (column.Cell != StoredText)
                return false;
            const int32_t field = static_cast<int32_t>(column.Field);
            const TObjectProperty* property = model.GetProperty(field);
            const int32_t position = layout->PositionOf(static_cast<TFieldId>(field));
            if (property == nullptr || position < 0)
                return false;
            const TForm form = layout->Field(static_cast<size_t>(position)).Form;
            TRecordCell cell;
            if (Is<TStringProperty>(property) && (form == TForm::Text1 || form == TForm::Text2))
                cell = TRecordCell::kText;
            else if (Is<TDoubleProperty>(property) && form == TForm::Fixed8)
                cell = TRecordCell::kDouble;
            else if (Is<TDateProperty>(property) && form == TForm::Date)
                cell = TRecordCell::kDate;
            else if (Is<TCurrencyProperty>(property) && form == TForm::Fixed8)
                cell = TRecordCell::kMoney;
            else if (Is<TByteProperty>(property) && form == TForm::Fixed1)
                cell = TRecordCell::kByte;
            else if (Is<TUnsignedIntegerProperty>(property) && form == TForm::Fixed4)
                cell = TRecordCell::kUnsigned;
            else if (Is<TIntegerProperty>(property) && form == TForm::Fixed4)
                cell = TRecordCell::kInteger;
            else
                return false;
            Cells.push_back(cell);
            fields.push_back({field, form});
        }
        return Part.Prepare(storage, objectStore, typeid(Object), fields);
    }

    // Appends the row of the record: the cells AppendRow gives of the
    // object the record fills, `given` as there.
    void AppendRow(TQueryRequest& request, std::string_view record,
                   const std::vector<bool>* given = nullptr) {
        Part.Open(record);
        for (size_t c = 0; c < Cells.size(); ++c) {
            if (given != nullptr && (*given)[c] && Cells[c] != TRecordCell::kId)
                request.ValueList.push_back(std::string_view());
            else
                PutCell(record, c,
                        [&](std::string_view text) { request.ValueList.push_back(text); });
        }
    }

    // The column's cell of the record, replacing `text`.
    void Cell(std::string_view record, size_t c, std::string& text) {
        if (Cells[c] != TRecordCell::kId)
            Part.OpenTo(record, Values[c]);
        PutCell(record, c, [&](std::string_view cell) { text.assign(cell); });
    }

  private:
    // Gives `put` the column's cell of the record opened.
    template <class Put>
    void PutCell(std::string_view record, size_t c, Put put) {
        const size_t k = Values[c];
        switch (Cells[c]) {
            case TRecordCell::kId:
                put(std::to_string(TRecordLayout::IdOf(record)));
                break;
            case TRecordCell::kText:
                put(Part.Bytes(record, k));
                break;
            case TRecordCell::kDouble:
                put(FloatToCanonicalText(Part.Fixed<double>(record, k)));
                break;
            case TRecordCell::kDate: {
                TDateTime date = Part.Fixed<TDateTime>(record, k);
                TDateProperty::TruncateToDate(date);
                put(DateToISOText(date));
                break;
            }
            case TRecordCell::kMoney:
                put(MoneyToCanonicalText(Part.Fixed<Money>(record, k)));
                break;
            case TRecordCell::kByte:
                put(IntToAnsiText(Part.Fixed<uint8_t>(record, k)));
                break;
            case TRecordCell::kUnsigned:
                put(IntToAnsiText(static_cast<int32_t>(Part.Fixed<uint32_t>(record, k))));
                break;
            case TRecordCell::kInteger:
                put(IntToAnsiText(Part.Fixed<int32_t>(record, k)));
                break;
        }
    }
};

// The cells of a directory list given when they are read (a list of a
// million customers then keeps only their ids): each read from the object's
// record in place, or from the object kept whole, as the list would write
// it now. The storage is looked at again on every read, so a list kept past
// a load or the storage's end reads nothing wrong.
template <class Object>
class TStoredObjectCells final : public TQueryCellSource {
  public:
    TStoredObjectCells(const TDBStorage& storage, int32_t objectStore,
                       std::span<const TListColumn> columns, size_t keyColumn)
        : FStorage(storage),
          FLifetime(storage.Lifetime()),
          FGeneration(storage.StoresGeneration()),
          FObjectStore(objectStore),
          FColumns(columns),
          FKeyColumn(keyColumn) {
        for (const TListColumn& column : columns)
            FGiven.push_back(GivenOnDemand(column));
    }

    size_t KeyColumn() const override { return FKeyColumn; }
    bool Current() const override {
        return !FLifetime.expired() && FStorage.StoresGeneration() == FGeneration;
    }
    bool Gives(size_t column) const override { return column < FGiven.size() && FGiven[column]; }
    const std::vector<bool>& Given() const { return FGiven; }

    void ReadCell(uint32_t key, size_t column, std::string& text) const override {
        text.clear();
        // After a load or an import the key may name another object.
        if (!Gives(column) || !Current())
            return;
        const TListColumn& listed = FColumns[column];
        if (listed.Cell == ObjectIdText) {
            text = std::to_string(key);
            return;
        }
        // A record that cannot be read (it never was written so) reads empty,
        // as a cell of a list being painted must not throw.
        try {
            const TGlobalContainer* store = FStorage.GetStore(FObjectStore);
            if (store == nullptr)
                return;
            if (store != FPrepared || store->Layout() != FPreparedLayout) {
                FRows = TRecordColumns();
                FInPlace = FRows.Prepare<Object>(FStorage, FObjectStore, FColumns);
                FPrepared = store;
                FPreparedLayout = store->Layout();
            }
            const std::string_view record = FInPlace ? store->RecordOfId(key) : std::string_view();
            if (!record.empty()) {
                FRows.Cell(record, column, text);
                return;
            }
            if (const auto* object = dynamic_cast<const Object*>(store->Peek(key, FScratch)))
                text = listed.Cell(*object, listed);
        } catch (...) {
            text.clear();
        }
    }

  private:
    const TDBStorage& FStorage;
    const std::weak_ptr<const void> FLifetime;
    const uint64_t FGeneration;  // of the stores the keys were read from
    const int32_t FObjectStore;
    const std::span<const TListColumn> FColumns;  // of static tables
    const size_t FKeyColumn;
    std::vector<bool> FGiven;  // by column
    // Read again when the store or its layout is not the one they were
    // made for (a file loaded in the stores' place).
    mutable const TGlobalContainer* FPrepared = nullptr;
    mutable const TRecordLayout* FPreparedLayout = nullptr;
    mutable TRecordColumns FRows;
    mutable bool FInPlace = false;
    mutable std::unique_ptr<TBasicDataObject> FScratch;
};

// The columns, then one row per directory entry (an Entry) whose `link`
// names an Object of the object store. Entries and objects kept as
// records are read in place, as the document lists read theirs; those kept
// whole, and every row when a column cannot be read so, through objects.
template <class Entry, class Object>
void ListThroughDirectory(TDBStorage& storage, TQueryRequest& request,
                          std::span<const TListColumn> columns, int32_t objectStore,
                          int32_t directoryStore, TUnsignedIntegerProperty Entry::*link) {
    AddColumns(storage, request, columns);
    const TGlobalContainer* objects = storage.GetStore(objectStore);
    const TGlobalContainer* directory = storage.GetStore(directoryStore);
    if (objects == nullptr || directory == nullptr)
        return;
    TRecordPart entries;
    const bool entriesInPlace = entries.Prepare(
        storage, directoryStore, typeid(Entry),
        {{static_cast<int32_t>((Entry().*link).GetFieldId()), TRecordLayout::TForm::Fixed4}});
    TRecordColumns rows;
    const bool rowsInPlace = rows.Prepare<Object>(storage, objectStore, columns);
    // A caller that reads cells when it wants them gets only each row's id.
    std::optional<size_t> keyColumn;
    for (size_t c = 0; c < columns.size() && request.CellsOnDemand; ++c) {
        if (columns[c].Cell == ObjectIdText) {
            keyColumn = c;
            break;
        }
    }
    const std::vector<bool>* given = nullptr;
    if (keyColumn) {
        auto source =
            std::make_shared<TStoredObjectCells<Object>>(storage, objectStore, columns, *keyColumn);
        given = &source->Given();
        request.CellSource = std::move(source);
    }
    request.ValueList.reserve(static_cast<size_t>(directory->Count()) * columns.size(),
                              keyColumn ? 2 : 12);
    // Entries and objects kept whole are read into objects of this list's own.
    std::unique_ptr<TBasicDataObject> entryScratch;
    std::unique_ptr<TBasicDataObject> objectScratch;
    for (int32_t i = 0; i < directory->Count(); ++i) {
        uint32_t id = 0;
        const std::string_view entryRecord =
            entriesInPlace ? directory->RecordAt(i) : std::string_view();
        if (!entryRecord.empty()) {
            entries.Open(entryRecord);
            id = entries.Fixed<uint32_t>(entryRecord, 0);
        } else {
            const auto* entry = dynamic_cast<const Entry*>(directory->PeekAt(i, entryScratch));
            if (entry == nullptr)
                continue;
            id = (entry->*link).GetValue();
        }
        const std::string_view record = rowsInPlace ? objects->RecordOfId(id) : std::string_view();
        if (!record.empty()) {
            rows.AppendRow(request, record, given);
            continue;
        }
        const auto* object = dynamic_cast<const Object*>(objects->Peek(id, objectScratch));
        if (object != nullptr)
            AppendRow(request, *object, columns, given);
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
