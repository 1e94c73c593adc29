#pragma once

// The version ids that head the earlier data files, and their order. A field
// that a version added is read only from files of that version or newer.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class TFileSystem;

// The ids, oldest first; the position is the ordinal.
inline constexpr std::array<std::string_view, 13> kLegacyVersionIds = {
    "FV100QPX05", "FV110QPX06", "FV120QPX06", "FV1201QP06", "FV140QPX06",
    "FV1401QP06", "FV150QPX06", "FV151QPX07", "FV160QPX07", "FV161QPX07",
    "FV180QPX08", "FV181VRK09", "FV182VRK09"};

// The ordinal of an id outside the list.
inline constexpr uint8_t kLegacyUnknownVersion = 255;

// The layout every record writes.
inline constexpr std::string_view kLegacyNewestVersion = "FV182VRK09";

// The ordinal of `id` (exact, case-sensitive comparison); 255 for any other text.
uint8_t Legacy_VersionOrdinal(std::string_view id);

// True when `id` is exactly one of the thirteen ids.
bool Legacy_KnownFileVersion(std::string_view id);

// True when `actual` is `required` or newer: ordinal(actual) >= ordinal(required),
// so an unknown id meets every requirement and an unknown requirement is met
// only by an unknown id.
bool Legacy_RequireFileVersion(std::string_view required, std::string_view actual);

// The id at the start of a file: a 16-bit length and that many bytes, taken
// only when the length equals `expectedLength` and the bytes are all there.
// Any other case (missing, unreadable, empty, short or mismatching file)
// gives this version's data-format id (kNewestDataFormatId). Never throws
// for a file problem.
std::string ReadVersionSignature(TFileSystem& fileSystem, const std::string& fileName,
                                 uint16_t expectedLength);
