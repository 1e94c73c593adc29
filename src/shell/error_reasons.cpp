/*
 * Words file errors for the user in the interface's language. RegularFileProblem examines a path
 * before it is used, while ReasonOfError explains an exception already thrown. Both choose between
 * two kinds of sentence: one for a path that is not a regular file, and one picked by error number
 * through FileReasonKey.
 */
#include "shell/error_reasons.h"

#include <cerrno>

#include "framework/core/file_system.h"
#include "platform/translation/file_reasons.h"
#include "platform/translation/lookup.h"

namespace {

// ENOTDIR counts as missing because a part of the path that should be a folder is not one, so
// nothing can lie below it. A number not listed, 0 included, gets the general reason.
const char* FileReasonKey(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return "FileReasonAccess";
        case EROFS:
            return "FileReasonReadOnlyDisk";
        case ENOSPC:
        case EDQUOT:
            return "FileReasonNoSpace";
        case ENOENT:
        case ENOTDIR:
            return "FileReasonMissing";
        case EISDIR:
            return "FileReasonIsFolder";
        default:
            return "FileReasonOther";
    }
}

}  // namespace

std::string RegularFileProblem(const std::string& path) {
    int error = 0;
    const files::TPathKind kind = files::KindOfPath(path, error);
    if (kind == files::TPathKind::Regular)
        return {};
    // The error number still chooses the sentence here, so a path reported as missing with EACCES
    // is explained as an access problem. An empty result means a regular file.
    if (kind == files::TPathKind::Missing)
        return GLS_LngStr("ERRORS", FileReasonKey(error), path);
    return translation::NotRegularFileText(path, kind);
}

std::string ReasonOfError(const std::exception& error) {
    std::string own = error.what();
    if (own.empty())
        own = "?";
    // The pointer form of the cast gives null for other exceptions instead of throwing.
    const auto* fileError = dynamic_cast<const EFileError*>(&error);
    if (fileError == nullptr)
        return own;
    // The kind of the path goes before the error number: that a folder or a pipe lies there
    // explains more than the number does.
    const std::string sentence =
        fileError->PathKind() != files::TPathKind::Regular
            ? translation::NotRegularFileText(fileError->Path(), fileError->PathKind())
            : GLS_LngStr("ERRORS", FileReasonKey(fileError->Error()), fileError->Path());
    // Without a translated sentence the exception's own text is shown alone, so the user never
    // gets only the technical part.
    if (sentence.empty())
        return own;
    return sentence + " " + GLS_LngStr("ERRORS", "TechnicalDetails", own);
}
