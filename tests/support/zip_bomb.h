#pragma once

// One-entry ZIP archives whose entry unpacks to a great many zero bytes
// (after a prefix of the caller's choosing)
// (deflate's best ratio, about 1000:1), built in a fraction of a second: a
// piece of deflated zeros ending on a byte boundary is a valid run of blocks
// wherever it stands, so the archive repeats one piece instead of deflating
// gigabytes.

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zip_bomb {

inline void PutLittleEndian(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// An archive of one entry named "zeros.dat" whose packed bytes are `packed`,
// packed by `method` (8 deflate, 0 stored, any other number as it is), and
// whose headers claim `claimed` unpacked bytes with the CRC-32 `crc`.
inline std::string ZipOfEntry(uint16_t method, const std::string& packed, uint64_t claimed,
                              uint32_t crc) {
    if (packed.size() >= (uint64_t{1} << 32) || claimed >= (uint64_t{1} << 32))
        throw std::invalid_argument("ZipOfEntry: unsupported size");
    const std::string name = "zeros.dat";
    std::string local;
    PutLittleEndian(local, 0x04034B50, 4);
    PutLittleEndian(local, 20, 2);  // version needed
    PutLittleEndian(local, 0, 2);   // flags
    PutLittleEndian(local, method, 2);
    PutLittleEndian(local, 0, 4);  // time and date
    PutLittleEndian(local, crc, 4);
    PutLittleEndian(local, packed.size(), 4);
    PutLittleEndian(local, claimed, 4);
    PutLittleEndian(local, name.size(), 2);
    PutLittleEndian(local, 0, 2);
    local += name;

    std::string central;
    PutLittleEndian(central, 0x02014B50, 4);
    PutLittleEndian(central, 20, 2);  // made by
    PutLittleEndian(central, 20, 2);  // needed
    PutLittleEndian(central, 0, 2);
    PutLittleEndian(central, method, 2);
    PutLittleEndian(central, 0, 4);
    PutLittleEndian(central, crc, 4);
    PutLittleEndian(central, packed.size(), 4);
    PutLittleEndian(central, claimed, 4);
    PutLittleEndian(central, name.size(), 2);
    PutLittleEndian(central, 0, 2);  // extra
    PutLittleEndian(central, 0, 2);  // comment
    PutLittleEndian(central, 0, 2);  // disk
    PutLittleEndian(central, 0, 2);  // internal attributes
    PutLittleEndian(central, 0, 4);  // external attributes
    PutLittleEndian(central, 0, 4);  // offset of the local header
    central += name;

    std::string archive = local + packed;
    const uint64_t centralOffset = archive.size();
    archive += central;
    PutLittleEndian(archive, 0x06054B50, 4);
    PutLittleEndian(archive, 0, 2);
    PutLittleEndian(archive, 0, 2);
    PutLittleEndian(archive, 1, 2);
    PutLittleEndian(archive, 1, 2);
    PutLittleEndian(archive, central.size(), 4);
    PutLittleEndian(archive, centralOffset, 4);
    PutLittleEndian(archive, 0, 2);
    return archive;
}

// `bytes` deflated (raw, no zlib header) and ended by a sync flush: a run of
// blocks on a byte boundary, not the last, that other blocks may follow.
inline std::string DeflatedPiece(const std::string& bytes) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    std::string piece(deflateBound(&z, static_cast<uLong>(bytes.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(piece.data());
    z.avail_out = static_cast<uInt>(piece.size());
    const int flushed = deflate(&z, Z_SYNC_FLUSH);
    const size_t pieceSize = piece.size() - z.avail_out;
    deflateEnd(&z);
    if (flushed != Z_OK || z.avail_in != 0)
        throw std::runtime_error("deflate");
    piece.resize(pieceSize);
    return piece;
}

// An archive whose entry holds `prefix` and then `size` zero bytes (a
// multiple of 16 MiB) and whose headers claim `claimed` bytes (both below
// 4 GiB); the CRC-32 is that of the content.
inline std::string ZipOfZeros(uint64_t size, uint64_t claimed, const std::string& prefix = {}) {
    constexpr uint64_t kPiece = uint64_t{16} << 20;
    if (size % kPiece != 0 || size >= (uint64_t{1} << 32) || claimed >= (uint64_t{1} << 32))
        throw std::invalid_argument("ZipOfZeros: unsupported size");
    const std::string zeros(kPiece, '\0');
    const std::string piece = DeflatedPiece(zeros);
    std::string data = prefix.empty() ? std::string() : DeflatedPiece(prefix);
    uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(prefix.data()), static_cast<uInt>(prefix.size()));
    const uLong pieceCrc =
        crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
    for (uint64_t done = 0; done < size; done += kPiece) {
        data += piece;
        crc = crc32_combine(crc, pieceCrc, static_cast<z_off_t>(kPiece));
    }
    data += std::string("\x03\x00", 2);  // an empty last block
    return ZipOfEntry(8, data, claimed, static_cast<uint32_t>(crc));
}

}  // namespace zip_bomb
