#pragma once

// Replacing a file so that it is either wholly old or wholly new, also after
// a crash or a full disk.

#include <initializer_list>
#include <string>
#include <string_view>

namespace pdf {

// Writes the parts, one after the other, to a temporary file in the target's
// folder, flushes it to disk, renames it over the target and flushes the
// folder. On any failure the temporary file is removed, the target is left as
// it was and false comes back with errno-style text in error. A replaced
// target keeps its permission bits; a new one gets 0666 less the umask.
bool WriteFileAtomically(const std::string& path, std::initializer_list<std::string_view> parts,
                         std::string& error);

}  // namespace pdf
