#include "platform/translation/file_reasons.h"

#include "platform/files/file_bounds.h"
#include "platform/translation/lookup.h"

namespace translation {

namespace {

const char* PathKindKey(files::TPathKind kind) {
    switch (kind) {
        case files::TPathKind::Fifo:
            return "PathKindFifo";
        case files::TPathKind::Socket:
            return "PathKindSocket";
        case files::TPathKind::Device:
            return "PathKindDevice";
        case files::TPathKind::Folder:
            return "PathKindFolder";
        case files::TPathKind::Regular:
        case files::TPathKind::Missing:
        case files::TPathKind::Other:
            break;
    }
    return "PathKindOther";
}

}  // namespace

std::string NotRegularFileText(const std::string& path, files::TPathKind kind) {
    const std::string what = GLS_LngStr("ERRORS", PathKindKey(kind));
    return GLS_LngStr("ERRORS", "FileReasonNotRegular", GLS_StrArgsA(path, what), 2);
}

std::string TooLargeFileText(const std::string& path, uint64_t maxBytes) {
    return GLS_LngStr("ERRORS", "FileReasonTooLarge", GLS_StrArgsA(path, ByteSizeText(maxBytes)),
                      2);
}

std::string ByteSizeText(uint64_t bytes) {
    if (bytes >= files::kGiB && bytes % files::kGiB == 0)
        return std::to_string(bytes / files::kGiB) + " GiB";
    if (bytes >= files::kMiB && bytes % files::kMiB == 0)
        return std::to_string(bytes / files::kMiB) + " MiB";
    return std::to_string(bytes) + " B";
}

}  // namespace translation
