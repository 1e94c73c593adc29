#pragma once

// The version-coded ids that head the data file, its backups and every store
// block inside them, oldest first. An id's rank is its place in its list,
// counted from 1; any other text (a different case, the empty text, "TMP")
// ranks 0, older than every listed id. All comparisons are exact and
// case-sensitive. The newest id of each list is the one the program writes.

#include <array>
#include <string_view>

namespace Dbstorage {

// Head of every store block; also the since id of every field of a stored
// object, so the object reader shares this list.
inline constexpr std::array<std::string_view, 5> kStoreVersionIds = {
    "FV190VRK10", "FV190VRK11", "FV191VRK11", "FV1910VR11", "FV192VRK11"};

// Head of the data file and of backups; also the since id of a store.
inline constexpr std::array<std::string_view, 3> kDataFileIds = {"FV190VRK10_BCK", "FV190VRK11_BCK",
                                                                 "FV191VRK11_BCK"};

// Written in place of a data-file id by images that carry no store block.
inline constexpr std::string_view kNoStoresFileId = "TMP";

inline constexpr std::string_view kCurrentStoreVersionId = kStoreVersionIds.back();
inline constexpr std::string_view kCurrentDataFileId = kDataFileIds.back();

// 1 to 5 for the store version ids in order, 0 for any other text.
int StoreVersionIdRank(std::string_view id);

// 1 to 3 for the data-file ids in order, 0 for any other text.
int DataFileIdRank(std::string_view id);

bool IsKnownStoreVersionId(std::string_view id);
bool IsKnownDataFileId(std::string_view id);

// Whether a data file headed by fileId holds the block of a store that exists
// since sinceId: never for "TMP"; otherwise when the store is not newer than
// the file. A store with an empty since id is in every such file.
bool FileCarriesStore(std::string_view sinceId, std::string_view fileId);

}  // namespace Dbstorage
