#pragma once

// The version ids that head stored data, oldest first. The position in a list
// is the order in which formats compare (never the alphabetical one:
// "FV1910VR11" comes after "FV191VRK11"); a text outside a list ranks below
// every id of it. The object records and the storage each keep their own
// comparison over these lists, so the lists exist once, here.

#include <array>
#include <span>
#include <string_view>

// Ids of stored object records and store blocks (ten characters each).
// "FV193VRK11" adds what a document keeps of the settings it was made under
// (the margin scheme, the printed form of the payment term); the data
// file's own id is unchanged by it.
inline constexpr std::array<std::string_view, 6> kDataFormatIds = {
    "FV190VRK10", "FV190VRK11", "FV191VRK11", "FV1910VR11", "FV192VRK11", "FV193VRK11"};

// Ids that head the data file and its backups (fourteen characters: a data-
// format id followed by "_BCK").
inline constexpr std::array<std::string_view, 3> kBackupIds = {"FV190VRK10_BCK", "FV190VRK11_BCK",
                                                               "FV191VRK11_BCK"};

// The newest of each list: what this version writes.
inline constexpr std::string_view kNewestDataFormatId = kDataFormatIds.back();
inline constexpr std::string_view kNewestBackupId = kBackupIds.back();

// The ids a storage heads what it writes with, and takes for the newest of
// each list when it reads (an id after them is a later version's): this
// version's unless a test builds a storage of another. Handed to the
// storage when it is built; views of texts that outlive their use.
struct TDataFormatIds {
    std::string_view DataFormat = kNewestDataFormatId;
    std::string_view Backup = kNewestBackupId;
};

// Position of the id in the list, counted from 1, where the list's last place
// is taken by `current` (a storage's id, TDataFormatIds) instead of the
// listed one; 0 for any other text. The empty text never ranks, even when `current`
// is empty.
inline unsigned RankAmongIds(std::span<const std::string_view> ids, std::string_view current,
                             std::string_view id) {
    if (id.empty() || ids.empty())
        return 0;
    for (size_t i = 0; i + 1 < ids.size(); ++i) {
        if (id == ids[i])
            return static_cast<unsigned>(i + 1);
    }
    return id == current ? static_cast<unsigned>(ids.size()) : 0;
}

// Whether `id` is an id of the same form as `newest` (the id in force: "FV",
// the program version's digits, letters, the layout's two digits, then
// whatever `newest` has after them, such as "_BCK"), of the same length, and
// comes after it: a later version of the program wrote it. The version's
// digits compare as the lists order them (digit by digit: "191" < "1910" <
// "192"), then the layout's number. False for any other text, for `newest`
// itself and whenever `newest` has no such form.
bool IsLaterFormatId(std::string_view id, std::string_view newest);
