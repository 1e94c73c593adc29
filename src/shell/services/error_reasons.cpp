/*
 * Turns a caught exception or a system error number into the sentence a message shows.
 * ReasonOfError sorts the exception by its class and, for a file error, picks the sentence from
 * what the exception carries. FileErrorSentence and WriteFailureSentence start from a path and a
 * bare error number instead; the second looks for what refuses the write and falls back on the
 * first when it finds nothing. The helpers at the top return keys of the ERRORS texts, and no
 * state is kept between calls.
 */
#include "shell/services/error_reasons.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "framework/core/file_system.h"
#include "framework/core/money.h"
#include "model/derived_amounts.h"
#include "platform/files/atomic_file.h"
#include "platform/files/regular_file.h"
#include "platform/translation/file_reasons.h"
#include "platform/translation/lookup.h"

namespace {

// The sentence of a file not written for what it is; null for None.
const char* ProtectionKey(files::TWriteProtection protection) {
    switch (protection) {
        case files::TWriteProtection::Immutable:
            return "FileReasonImmutableFile";
        case files::TWriteProtection::ReadOnly:
            return "FileReasonReadOnlyFile";
        case files::TWriteProtection::OtherUser:
            return "FileReasonOtherUsersFile";
        // Leads to the null below, which callers take as the sign to try their next explanation.
        case files::TWriteProtection::None:
            break;
    }
    return nullptr;
}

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
        case files::kChangedWhileRead:
            return "FileReasonChangedWhileRead";
        default:
            return "FileReasonOther";
    }
}

// The same for a failure in the folder of the file (the new file of a
// replacement could not be made there).
const char* FolderReasonKey(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return "FileReasonFolderAccess";
        case ENOENT:
        case ENOTDIR:
            return "FileReasonFolderMissing";
        default:
            // Errors that read the same for a folder as for a file, such as ENOSPC or EROFS, keep
            // the file's wording.
            return FileReasonKey(error);
    }
}

}  // namespace

std::string FileErrorSentence(const std::string& path, int error) {
    // A file missing because its folder is: the folder is what to look for.
    if (error == ENOENT || error == ENOTDIR) {
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        std::error_code ignored;
        // The error_code overload does not throw, so a folder that cannot be examined counts as
        // missing. A bare name such as "a.pdf" has an empty parent and skips this test.
        if (!folder.empty() && !std::filesystem::is_directory(folder, ignored))
            return GLS_LngStr("ERRORS", "FileReasonFolderMissing", path);
    }
    return GLS_LngStr("ERRORS", FileReasonKey(error), path);
}

std::string WriteFailureSentence(const std::string& path, int error) {
    if (error != EACCES && error != EPERM)
        return FileErrorSentence(path, error);
    std::string target = path;
    // Puts the given path back when the link cannot be followed, whatever the call left in target.
    if (!files::FollowLinks(path, target))
        target = path;
    if (const char* key = ProtectionKey(files::WriteProtectionOf(target)))
        return GLS_LngStr("ERRORS", key, target);
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    const std::string folderName = folder.empty() ? std::string(".") : folder.string();
    // Making or replacing a file needs write and search permission on its folder; AT_EACCESS tests
    // them for the effective user, as the write itself was tested. EROFS is let through, since
    // then the disk refuses and not the folder's rights.
    if (::faccessat(AT_FDCWD, folderName.c_str(), W_OK | X_OK, AT_EACCESS) != 0 && errno != EROFS)
        return GLS_LngStr("ERRORS", "FileReasonFolderAccess", target);
    return FileErrorSentence(target, error);
}

std::string RegularFileProblem(const std::string& path) {
    int error = 0;
    const files::TPathKind kind = files::KindOfPath(path, error);
    if (kind == files::TPathKind::Regular)
        return {};
    if (kind == files::TPathKind::Missing)
        return GLS_LngStr("ERRORS", FileReasonKey(error), path);
    return translation::NotRegularFileText(path, kind);
}

std::string ReasonOfError(const std::exception& error) {
    // The arithmetic's own words ("overflow: ...") are no reason a user can
    // act on: an amount past the limit is named by the limit. The places
    // that can say which value stands in the way say so before this.
    if (dynamic_cast<const EMathError*>(&error) != nullptr)
        return GLS_LngStr("ERRORS", "AmountBeyondLimit", LargestKeptAmountText());
    std::string own = error.what();
    if (own.empty())
        own = "?";
    const auto* fileError = dynamic_cast<const EFileError*>(&error);
    if (fileError == nullptr)
        return own;
    std::string sentence;
    // The first finding that applies wins, and the bare error number comes last: a path that is
    // not a regular file is told as such even when an error number is set too, and a MaxBytes of 0
    // passes on to the next test.
    if (fileError->PathKind() != files::TPathKind::Regular)
        sentence = translation::NotRegularFileText(fileError->Path(), fileError->PathKind());
    else if (fileError->MaxBytes() != 0)
        sentence = translation::TooLargeFileText(fileError->Path(), fileError->MaxBytes());
    else if (const char* key = ProtectionKey(fileError->Protection()))
        sentence = GLS_LngStr("ERRORS", key, fileError->Path());
    else if (fileError->InFolder())
        sentence = GLS_LngStr("ERRORS", FolderReasonKey(fileError->Error()), fileError->Path());
    else
        sentence = FileErrorSentence(fileError->Path(), fileError->Error());
    if (sentence.empty())
        return own;
    return sentence + " " + GLS_LngStr("ERRORS", "TechnicalDetails", own);
}
