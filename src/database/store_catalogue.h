#pragma once

// The application's storage: the 43 stores that hold the business objects,
// registered in the order of their blocks in the data file, with their file
// names, since ids, key fields, directories and secondary indexes.

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string_view>

#include "framework/objects/object_type_codes.h"
#include "framework/storage/storage_core.h"

namespace Dbstorage {

// One store of the catalogue.
struct TStoreCatalogueRow {
    TObjectTypeCode Type;
    std::string_view FileName;  // below the program folder, one backslash
    std::string_view SinceId;   // empty: carried by every data file
    uint32_t KeyField;          // the field a CSV import must supply; 0 for none
    bool HasDirectory;
    TObjectTypeCode DirectoryStore;  // 0 for none
    uint32_t IndexField;             // field of the secondary index; 0 for none
};

// The catalogue in registration order.
std::span<const TStoreCatalogueRow> StoreCatalogue();

// The embedded currency dictionary: 150 currencies, PLN first.
inline constexpr std::string_view kCurrencyDictionaryResource = "currencies.csv";

class TDBStorage;

// One kind of the query catalogue: appends its columns, then its rows, to the
// request's result lists (query_request.h). It may run other kinds meanwhile.
using TQueryKind = std::function<void(TDBStorage& storage, TQueryRequest& request)>;

class TDBStorage : public TDBStorageCore {
  public:
    // Registers every store of the catalogue, each secondary index right
    // after its store. The version ids stay empty until start-up sets them.
    TDBStorage();

    // Replaces the currencies with the built-in dictionary, numbered 1 to 150
    // in its order (the currencies the user added are gone). Throws
    // ECodedError 5 without a currency store, 12 without the currency class.
    void LoadDefaultCurrencies();

    // The query executor: runs the catalogue kind of the request. Throws
    // ECodedError 22 for a kind the catalogue lacks; whatever the kind throws
    // passes through, its partial result left in the lists.
    void RunQuery(TQueryRequest& request) override;
    // Makes the catalogue run `run` for `kind` and returns the handler it
    // replaces (empty when there was none); an empty `run` takes the kind out.
    TQueryKind SetQueryKind(int32_t kind, TQueryKind run);

  private:
    std::map<int32_t, TQueryKind> FQueryKinds;
};

// The program's single storage, built on first use.
TDBStorage* DBStorage();

}  // namespace Dbstorage
