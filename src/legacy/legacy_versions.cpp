/*
 * Ranks version ids by their place in the oldest-first table and reads the id a file starts with.
 * Comparisons use these ordinals, and an id outside the table ranks above the listed ones. A
 * signature that cannot be read gives the newest data-format id instead of an error, so the result
 * does not prove that the file was readable.
 */
#include "legacy/legacy_versions.h"

#include <memory>

#include "framework/core/data_format_ids.h"
#include "framework/core/file_system.h"
#include "legacy/legacy_stream.h"
#include "platform/files/file_bounds.h"

uint8_t Legacy_VersionOrdinal(std::string_view id) {
    for (size_t i = 0; i < kLegacyVersionIds.size(); ++i) {
        if (kLegacyVersionIds[i] == id)
            return static_cast<uint8_t>(i);
    }
    return kLegacyUnknownVersion;
}

bool Legacy_KnownFileVersion(std::string_view id) {
    return Legacy_VersionOrdinal(id) != kLegacyUnknownVersion;
}

bool Legacy_RequireFileVersion(std::string_view required, std::string_view actual) {
    // Comparing the texts would not do: "FV1201QP06" sorts before "FV120QPX06" but is the newer
    // one.
    return Legacy_VersionOrdinal(actual) >= Legacy_VersionOrdinal(required);
}

std::string ReadVersionSignature(TFileSystem& fileSystem, const std::string& fileName,
                                 uint16_t expectedLength) {
    std::string result(kNewestDataFormatId);
    try {
        const std::unique_ptr<TReadableFile> file =
            fileSystem.OpenForReading(fileName, files::kLegacyDataFileMaxBytes);
        unsigned char length[2];
        if (file->Size() < 2 || file->ReadAt(0, length, 2) != 2)
            return result;
        // The length is little-endian: the bytes 0A 00 mean 10.
        if ((length[0] | (length[1] << 8)) != expectedLength)
            return result;
        std::string bytes(expectedLength, '\0');
        if (file->ReadAt(2, bytes.data(), expectedLength) != expectedLength)
            return result;
        return Legacy_DecodeText(bytes);
    } catch (const EFileError&) {
        return result;
    }
}
