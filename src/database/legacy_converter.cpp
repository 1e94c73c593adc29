#include "database/legacy_converter.h"

#include <string>
#include <utility>

namespace Dbstorage {

namespace {

TLegacyConverter*& Installed() {
    static TLegacyConverter* installed = nullptr;
    return installed;
}

}  // namespace

TLegacyConverter* LegacyConverter() {
    return Installed();
}

TLegacyConverter* SetLegacyConverter(TLegacyConverter* converter) {
    return std::exchange(Installed(), converter);
}

EOldBackupNotConvertible::EOldBackupNotConvertible()
    : ECorruptedStorage("this is a backup of an earlier version (" + std::string(kOldBackupId) +
                        "); this build has no converter of earlier data to restore it") {}

}  // namespace Dbstorage
