/*
 * Names, marks, orders and thins out the automatic backups of one folder. A header's mark is read
 * through the storage, the key judges it against the file's name, and the resulting standing and
 * sequence feed WrittenAfter, the one order used for both listing and removal. The key must exist
 * before a backup is marked, and its sequence comes from the listing made with that same key. The
 * key's text lies beside the backup folder and carries the secret together with the backups
 * adopted when it was made. Removal is only decided here: the caller gets paths and deletes the
 * files itself.
 */
#include "shell/services/autobackups.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <utility>

#include "database/csv_exchange.h"
#include "database/store_catalogue.h"
#include "framework/core/digest.h"
#include "framework/core/file_system.h"
#include "platform/files/file_bounds.h"

namespace {

// Shared by the writing and the parsing of names, so that a name made by FreeAutobackupPath is
// recognised by ParseAutobackupName. The prefix includes its trailing space.
constexpr std::string_view kAutobackupPrefix = "autobackup ";
constexpr std::string_view kAutobackupExtension = ".bck";

// Reads exactly `count` digits of `text` at `at` into `value`, moving `at`.
bool ReadAutobackupDigits(std::string_view text, size_t& at, size_t count, int& value) {
    // On any failure `at` stays where it was, but `value` may already hold the digits read so far;
    // callers drop it then.
    if (text.size() < at + count)
        return false;
    value = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    at += count;
    return true;
}

// Checks the bound first, so a text that ends early fails like a wrong character does. `at` moves
// only on a match.
bool ReadAutobackupChar(std::string_view text, size_t& at, char expected) {
    if (at >= text.size() || text[at] != expected)
        return false;
    ++at;
    return true;
}

// The day a moment lies in, as whole days.
int64_t AutobackupDay(TDateTime time) {
    // A TDateTime counts days, with the time of day as its fraction. floor rather than a plain
    // cast, which would round a moment before day 0 up towards zero.
    return static_cast<int64_t>(std::floor(time));
}

// The calendar month a moment lies in, counted from year 0.
int64_t AutobackupMonth(TDateTime time) {
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeDate(std::floor(time), year, month, day);
    // Months become consecutive numbers, so that a span across New Year is plain subtraction:
    // December of year 1 is 1 * 12 + 11 = 23, January of year 2 is 24.
    return int64_t{year} * 12 + (month - 1);
}

// The write mark the header of the file at `path` holds; nullopt when it
// does not read as an image of ours.
std::optional<uint64_t> MarkOf(TFileSystem& fileSystem, Dbstorage::TDBStorage& storage,
                               const std::string& path) {
    // An unreadable header is an answer here, not an error: one damaged file must not stop the
    // listing or the making of a key. nullopt differs from a mark of 0, which a header that reads
    // may well hold.
    try {
        Dbstorage::TArchiveInformation information;
        storage.ReadHeaderFromFile(fileSystem, path, information);
        return information.WriteSequence;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The check of an unkeyed mark, as the versions before the key made it: the
// first 32 bits of the MD5 digest of the sequence and the file's name.
// Anyone can make it, so it vouches for nothing by itself.
uint32_t UnkeyedCheck(uint64_t sequence, std::string_view fileName) {
    const std::string digest =
        MD5Hex("autobackup " + std::to_string(sequence) + " " + std::string(fileName));
    // Eight hexadecimal digits are 32 bits, so the value fits: a digest starting "0000002a" gives
    // 42.
    return static_cast<uint32_t>(std::stoul(digest.substr(0, 8), nullptr, 16));
}

// The sequence an unkeyed mark gives a file of that name; 0 when it is none
// such.
uint64_t UnkeyedSequence(uint64_t mark, std::string_view fileName) {
    // The low half is the sequence and the high half its check. 0 is refused before the check,
    // because 0 is also the answer for "no sequence".
    const uint64_t sequence = mark & kLastAutobackupSequence;
    if (sequence == 0 || (mark >> 32) != UnkeyedCheck(sequence, fileName))
        return 0;
    return sequence;
}

constexpr size_t kSecretBytes = 32;
constexpr std::string_view kKeyLine = "key=";
constexpr std::string_view kEarlierLine = "earlier=";

// Two lower-case digits for each byte, the high half first: the byte 0xAF becomes "af". The casts
// to unsigned char matter where char is signed: a byte from 0x80 up would otherwise give a
// negative index into kHex.
std::string HexOf(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        hex += kHex[static_cast<unsigned char>(c) >> 4];
        hex += kHex[static_cast<unsigned char>(c) & 0x0F];
    }
    return hex;
}

// Takes upper-case digits too, although HexOf writes lower case. -1 marks any other character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The bytes of a text of hexadecimal digits; nullopt for any other text.
std::optional<std::string> BytesOfHex(std::string_view hex) {
    // An empty text passes and gives no bytes; FromText refuses that through its check of the
    // secret's length. Otherwise each pair makes one byte: "1f" is 1 * 16 + 15 = 31.
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

// A decimal sequence of at most ten digits; nullopt for any other text.
std::optional<uint64_t> SequenceOfText(std::string_view text) {
    // Ten digits are enough for kLastAutobackupSequence (4294967295) and cannot overflow 64 bits.
    // Ten-digit values above it, such as 4294967296, are refused at the end.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value <= kLastAutobackupSequence ? std::optional<uint64_t>(value) : std::nullopt;
}

}  // namespace

TAutobackupKey::TAutobackupKey(std::string secret,
                               std::map<std::string, uint64_t, std::less<>> earlier)
    : FSecret(std::move(secret)), FEarlier(std::move(earlier)) {}

TAutobackupKey TAutobackupKey::Make(TFileSystem& fileSystem, Dbstorage::TDBStorage& storage,
                                    const std::string& folder) {
    std::map<std::string, uint64_t, std::less<>> earlier;
    std::error_code error;
    // The error_code form does not throw: a folder that is missing, as it may be before the first
    // backup, leaves the list of adopted backups empty.
    std::filesystem::directory_iterator entries(folder, error);
    if (!error) {
        for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
            const std::filesystem::directory_entry& entry = *entries;
            std::error_code statusError;
            const std::string name = entry.path().filename().string();
            // is_regular_file follows links, so a link to a regular file needs the second test to
            // be left out.
            if (!entry.is_regular_file(statusError) || entry.is_symlink(statusError) ||
                !ParseAutobackupName(name))
                continue;
            // A backup whose header reads is adopted even without a valid unkeyed mark, then with
            // sequence 0. One whose header does not read is not adopted, and the new key will
            // judge it Unknown.
            if (const std::optional<uint64_t> mark =
                    MarkOf(fileSystem, storage, entry.path().string()))
                earlier.emplace(name, UnkeyedSequence(*mark, name));
        }
    }
    return TAutobackupKey(RandomBytes(kSecretBytes), std::move(earlier));
}

// Reads back what Text writes, line by line. Lines with neither prefix are skipped, but a
// malformed key or adopted-backup line refuses the whole text, so that a key is never taken with
// part of its list missing.
std::optional<TAutobackupKey> TAutobackupKey::FromText(std::string_view text) {
    std::optional<std::string> secret;
    std::map<std::string, uint64_t, std::less<>> earlier;
    while (!text.empty()) {
        // Without a final line feed `end` is npos: substr then takes the rest, and the whole text
        // is removed, which ends the loop.
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.substr(0, kKeyLine.size()) == kKeyLine) {
            secret = BytesOfHex(line.substr(kKeyLine.size()));
            if (!secret || secret->size() != kSecretBytes)
                return std::nullopt;
        } else if (line.substr(0, kEarlierLine.size()) == kEarlierLine) {
            line.remove_prefix(kEarlierLine.size());
            // The first space ends the sequence; the name after it has spaces of its own and is
            // taken whole. In "earlier=5 autobackup x.bck" the sequence is 5 and the name
            // "autobackup x.bck".
            const size_t space = line.find(' ');
            const std::optional<uint64_t> sequence = space == std::string_view::npos
                                                         ? std::nullopt
                                                         : SequenceOfText(line.substr(0, space));
            // Without a space `sequence` is empty, so the test stops before `space + 1` is
            // computed from npos. The second half refuses an empty name.
            if (!sequence || space + 1 == line.size())
                return std::nullopt;
            earlier.emplace(std::string(line.substr(space + 1)), *sequence);
        }
    }
    if (!secret)
        return std::nullopt;
    return TAutobackupKey(std::move(*secret), std::move(earlier));
}

// FEarlier is sorted by name, so the same key gives the same text each time. A name goes in
// unescaped; those Make adopts have passed ParseAutobackupName and so hold no line break.
std::string TAutobackupKey::Text() const {
    std::string text = std::string(kKeyLine) + HexOf(FSecret) + "\n";
    for (const auto& [name, sequence] : FEarlier)
        text += std::string(kEarlierLine) + std::to_string(sequence) + " " + name + "\n";
    return text;
}

uint64_t TAutobackupKey::Mark(uint64_t sequence, std::string_view fileName) const {
    if (!HasSecret())
        return 0;
    // Keeps the sequence within the low 32 bits; a larger one would spill into the check when the
    // two are joined. It is limited before the MAC is computed, so that the MAC covers the number
    // actually stored.
    sequence = std::min(sequence, kLastAutobackupSequence);
    const std::string mac =
        HmacSha256(FSecret, "autobackup " + std::to_string(sequence) + " " + std::string(fileName));
    // The first four bytes of the MAC, the first one highest: 01 02 03 04 gives 0x01020304, and
    // with sequence 5 the mark 0x0102030400000005. Judge repeats this computation, so a change
    // here makes marks already written fail.
    uint64_t check = 0;
    for (size_t i = 0; i < 4; ++i)
        check = (check << 8) | static_cast<unsigned char>(mac[i]);
    return (check << 32) | sequence;
}

std::pair<TAutobackupStanding, uint64_t> TAutobackupKey::Judge(uint64_t mark,
                                                               std::string_view fileName) const {
    if (!HasSecret())
        return {TAutobackupStanding::Earlier, UnkeyedSequence(mark, fileName)};
    // The mark is verified by making it again from its own low half and the file's name. A renamed
    // backup therefore no longer passes as Own. Sequence 0 is ruled out, so an unmarked header
    // never counts as Own.
    const uint64_t sequence = mark & kLastAutobackupSequence;
    if (sequence != 0 && Mark(sequence, fileName) == mark)
        return {TAutobackupStanding::Own, sequence};
    // Adopted, and still marked as it was then: a file put in its place with
    // another mark is not.
    const auto adopted = FEarlier.find(fileName);
    if (adopted != FEarlier.end() && UnkeyedSequence(mark, fileName) == adopted->second)
        return {TAutobackupStanding::Earlier, adopted->second};
    return {TAutobackupStanding::Unknown, 0};
}

std::string AutobackupKeyPath(const std::string& folder) {
    // The final slash has to go first, or parent_path would only strip the slash and the key would
    // land inside the backup folder. "data/Autobackup/" ends as "data/autobackup.key".
    std::filesystem::path path(folder);
    // "data/Autobackup/" names the folder "data/Autobackup".
    if (!path.has_filename())
        path = path.parent_path();
    return (path.parent_path() / kAutobackupKeyFileName).string();
}

TAutobackupKey OpenAutobackupKey(TFileSystem& fileSystem, Dbstorage::TDBStorage& storage,
                                 const std::string& folder) {
    const std::string path = AutobackupKeyPath(folder);
    try {
        // A file that reads but holds no valid key falls through to the making of a new one, which
        // replaces it. Backups marked with the lost key are then adopted, normally with sequence 0
        // as their marks fail the unkeyed check, and the count starts again at 1.
        if (std::optional<TAutobackupKey> key = TAutobackupKey::FromText(
                fileSystem.ReadFile(path, files::kAutobackupKeyFileMaxBytes)))
            return std::move(*key);
    } catch (const EFileError& error) {
        // None yet; anything else that keeps it from being read is told.
        if (error.Error() != ENOENT || error.PathKind() != files::TPathKind::Regular)
            throw;
    }
    // The key is returned only once it is on disk. If the write throws, the caller gets no key, so
    // no backup is marked with one that a later run could not read.
    TAutobackupKey key = TAutobackupKey::Make(fileSystem, storage, folder);
    WriteFileAtomically(fileSystem, path, key.Text());
    return key;
}

// Unlike OpenAutobackupKey it takes every failure, a missing file or a read error alike, as "no
// key" and writes nothing.
TAutobackupKey ReadAutobackupKey(TFileSystem& fileSystem, const std::string& folder) {
    try {
        if (std::optional<TAutobackupKey> key = TAutobackupKey::FromText(
                fileSystem.ReadFile(AutobackupKeyPath(folder), files::kAutobackupKeyFileMaxBytes)))
            return std::move(*key);
    } catch (const std::exception&) {
        // No key to read: judged as before there was one.
    }
    return TAutobackupKey();
}

// Each step decides only when the values differ, which keeps the order strict, as std::sort
// requires. The standings compare by their place in the enumeration, so reordering
// TAutobackupStanding would change which backups are removed.
bool WrittenAfter(const TAutobackupFile& a, const TAutobackupFile& b) {
    if (a.Standing != b.Standing)
        return a.Standing > b.Standing;
    if (a.Sequence != b.Sequence)
        return a.Sequence > b.Sequence;
    if (a.Time != b.Time)
        return a.Time > b.Time;
    if (a.Counter != b.Counter)
        return a.Counter > b.Counter;
    return a.Path > b.Path;
}

std::optional<TAutobackupFile> ParseAutobackupName(std::string_view name) {
    // The comparison is exact, upper and lower case included. The length test comes before the
    // subtractions below it, which would wrap around for a name too short to hold both prefix and
    // extension, such as "autobackup " alone.
    if (name.substr(0, kAutobackupPrefix.size()) != kAutobackupPrefix ||
        name.size() < kAutobackupPrefix.size() + kAutobackupExtension.size() ||
        name.substr(name.size() - kAutobackupExtension.size()) != kAutobackupExtension)
        return std::nullopt;
    const std::string_view stamp =
        name.substr(kAutobackupPrefix.size(),
                    name.size() - kAutobackupPrefix.size() - kAutobackupExtension.size());
    size_t at = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The reads share `at` and rely on || stopping at the first failure, so their order is the
    // format itself. Fixed digit counts refuse unpadded fields: a month written "3-" fails.
    if (!ReadAutobackupDigits(stamp, at, 4, year) || !ReadAutobackupChar(stamp, at, '-') ||
        !ReadAutobackupDigits(stamp, at, 2, month) || !ReadAutobackupChar(stamp, at, '-') ||
        !ReadAutobackupDigits(stamp, at, 2, day) || !ReadAutobackupChar(stamp, at, ' ') ||
        !ReadAutobackupDigits(stamp, at, 2, hour) || !ReadAutobackupChar(stamp, at, '.') ||
        !ReadAutobackupDigits(stamp, at, 2, minute))
        return std::nullopt;
    TAutobackupFile file;
    // The earlier names end at the minute.
    if (at < stamp.size()) {
        // A name ending at the minute skips this block and keeps `second` at 0 and the counter at
        // 1.
        if (!ReadAutobackupChar(stamp, at, '.') || !ReadAutobackupDigits(stamp, at, 2, second))
            return std::nullopt;
        if (at < stamp.size()) {
            if (!ReadAutobackupChar(stamp, at, '-'))
                return std::nullopt;
            const std::string_view counter = stamp.substr(at);
            // 2, 3, ...: no sign, no leading zero, few enough digits for int.
            if (counter.empty() || counter.size() > 6 || counter.front() == '0' ||
                !ReadAutobackupDigits(stamp, at, counter.size(), file.Counter) || file.Counter < 2)
                return std::nullopt;
        }
    }
    // The digits alone would let through 24.00.00 or the 30th of February; both are refused here.
    // No field can be negative, since no sign is accepted.
    TDateTime date = 0;
    if (hour > 23 || minute > 59 || second > 59 || !TryEncodeDate(year, month, day, date))
        return std::nullopt;
    // The time of day as a fraction of a day: 07.08.09 is 25200 + 480 + 9 = 25689 seconds, so
    // 25689 / 86400 is added.
    file.Time = date + (hour * 3600 + minute * 60 + second) / 86400.0;
    return file;
}

std::string FreeAutobackupPath(const std::string& folder, TDateTime time) {
    // Down to the whole second: a moment late in the last second of a day
    // must not round up into the next day's first. (A tenth of a
    // millisecond more takes up a whole second that the day's fraction
    // holds only nearly.)
    const TDateTime second = std::floor(time * 86400.0 + 1e-4) / 86400.0;
    const std::string base = folder + std::string(kAutobackupPrefix) +
                             Dataexchange::FormatDateTimePattern(second, "yyyy-mm-dd hh.nn.ss");
    std::string path = base + std::string(kAutobackupExtension);
    // Counting starts at 2 because the name without a number stands for the first backup of that
    // second, which is also the default of TAutobackupFile::Counter.
    for (int counter = 2;; ++counter) {
        std::error_code error;
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // taken; exists on the path alone would report the name free.
        const bool taken = std::filesystem::exists(std::filesystem::symlink_status(path, error));
        // A folder that cannot be looked into fails the write, which
        // reports it.
        if (!taken || error)
            return path;
        // Built from `base` each time, so that "-3" takes the place of "-2" instead of following
        // it.
        path = base + "-" + std::to_string(counter) + std::string(kAutobackupExtension);
    }
}

std::vector<TAutobackupFile> ListAutobackups(TFileSystem& fileSystem,
                                             Dbstorage::TDBStorage& storage,
                                             const std::string& folder, const TAutobackupKey& key) {
    std::vector<TAutobackupFile> found;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return found;
    // When a step fails, the iterator becomes the end iterator: the loop stops and what was found
    // so far is returned.
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::directory_entry& entry = *entries;
        std::error_code statusError;
        if (!entry.is_regular_file(statusError) || entry.is_symlink(statusError))
            continue;
        std::optional<TAutobackupFile> file = ParseAutobackupName(entry.path().filename().string());
        if (!file)
            continue;
        file->Path = entry.path().string();
        // A file whose header does not read stays in the list with the defaults, Unknown and 0. It
        // sorts last and can still be picked for removal.
        if (const std::optional<uint64_t> mark = MarkOf(fileSystem, storage, file->Path))
            std::tie(file->Standing, file->Sequence) =
                key.Judge(*mark, entry.path().filename().string());
        found.push_back(std::move(*file));
    }
    std::sort(found.begin(), found.end(), WrittenAfter);
    return found;
}

uint64_t NextAutobackupSequence(const std::vector<TAutobackupFile>& backups) {
    // Starting from 0 gives the first backup sequence 1, leaving 0 free to mean "no sequence". The
    // sum is made in 64 bits, so one past the last value does not wrap before it is limited.
    uint64_t highest = 0;
    for (const TAutobackupFile& backup : backups)
        if (backup.Standing == TAutobackupStanding::Own)
            highest = std::max(highest, backup.Sequence);
    // The count ends only after a backup a second for 136 years: the new one
    // then shares the place of the last.
    return std::min(highest + 1, kLastAutobackupSequence);
}

std::vector<std::string> AutobackupsToRemove(std::vector<TAutobackupFile> backups, TDateTime now,
                                             const std::string& keep) {
    // The rules below depend on this order: the index counts the newest, and the first backup met
    // in a day or month is the one that keeps its place. The list is taken by value, so the
    // caller's stays as it was.
    std::sort(backups.begin(), backups.end(), WrittenAfter);
    const int64_t today = AutobackupDay(now);
    const int64_t thisMonth = AutobackupMonth(now);
    std::set<int64_t> daysTaken;
    std::set<int64_t> monthsTaken;
    std::vector<std::string> remove;
    for (size_t i = 0; i < backups.size(); ++i) {
        const TAutobackupFile& backup = backups[i];
        const int64_t day = AutobackupDay(backup.Time);
        const int64_t month = AutobackupMonth(backup.Time);
        // The three reasons that need no calendar. The tests below run even when one of these
        // holds, so a backup among the newest also uses up the place of its day and month, and no
        // older one is kept for them as well.
        bool stays = i < static_cast<size_t>(kAutobackupsKeptNewest) || backup.Time > now ||
                     backup.Path == keep;
        // Last written first: the first of a day or month met is the last
        // written of it.
        if (day > today - kAutobackupDaysKept && day <= today && daysTaken.insert(day).second)
            stays = true;
        // Both windows are open at the old end: with 12 months kept and this month numbered 24002,
        // months 23991 to 24002 count. The insert comes last in the condition, so only a month
        // inside the window is recorded; it succeeds once for each month.
        if (month > thisMonth - kAutobackupMonthsKept && month <= thisMonth &&
            monthsTaken.insert(month).second)
            stays = true;
        if (!stays)
            remove.push_back(backup.Path);
    }
    return remove;
}
