#include "shell/services/autobackups.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "database/csv_exchange.h"
#include "database/store_catalogue.h"
#include "framework/core/digest.h"

namespace {

constexpr std::string_view kAutobackupPrefix = "autobackup ";
constexpr std::string_view kAutobackupExtension = ".bck";

// Reads exactly `count` digits of `text` at `at` into `value`, moving `at`.
bool ReadAutobackupDigits(std::string_view text, size_t& at, size_t count, int& value) {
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

bool ReadAutobackupChar(std::string_view text, size_t& at, char expected) {
    if (at >= text.size() || text[at] != expected)
        return false;
    ++at;
    return true;
}

// The day a moment lies in, as whole days.
int64_t AutobackupDay(TDateTime time) {
    return static_cast<int64_t>(std::floor(time));
}

// The calendar month a moment lies in, counted from year 0.
int64_t AutobackupMonth(TDateTime time) {
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeDate(std::floor(time), year, month, day);
    return int64_t{year} * 12 + (month - 1);
}

// The write sequence the header of the file at `path` vouches for; 0 when
// it does not read as an image of ours.
uint64_t SequenceOf(const std::string& path) {
    try {
        Dbstorage::TArchiveInformation information;
        Dbstorage::DBStorage()->ReadHeaderFromFile(path, information);
        return AutobackupSequence(information.WriteSequence,
                                  std::filesystem::path(path).filename().string());
    } catch (const std::exception&) {
        return 0;
    }
}

// The check of a write mark: the first 32 bits of the MD5 digest of the
// sequence and the file's name.
uint32_t MarkCheck(uint64_t sequence, std::string_view fileName) {
    const std::string digest =
        MD5Hex("autobackup " + std::to_string(sequence) + " " + std::string(fileName));
    return static_cast<uint32_t>(std::stoul(digest.substr(0, 8), nullptr, 16));
}

}  // namespace

uint64_t AutobackupWriteMark(uint64_t sequence, std::string_view fileName) {
    sequence = std::min(sequence, kLastAutobackupSequence);
    return (uint64_t{MarkCheck(sequence, fileName)} << 32) | sequence;
}

uint64_t AutobackupSequence(uint64_t mark, std::string_view fileName) {
    const uint64_t sequence = mark & kLastAutobackupSequence;
    if (sequence == 0 || (mark >> 32) != MarkCheck(sequence, fileName))
        return 0;
    return sequence;
}

bool WrittenAfter(const TAutobackupFile& a, const TAutobackupFile& b) {
    if (a.Sequence != b.Sequence)
        return a.Sequence > b.Sequence;
    if (a.Time != b.Time)
        return a.Time > b.Time;
    if (a.Counter != b.Counter)
        return a.Counter > b.Counter;
    return a.Path > b.Path;
}

std::optional<TAutobackupFile> ParseAutobackupName(std::string_view name) {
    if (name.substr(0, kAutobackupPrefix.size()) != kAutobackupPrefix ||
        name.size() < kAutobackupPrefix.size() + kAutobackupExtension.size() ||
        name.substr(name.size() - kAutobackupExtension.size()) != kAutobackupExtension)
        return std::nullopt;
    const std::string_view stamp =
        name.substr(kAutobackupPrefix.size(),
                    name.size() - kAutobackupPrefix.size() - kAutobackupExtension.size());
    size_t at = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ReadAutobackupDigits(stamp, at, 4, year) || !ReadAutobackupChar(stamp, at, '-') ||
        !ReadAutobackupDigits(stamp, at, 2, month) || !ReadAutobackupChar(stamp, at, '-') ||
        !ReadAutobackupDigits(stamp, at, 2, day) || !ReadAutobackupChar(stamp, at, ' ') ||
        !ReadAutobackupDigits(stamp, at, 2, hour) || !ReadAutobackupChar(stamp, at, '.') ||
        !ReadAutobackupDigits(stamp, at, 2, minute))
        return std::nullopt;
    TAutobackupFile file;
    // The earlier names end at the minute.
    if (at < stamp.size()) {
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
    TDateTime date = 0;
    if (hour > 23 || minute > 59 || second > 59 || !TryEncodeDate(year, month, day, date))
        return std::nullopt;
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
    for (int counter = 2;; ++counter) {
        std::error_code error;
        const bool taken = std::filesystem::exists(std::filesystem::symlink_status(path, error));
        // A folder that cannot be looked into fails the write, which
        // reports it.
        if (!taken || error)
            return path;
        path = base + "-" + std::to_string(counter) + std::string(kAutobackupExtension);
    }
}

std::vector<TAutobackupFile> ListAutobackups(const std::string& folder) {
    std::vector<TAutobackupFile> found;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return found;
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::directory_entry& entry = *entries;
        std::error_code statusError;
        if (!entry.is_regular_file(statusError) || entry.is_symlink(statusError))
            continue;
        std::optional<TAutobackupFile> file = ParseAutobackupName(entry.path().filename().string());
        if (!file)
            continue;
        file->Path = entry.path().string();
        file->Sequence = SequenceOf(file->Path);
        found.push_back(std::move(*file));
    }
    std::sort(found.begin(), found.end(), WrittenAfter);
    return found;
}

uint64_t NextAutobackupSequence(const std::vector<TAutobackupFile>& backups) {
    uint64_t highest = 0;
    for (const TAutobackupFile& backup : backups)
        highest = std::max(highest, backup.Sequence);
    // The count ends only after a backup a second for 136 years: the new one
    // then shares the place of the last.
    return std::min(highest + 1, kLastAutobackupSequence);
}

std::vector<std::string> AutobackupsToRemove(std::vector<TAutobackupFile> backups, TDateTime now,
                                             const std::string& keep) {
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
        bool stays = i < static_cast<size_t>(kAutobackupsKeptNewest) || backup.Time > now ||
                     backup.Path == keep;
        // Last written first: the first of a day or month met is the last
        // written of it.
        if (day > today - kAutobackupDaysKept && day <= today && daysTaken.insert(day).second)
            stays = true;
        if (month > thisMonth - kAutobackupMonthsKept && month <= thisMonth &&
            monthsTaken.insert(month).second)
            stays = true;
        if (!stays)
            remove.push_back(backup.Path);
    }
    return remove;
}
