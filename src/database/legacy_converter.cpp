/*
 * Composes the fixed message, backup id included, that the refusal hands to its ECorruptedStorage
 * base.
 */
#include "database/legacy_converter.h"

#include <string>

namespace Dbstorage {

// The id is a string_view, so it becomes a std::string before being joined to the literals.
EOldBackupNotConvertible::EOldBackupNotConvertible()
    : ECorruptedStorage("this is a backup of an earlier version (" + std::string(kOldBackupId) +
                        "); this build has no converter of earlier data to restore it") {}

}  // namespace Dbstorage
