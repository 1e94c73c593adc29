/*
 * Builds the cell texts and columns that document lists share. The text helpers return their own
 * UTF-8 strings, and a party or currency that is not there becomes an empty text instead of an
 * error, so a row keeps its number of cells. A document's currency cell goes from the id in its
 * data part to the currency store.
 */
#include "database/document_cells.h"

#include <memory>

#include "database/query_catalogue.h"
#include "database/store_catalogue.h"
#include "framework/core/text_conversion.h"
#include "framework/network/query_cells.h"
#include "framework/storage/global_container.h"
#include "model/base_document.h"
#include "model/currency.h"
#include "model/customer.h"
#include "platform/textconv/unicode.h"

namespace Dbstorage {

std::string NameOf(const TCustomer* party) {
    return party != nullptr ? party->Name.GetUTF8Text() : std::string();
}

std::string CurrencyCode(const TDBStorage& storage, int32_t id) {
    const TGlobalContainer* store = storage.GetStore(ObjectType::kCurrency);
    // Tested before the cast to unsigned below: an id of -1 would otherwise be looked up as
    // 4294967295.
    if (store == nullptr || id <= 0)
        return {};
    // Declared out here so that whatever Peek puts in it outlives the copying of the ISO code
    // below.
    std::unique_ptr<TBasicDataObject> scratch;
    const auto* currency =
        dynamic_cast<const TCurrency*>(store->Peek(static_cast<uint32_t>(id), scratch));
    return currency != nullptr ? currency->IsoCode.GetUTF8Text() : std::string();
}

std::string CurrencyCell(const TDBStorage& storage, const TBasicDocumentData& data) {
    return CurrencyCode(storage, static_cast<int32_t>(data.Currency.GetValue()));
}

std::string ProductsCell(const TBasicInvoice& document) {
    // Straight from the stored bytes: the same text as reading each name
    // into UTF-16 and writing it back, without either conversion.
    std::string text;
    // An empty name handed to the callback still adds its CR LF, so "A", "" and "B" give A, CR LF,
    // CR LF, B, CR LF.
    document.ForEachProductName([&text](const TStringProperty& name) {
        textconv::AppendWellFormedUtf8(text, name.UTF8Bytes());
        text += "\r\n";
    });
    return text;
}

void AddColumns(const TDBStorage& storage, TQueryRequest& request,
                std::initializer_list<std::span<const TColumn>> fragments) {
    for (const std::span<const TColumn> columns : fragments) {
        for (const TColumn& column : columns)
            storage.AddColumn(request, column.Field, column.Type, ColumnCaption(column.Key));
    }
}

// Both cases push three cells in the same order; one fewer would move the row's later cells under
// the wrong columns.
void AppendParty(TQueryCells& values, const TCustomer* party) {
    values.push_back(NameOf(party));
    values.push_back(party != nullptr ? party->Address.GetUTF8Text() : std::string());
    values.push_back(party != nullptr ? party->VatId.GetUTF8Text() : std::string());
}

}  // namespace Dbstorage
