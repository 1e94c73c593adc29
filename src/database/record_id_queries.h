#pragma once

// The kinds that list the records of one owner (the lines of an invoice, the
// payments and payment documents of its invoice data): the object lists of
// the model fill themselves through them and then load each record by id.
// They answer from the record store's secondary index on the owner-link
// field, so listing the lines of one document costs its own number of lines,
// never a walk of the store.

#include <cstdint>
#include <string_view>

#include "database/store_catalogue.h"

namespace Dbstorage {

// Which records a record-id kind lists.
struct TRecordIdQuery {
    int32_t Store = 0;                 // the record store
    uint32_t IdField = 0;              // the result column's field id
    uint32_t OwnerField = 0;           // the indexed field that holds the owner's id
    std::string_view CaptionKey = {};  // empty: a hidden column
};

// One column (the query's IdField, unsigned, the caption of CaptionKey), then
// one row per record whose owner field holds parameter 0 (read with
// SafeStrToInt: text without digits is owner 0), each the record's id, in the
// index's order for that owner. Parameter 1 (the owner's type) is not read.
// No index on the owner field, or an owner nothing refers to, gives no rows.
// Throws std::out_of_range when the parameters are empty.
void RunRecordIdQuery(TDBStorage& storage, TQueryRequest& request, const TRecordIdQuery& query);

// The catalogue kind that runs RunRecordIdQuery for `query`.
TQueryKind RecordIdKind(const TRecordIdQuery& query);

}  // namespace Dbstorage
