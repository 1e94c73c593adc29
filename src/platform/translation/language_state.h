#pragma once

// The languages of a run, held in one object: the engine's numbered shells
// and which one is active, where embedded languages come from and who is
// told of GUI loads, the last failure, the two registries of languages, the
// GUI language loaded last and the document languages a switch to the GUI
// language remembers. A new run starts with all of it empty; nothing of it
// outlives its run. Its own library's files only: others go through
// shells.h and language_registry.h.

#include <optional>
#include <string>
#include <vector>

#include "platform/translation/language_file.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/shells.h"

namespace translation {

// One numbered shell: a parsed language file, the file it came from, and
// the copy GLS_BackupShell keeps.
struct TShell {
    TLanguageFile file;
    std::string fileName;
    std::optional<TLanguageFile> backup;
};

struct TShellEngine {
    std::vector<TShell> shells = std::vector<TShell>(1);
    int active = 0;
    TShellLoadListener* listener = nullptr;
    TResourceLoader resources;
    std::string lastError;
    int lastSaveErrno = 0;

    TShell& Active() { return shells[static_cast<size_t>(active)]; }
};

struct TLanguageState {
    TShellEngine engine;
    TLanguageContainer gui;
    TLanguageContainer documents;
    // The code of the GUI language last loaded into shell 0; -1 before any.
    int loadedGUICode = -1;
    // Document languages remembered by SwitchToGUILang, innermost last; -1
    // for a switch that found the GUI shell active.
    std::vector<int> switchStack;
};

// The languages of the current run.
TLanguageState& RunLanguages();

}  // namespace translation
