#pragma once

// Replacing the whole data, or a whole table of them, the one way every
// such operation takes (a restore from a backup, an import that replaces a
// table, the currencies' defaults, the conversion of an earlier version's
// data):
//   1. a copy of the data as they are is kept (KeepCopyOfData, under the
//      name the question named); without that copy nothing is replaced;
//   2. the caller replaces the data, at once or in steps over several
//      commands;
//   3. the data file is written;
//   4. one message says what happened: done (naming the copy), or, when the
//      data file could not be written, that the new data are in memory only
//      and why the file was not written.
// From the start to the end no command's end writes the data file
// (TDataFileWriteHold): a replacement in steps never reaches it half done,
// and a kill before step 3 leaves the file with the data from before. So
// the message is never shown before the file holds what it tells of.
// GUI thread only.

#include <functional>
#include <optional>
#include <string>

#include "shell/services/application_services.h"

// What the message of each outcome says, in the interface language.
struct TReplacementTexts {
    // The copy could not be kept (`copy` the file, `reason` why): nothing
    // is replaced.
    std::function<std::u16string(const std::string& copy, const std::string& reason)> CopyFailed;
    // Replaced and written; `kept` the copy (empty when none was kept).
    std::function<std::u16string(const std::string& kept)> Done;
    // Replaced, but the data file could not be written: what was done,
    // said so that the service's sentence on the failed write follows it.
    std::function<std::u16string(const std::string& kept)> DoneInMemory;
};

class TDataReplacement {
  public:
    // Holds the data file's writes from now on.
    TDataReplacement(const TApplicationServices& services, TReplacementTexts texts);
    // Lets the writes go again; a replacement left unfinished (a failure
    // while replacing) then reaches the data file through the end of the
    // command, as every other change does.
    ~TDataReplacement();
    TDataReplacement(const TDataReplacement&) = delete;
    TDataReplacement& operator=(const TDataReplacement&) = delete;

    // Step 1: keeps a copy of the data in `copyName` (as
    // CopyOfDataFileName gave it; another free name when that one was
    // taken meanwhile). False after CopyFailed was told: nothing may be
    // replaced.
    bool KeepCopy(const std::string& copyName);
    // The copy kept; empty before KeepCopy or when none is kept (the
    // conversion of an earlier version's files, which stay as they are).
    const std::string& KeptCopy() const { return FKept; }

    // Steps 3 and 4, once the data are replaced: writes the data file and
    // tells Done, or DoneInMemory followed by why the file could not be
    // written (GENERAL/WarnCantSaveData). Lets the writes go. True when
    // the data file holds the new data.
    bool Finish();
    // The same with `done` told in place of Done (as a warning when
    // `doneIsWarning`: a conversion that left records out) and
    // DoneInMemory's headline given by `inMemory`.
    bool Finish(const std::u16string& done, const std::u16string& inMemory,
                bool doneIsWarning = false);

    const TApplicationServices& FServices;
    TReplacementTexts FTexts;
    std::optional<TDataFileWriteHold> FHold;
    std::string FKept;
};

// A replacement carried out at once: KeepCopy(copyName) (nothing else when
// it fails), `replace`, Finish. An exception `replace` throws passes on
// after the writes are let go. True when the data were replaced and
// written.
bool ReplaceData(const TApplicationServices& services, const std::string& copyName,
                 const std::function<void()>& replace, TReplacementTexts texts);
