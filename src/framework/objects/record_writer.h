#pragma once

// The writer of object records: values go into a buffer of its own with a
// plain copy each, and reach the stream in large pieces. Writing a data file
// puts tens of millions of values of 1 to 8 bytes; a virtual stream call and
// a string append for each of them cost more than walking the objects.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

#include "framework/core/stream.h"

class TRecordWriter {
  public:
    static constexpr size_t kDefaultPiece = size_t{1} << 20;

    static_assert(std::endian::native == std::endian::little,
                  "values are copied as they lie in memory");

    // Writes to `stream` at its position, a piece of `piece` bytes (at least
    // 64) at a time. Nothing reaches the stream before a piece is full or
    // Flush is called; the destructor does not flush, so what an exception
    // interrupted never goes out half written.
    explicit TRecordWriter(TStream& stream, size_t piece = kDefaultPiece);
    ~TRecordWriter();
    TRecordWriter(const TRecordWriter&) = delete;
    TRecordWriter& operator=(const TRecordWriter&) = delete;

    // Appends the value's bytes, least significant first (the bytes
    // WriteLittleEndian writes).
    template <typename T>
    void PutLittleEndian(T value) {
        static_assert(std::is_arithmetic_v<T>);
        PutFixed<sizeof(T)>(&value);
    }

    // Appends N bytes from `source` as they lie in memory: the record form of
    // a fixed-width value of N bytes held there.
    template <size_t N>
    void PutFixed(const void* source) {
        if (static_cast<size_t>(FEnd - FNext) < N)
            Spill();
        std::memcpy(FNext, source, N);
        FNext += N;
    }

    // Appends `count` bytes in one block (`data` may be null when `count` is
    // 0, as for an empty text).
    void PutBytes(const void* data, size_t count) {
        if (count == 0)
            return;
        if (static_cast<size_t>(FEnd - FNext) < count) {
            PutLargeBytes(data, count);
            return;
        }
        std::memcpy(FNext, data, count);
        FNext += count;
    }

    // Writes what is held to the stream (throws what the stream throws).
    void Flush();

  private:
    // Makes room for a value of up to 8 bytes.
    void Spill();
    void PutLargeBytes(const void* data, size_t count);

    TStream& FStream;
    size_t FSize;
    std::unique_ptr<char[]> FBuffer;
    char* FNext;
    char* FEnd;
};
