#pragma once

// The one check every file the program reads from outside passes (a
// certificate, a PKCS#12 file, a logo, a CSV file, a language file, a
// backup, the data file): it must be a regular file, found so before it is
// opened, and no larger than the bound of its kind (file_bounds.h). A named
// pipe, a device or a socket would hold a read, and with it the window, for
// as long as nothing writes to it; a folder reads as nothing; a file of
// gigabytes would take the memory it is read into.
//
// A file past its bound is refused as a regular file (`kind` Regular) with
// errno EFBIG; it is never read.

#include <cerrno>
#include <cstdint>
#include <string>

namespace files {

// What a path names, following symbolic links.
enum class TPathKind {
    Regular,
    Missing,  // nothing there, or it cannot be looked at (see the error)
    Folder,
    Fifo,
    Socket,
    Device,  // a character or block device
    Other,
};

// What `path` names, found by stat(2) alone, never by opening it. `error`
// receives the errno of a failed stat (Missing), else 0.
TPathKind KindOfPath(const std::string& path, int& error);

// Whether `path` names a regular file of at most `maxBytes` bytes, found by
// stat(2) alone: for a library that opens the file itself. False otherwise,
// `kind` saying what the path names and errno why (EFBIG for a larger file,
// stat's error for a missing one, 0 for one of another kind).
bool IsRegularFileWithin(const std::string& path, uint64_t maxBytes, TPathKind& kind);

// Opens `path` for reading (close-on-exec) only when it names a regular
// file of at most `maxBytes` bytes: looked at first (KindOfPath), then
// opened without waiting (O_NONBLOCK, cleared once open) and looked at again
// through the open descriptor, so a pipe put in its place meanwhile holds
// nothing either. Returns the descriptor; -1 otherwise, `kind` saying what
// the path names (Regular with errno set when the open itself failed or
// EFBIG when the file is larger, Missing with errno set when stat failed).
int OpenRegularFileForReading(const std::string& path, TPathKind& kind, uint64_t maxBytes);

// The errno of a read refused because the file changed while it was read.
inline constexpr int kChangedWhileRead = EAGAIN;

// The whole content of the regular file at `path` (OpenRegularFileForReading)
// as it was when it was opened. False, `kind` and errno telling why, when it
// names no regular file, cannot be opened or read, or holds more than
// `maxBytes` bytes (EFBIG); and, with errno kChangedWhileRead and nothing in
// `bytes`, when the file changed while it was read: it ended before the size
// it had when it was opened (cut), or its size or time of change is another
// once it was read (grown, cut after the read, written over in place). Never
// holds more than that size in memory.
bool ReadRegularFile(const std::string& path, uint64_t maxBytes, std::string& bytes,
                     TPathKind& kind);

}  // namespace files
