#pragma once

// The automatic backups of the Autobackup folder: the names the program
// gives them (never the name of a file that is there already), and which of
// them stay as new ones come, so that the folder does not grow without
// bound. Only files named as the program names automatic backups are ever
// listed or removed here; anything else in the folder is left alone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/canonical_text.h"

// An automatic backup, the moment its name gives and its place in the order
// the program wrote the backups.
struct TAutobackupFile {
    std::string Path;
    // Local time to the second; an earlier name to the minute gives the
    // minute's first second.
    TDateTime Time = 0;
    // 1, or the N of a name ending "-N": the N-th backup of that second.
    int Counter = 1;
    // The write sequence its header vouches for (AutobackupSequence): 0 for
    // a backup of an earlier version, which kept none, for one whose header
    // does not read, and for a damaged or foreign file whose mark the
    // program did not write for its name.
    uint64_t Sequence = 0;
};

// The mark the header of an automatic backup named `fileName` (without
// folder) carries for the write sequence `sequence` (TArchiveInformation::
// WriteSequence, eight bytes): the sequence in the low 32 bits, and in the
// high 32 a check made of the sequence and the name. A file whose mark was
// damaged, made up or copied under another name does not pass the check,
// so it can neither take the place of the last one written nor stop the
// count. `sequence` is at most kLastAutobackupSequence.
uint64_t AutobackupWriteMark(uint64_t sequence, std::string_view fileName);
// The write sequence a header's `mark` vouches for in a file named
// `fileName`; 0 when the mark is none the program wrote for that name.
uint64_t AutobackupSequence(uint64_t mark, std::string_view fileName);
// The highest write sequence a mark holds: a backup a second for 136 years.
inline constexpr uint64_t kLastAutobackupSequence = 0xFFFFFFFFu;

// Whether `a` was written after `b`. The write sequence decides, which no
// clock changes; a backup without one was written before every backup with
// one (earlier versions wrote none); between backups without one the moment
// decides, then the counter, then the path. A strict order: two backups
// compare equal only when they are the same.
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
// is not one), the last written first (WrittenAfter), with the write
// sequence their headers hold. A folder that is missing or cannot be read
// gives none. Never throws.
std::vector<TAutobackupFile> ListAutobackups(const std::string& folder);

// The write sequence the next automatic backup beside `backups` (as
// ListAutobackups gives them) gets: one more than the highest among them, 1
// when none has one. Only the program's own marks count (Sequence), so a
// damaged or foreign file never moves the count.
uint64_t NextAutobackupSequence(const std::vector<TAutobackupFile>& backups);

// How many automatic backups stay however old they are, how many days back
// the newest of each day stays, and how many calendar months back (the
// current one counted) the newest of each month stays.
inline constexpr int kAutobackupsKeptNewest = 10;
inline constexpr int kAutobackupDaysKept = 31;
inline constexpr int kAutobackupMonthsKept = 12;

// The paths of `backups` that go when the time is `now`. Stay: the last
// kAutobackupsKeptNewest written (WrittenAfter); the last written of each day
// (by its name) from kAutobackupDaysKept - 1 days before now's day to now's
// day; the last written of each calendar month of the last
// kAutobackupMonthsKept (now's month among them); every one dated after now
// (the clock was set back: nothing is judged by it); and the one at `keep`
// (the newest known to load). The order of `backups` does not matter.
std::vector<std::string> AutobackupsToRemove(std::vector<TAutobackupFile> backups, TDateTime now,
                                             const std::string& keep);
