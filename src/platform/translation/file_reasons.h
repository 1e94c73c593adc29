#pragma once

// The one wording, in the interface's language, of a file the program
// refused to open because its path names no regular file
// (files::OpenRegularFileForReading, files::KindOfPath).

#include <string>

#include "platform/files/regular_file.h"

namespace translation {

// "<path> is not a regular file but <what it is>. ..." from section ERRORS;
// `kind` is what the path names. UTF-8.
std::string NotRegularFileText(const std::string& path, files::TPathKind kind);

}  // namespace translation
