#include "shell/services/autobackups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "database/store_catalogue.h"
#include "framework/core/file_system.h"
#include "support/scratch_folder.h"

namespace {

TDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    TDateTime date = 0;
    EXPECT_TRUE(TryEncodeDate(year, month, day, date));
    return date + (hour * 3600 + minute * 60 + second) / 86400.0;
}

TEST(AutobackupNames, TheProgramsNamesOldAndNewAreReadAndNothingElse) {
    struct Case {
        const char* name;
        bool valid;
        TDateTime time;
        int counter;
    };
    const Case cases[] = {
        {"autobackup 2024-03-05 07.08.bck", true, At(2024, 3, 5, 7, 8), 1},
        {"autobackup 2024-03-05 07.08.09.bck", true, At(2024, 3, 5, 7, 8, 9), 1},
        {"autobackup 2024-03-05 07.08.09-2.bck", true, At(2024, 3, 5, 7, 8, 9), 2},
        {"autobackup 2024-03-05 07.08.09-137.bck", true, At(2024, 3, 5, 7, 8, 9), 137},
        {"autobackup 2024-02-29 23.59.59.bck", true, At(2024, 2, 29, 23, 59, 59), 1},
        {"autobackup 2023-02-29 10.00.bck", false, 0, 0},
        {"autobackup 2024-03-05 24.00.bck", false, 0, 0},
        {"autobackup 2024-03-05 07.60.bck", false, 0, 0},
        {"autobackup 2024-03-05 07.08.60.bck", false, 0, 0},
        {"autobackup 2024-03-05 07.08.09-1.bck", false, 0, 0},
        {"autobackup 2024-03-05 07.08.09-02.bck", false, 0, 0},
        {"autobackup 2024-03-05 07.08.09-.bck", false, 0, 0},
        {"autobackup 2024-03-05 07.08-2.bck", false, 0, 0},
        {"autobackup 2024-03-05 7.08.bck", false, 0, 0},
        {"autobackup 2024-03-05 07.08.bck.tmp-AbCd1234", false, 0, 0},
        {"autobackup 2024-03-05 07.08.BCK", false, 0, 0},
        {"Autobackup 2024-03-05 07.08.bck", false, 0, 0},
        {"backup 20240305 0708.bck", false, 0, 0},
        {"autobackup .bck", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TAutobackupFile> file = ParseAutobackupName(c.name);
        ASSERT_EQ(file.has_value(), c.valid);
        if (!file)
            continue;
        EXPECT_NEAR(file->Time, c.time, 0.1 / 86400);
        EXPECT_EQ(file->Counter, c.counter);
    }
}

TEST(AutobackupNames, ANewNameCarriesTheSecondAndSkipsTakenNames) {
    TScratchFolder folder;
    const std::string path = folder.Folder().string() + "/";
    // Late in the last second of a day: still that day's last second.
    const TDateTime late = At(2024, 12, 31, 23, 59, 59) + 0.9996 / 86400;
    EXPECT_EQ(FreeAutobackupPath(path, late), path + "autobackup 2024-12-31 23.59.59.bck");
    const TDateTime moment = At(2024, 3, 5, 7, 8, 9);
    EXPECT_EQ(FreeAutobackupPath(path, moment), path + "autobackup 2024-03-05 07.08.09.bck");
    TScratchFolder::Put(path + "autobackup 2024-03-05 07.08.09.bck", "taken");
    std::filesystem::create_directory(path + "autobackup 2024-03-05 07.08.09-2.bck");
    std::filesystem::create_symlink(path + "nowhere",
                                    path + "autobackup 2024-03-05 07.08.09-3.bck");
    EXPECT_EQ(FreeAutobackupPath(path, moment), path + "autobackup 2024-03-05 07.08.09-4.bck");
    // Every name made is read back as the moment and counter it carries.
    const std::optional<TAutobackupFile> read =
        ParseAutobackupName("autobackup 2024-03-05 07.08.09-4.bck");
    ASSERT_TRUE(read.has_value());
    EXPECT_NEAR(read->Time, moment, 0.1 / 86400);
    EXPECT_EQ(read->Counter, 4);
}

TEST(AutobackupNames, TheListIsNewestFirstAndHoldsOnlyTheProgramsFiles) {
    TScratchFolder folder;
    const std::string path = folder.Folder().string() + "/";
    for (const char* name :
         {"autobackup 2024-03-05 07.08.bck", "autobackup 2024-03-05 07.08.00-2.bck",
          "autobackup 2024-03-05 07.08.00.bck", "autobackup 2024-03-05 07.08.00-10.bck",
          "autobackup 2024-03-04 23.00.00.bck", "notes.bck"})
        TScratchFolder::Put(path + name, "x");
    std::filesystem::create_symlink(path + "notes.bck", path + "autobackup 2025-01-01 00.00.bck");
    // A storage of the test's own reads the headers (none of these reads).
    Dbstorage::TDBStorage storage;
    std::vector<std::string> names;
    for (const TAutobackupFile& file : ListAutobackups(RealFileSystem(), storage, path))
        names.push_back(std::filesystem::path(file.Path).filename().string());
    // The earlier name of a minute and the new name of its first second sort
    // by the path between themselves.
    EXPECT_EQ(names,
              (std::vector<std::string>{
                  "autobackup 2024-03-05 07.08.00-10.bck", "autobackup 2024-03-05 07.08.00-2.bck",
                  "autobackup 2024-03-05 07.08.bck", "autobackup 2024-03-05 07.08.00.bck",
                  "autobackup 2024-03-04 23.00.00.bck"}));
    EXPECT_TRUE(ListAutobackups(RealFileSystem(), storage, path + "missing/").empty());
}

// Backups at the given moments, named by their index.
std::vector<TAutobackupFile> Backups(const std::vector<TDateTime>& times) {
    std::vector<TAutobackupFile> backups;
    for (size_t i = 0; i < times.size(); ++i)
        backups.push_back({"b" + std::to_string(i), times[i], 1});
    return backups;
}

TEST(AutobackupPruning, FewBackupsAllStay) {
    std::vector<TDateTime> times;
    for (int i = 0; i < kAutobackupsKeptNewest; ++i)
        times.push_back(At(2001, 1, 1) + i);
    EXPECT_TRUE(AutobackupsToRemove(Backups(times), At(2024, 6, 1), "").empty());
}

TEST(AutobackupPruning, TheMonthsReachBackIntoTheYearBefore) {
    // Now in January: the newest of each of the twelve months back to
    // February of the year before stays; the newest ten are all of today.
    const TDateTime now = At(2024, 1, 15, 12);
    std::vector<TDateTime> times;
    for (int i = 0; i < kAutobackupsKeptNewest; ++i)
        times.push_back(At(2024, 1, 15, 1, i));
    for (int month = 1; month <= 12; ++month) {
        times.push_back(At(2023, month, 5));
        times.push_back(At(2023, month, 25));
    }
    const std::vector<std::string> removed = AutobackupsToRemove(Backups(times), now, "");
    std::vector<std::string> expected;
    // 2023-01 is thirteen months back: both go; from February on, the 5th.
    expected.push_back("b" + std::to_string(kAutobackupsKeptNewest));
    expected.push_back("b" + std::to_string(kAutobackupsKeptNewest + 1));
    for (int month = 2; month <= 12; ++month)
        expected.push_back("b" + std::to_string(kAutobackupsKeptNewest + (month - 1) * 2));
    std::vector<std::string> sorted = removed;
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
}

// The clock went back an hour before each of twelve Exits: by their names
// the last written are the oldest. The order of writing keeps the last ten
// written, and a backup of an earlier version (no sequence) counts as
// written before all of them.
TEST(AutobackupPruning, TheLastWrittenStayWhateverTheirNamesSay) {
    const TDateTime now = At(2024, 6, 1);
    std::vector<TAutobackupFile> backups;
    backups.push_back({"earlier version", At(2023, 1, 1, 23), 1, 0});
    for (int written = 1; written <= kAutobackupsKeptNewest + 2; ++written)
        backups.push_back({"written " + std::to_string(written), At(2023, 1, 1, 22 - written), 1,
                           static_cast<uint64_t>(written)});
    std::vector<std::string> removed = AutobackupsToRemove(backups, now, "");
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::string>{"earlier version", "written 1", "written 2"}));

    // The same order decides what the list gives first.
    std::vector<TAutobackupFile> sorted = backups;
    std::sort(sorted.begin(), sorted.end(), WrittenAfter);
    EXPECT_EQ(sorted.front().Path, "written 12");
    EXPECT_EQ(sorted.back().Path, "earlier version");
}

TEST(AutobackupPruning, TheBackupToKeepStaysWhateverItsAge) {
    const TDateTime now = At(2024, 6, 1);
    std::vector<TDateTime> times;
    for (int i = 0; i < kAutobackupsKeptNewest; ++i)
        times.push_back(now - 0.5 + i / 1440.0);
    times.push_back(At(2019, 1, 1));
    times.push_back(At(2019, 1, 2));
    const std::vector<TAutobackupFile> backups = Backups(times);
    const std::string old = backups[kAutobackupsKeptNewest].Path;
    const std::string older = backups[kAutobackupsKeptNewest + 1].Path;
    EXPECT_EQ(AutobackupsToRemove(backups, now, old), std::vector<std::string>{older});
    EXPECT_EQ(AutobackupsToRemove(backups, now, "").size(), 2u);
}

}  // namespace
