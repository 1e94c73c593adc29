/*
 * Checks the free functions that rank storage format ids, by running tables of ids through them.
 * Rank 0 means unknown, so the "known" checks are expected to be true exactly where a rank is
 * above 0. Store ids and backup file ids are ranked separately, and the last test swaps in another
 * list of newest ids through the optional argument.
 */
#include "framework/storage/data_format_ids.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/core/data_format_ids.h"
#include "framework/objects/data_format_gate.h"

namespace {

using namespace Dbstorage;

struct RankCase {
    const char* id;
    int storeRank;
    int fileRank;
};

// An id counts only as a whole, exact string: lower case, a trailing space or a missing last
// character all give rank 0. No row has both ranks above 0.
const RankCase kRankCases[] = {
    {"FV190VRK10", 1, 0},
    {"FV190VRK11", 2, 0},
    {"FV191VRK11", 3, 0},
    {"FV1910VR11", 4, 0},  // ranks between the 191 and 192 ids, not after them
    {"FV192VRK11", 5, 0},
    {"FV193VRK11", 6, 0},
    {"FV190VRK10_BCK", 0, 1},
    {"FV190VRK11_BCK", 0, 2},
    {"FV191VRK11_BCK", 0, 3},
    {"fv191vrk11_bck", 0, 0},
    {"fv192vrk11", 0, 0},
    {"", 0, 0},
    {"TMP", 0, 0},
    {"FV150QPX06BCK", 0, 0},
    {"FV192VRK11 ", 0, 0},
    {"FV192VRK1", 0, 0},
};

TEST(StorageFormatIds, RanksAndKnownIds) {
    for (const RankCase& c : kRankCases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(DataFormatOrdinal(c.id), static_cast<unsigned>(c.storeRank));
        EXPECT_EQ(DataFileIdRank(c.id), c.fileRank);
        EXPECT_EQ(IsKnownStoreVersionId(c.id), c.storeRank > 0);
        EXPECT_EQ(IsKnownDataFileId(c.id), c.fileRank > 0);
    }
}

struct CarryCase {
    const char* since;
    const char* file;
    bool carried;
};

// The rows fit a comparison of file ranks: since rank 3 against file rank 2 gives false, 3 against
// 3 true. An unknown since id ranks 0, so it admits a ranked file. "TMP" is refused even where
// nothing is required, unlike "garbage".
const CarryCase kCarryCases[] = {
    {"", "TMP", false},
    {"", "FV190VRK10_BCK", true},
    {"", "FV191VRK11_BCK", true},
    {"", "garbage", true},
    {"", "", true},
    {"FV191VRK11_BCK", "TMP", false},
    {"FV191VRK11_BCK", "FV190VRK10_BCK", false},
    {"FV191VRK11_BCK", "FV190VRK11_BCK", false},
    {"FV191VRK11_BCK", "FV191VRK11_BCK", true},
    {"FV190VRK11_BCK", "FV190VRK10_BCK", false},
    {"FV190VRK11_BCK", "FV190VRK11_BCK", true},
    {"FV190VRK11_BCK", "FV191VRK11_BCK", true},
    {"FV190VRK10_BCK", "unknown", false},
    {"FV190VRK10_BCK", "fv191vrk11_bck", false},
    {"tmp", "FV190VRK10_BCK", true},
};

TEST(StorageFormatIds, FileCarriesStore) {
    for (const CarryCase& c : kCarryCases) {
        SCOPED_TRACE(std::string(c.since) + " in " + c.file);
        EXPECT_EQ(FileCarriesStore(c.since, c.file), c.carried);
    }
}

// The ids of a storage of a later version, which writes other ids: the
// newest of each list is the reader's own.
TEST(StorageFormatIds, TheNewestIdsAreTheReadingStoragesOwn) {
    // The newest entry is replaced, not appended: FV193VRK11 becomes unknown while FV192VRK11
    // stays known, and the backup id takes over rank 3 from FV191VRK11_BCK.
    const TDataFormatIds next{"FV194VRK11", "FV194VRK11_BCK"};
    EXPECT_TRUE(IsKnownStoreVersionId("FV194VRK11", next.DataFormat));
    EXPECT_FALSE(IsKnownStoreVersionId("FV193VRK11", next.DataFormat));
    EXPECT_TRUE(IsKnownStoreVersionId("FV192VRK11", next.DataFormat));
    EXPECT_EQ(DataFileIdRank("FV194VRK11_BCK", next.Backup), 3);
    EXPECT_EQ(DataFileIdRank("FV191VRK11_BCK", next.Backup), 0);
    EXPECT_TRUE(FileCarriesStore("FV194VRK11_BCK", "FV194VRK11_BCK", next.Backup));
    EXPECT_FALSE(FileCarriesStore("FV194VRK11_BCK", "FV190VRK11_BCK", next.Backup));
    // This version's, as every storage is built unless told otherwise.
    EXPECT_EQ(DataFileIdRank("FV191VRK11_BCK"), 3);
    EXPECT_FALSE(IsKnownStoreVersionId("FV194VRK11"));
}

}  // namespace
