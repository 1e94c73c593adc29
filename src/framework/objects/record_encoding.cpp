#include "framework/objects/record_encoding.h"

#include <string>

#include "framework/core/storage_errors.h"

void ReadRecordBytes(TStream& stream, void* buffer, size_t count) {
    const size_t start = stream.Position();
    const size_t got = stream.Read(buffer, count);
    if (got != count) {
        throw Dbstorage::ECorruptedStorage("object record ends early: " + std::to_string(count) +
                                           " bytes wanted at offset " + std::to_string(start) +
                                           ", " + std::to_string(got) + " left");
    }
}
