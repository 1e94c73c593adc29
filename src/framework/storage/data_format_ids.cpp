/*
 * Turns ids into ranks within ordered lists, so known-id and store-age tests become integer
 * comparisons.
 */
#include "framework/storage/data_format_ids.h"

namespace Dbstorage {

bool IsKnownStoreVersionId(std::string_view id, std::string_view current) {
    return RankAmongIds(kDataFormatIds, current, id) > 0;
}

int DataFileIdRank(std::string_view id, std::string_view current) {
    return static_cast<int>(RankAmongIds(kBackupIds, current, id));
}

bool IsKnownDataFileId(std::string_view id, std::string_view current) {
    return DataFileIdRank(id, current) > 0;
}

bool FileCarriesStore(std::string_view sinceId, std::string_view fileId, std::string_view current) {
    // Needed before the comparison: "TMP" and an empty sinceId both rank 0, and 0 <= 0 would
    // answer true.
    if (fileId == kNoStoresFileId)
        return false;
    return DataFileIdRank(sinceId, current) <= DataFileIdRank(fileId, current);
}

}  // namespace Dbstorage
