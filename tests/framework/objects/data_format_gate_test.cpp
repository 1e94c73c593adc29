#include "framework/objects/data_format_gate.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/core/data_format_ids.h"

namespace {

TEST(DataFormatIds, OrderIsTheListsNotTheAlphabet) {
    EXPECT_EQ(DataFormatOrdinal("FV190VRK10"), 1u);
    EXPECT_EQ(DataFormatOrdinal("FV190VRK11"), 2u);
    EXPECT_EQ(DataFormatOrdinal("FV191VRK11"), 3u);
    EXPECT_EQ(DataFormatOrdinal("FV1910VR11"), 4u);
    EXPECT_EQ(DataFormatOrdinal("FV192VRK11"), 5u);
    EXPECT_EQ(DataFormatOrdinal("FV193VRK11"), 6u);
    // "FV1910VR11" sorts before "FV191VRK11" as text but ranks after it.
    EXPECT_LT(std::string("FV1910VR11"), std::string("FV191VRK11"));
    for (std::string_view id : {"", "fv192vrk11", "FV192VRK11 ", "FV191VRK11_BCK", "TMP"})
        EXPECT_EQ(DataFormatOrdinal(id), 0u) << id;
}

TEST(DataFormatIds, AStorageIsBuiltWithTheNewestIds) {
    EXPECT_EQ(TDataFormatIds{}.DataFormat, "FV193VRK11");
    EXPECT_EQ(TDataFormatIds{}.Backup, "FV191VRK11_BCK");
    EXPECT_EQ(kBackupIds.front(), "FV190VRK10_BCK");
    for (std::string_view id : kDataFormatIds)
        EXPECT_EQ(id.size(), 10u) << id;
    for (size_t i = 0; i < kBackupIds.size(); ++i)
        EXPECT_EQ(kBackupIds[i], std::string(kDataFormatIds[i]) + "_BCK");
}

TEST(DataFormatGate, Table) {
    struct Case {
        const char* since;
        const char* record;
        bool read;
    };
    const Case cases[] = {
        {"", "FV190VRK10", true},
        {"", "FV192VRK11", true},
        {"", "", true},
        {"", "XYZ", true},  // not in the list, still holds every old field
        {"TMP", "FV192VRK11", false},
        {"TMP", "TMP", false},
        {"TMP", "", false},
        {"FV191VRK11", "FV190VRK10", false},
        {"FV191VRK11", "FV190VRK11", false},
        {"FV191VRK11", "FV191VRK11", true},
        {"FV191VRK11", "FV1910VR11", true},
        {"FV191VRK11", "FV192VRK11", true},
        {"FV1910VR11", "FV1910VR11", true},
        {"FV1910VR11", "FV191VRK11", false},
        {"FV192VRK11", "FV1910VR11", false},
        {"FV192VRK11", "FV192VRK11", true},
        {"FV190VRK10", "unknown", false},
        {"unknown", "unknown", true},  // an unlisted since id ranks 0 too
        {"unknown", "FV190VRK10", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFieldInFormat(c.since, c.record), c.read) << c.since << " / " << c.record;
}

// A record of a later version holds every field this one knows, and a field
// of a later version is in no record of this one; the gate reads no run's
// state, whatever application object is installed.
TEST(DataFormatGate, ALaterVersionsIdRanksAboveEveryListedOne) {
    EXPECT_EQ(DataFormatOrdinal("FV194VRK11"), 7u);
    EXPECT_EQ(DataFormatOrdinal("FV2000VR11"), 7u);
    EXPECT_EQ(DataFormatOrdinal("FV193VRK11"), 6u);
    EXPECT_EQ(DataFormatOrdinal("FV194VRK11 "), 0u);
    EXPECT_TRUE(IsFieldInFormat("FV193VRK11", "FV194VRK11"));
    EXPECT_TRUE(IsFieldInFormat("FV1910VR11", "FV194VRK11"));
    EXPECT_FALSE(IsFieldInFormat("FV194VRK11", "FV1910VR11"));
    EXPECT_FALSE(IsFieldInFormat("FV194VRK11", "FV193VRK11"));
    EXPECT_EQ(DataFormatOrdinal(""), 0u);
    EXPECT_FALSE(IsFieldInFormat("FV190VRK10", ""));
}

}  // namespace
