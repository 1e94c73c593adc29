#pragma once

// Where the application's storage hands a backup of the earlier version (an
// image whose bytes 2 to 14 read "FV150QPX06BCK") instead of loading it. The
// converter of earlier data lives in a layer above the database; start-up
// gives the run's storage its converter (TDBStorage::SetLegacyConverter),
// and a storage without one refuses such a backup.

#include <string_view>

#include "framework/core/storage_errors.h"
#include "framework/core/stream.h"

namespace Dbstorage {

class TDBStorage;

// The id an earlier version's backup carries at bytes 2 to 14.
inline constexpr std::string_view kOldBackupId = "FV150QPX06BCK";

class TLegacyConverter {
  public:
    virtual ~TLegacyConverter() = default;
    // Replaces the contents of the storage's stores by what the old backup
    // in `image` holds. Throws ECorruptedStorage when the image does not
    // check out, leaving the stores as they were.
    virtual void RestoreOldBackup(TStream& image, TDBStorage& storage) = 0;
};

// An old backup met by a storage without a converter. An ECorruptedStorage,
// so callers that report a damaged image still catch it; its message says
// what the backup is.
class EOldBackupNotConvertible : public ECorruptedStorage {
  public:
    EOldBackupNotConvertible();
};

}  // namespace Dbstorage
