#pragma once

// Opens a file in the program the desktop associates with it (a saved PDF,
// an exported report). The opener is replaceable so that tests record what
// would be opened instead of starting programs. GUI thread only.

#include <QString>
#include <functional>

using TFileOpener = std::function<bool(const QString& path)>;

// Opens the file with the current opener; false when it could not be
// started.
bool OpenWithDefaultProgram(const QString& path);
// Opens a file the user has just saved; when no program opens it, tells the
// user in a message box where the file was written and that no program could
// open it, and returns false. Never throws.
bool OpenSavedFile(const QString& path);
// Replaces the opener (an empty function puts back the desktop's); returns
// the one replaced.
// Tests only: they catch what would be opened instead of starting a desktop program.
TFileOpener SetFileOpener(TFileOpener opener);
