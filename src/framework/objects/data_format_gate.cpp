#include "framework/objects/data_format_gate.h"

#include "framework/core/data_format_ids.h"

unsigned DataFormatOrdinal(std::string_view id) {
    const unsigned listed = RankAmongIds(kDataFormatIds, kNewestDataFormatId, id);
    if (listed > 0)
        return listed;
    // A later version's record holds every field this version knows.
    return IsLaterFormatId(id, kNewestDataFormatId)
               ? static_cast<unsigned>(kDataFormatIds.size()) + 1
               : 0;
}

bool IsFieldInFormat(std::string_view sinceId, std::string_view recordFormatId) {
    // Most fields are as old as the format (no since id, ordinal 0, held by
    // every record): answered without ranking both ids for every property of
    // every record read.
    if (sinceId.empty())
        return true;
    if (sinceId == kNeverStoredSinceId)
        return false;
    return DataFormatOrdinal(sinceId) <= DataFormatOrdinal(recordFormatId);
}
