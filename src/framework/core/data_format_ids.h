#pragma once

// The version ids that head stored data, oldest first. The position in a list
// is the order in which formats compare (never the alphabetical one:
// "FV1910VR11" comes after "FV191VRK11"); a text outside a list ranks below
// every id of it. The object records and the storage each keep their own
// comparison over these lists, so the lists exist once, here.

#include <array>
#include <string_view>

// Ids of stored object records and store blocks (ten characters each).
inline constexpr std::array<std::string_view, 5> kDataFormatIds = {
    "FV190VRK10", "FV190VRK11", "FV191VRK11", "FV1910VR11", "FV192VRK11"};

// Ids that head the data file and its backups (fourteen characters: a data-
// format id followed by "_BCK").
inline constexpr std::array<std::string_view, 3> kBackupIds = {"FV190VRK10_BCK", "FV190VRK11_BCK",
                                                               "FV191VRK11_BCK"};

// The newest of each list: what this version writes. At run time the
// application object holds the ids in force (MyApp()); these are its defaults.
inline constexpr std::string_view kNewestDataFormatId = kDataFormatIds.back();
inline constexpr std::string_view kNewestBackupId = kBackupIds.back();
