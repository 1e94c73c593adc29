#pragma once

#include <string>

// Creates a new empty file with mode 0600 in the temporary folder ($TMPDIR,
// else /tmp) under a unique name that starts with the prefix (its path
// characters made safe), atomically (mkstemp), and returns its full name. The
// caller writes and later deletes it. Returns an empty text when the file
// cannot be made; never throws.
std::string TempFileName(const std::string& prefix);
