#include "database/legacy_converter.h"

#include <string>
#include <utility>

#include "platform/context/application_context.h"

namespace Dbstorage {

namespace {

TLegacyConverter*& Installed() {
    struct TPart {
        TLegacyConverter* installed = nullptr;
    };
    TLegacyConverter*& installed = ApplicationContext().Part<TPart>().installed;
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
