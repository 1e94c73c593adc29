#pragma once

// The one check every file the program reads on the user's word passes
// (a certificate, a PKCS#12 file, a logo, a CSV file, a language file, a
// backup): it must be a regular file, found so before it is opened. A named
// pipe, a device or a socket would hold a read, and with it the window, for
// as long as nothing writes to it; a folder reads as nothing.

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

// Opens `path` for reading (close-on-exec) only when it names a regular
// file: looked at first (KindOfPath), then opened without waiting
// (O_NONBLOCK, cleared once open) and looked at again through the open
// descriptor, so a pipe put in its place meanwhile holds nothing either.
// Returns the descriptor; -1 otherwise, `kind` saying what the path names
// (Regular with errno set when the open itself failed, Missing with errno
// set when stat failed).
int OpenRegularFileForReading(const std::string& path, TPathKind& kind);

// The whole content of the regular file at `path` (OpenRegularFileForReading),
// read through to its end; false, `kind` and errno telling why, when it names
// no regular file or cannot be opened or read.
bool ReadRegularFile(const std::string& path, std::string& bytes, TPathKind& kind);

}  // namespace files
