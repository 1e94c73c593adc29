#pragma once

// The system's text of an error number, always in English. strerror speaks
// the language of the desktop's locale (once the toolkit has set it), so a
// Polish desktop would put Polish words into the English interface's
// messages; the program's messages say what happened in the interface's
// language and give this text only as the technical detail.

#include <string>

namespace files {

// strerror(error) in the C locale ("No space left on device"); thread-safe.
std::string SystemErrorText(int error);

}  // namespace files
