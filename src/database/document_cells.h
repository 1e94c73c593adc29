#pragma once

// Cell texts that several document lists write alike.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

class TBasicDocumentData;
class TBasicInvoice;
class TCustomer;
class TQueryCells;
struct TQueryRequest;

namespace Dbstorage {

class TDBStorage;

// A column of a document list: its field, its type code and the key of its
// caption in DBALIASES (empty for a column without a caption).
struct TColumn {
    int32_t Field;
    int32_t Type;
    std::string_view Key;
};

// The columns of the fragments, in order.
void AddColumns(const TDBStorage& storage, TQueryRequest& request,
                std::initializer_list<std::span<const TColumn>> fragments);

// Name, address and tax id; three empty cells without the party.
void AppendParty(TQueryCells& values, const TCustomer* party);

// The party's name; empty without a party.
std::string NameOf(const TCustomer* party);

// The ISO code of the currency `id` in the storage's own currency store;
// empty for an id it does not hold. A list's cells name the currencies of the
// database they are read from, whichever database the client asks.
std::string CurrencyCode(const TDBStorage& storage, int32_t id);

// The code of the document's currency (CurrencyCode).
std::string CurrencyCell(const TDBStorage& storage, const TBasicDocumentData& data);

// Every line's product name in line order, repeats kept, each ended by
// CR LF; empty for a document without lines.
std::string ProductsCell(const TBasicInvoice& document);

}  // namespace Dbstorage
