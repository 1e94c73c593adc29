#pragma once

// A PNG file that says it holds a picture of width x height pixels (8-bit
// RGBA) and holds next to no pixel data: a reader learns its size from the header,
// and one too large is refused before any pixel is decoded, so the test
// needs neither the memory nor the time a real picture of that size would.

#include <QFile>
#include <QString>

#include <cstdint>
#include <string>

namespace layouttest {

inline uint32_t PngCrc(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

inline std::string BigEndian(uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

inline std::string PngChunk(const std::string& type, const std::string& data) {
    return BigEndian(static_cast<uint32_t>(data.size())) + type + data +
           BigEndian(PngCrc(type + data));
}

inline bool WritePngHeaderOnly(const QString& path, uint32_t width, uint32_t height) {
    const std::string header =
        BigEndian(width) + BigEndian(height) + std::string("\x08\x06\0\0\0", 5);
    const std::string bytes = std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) +
                              PngChunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) +
                              PngChunk("IEND", std::string());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
               static_cast<qint64>(bytes.size());
}

}  // namespace layouttest
