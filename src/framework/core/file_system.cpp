/*
 * Reads, replaces and cleans up files through POSIX calls and reports system failures as
 * EFileError, which carries the operation, the path and the errno. A reader has its size fixed at
 * opening, and TFileInputStream lays a buffered window over it. An atomic write follows links to
 * the real target, fills a temporary file beside it, syncs and closes that, renames it over the
 * target and then syncs the folder; this order keeps the old content in place until the new one is
 * complete. The clean-up functions delete temporary files that interrupted writes left behind.
 */
#include "framework/core/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/files/atomic_file.h"
#include "platform/files/regular_file.h"
#include "platform/files/system_error_text.h"

// An error of 0 means there is no errno to tell; the message then ends after the quoted path.
EFileError::EFileError(const std::string& operation, const std::string& path, int error)
    : std::runtime_error(
          operation + " \"" + path + "\"" +
          (error != 0 ? std::string(": ") + files::SystemErrorText(error) : std::string())),
      FOperation(operation),
      FPath(path),
      FError(error) {}

namespace {

const char* PathKindText(files::TPathKind kind) {
    switch (kind) {
        case files::TPathKind::Regular:
            return "a regular file";
        case files::TPathKind::Missing:
            return "nothing";
        case files::TPathKind::Folder:
            return "a folder";
        case files::TPathKind::Fifo:
            return "a named pipe";
        case files::TPathKind::Socket:
            return "a socket";
        case files::TPathKind::Device:
            return "a device";
        // Breaks out to the return below, which also answers for a value outside the enumerators.
        // With no default label, compilers can warn when a kind is added and not named here.
        case files::TPathKind::Other:
            break;
    }
    return "a special file";
}

}  // namespace

// FError is 0 because the kind, not an errno, is the reason here.
EFileError::EFileError(const std::string& operation, const std::string& path, files::TPathKind kind)
    : std::runtime_error(operation + " \"" + path + "\": not a regular file but " +
                         PathKindText(kind)),
      FOperation(operation),
      FPath(path),
      FError(0),
      FKind(kind) {}

// The message comes ready-made from TooLarge, while EFBIG goes into FError, so code that looks at
// the number finds the system's own value for a file too large.
EFileError::EFileError(const std::string& operation, const std::string& path, uint64_t maxBytes,
                       std::string what)
    : std::runtime_error(what),
      FOperation(operation),
      FPath(path),
      FError(EFBIG),
      FMaxBytes(maxBytes) {}

// The errno matches the reason: EPERM for an immutable file, EACCES for the other cases. None
// would get the wording for another user's file, so callers test for None first.
EFileError EFileError::Protected(const std::string& path, files::TWriteProtection protection) {
    EFileError error(
        protection == files::TWriteProtection::Immutable  ? "Cannot write the immutable file"
        : protection == files::TWriteProtection::ReadOnly ? "Cannot write the read-only file"
                                                          : "Cannot write the file of another user",
        path, protection == files::TWriteProtection::Immutable ? EPERM : EACCES);
    error.FProtection = protection;
    return error;
}

// The message names the file, while FInFolder tells callers that the obstacle lies in the folder
// holding it.
EFileError EFileError::InFolderOf(const std::string& operation, const std::string& path,
                                  int error) {
    EFileError refused(operation, path, error);
    refused.FInFolder = true;
    return refused;
}

EFileError EFileError::TooLarge(const std::string& operation, const std::string& path,
                                uint64_t maxBytes) {
    return EFileError(
        operation, path, maxBytes,
        operation + " \"" + path + "\": larger than " + std::to_string(maxBytes) + " bytes");
}

namespace {

// Owns its descriptor. FFd is -1 once closed: Write and Sync then throw with EBADF, and a second
// Close does nothing.
class TPosixWritableFile final : public TWritableFile {
  public:
    TPosixWritableFile(int fd, std::string path) : FFd(fd), FPath(std::move(path)) {}
    // A close error is lost here, so a writer that must know its data arrived calls Sync and Close
    // itself.
    ~TPosixWritableFile() override {
        if (FFd >= 0)
            ::close(FFd);
    }

    void Write(std::string_view bytes) override {
        RequireOpen("write");
        // write may take fewer bytes than asked, so the view shrinks until nothing is left: if 4
        // of 10 bytes go out, the next turn offers the other 6.
        while (!bytes.empty()) {
            const ssize_t written = ::write(FFd, bytes.data(), bytes.size());
            if (written < 0) {
                // A signal came before anything was written; the same bytes are offered again.
                if (errno == EINTR)
                    continue;
                throw EFileError("Cannot write", FPath, errno);
            }
            bytes.remove_prefix(static_cast<size_t>(written));
        }
    }

    void Sync() override {
        RequireOpen("sync");
        if (::fsync(FFd) != 0)
            throw EFileError("Cannot sync", FPath, errno);
    }

    void Close() override {
        if (FFd < 0)
            return;
        const int fd = FFd;
        // Cleared before the close, so that neither the destructor nor a second Close can close a
        // number the system may already have given to another file.
        FFd = -1;
        // The descriptor is released even when close reports an error, so it
        // is not retried.
        if (::close(fd) != 0 && errno != EINTR)
            throw EFileError("Cannot close", FPath, errno);
    }

  private:
    void RequireOpen(const char* what) const {
        if (FFd < 0)
            throw EFileError(std::string("Cannot ") + what + " (file closed)", FPath, EBADF);
    }

    int FFd;
    std::string FPath;
};

// Reads with pread, which takes its offset from the caller and leaves the descriptor's own
// position alone, so reads need no particular order.
class TPosixReadableFile final : public TReadableFile {
  public:
    TPosixReadableFile(int fd, uint64_t size, std::string path)
        : FFd(fd), FSize(size), FPath(std::move(path)) {}
    ~TPosixReadableFile() override { ::close(FFd); }
    // A copy would close the same descriptor a second time.
    TPosixReadableFile(const TPosixReadableFile&) = delete;
    TPosixReadableFile& operator=(const TPosixReadableFile&) = delete;

    uint64_t Size() const override { return FSize; }

    size_t ReadAt(uint64_t offset, void* buffer, size_t count) override {
        // The file ends where it ended when it was opened: what was written
        // to it since is no part of what is read.
        if (offset >= FSize)
            return 0;
        // The offset is below FSize here, so the subtraction cannot wrap. With FSize 100 and
        // offset 90, a request for 64 bytes becomes 10.
        count = static_cast<size_t>(std::min<uint64_t>(count, FSize - offset));
        auto* bytes = static_cast<char*>(buffer);
        size_t done = 0;
        while (done < count) {
            const ssize_t got =
                ::pread(FFd, bytes + done, count - done, static_cast<off_t>(offset + done));
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                throw EFileError("Cannot read", FPath, errno);
            }
            // The file was cut short after it was opened: the caller gets fewer bytes than Size
            // promised, not an exception.
            if (got == 0)
                break;
            done += static_cast<size_t>(got);
        }
        return done;
    }

  private:
    int FFd;
    uint64_t FSize;
    std::string FPath;
};

// A whole file held in memory.
class TMemoryReadableFile final : public TReadableFile {
  public:
    explicit TMemoryReadableFile(std::string bytes) : FBytes(std::move(bytes)) {}

    uint64_t Size() const override { return FBytes.size(); }
    size_t ReadAt(uint64_t offset, void* buffer, size_t count) override {
        // Checked first, so that the subtraction below cannot wrap and memcpy stays within FBytes.
        if (offset >= FBytes.size())
            return 0;
        const size_t n = std::min<uint64_t>(count, FBytes.size() - offset);
        std::memcpy(buffer, FBytes.data() + offset, n);
        return n;
    }

  private:
    std::string FBytes;
};

// The EFileError of a read of `path` that files:: refused, from the kind and
// errno it left.
EFileError ReadRefusal(const std::string& path, files::TPathKind kind, int error,
                       uint64_t maxBytes) {
    // The kind is tested before the errno, since "a folder" or "a named pipe" says more than an
    // error number. A missing file goes on to the errno text.
    if (kind != files::TPathKind::Regular && kind != files::TPathKind::Missing)
        return EFileError("Cannot open", path, kind);
    if (error == EFBIG)
        return EFileError::TooLarge("Cannot read", path, maxBytes);
    return EFileError("Cannot open", path, error);
}

// The descriptor of the regular file at `path`, opened for reading; throws
// EFileError otherwise.
int OpenRegular(const std::string& path, uint64_t maxBytes) {
    // Starts as Regular, so that a refusal which sets no kind is told by its errno.
    files::TPathKind kind = files::TPathKind::Regular;
    const int fd = files::OpenRegularFileForReading(path, kind, maxBytes);
    if (fd >= 0)
        return fd;
    throw ReadRefusal(path, kind, errno, maxBytes);
}

}  // namespace

std::unique_ptr<TReadableFile> TRealFileSystem::OpenForReading(const std::string& path,
                                                               uint64_t maxBytes) {
    const int fd = OpenRegular(path, maxBytes);
    struct stat status {};
    // The size is asked of the descriptor, not of the path, so it belongs to the file just opened
    // even if the path names another one by now.
    if (::fstat(fd, &status) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        throw EFileError("Cannot read", path, error);
    }
    return std::make_unique<TPosixReadableFile>(fd, static_cast<uint64_t>(status.st_size), path);
}

std::string TRealFileSystem::ReadFile(const std::string& path, uint64_t maxBytes) {
    std::string bytes;
    files::TPathKind kind = files::TPathKind::Regular;
    if (!files::ReadRegularFile(path, maxBytes, bytes, kind)) {
        const int error = errno;
        // A regular file refused for anything but its size is told as "Cannot read". Other kinds,
        // missing files and files too large share ReadRefusal's wording with OpenForReading.
        if (kind == files::TPathKind::Regular && error != EFBIG)
            throw EFileError("Cannot read", path, error);
        throw ReadRefusal(path, kind, error, maxBytes);
    }
    return bytes;
}

std::unique_ptr<TWritableFile> TRealFileSystem::CreateUniqueFile(const std::string& prefix,
                                                                 std::string& createdPath) {
    const int fd = files::CreateUniqueFile(prefix, createdPath);
    // The error carries the prefix as its path; WriteFileAtomically recognises by it that no
    // temporary file was made.
    if (fd < 0)
        throw EFileError("Cannot create a file beside", prefix, errno);
    return std::make_unique<TPosixWritableFile>(fd, createdPath);
}

void TRealFileSystem::SetReplacementPermissions(const std::string& path, const std::string& target,
                                                files::TNewFileAccess access) {
    files::KeepGroupOf(path, target);
    // The mode is set last, so that the file ends with the permissions ReplacementPermissions
    // gives.
    if (::chmod(path.c_str(), files::ReplacementPermissions(target, access)) != 0)
        throw EFileError("Cannot set the permissions of", path, errno);
}

// rename replaces an existing `to` in one step, but only within one file system. The error carries
// `to` as its path.
void TRealFileSystem::Rename(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw EFileError("Cannot rename \"" + from + "\" to", to, errno);
}

void TRealFileSystem::Remove(const std::string& path) {
    // A file already gone is the result the caller wanted, so ENOENT counts as success.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw EFileError("Cannot delete", path, errno);
}

// A rename changes the folder's entries, not the file, so the folder needs an fsync of its own for
// the new name to outlast a crash.
void TRealFileSystem::SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw EFileError("Cannot open the folder", folder, errno);
    const int result = ::fsync(fd);
    // Kept before close can overwrite it; it counts only when fsync failed.
    const int error = errno;
    ::close(fd);
    if (result != 0)
        throw EFileError("Cannot sync the folder", folder, error);
}

// For a file system that supplies just ReadFile: the whole content is loaded at once and then
// served from memory.
std::unique_ptr<TReadableFile> TFileSystem::OpenForReading(const std::string& path,
                                                           uint64_t maxBytes) {
    return std::make_unique<TMemoryReadableFile>(ReadFile(path, maxBytes));
}

// The stream refers to the file without owning it, so the file must outlive the stream. The size
// is asked once, here.
TFileInputStream::TFileInputStream(TReadableFile& file) : FFile(file), FSize(file.Size()) {}

// Calling this is a programming mistake, not a file failure, hence logic_error and not EFileError.
void TFileInputStream::SetSize(uint64_t) {
    throw std::logic_error("a file input stream cannot change the file");
}

void TFileInputStream::Write(const void*, size_t) {
    throw std::logic_error("a file input stream cannot change the file");
}

// Copies from the window where it can and refills it where it must. For a window of 50 bytes
// starting at 100, a read of 30 from 120 fits exactly (20 + 30 = 50) and takes the short way; a
// read of 31 goes to the loop.
size_t TFileInputStream::Read(void* buffer, size_t count) {
    // Most reads are a few bytes inside the window.
    if (FPosition >= FWindowStart && FPosition - FWindowStart + count <= FWindow.size()) {
        std::memcpy(buffer, FWindow.data() + (FPosition - FWindowStart), count);
        FPosition += count;
        return count;
    }
    // At or past the end there is nothing to read, and the subtraction below would wrap.
    if (FPosition >= FSize || count == 0)
        return 0;
    count = static_cast<size_t>(std::min<uint64_t>(count, FSize - FPosition));
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        const uint64_t at = FPosition + done;
        // What the window still holds is used first. With bytes 100 to 149 in it, a read of 60
        // from 120 copies 30, and then position 150 lies outside and new data is fetched.
        if (at < FWindowStart || at >= FWindowStart + FWindow.size()) {
            if (count - done >= kWindow) {
                // A large read goes straight to the caller's buffer.
                const size_t got = FFile.ReadAt(at, out + done, count - done);
                // The window is left alone: its bytes still belong to FWindowStart. ReadAt has
                // been asked for all that remained, so there is no further turn.
                done += got;
                break;
            }
            FWindow.resize(kWindow);
            // The first resize makes room for a full window, the second cuts it to what arrived,
            // so FWindow.size() counts valid bytes.
            FWindow.resize(FFile.ReadAt(at, FWindow.data(), kWindow));
            FWindowStart = at;
            if (FWindow.empty())
                break;  // the file ended early: it shrank after it was opened
        }
        const size_t offset = static_cast<size_t>(at - FWindowStart);
        const size_t n = std::min(count - done, FWindow.size() - offset);
        std::memcpy(out + done, FWindow.data() + offset, n);
        done += n;
    }
    FPosition += done;
    return done;
}

TFileSystem& RealFileSystem() {
    // It keeps nothing between calls, so one object serves every caller.
    static TRealFileSystem real;
    return real;
}

void WriteFileAtomically(TFileSystem& fileSystem, const std::string& path, std::string_view bytes,
                         files::TNewFileAccess access) {
    // The lambda holds a view, not a copy; that is enough because the producer runs before this
    // call returns.
    WriteFileAtomically(
        fileSystem, path, [bytes](TWritableFile& file) { file.Write(bytes); }, access);
}

namespace {

// "/data/a.txt" gives "/data"; a bare "a.txt" gives ".", since an empty name cannot be opened as a
// folder.
std::string FolderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

// Closes and removes the temporary file of a failed replacement.
void DropTemporary(TFileSystem& fileSystem, std::unique_ptr<TWritableFile> file,
                   const std::string& temporary) {
    // The pointer is null when the creation itself failed, and reset then does nothing. An empty
    // name likewise means there is no file to delete.
    file.reset();
    if (temporary.empty())
        return;
    try {
        fileSystem.Remove(temporary);
    } catch (const EFileError&) {
        // The first failure is the one to report; a stray temporary file
        // harms nothing and the start-up removes it.
    }
}

}  // namespace

std::string FollowLinks(const std::string& path) {
    std::string target;
    if (!files::FollowLinks(path, target))
        throw EFileError("Cannot follow the link", path, errno);
    return target;
}

// Makes the same link and protection checks as WriteFileAtomically without writing, so a refusal
// can be learned beforehand. It reserves nothing: the write checks again.
void RequireWritableFile(const std::string& path) {
    const std::string target = FollowLinks(path);
    const files::TWriteProtection protection = files::WriteProtectionOf(target);
    if (protection != files::TWriteProtection::None)
        throw EFileError::Protected(target, protection);
}

void WriteFileAtomically(TFileSystem& fileSystem, const std::string& path,
                         const std::function<void(TWritableFile& file)>& produce,
                         files::TNewFileAccess access) {
    // A link to a file elsewhere (another disk, a synced folder) stays a
    // link: the file it names is the one replaced, beside itself.
    const std::string target = FollowLinks(path);
    // What keeps the write from its file is told of the file itself: for a
    // link, the file it names and that file's folder.
    if (const files::TWriteProtection protection = files::WriteProtectionOf(target);
        protection != files::TWriteProtection::None)
        throw EFileError::Protected(target, protection);
    const std::string prefix = files::TemporaryPrefix(target);
    std::string temporary;
    std::unique_ptr<TWritableFile> file;
    // The rename is the last step of this block, so a failure in an earlier step leaves the target
    // with its old content.
    try {
        file = fileSystem.CreateUniqueFile(prefix, temporary);
        // Set before any content is produced and before the rename, so the target's name does not
        // pass through a stage with the temporary file's first permissions.
        fileSystem.SetReplacementPermissions(temporary, target, access);
        produce(*file);
        // Without the sync, a crash after the rename could leave the target's name on data that
        // had not reached the disk. Closing before the rename lets a late write error still stop
        // the replacement.
        file->Sync();
        file->Close();
        fileSystem.Rename(temporary, target);
    } catch (const EFileError& e) {
        DropTemporary(fileSystem, std::move(file), temporary);
        // The user saved the target; the temporary file is our business.
        // Not even made, it tells of the folder.
        if (e.Path() == prefix)
            throw EFileError::InFolderOf(e.Operation(), target, e.Error());
        // Told again under the path the caller gave. Errors with another path, such as one
        // `produce` raises for a file it reads, or the rename's, which carries the target, go on
        // unchanged.
        if (!temporary.empty() && e.Path() == temporary)
            throw EFileError(e.Operation(), path, e.Error());
        throw;
    } catch (...) {
        // `produce` is the caller's code and may throw other types; the temporary file goes all
        // the same.
        DropTemporary(fileSystem, std::move(file), temporary);
        throw;
    }
    // Outside the try block, as the temporary name is gone after the rename. If this throws, the
    // target already holds the new content.
    fileSystem.SyncFolder(FolderOf(target));
}

namespace {

// A missing folder counts as having no leftovers. One file that cannot be removed does not stop
// the pass: the rest are still tried, then the first failure is thrown in place of the count.
int RemoveLeftovers(TFileSystem& fileSystem, const std::string& folder,
                    const std::function<bool(std::string_view)>& isLeftover) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error == std::errc::no_such_file_or_directory)
        return 0;
    if (error)
        throw EFileError("Cannot read the folder", folder, error.value());
    int removed = 0;
    std::optional<EFileError> first;
    // Stepping with an error code: a folder that fails half-way is reported
    // as the EFileError the contract promises, never as filesystem_error.
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::directory_entry& entry = *entries;
        const std::string name = entry.path().filename().string();
        // Only plain files: a link or a folder of that name is not ours.
        std::error_code statusError;
        // is_regular_file follows links, so a link to a plain file passes it and needs the
        // separate is_symlink test. An entry whose status cannot be read is skipped.
        if (!isLeftover(name) || !entry.is_regular_file(statusError) ||
            entry.is_symlink(statusError))
            continue;
        try {
            fileSystem.Remove(entry.path().string());
            ++removed;
        } catch (const EFileError& e) {
            if (!first)
                first = e;
        }
    }
    // A failed increment turns the iterator into the end one, so the loop just stops and the error
    // shows here. An earlier removal failure takes precedence.
    if (error && !first)
        first = EFileError("Cannot read the folder", folder, error.value());
    if (first)
        throw *first;
    return removed;
}

}  // namespace

int RemoveWriteLeftovers(TFileSystem& fileSystem, const std::string& path) {
    // The replacements of a link's file leave theirs beside that file.
    const std::string target = FollowLinks(path);
    // Without its folder, because RemoveLeftovers hands the test bare file names.
    const std::string name = std::filesystem::path(target).filename().string();
    return RemoveLeftovers(fileSystem, FolderOf(target), [&name](std::string_view candidate) {
        return files::IsTemporaryFileOf(candidate, name);
    });
}

int RemoveWriteLeftoversIn(TFileSystem& fileSystem, const std::string& folder) {
    // Not tied to one target: whatever IsTemporaryFile accepts is deleted, where
    // RemoveWriteLeftovers keeps to one file's own.
    return RemoveLeftovers(fileSystem, folder,
                           [](std::string_view name) { return files::IsTemporaryFile(name); });
}

// Makes missing parents first. For "/a/b/c" with just "/a" there, it calls itself for "/a/b" and
// then "/a", which returns at once; "/a/b" and "/a/b/c" are then made in that order. Folders that
// exist keep their permissions.
void CreatePrivateFolder(const std::string& folder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return;
    const std::string parent = std::filesystem::path(folder).parent_path().string();
    // Ends the recursion at the top: the parent of "/" is "/" itself, and that of a bare "data" is
    // empty.
    if (!parent.empty() && parent != folder)
        CreatePrivateFolder(parent);
    // Mode 0700 admits the owner alone; the process's umask can take bits away but not add any.
    if (::mkdir(folder.c_str(), 0700) == 0)
        return;
    // Kept because the folder test may change errno. EEXIST where no folder stands means something
    // else has the name, which is told as ENOTDIR.
    const int reason = errno;
    // Another process may have made it meanwhile; anything else is an error.
    if (reason != EEXIST || !std::filesystem::is_directory(folder, error))
        throw EFileError("Cannot create the folder", folder, reason == EEXIST ? ENOTDIR : reason);
}
