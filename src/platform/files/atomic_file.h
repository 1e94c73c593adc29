#pragma once

// Replacing a file so that its path names either the old file whole or the
// new one whole, also across a crash, a full disk or a power loss; and the
// rules every such replacement shares: where its temporary file lies, what
// it is called, and which permissions it gets. Files of user data hold tax
// and personal ids, so a temporary file is created private (0600) and is
// opened up only to what the replaced file allowed.

#include <sys/types.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace files {

// The system calls through which the files here are created, written,
// flushed and renamed, behind one small interface that each writer is
// given, so that a test can hand in calls that fail a chosen step as a full
// disk or a failing device would. Each behaves as the system call of its
// name: the same result, errno set the same way.
class TFileCalls {
  public:
    virtual ~TFileCalls() = default;
    virtual int Open(const char* path, int flags, mode_t mode);
    virtual ssize_t Write(int fd, const void* data, size_t size);
    virtual int Fsync(int fd);
    virtual int Rename(const char* from, const char* to);
};

// The system's own calls. They hold nothing.
TFileCalls& SystemFileCalls();

// The temporary file of a replacement of "x" is "x" followed by this marker
// and eight letters or digits, in the same folder.
inline constexpr std::string_view kTemporaryMarker = ".tmp-";

// The prefix of the temporary files of `target`: `target` followed by the
// marker.
std::string TemporaryPrefix(const std::string& target);

// Creates a new, empty file named `prefix` followed by eight random letters
// or digits, with permissions 0600 and never replacing an existing file.
// Returns its open descriptor (close-on-exec) and sets `createdPath`; returns
// -1 with errno set when no file can be created.
int CreateUniqueFile(const std::string& prefix, std::string& createdPath,
                     TFileCalls& calls = SystemFileCalls());

// Whether `name` (a file name without folder) is the name of a temporary
// file of a replacement of the file called `targetName` (without folder).
bool IsTemporaryFileOf(std::string_view name, std::string_view targetName);
// Whether `name` (without folder) is the name of a temporary file of a
// replacement of any file.
bool IsTemporaryFile(std::string_view name);

// The file a replacement of `path` replaces: `path` itself unless it is a
// symbolic link, else the file the link names, followed through further
// links (a relative link counts from the folder of the link). A link naming
// no file yet gives the path it names, so the write creates the file there
// and the link keeps working. Only the last part of the path is followed:
// the temporary file lies beside the file the link names and is renamed
// there, never over the link. Returns false with errno set (ELOOP for a
// chain of more than 40 links, or why a link cannot be read).
bool FollowLinks(const std::string& path, std::string& target);

// Who may read a file that a replacement creates where there was none.
enum class TNewFileAccess {
    // The user alone (0600): the data file, settings, backups, anything
    // holding the user's data for the program itself.
    Private,
    // As the user's umask allows (0666 less the umask): a file the user
    // makes for others, an export, a report, a PDF.
    Shared,
};

// 0666 less the bits of the process's umask.
mode_t SharedFilePermissions();

// The permission bits a file written over `target` gets: those of `target`
// when it exists (without set-id bits); when it does not, 0600, or
// SharedFilePermissions for a shared file.
mode_t ReplacementPermissions(const std::string& target,
                              TNewFileAccess access = TNewFileAccess::Private);

// Why the file at `target` (no link followed) must not be replaced although
// a rename in a writable folder would replace it: it is marked immutable or
// append-only (chattr +i, +a), which no rename gets past; its owner took
// away its own write permission, or nobody has one (made read-only, which
// binds root too); or the system's own check for this process's write
// (faccessat with the effective ids) refuses it: another user's file, or
// this user's through an access list. Another user's file that the system
// lets this user write (through the group, or for everyone) may be
// replaced; never by root, which every check lets through and which would
// take the file from its owner. Never decided by trying. None for a file this user may
// replace, for a missing one, and on a read-only disk (the write tells).
enum class TWriteProtection { None, ReadOnly, OtherUser, Immutable };
TWriteProtection WriteProtectionOf(const std::string& target);
// Gives the new file at `created` the group of the file at `target` when it
// differs, so that a file shared through its group stays shared once
// replaced; left as it is when there is no such file or the system refuses
// (this user is not of that group).
void KeepGroupOf(const std::string& created, const std::string& target);
// Whether the regular file at `target` is marked immutable or append-only
// (chattr +i, +a); false when that cannot be looked at.
bool IsImmutable(const std::string& target);

// Writes the parts, one after the other, to a temporary file beside `path`
// (beside the file it names when it is a symbolic link: FollowLinks), gives
// it the replacement permissions, flushes it to disk, renames it over that
// file and flushes the folder. On any failure the temporary file is
// removed, the target is left as it was and false comes back with
// errno-style text ("step: reason") in `error` and the reason in errno. A
// target that WriteProtectionOf protects is not written (EACCES). The file
// is created, written, flushed and renamed through `calls`.
bool WriteFileAtomically(const std::string& path, std::initializer_list<std::string_view> parts,
                         std::string& error, TNewFileAccess access = TNewFileAccess::Private,
                         TFileCalls& calls = SystemFileCalls());

}  // namespace files
