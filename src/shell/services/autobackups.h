#pragma once

// The automatic backups of the Autobackup folder: the names the program
// gives them (never the name of a file that is there already), and which of
// them stay as new ones come, so that the folder does not grow without
// bound. Only files named as the program names automatic backups are ever
// listed or removed here; anything else in the folder is left alone. Which
// of them are the program's own, and in which order they were written, a
// keyed mark in each header says (TAutobackupKey): nothing put in the folder
// by anyone else decides which real backup is removed.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/canonical_text.h"

class TFileSystem;
namespace Dbstorage {
class TDBStorage;
}

// How far what a backup's header holds vouches that the program wrote it,
// the least first. Only Own is out of reach of anyone without the program's
// key: a file someone put in the folder, named as the program names its
// backups and marked with whatever sequence, is Unknown and can neither
// stop the count nor take a real backup's place in the order.
enum class TAutobackupStanding : uint8_t {
    // Neither of the others: a damaged file, one of another data folder, one
    // put in the folder by someone else (or any backup once the key is lost).
    Unknown,
    // A backup that was in the folder when the program made its key (one of
    // an earlier version, whose unkeyed mark is trusted only so).
    Earlier,
    // Its mark was made with the program's key for its name and sequence.
    Own,
};

// An automatic backup, the moment its name gives and its place in the order
// the program wrote the backups.
struct TAutobackupFile {
    std::string Path;
    // Local time to the second; an earlier name to the minute gives the
    // minute's first second.
    TDateTime Time = 0;
    // 1, or the N of a name ending "-N": the N-th backup of that second.
    int Counter = 1;
    // The write sequence its header vouches for, within its standing: for
    // Own the keyed mark's, for Earlier the one its unkeyed mark gave when
    // the key was made (0 for a backup of a version that kept none), 0 for
    // Unknown.
    uint64_t Sequence = 0;
    TAutobackupStanding Standing = TAutobackupStanding::Unknown;
};

// The highest write sequence a mark holds: a backup a second for 136 years.
inline constexpr uint64_t kLastAutobackupSequence = 0xFFFFFFFFu;

// The name of the file, in the data folder (beside the Autobackup folder,
// never in it), that holds the program's key for the marks of its automatic
// backups and the backups that were in the folder when the key was made.
inline constexpr const char* kAutobackupKeyFileName = "autobackup.key";

// What vouches for the automatic backups of one data folder: a secret key
// made of the system's random bytes, kept readable by the user alone
// outside the backup folder, and the backups the folder held when it was
// made. A mark is the write sequence in its low 32 bits and, in the high 32,
// the first 32 bits of the HMAC-SHA-256 of the sequence and the file's name
// under the key: a mark copied to a file of another name, or made up
// without the key, does not pass.
class TAutobackupKey {
  public:
    // No key yet: every backup is judged as the making of the key would find
    // it (Earlier, by the unkeyed mark of the versions before; nothing is
    // Own). What a reader that makes no file sees before the first backup.
    TAutobackupKey() = default;
    // `secret` (32 bytes) and the backups adopted when it was made: file
    // name (without folder) to the sequence its unkeyed mark gave then.
    TAutobackupKey(std::string secret, std::map<std::string, uint64_t, std::less<>> earlier);

    // A new key with a secret from the system's random source, adopting the
    // automatic backups of `folder` whose headers read (through `storage`,
    // from `fileSystem`). Throws what the random source throws.
    static TAutobackupKey Make(TFileSystem& fileSystem, Dbstorage::TDBStorage& storage,
                               const std::string& folder);
    // The key the file's text holds; nullopt for a text that holds none.
    static std::optional<TAutobackupKey> FromText(std::string_view text);
    // The file's text: ASCII lines, "key=" and the secret in hexadecimal,
    // then for each adopted backup "earlier=", its sequence, a space and its
    // name.
    std::string Text() const;

    bool HasSecret() const { return !FSecret.empty(); }
    // The mark for the header of the backup named `fileName` (without
    // folder) written with `sequence` (at most kLastAutobackupSequence); 0
    // without a secret (an unmarked backup).
    uint64_t Mark(uint64_t sequence, std::string_view fileName) const;
    // The standing and write sequence a header's `mark` gives the backup
    // named `fileName` (TAutobackupFile::Standing and Sequence).
    std::pair<TAutobackupStanding, uint64_t> Judge(uint64_t mark, std::string_view fileName) const;

  private:
    std::string FSecret;
    std::map<std::string, uint64_t, std::less<>> FEarlier;
};

// The file that holds the key of the backups of `folder` (ending in a
// slash): kAutobackupKeyFileName in the folder that holds it, the data
// folder.
std::string AutobackupKeyPath(const std::string& folder);
// The key of the backups of `folder` (ending in a slash), kept in its file
// (AutobackupKeyPath); when there is none, or it holds none, a new one is
// made adopting the backups the folder holds now and written there,
// readable by the user alone. Throws EFileError when it can be neither read
// nor written, what TAutobackupKey::Make throws.
TAutobackupKey OpenAutobackupKey(TFileSystem& fileSystem, Dbstorage::TDBStorage& storage,
                                 const std::string& folder);
// The key of the backups of `folder`, making nothing: a key without a
// secret when there is no such file or it holds none.
TAutobackupKey ReadAutobackupKey(TFileSystem& fileSystem, const std::string& folder);

// Whether `a` was written after `b`. The standing decides first: every
// backup the key vouches for was written after every one adopted when it
// was made, and those before any the program cannot vouch for. Within a
// standing the write sequence decides, which no clock changes; a backup
// without one was written before every backup with one (earlier versions
// wrote none); between backups without one the moment decides, then the
// counter, then the path. A strict order: two backups compare equal only
// when they are the same.
bool WrittenAfter(const TAutobackupFile& a, const TAutobackupFile& b);

// The moment and counter a file name (without folder) of an automatic
// backup gives: "autobackup yyyy-mm-dd hh.nn.ss.bck", the same with "-N"
// (N from 2) before ".bck", and the earlier "autobackup yyyy-mm-dd
// hh.nn.bck". nullopt for any other name and for a date or time that does
// not exist. Path is left empty.
std::optional<TAutobackupFile> ParseAutobackupName(std::string_view fileName);

// The path in `folder` (ending in a slash) of a new automatic backup made at
// `time` (local time): "autobackup yyyy-mm-dd hh.nn.ss.bck", followed by
// "-2", "-3", ... before ".bck" while a file, link or folder of that name is
// there. Only the running copy that holds the data folder's lock writes
// there, so the name stays free until it is written.
std::string FreeAutobackupPath(const std::string& folder, TDateTime time);

// The automatic backups in `folder` (regular files named as above; a link
// is not one), the last written first (WrittenAfter), with the standing and
// write sequence `key` finds their headers give (read through `storage`
// from `fileSystem`). A folder that is missing or cannot be read gives none.
// Never throws.
std::vector<TAutobackupFile> ListAutobackups(TFileSystem& fileSystem,
                                             Dbstorage::TDBStorage& storage,
                                             const std::string& folder,
                                             const TAutobackupKey& key = TAutobackupKey());

// The write sequence the next automatic backup beside `backups` (as
// ListAutobackups gives them) gets: one more than the highest of those the
// key vouches for (Own), 1 when there is none. No other file moves the
// count.
uint64_t NextAutobackupSequence(const std::vector<TAutobackupFile>& backups);

// How many automatic backups stay however old they are, how many days back
// the newest of each day stays, and how many calendar months back (the
// current one counted) the newest of each month stays.
inline constexpr int kAutobackupsKeptNewest = 10;
inline constexpr int kAutobackupDaysKept = 31;
inline constexpr int kAutobackupMonthsKept = 12;

// The paths of `backups` that go when the time is `now`. Stay: the last
// kAutobackupsKeptNewest written (WrittenAfter, so a file the program cannot
// vouch for never takes the place of one it can); the last written of each day
// (by its name) from kAutobackupDaysKept - 1 days before now's day to now's
// day; the last written of each calendar month of the last
// kAutobackupMonthsKept (now's month among them); every one dated after now
// (the clock was set back: nothing is judged by it); and the one at `keep`
// (the newest known to load). The order of `backups` does not matter.
std::vector<std::string> AutobackupsToRemove(std::vector<TAutobackupFile> backups, TDateTime now,
                                             const std::string& keep);
