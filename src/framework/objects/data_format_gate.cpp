#include "framework/objects/data_format_gate.h"

#include "framework/core/data_format_ids.h"
#include "framework/core/my_application.h"

unsigned DataFormatOrdinal(std::string_view id) {
    // The older ids are fixed; the newest is whatever this version writes.
    constexpr size_t kFixed = kDataFormatIds.size() - 1;
    for (size_t i = 0; i < kFixed; ++i) {
        if (id == kDataFormatIds[i])
            return static_cast<unsigned>(i + 1);
    }
    // The empty text never ranks, even under an application object whose id
    // was left empty.
    if (!id.empty() && id == MyApp()->GetDataFormatId())
        return static_cast<unsigned>(kFixed + 1);
    return 0;
}

bool IsFieldInFormat(std::string_view sinceId, std::string_view recordFormatId) {
    if (sinceId == kNeverStoredSinceId)
        return false;
    return DataFormatOrdinal(sinceId) <= DataFormatOrdinal(recordFormatId);
}
