#pragma once

// Fixed-width little-endian numbers in object records, independent of the
// host's byte order. Reads are checked: a record never reads past its stream.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "framework/core/stream.h"

namespace record_encoding_detail {

template <size_t N>
struct UnsignedOfSize;
template <>
struct UnsignedOfSize<1> {
    using type = uint8_t;
};
template <>
struct UnsignedOfSize<2> {
    using type = uint16_t;
};
template <>
struct UnsignedOfSize<4> {
    using type = uint32_t;
};
template <>
struct UnsignedOfSize<8> {
    using type = uint64_t;
};

}  // namespace record_encoding_detail

// Reads exactly `count` bytes; throws Dbstorage::ECorruptedStorage when the
// stream ends first (the position is then at the end of the stream).
void ReadRecordBytes(TStream& stream, void* buffer, size_t count);

// Throws the ECorruptedStorage of ReadRecordBytes for a read that got `got`
// of `count` bytes.
[[noreturn]] void ThrowRecordCutShort(TStream& stream, size_t count, size_t got);

// Appends the value's bytes, least significant first.
template <typename T>
void WriteLittleEndian(TStream& stream, T value) {
    static_assert(std::is_arithmetic_v<T>);
    using U = typename record_encoding_detail::UnsignedOfSize<sizeof(T)>::type;
    U bits;
    std::memcpy(&bits, &value, sizeof bits);
    uint8_t bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    stream.Write(bytes, sizeof bytes);
}

// Reads a value written by WriteLittleEndian; throws
// Dbstorage::ECorruptedStorage when fewer bytes are left.
template <typename T>
T ReadLittleEndian(TStream& stream) {
    static_assert(std::is_arithmetic_v<T>);
    using U = typename record_encoding_detail::UnsignedOfSize<sizeof(T)>::type;
    uint8_t bytes[sizeof(T)];
    // Read directly: this runs for every number of every record loaded.
    const size_t got = stream.Read(bytes, sizeof bytes);
    if (got != sizeof bytes)
        ThrowRecordCutShort(stream, sizeof bytes, got);
    U bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        bits = static_cast<U>(bits | static_cast<U>(static_cast<U>(bytes[i]) << (8 * i)));
    T value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
