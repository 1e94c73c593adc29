#include "framework/objects/data_format_gate.h"

#include "framework/core/data_format_ids.h"
#include "framework/core/my_application.h"

unsigned DataFormatOrdinal(std::string_view id) {
    return RankAmongIds(kDataFormatIds, MyApp()->GetDataFormatId(), id);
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
