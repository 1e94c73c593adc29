#include "framework/objects/record_encoding.h"

#include <string>

#include "framework/core/storage_errors.h"

void ReadRecordBytes(TStream& stream, void* buffer, size_t count) {
    const size_t got = stream.Read(buffer, count);
    if (got != count)
        ThrowRecordCutShort(stream, count, got);
}

void ThrowRecordCutShort(TStream& stream, size_t count, size_t got) {
    // A read moves past what it read, so the record's offset is worked out
    // only here, not asked before every field.
    const size_t start = stream.Position() - got;
    throw Dbstorage::ECorruptedStorage("object record ends early: " + std::to_string(count) +
                                       " bytes wanted at offset " + std::to_string(start) + ", " +
                                       std::to_string(got) + " left");
}
