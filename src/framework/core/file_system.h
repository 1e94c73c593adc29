#pragma once

// The one road from the program to the files that hold user data (the data
// file, backups). Every access goes through the installed TFileSystem, so a
// test can put one in its place that fails a chosen step or counts calls.
// WriteFileAtomically builds the atomic replacement of a file on top of it.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "framework/core/stream.h"
#include "platform/files/atomic_file.h"
#include "platform/files/regular_file.h"

// A file operation failed: the message names the operation, the file and the
// system's reason; Error() is the errno value (0 when there is none).
class EFileError : public std::runtime_error {
  public:
    EFileError(const std::string& operation, const std::string& path, int error);
    // A file refused unopened because the path names no regular file
    // (files::OpenRegularFileForReading): Error() is 0, PathKind() says what
    // the path names instead.
    EFileError(const std::string& operation, const std::string& path, files::TPathKind kind);
    // A file refused unread because it holds more than `maxBytes` bytes, the
    // bound of its kind (files/file_bounds.h): Error() is EFBIG, MaxBytes()
    // the bound.
    static EFileError TooLarge(const std::string& operation, const std::string& path,
                               uint64_t maxBytes);
    // A file not replaced because its owner made it read-only or it belongs
    // to another user (files::WriteProtectionOf): Error() is EACCES.
    static EFileError Protected(const std::string& path, files::TWriteProtection protection);
    // A replacement of `path` that failed in its folder (the new file could
    // not be made there: a read-only, missing or full folder).
    static EFileError InFolderOf(const std::string& operation, const std::string& path, int error);
    int Error() const { return FError; }
    const std::string& Operation() const { return FOperation; }
    const std::string& Path() const { return FPath; }
    // Regular unless the path named something else.
    files::TPathKind PathKind() const { return FKind; }
    // The bound a file too large was refused by; 0 for any other failure.
    uint64_t MaxBytes() const { return FMaxBytes; }
    // Why a file was not replaced (Protected); None for any other failure.
    files::TWriteProtection Protection() const { return FProtection; }
    // Whether the failure was in the folder of Path() (InFolderOf).
    bool InFolder() const { return FInFolder; }

  private:
    EFileError(const std::string& operation, const std::string& path, uint64_t maxBytes,
               std::string what);

    std::string FOperation;
    std::string FPath;
    int FError;
    files::TPathKind FKind = files::TPathKind::Regular;
    uint64_t FMaxBytes = 0;
    files::TWriteProtection FProtection = files::TWriteProtection::None;
    bool FInFolder = false;
};

// A file open for writing from its start.
class TWritableFile {
  public:
    virtual ~TWritableFile() = default;
    // Writes every byte (retrying short writes); throws EFileError.
    virtual void Write(std::string_view bytes) = 0;
    // Forces what was written onto the device (fsync); throws EFileError.
    virtual void Sync() = 0;
    // Closes the file; throws EFileError when the system reports a failure
    // (a write the device refused only now). A second call does nothing; the
    // destructor closes a file still open and ignores the outcome.
    virtual void Close() = 0;
};

// A file open for reading at any place.
class TReadableFile {
  public:
    virtual ~TReadableFile() = default;
    // The size the file had when it was opened.
    virtual uint64_t Size() const = 0;
    // Reads up to `count` bytes from `offset` on; how many were read (fewer
    // only at the end of the file). The file ends at Size(): bytes written
    // to it after it was opened are never read. Throws EFileError.
    virtual size_t ReadAt(uint64_t offset, void* buffer, size_t count) = 0;
};

class TFileSystem {
  public:
    virtual ~TFileSystem() = default;
    // The whole content of the file; throws EFileError when it cannot be
    // opened or read, names no regular file (the real file system looks
    // before it opens: a named pipe never holds the read), or holds more
    // than `maxBytes` bytes (EFileError::TooLarge, before anything is read;
    // files/file_bounds.h has the bound of each kind of file).
    virtual std::string ReadFile(const std::string& path, uint64_t maxBytes) = 0;
    // Opens the file for reading a piece at a time; throws EFileError when
    // it cannot be opened or is larger than `maxBytes` (as ReadFile). Here
    // the whole file is read (ReadFile) and served from memory; the real
    // file system reads from the file itself.
    virtual std::unique_ptr<TReadableFile> OpenForReading(const std::string& path,
                                                          uint64_t maxBytes);
    // Creates a new, empty file whose name is `prefix` followed by a unique
    // suffix (so it lies in the folder the prefix names), never replacing an
    // existing file, readable and writable by the user alone (0600);
    // `createdPath` receives its name. Throws EFileError.
    virtual std::unique_ptr<TWritableFile> CreateUniqueFile(const std::string& prefix,
                                                            std::string& createdPath) = 0;
    // Gives `path` the permission bits a file written over `target` gets:
    // those of `target`, or when it does not exist 0600, or for a shared
    // file 0666 less the umask (files::ReplacementPermissions). Throws
    // EFileError.
    virtual void SetReplacementPermissions(const std::string& path, const std::string& target,
                                           files::TNewFileAccess access) = 0;
    // Renames `from` to `to`, replacing `to` in one step; throws EFileError.
    virtual void Rename(const std::string& from, const std::string& to) = 0;
    // Deletes the file; a file that does not exist is no error. Throws
    // EFileError otherwise.
    virtual void Remove(const std::string& path) = 0;
    // Forces the folder's entries (a rename into it) onto the device; throws
    // EFileError.
    virtual void SyncFolder(const std::string& folder) = 0;
};

// The file system of the operating system. It keeps nothing of its own: the
// start-up makes the run's one and hands it to what reads and writes files;
// a test hands its own in its place.
class TRealFileSystem final : public TFileSystem {
  public:
    std::string ReadFile(const std::string& path, uint64_t maxBytes) override;
    std::unique_ptr<TReadableFile> OpenForReading(const std::string& path,
                                                  uint64_t maxBytes) override;
    std::unique_ptr<TWritableFile> CreateUniqueFile(const std::string& prefix,
                                                    std::string& createdPath) override;
    void SetReplacementPermissions(const std::string& path, const std::string& target,
                                   files::TNewFileAccess access) override;
    void Rename(const std::string& from, const std::string& to) override;
    void Remove(const std::string& path) override;
    void SyncFolder(const std::string& folder) override;
};

// One real file system for the callers that were handed none of their own
// (tests, benchmarks, tools).
TFileSystem& RealFileSystem();

// A read-only stream over a readable file that holds about a megabyte of it
// at a time: a data file is read without a copy of it in memory. Writing and
// changing the size throw std::logic_error; EFileError from the file passes
// through.
class TFileInputStream : public TStream {
  public:
    explicit TFileInputStream(TReadableFile& file);

    uint64_t Size() const override { return FSize; }
    void SetSize(uint64_t size) override;
    uint64_t Position() const override { return FPosition; }
    void Seek(uint64_t position) override { FPosition = position; }
    size_t Read(void* buffer, size_t count) override;
    void Write(const void* data, size_t count) override;

  private:
    static constexpr size_t kWindow = size_t{1} << 20;
    TReadableFile& FFile;
    uint64_t FSize;
    uint64_t FPosition = 0;
    // The bytes of the file from FWindowStart on.
    std::string FWindow;
    uint64_t FWindowStart = 0;
};

// The file a write to `path` replaces: `path` itself, or the file a symbolic
// link there names, followed through further links (files::FollowLinks).
// Throws EFileError naming `path` when a link cannot be followed (a loop).
std::string FollowLinks(const std::string& path);

// Replaces the file at `path` by `bytes` so that the path always names
// either the old file whole or the new one whole, also across a crash or a
// power loss. When `path` is a symbolic link, the file it names is the target
// (FollowLinks) and the link stays as it is. The bytes go to a new file
// beside the target (same folder, the target's name followed by ".tmp-" and
// eight letters or digits), created
// 0600 and given the permissions of the file it replaces (0600 for a new
// one), which is synced, closed and renamed over the target; then the folder
// is synced. When a step up to the rename fails, the new file is removed, the
// target is untouched and the EFileError is passed on, naming the target
// (never the temporary file: "Cannot write" a full disk names the file being
// saved; EFileError::InFolderOf when the new file cannot be made beside it).
// A failing folder sync is passed on too, although the target then already
// holds the new bytes. A target the user made read-only, or another user's,
// is not replaced (RequireWritableFile).
// A file made for others (an export) is created Shared: it gets the
// permissions the user's umask allows rather than 0600.
void WriteFileAtomically(TFileSystem& fileSystem, const std::string& path, std::string_view bytes,
                         files::TNewFileAccess access = files::TNewFileAccess::Private);
// The same with the bytes written by `produce` onto the new file, in as many
// pieces as it likes: a file too large to build in memory first. Anything
// `produce` throws counts as a failed step before the rename.
void WriteFileAtomically(TFileSystem& fileSystem, const std::string& path,
                         const std::function<void(TWritableFile& file)>& produce,
                         files::TNewFileAccess access = files::TNewFileAccess::Private);

// Throws EFileError::Protected when the file at `path`, followed through a
// symbolic link, exists and is not this user's to change: its owner's write
// permission is off (made read-only) or it belongs to another user
// (files::WriteProtectionOf). Renaming a new file over it would succeed all
// the same in a writable folder; WriteFileAtomically asks first. A missing
// file is no error.
void RequireWritableFile(const std::string& path);

// Removes, through `fileSystem`, the temporary files that replacements of
// `target` (followed through a symbolic link) left beside it when they were
// cut short (a kill, a power loss): the files in its folder named as WriteFileAtomically names
// them, and nothing else. Call it only while no replacement of `target` can
// be under way (the start-up, holding the single-instance lock). Returns how
// many files it removed. Tries every leftover, then throws the first
// EFileError (a folder that cannot be read, a file that cannot be removed);
// a missing folder is no error.
int RemoveWriteLeftovers(TFileSystem& fileSystem, const std::string& target);
// The same for the leftovers of every file in `folder` (the backup folders,
// whose files have changing names).
int RemoveWriteLeftoversIn(TFileSystem& fileSystem, const std::string& folder);

// Creates `folder` and its missing parents readable by the user alone
// (0700), for folders that will hold user data. A folder that already exists
// is left as it is (a portable copy keeps its data beside the program).
// Throws EFileError.
void CreatePrivateFolder(const std::string& folder);
