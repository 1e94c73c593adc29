/*
 * Checks how stored codes and version ids of earlier data are interpreted. The version tests run
 * every ordered pair of known ids through the requirement check, then feed small scratch files to
 * the signature reader. That reader never reports a bad file in these cases: it answers with the
 * newest id instead.
 */
#include <gtest/gtest.h>

#include "framework/core/data_format_ids.h"
#include "framework/core/file_system.h"
#include "legacy/legacy_codes.h"
#include "legacy/legacy_versions.h"
#include "legacy_test_support.h"
#include "support/scratch_folder.h"

using namespace Legacy;

namespace {

TEST(LegacyCodes, TypeCodes) {
    EXPECT_EQ(InvoiceTypeToNum(9), 9);
    EXPECT_EQ(NumToDiscountType(3), 3);
    // 4 is past the last accepted code and falls back to 0.
    EXPECT_EQ(NumToDiscountType(4), 0);
    EXPECT_EQ(DiscountTypeToNum(2), 2);
}

TEST(LegacyVersions, KnownIdsAndTheirOrder) {
    for (std::string_view id : kLegacyVersionIds)
        EXPECT_TRUE(Legacy_KnownFileVersion(id)) << id;
    // Matching is exact: lower case, an empty text and a trailing space each make an id unknown.
    for (const char* id : {"fv182vrk09", "", "FV192VRK11", "FV182VRK09 "})
        EXPECT_FALSE(Legacy_KnownFileVersion(id)) << id;

    // The expected answer comes from positions in the array, so its ids must stay ordered from
    // oldest to newest.
    for (size_t required = 0; required < kLegacyVersionIds.size(); ++required) {
        for (size_t actual = 0; actual < kLegacyVersionIds.size(); ++actual)
            EXPECT_EQ(
                Legacy_RequireFileVersion(kLegacyVersionIds[required], kLegacyVersionIds[actual]),
                actual >= required)
                << kLegacyVersionIds[required] << " " << kLegacyVersionIds[actual];
        // An unknown id meets every requirement; an unknown requirement is met
        // only by an unknown id.
        EXPECT_TRUE(Legacy_RequireFileVersion(kLegacyVersionIds[required], "XYZ"));
        EXPECT_FALSE(Legacy_RequireFileVersion("XYZ", kLegacyVersionIds[required]));
    }
    EXPECT_TRUE(Legacy_RequireFileVersion("XYZ", "ABC"));
    EXPECT_FALSE(Legacy_RequireFileVersion("FV160QPX07", "FV150QPX06"));
    EXPECT_TRUE(Legacy_RequireFileVersion("FV160QPX07", "FV161QPX07"));
}

TEST(LegacyVersions, ReadVersionSignature) {
    TScratchFolder folder;
    const std::string current = std::string(kNewestDataFormatId);
    ASSERT_EQ(current, "FV193VRK11");
    const auto put = [&](const std::string& name, const std::string& bytes) {
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before its path is returned.
        std::ofstream(folder.Path(name), std::ios::binary) << bytes;
        return folder.Path(name);
    };
    // A signature is a two-byte length, low byte first, then the id: 0A 00 announces 10
    // characters. The explicit size 2 keeps the zero byte in the string, and the id is a separate
    // literal because its F would otherwise be taken as part of the hex escape.
    const struct {
        const char* what;
        std::string bytes;
        std::string result;
    } cases[] = {
        {"empty", "", current},
        {"one byte", std::string("\x0A", 1), current},
        {"short", std::string("\x0A\x00", 2) + "FV161", current},
        {"mismatching length", std::string("\x0D\x00", 2) + "FV150QPX06BCK", current},
        {"matching", std::string("\x0A\x00", 2) + "FV161QPX07rest", "FV161QPX07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadVersionSignature(RealFileSystem(), put(c.what, c.bytes), 10), c.result)
            << c.what;
    EXPECT_EQ(ReadVersionSignature(RealFileSystem(), folder.Path("missing"), 10), current);
}

}  // namespace
