/*
 * Lists the ids of one owner's records from the store's index on the owner field, and wraps that
 * query as a kind the catalogue can register.
 */
#include "database/record_id_queries.h"

#include <string>

#include "database/query_catalogue.h"
#include "framework/core/canonical_text.h"
#include "framework/network/query_request.h"

namespace Dbstorage {

void RunRecordIdQuery(TDBStorage& storage, TQueryRequest& request, const TRecordIdQuery& query) {
    storage.AddColumn(request, static_cast<int32_t>(query.IdField), ColumnType::kUnsigned,
                      ColumnCaption(query.CaptionKey));
    // Kept as the same 32 bits: an owner id is unsigned on the wire.
    const auto owner = static_cast<uint32_t>(SafeStrToInt(request.Params.at(0)));
    const TGlobalContainer* store = storage.GetStore(query.Store);
    const TObjectIndex* index = store != nullptr ? store->FindIndex(query.OwnerField) : nullptr;
    if (index == nullptr)
        return;
    for (uint32_t position = 0; position < index->Count(owner); ++position)
        request.ValueList.push_back(std::to_string(index->IdAt(owner, position)));
}

TQueryKind RecordIdKind(const TRecordIdQuery& query) {
    // Captured by value, since the caller's query may be a temporary. CaptionKey is still only a
    // view, so its text must outlive the kind, as a string literal does.
    return [query](TDBStorage& storage, TQueryRequest& request) {
        RunRecordIdQuery(storage, request, query);
    };
}

}  // namespace Dbstorage
