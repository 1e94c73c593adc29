#pragma once

// What the start-up has at hand when the data file does not load: the
// newest automatic backup that loads, and a copy of the damaged file kept
// under a name of its own before anything replaces it. Nothing here writes
// over the data file or over an earlier kept copy.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/canonical_text.h"

class TFileSystem;

namespace Dbstorage {
class TDBStorage;
}

// A backup that loaded, with what it holds.
struct TLoadableBackup {
    std::string Path;
    // The save time its header gives.
    TDateTime SaveTime = 0;
    // The documents of the all-documents and payment-document lists, and
    // the entries of the customer and product lists (not the copies of
    // customers and products kept inside documents).
    int64_t Documents = 0;
    int64_t Customers = 0;
    int64_t Products = 0;
    // For a backup of an earlier version: the records its conversion left
    // out, and those it takes over with a change, one line each in the
    // interface language (LegacyLeftOutText).
    std::vector<std::u16string> LeftOut;
    std::vector<std::u16string> Changed;
};

// The "*.bck" files of `folder` (ending in a slash), the last written first
// (WrittenAfter of autobackups.h: by the standing and write sequence their
// headers give under the folder's key, then by the save time they give,
// then by name, descending); a file whose
// header does not check out is left out. A missing folder gives none. The
// folder's key is read through `fileSystem`. Never throws.
std::vector<std::string> BackupsNewestFirst(TFileSystem& fileSystem, const std::string& folder,
                                            Dbstorage::TDBStorage& storage);

// Loads the backup at `path` into `storage` (an earlier version's archive
// through the storage's converter, whose report gives LeftOut) and says
// what it holds. Throws what the load throws, `storage` then as it was.
TLoadableBackup DescribeBackup(TFileSystem& fileSystem, const std::string& path,
                               Dbstorage::TDBStorage& storage);

// Whether `a` holds less than `b`: no more documents, customers or products,
// and fewer of at least one.
bool HoldsLess(const TLoadableBackup& a, const TLoadableBackup& b);

// The backup offered after the data file did not load, and the one a user
// should hear of beside it.
struct TBackupOffer {
    // Loaded into the storage; none when no backup loads.
    std::optional<TLoadableBackup> Offered;
    // The backup written last (of those that load) when it holds less than
    // the offered one: the user's last state, which a restore of the offered
    // one would not give; none otherwise.
    std::optional<TLoadableBackup> NewerWithLess;
};

// Loads every backup of `folder` to see what it holds, then loads the one to
// offer into `storage`: the one written last (BackupsNewestFirst), unless
// other backups hold more than it (HoldsLess), when the one among those
// that holds the most (the last written of equals). Names, file times and
// clocks play no part in the order of backups that carry a write sequence.
// A backup that fails to load is passed over. Never throws.
TBackupOffer FindBackupToOffer(TFileSystem& fileSystem, const std::string& folder,
                               Dbstorage::TDBStorage& storage);

// The name a copy of the damaged file `path` made at `time` (local time)
// gets: path + ".damaged-yyyy-mm-dd_hhnnss", followed by "-2", "-3", ...
// while a file of that name exists.
std::string DamagedCopyName(const std::string& path, TDateTime time);

// Copies the file at `path` to DamagedCopyName(path, time) atomically and
// returns the copy's path. The name is free when the copy starts; only the
// start-up calls this, holding the single-instance lock of the data folder,
// so no other copy of the program takes it meanwhile. The file is read
// through `fileSystem`. Throws EFileError when the file cannot be read or the
// copy cannot be written (no copy is then left behind).
std::string KeepDamagedCopy(TFileSystem& fileSystem, const std::string& path, TDateTime time);
