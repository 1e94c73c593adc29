#include "framework/storage/data_format_ids.h"

#include "framework/core/data_format_ids.h"
#include "framework/core/my_application.h"
#include "framework/objects/data_format_gate.h"

namespace Dbstorage {

bool IsKnownStoreVersionId(std::string_view id) {
    return DataFormatOrdinal(id) > 0;
}

int DataFileIdRank(std::string_view id) {
    return static_cast<int>(RankAmongIds(kBackupIds, MyApp()->GetBackupId(), id));
}

bool IsKnownDataFileId(std::string_view id) {
    return DataFileIdRank(id) > 0;
}

bool FileCarriesStore(std::string_view sinceId, std::string_view fileId) {
    if (fileId == kNoStoresFileId)
        return false;
    return DataFileIdRank(sinceId) <= DataFileIdRank(fileId);
}

}  // namespace Dbstorage
