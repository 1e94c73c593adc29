// The unpacking of a ZIP-wrapped stream (data files, backups, packed
// replies): a damaged archive is refused with ECorruptedStorage and leaves
// the stream as it was; what unpacks packs and unpacks back to itself; the
// stream that unpacks as it is read gives the same content and refuses the
// same archives once read to its end.

#include "framework/core/storage_errors.h"
#include "framework/core/zip_stream.h"
#include "fuzz_support.h"

namespace {

// The content read through TUnzippedStream and checked at its end; false when
// refused.
bool Streamed(const std::string& bytes, std::string& content) {
    try {
        TMemoryStream archive(bytes);
        TUnzippedStream stream(archive);
        content = ReadWholeStream(stream);
        stream.CheckEndsHere();
        return true;
    } catch (const Dbstorage::ECorruptedStorage&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = InputBytes(data, size);
    TMemoryStream stream(bytes);
    FUZZ_CHECK(IsZipStream(stream) == bytes.starts_with("PK\x03\x04"));
    std::string streamed;
    const bool streamedRead = Streamed(bytes, streamed);
    try {
        UnzipStream(stream);
    } catch (const Dbstorage::ECorruptedStorage&) {
        FUZZ_CHECK(stream.Bytes() == bytes);
        FUZZ_CHECK(!streamedRead);
        return 0;
    }
    FUZZ_CHECK(streamedRead && streamed == stream.Bytes());
    FUZZ_CHECK(stream.Position() == 0);
    const std::string unpacked = stream.Bytes();
    ZipStream(stream);
    UnzipStream(stream);
    FUZZ_CHECK(stream.Bytes() == unpacked);
    return 0;
}
