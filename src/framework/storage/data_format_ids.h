#pragma once

// The storage's tests of the ids that head its images: the data-file id of a
// data file or backup and the version id of each store block. The ids and
// their order are the lists of framework/core/data_format_ids.h; the newest
// of each list is the reading storage's own id (TDataFormatIds; this
// version's unless given). An id's rank is its place in its list counted
// from 1; any other text (a different case, the empty text, "TMP") ranks 0,
// older than every listed id.

#include <string_view>

#include "framework/core/data_format_ids.h"

namespace Dbstorage {

// A data-file id under which no store block is ever read.
inline constexpr std::string_view kNoStoresFileId = "TMP";

// Whether a store block headed by the id can be read (one of the six
// data-format ids, the last `current`).
bool IsKnownStoreVersionId(std::string_view id, std::string_view current = kNewestDataFormatId);

// 1 to 3 for the data-file ids in order (the last `current`), 0 for any
// other text.
int DataFileIdRank(std::string_view id, std::string_view current = kNewestBackupId);

bool IsKnownDataFileId(std::string_view id, std::string_view current = kNewestBackupId);

// Whether a data file headed by fileId holds the block of a store that exists
// since sinceId (a data-file id, or empty for the oldest stores): never for
// "TMP"; otherwise when the store is not newer than the file. `current` as
// for DataFileIdRank.
bool FileCarriesStore(std::string_view sinceId, std::string_view fileId,
                      std::string_view current = kNewestBackupId);

}  // namespace Dbstorage
