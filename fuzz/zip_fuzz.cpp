// The unpacking of a ZIP-wrapped stream (data files, backups, packed
// replies): a damaged archive is refused with ECorruptedStorage and leaves
// the stream as it was; what unpacks packs and unpacks back to itself.

#include "framework/core/storage_errors.h"
#include "framework/core/zip_stream.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = InputBytes(data, size);
    TMemoryStream stream(bytes);
    FUZZ_CHECK(IsZipStream(stream) == bytes.starts_with("PK\x03\x04"));
    try {
        UnzipStream(stream);
    } catch (const Dbstorage::ECorruptedStorage&) {
        FUZZ_CHECK(stream.Bytes() == bytes);
        return 0;
    }
    FUZZ_CHECK(stream.Position() == 0);
    const std::string unpacked = stream.Bytes();
    ZipStream(stream);
    UnzipStream(stream);
    FUZZ_CHECK(stream.Bytes() == unpacked);
    return 0;
}
