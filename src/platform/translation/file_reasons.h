#pragma once

// The one wording, in the interface's language, of a file the program
// refused to open because its path names no regular file
// (files::OpenRegularFileForReading, files::KindOfPath).

#include <cstdint>
#include <string>

#include "platform/files/regular_file.h"

namespace translation {

// "<path> is not a regular file but <what it is>. ..." from section ERRORS;
// `kind` is what the path names. UTF-8.
std::string NotRegularFileText(const std::string& path, files::TPathKind kind);

// "The file <path> is larger than <bound>, ..." from section ERRORS: a file
// refused unread for holding more than `maxBytes` bytes (errno EFBIG from
// files::ReadRegularFile). UTF-8.
std::string TooLargeFileText(const std::string& path, uint64_t maxBytes);

// A size in bytes as the messages give it: whole gibibytes or mebibytes
// ("4 GiB", "16 MiB"), else bytes.
std::string ByteSizeText(uint64_t bytes);

}  // namespace translation
