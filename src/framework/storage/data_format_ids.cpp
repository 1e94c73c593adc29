#include "framework/storage/data_format_ids.h"

#include <algorithm>

namespace Dbstorage {

namespace {

template <size_t N>
int RankIn(const std::array<std::string_view, N>& ids, std::string_view id) {
    const auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? 0 : static_cast<int>(it - ids.begin()) + 1;
}

}  // namespace

int StoreVersionIdRank(std::string_view id) {
    return RankIn(kStoreVersionIds, id);
}

int DataFileIdRank(std::string_view id) {
    return RankIn(kDataFileIds, id);
}

bool IsKnownStoreVersionId(std::string_view id) {
    return StoreVersionIdRank(id) > 0;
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
