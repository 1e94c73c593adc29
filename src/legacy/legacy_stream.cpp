/*
 * Moves single fields between a TStream and native values. Integers, money and doubles share one
 * pair of templates that gather or split a value byte by byte, so the host's byte order does not
 * matter; signed and floating values travel as unsigned bit patterns. Texts add a 16-bit count and
 * a code page conversion, which plain ASCII skips. A read that throws may leave the stream past
 * part of the field, for example past the count of a text whose bytes are cut short.
 */
#include "legacy/legacy_stream.h"

#include <bit>
#include <cstring>
#include <stdexcept>

#include "legacy/legacy_errors.h"
#include "platform/textconv/codepages.h"
#include "platform/textconv/unicode.h"

namespace {

// Code page 1250 among the code-page codes of textconv.
constexpr uint8_t kCodePage1250 = 11;

// Reads exactly `count` bytes after checking they are there.
void ReadExactly(TStream& stream, void* buffer, size_t count) {
    // Testing first leaves the position where it was when this many bytes are not there.
    if (Legacy_BytesLeft(stream) < count)
        throw ELegacy_InvalidStreamFormat();
    // The read itself can still come up short, and a partly filled buffer must not be decoded.
    if (stream.Read(buffer, count) != count)
        throw ELegacy_InvalidStreamFormat();
}

// T is an unsigned type of at most 8 bytes, because the value is gathered in a uint64_t.
template <typename T>
T ReadLegacyLittleEndian(TStream& stream) {
    unsigned char bytes[sizeof(T)];
    ReadExactly(stream, bytes, sizeof(T));
    uint64_t value = 0;
    // The bytes 34 12 give 0x34 | 0x12 << 8 = 0x1234. The widening cast comes before the shift,
    // since shifting a promoted int by 32 or more is undefined.
    for (size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return static_cast<T>(value);
}

template <typename T>
void WriteLegacyLittleEndian(TStream& stream, T value) {
    unsigned char bytes[sizeof(T)];
    const auto bits = static_cast<uint64_t>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    stream.Write(bytes, sizeof(T));
}

// True when every byte is ASCII other than NUL: such a text has the same bytes
// in code page 1250 and in UTF-8, and needs no conversion.
bool PlainAscii(std::string_view bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // A NUL sends the text through the conversion, as returning the bytes unchanged would keep
        // what follows it.
        if (byte == 0 || byte >= 0x80)
            return false;
    }
    return true;
}

}  // namespace

uint64_t Legacy_BytesLeft(const TStream& stream) {
    const uint64_t size = stream.Size();
    const uint64_t position = stream.Position();
    // The subtraction is unsigned: position 12 in a stream of 10 bytes would wrap to a huge count
    // and let the length checks pass.
    return position < size ? size - position : 0;
}

bool Legacy_AtEnd(const TStream& stream) {
    return stream.Position() >= stream.Size();
}

uint8_t Legacy_ReadByte(TStream& stream) {
    return ReadLegacyLittleEndian<uint8_t>(stream);
}

uint16_t Legacy_ReadU16(TStream& stream) {
    return ReadLegacyLittleEndian<uint16_t>(stream);
}

int32_t Legacy_ReadInt32(TStream& stream) {
    // The cast keeps the two's complement bits, so FF FF FF FF reads as -1.
    return static_cast<int32_t>(ReadLegacyLittleEndian<uint32_t>(stream));
}

Money Legacy_ReadMoney(TStream& stream) {
    return static_cast<Money>(ReadLegacyLittleEndian<uint64_t>(stream));
}

double Legacy_ReadDouble(TStream& stream) {
    // The 64 bits are reinterpreted, not converted as a number.
    return std::bit_cast<double>(ReadLegacyLittleEndian<uint64_t>(stream));
}

std::string Legacy_ReadText(TStream& stream) {
    const uint16_t length = Legacy_ReadU16(stream);
    if (Legacy_BytesLeft(stream) < length)
        throw ELegacy_InvalidStreamFormat();
    std::string bytes(length, '\0');
    ReadExactly(stream, bytes.data(), length);
    return Legacy_DecodeText(bytes);
}

void Legacy_WriteByte(TStream& stream, uint8_t value) {
    WriteLegacyLittleEndian(stream, value);
}

void Legacy_WriteU16(TStream& stream, uint16_t value) {
    WriteLegacyLittleEndian(stream, value);
}

void Legacy_WriteInt32(TStream& stream, int32_t value) {
    WriteLegacyLittleEndian(stream, static_cast<uint32_t>(value));
}

void Legacy_WriteMoney(TStream& stream, Money value) {
    WriteLegacyLittleEndian(stream, static_cast<uint64_t>(value));
}

void Legacy_WriteDouble(TStream& stream, double value) {
    WriteLegacyLittleEndian(stream, std::bit_cast<uint64_t>(value));
}

void Legacy_WriteText(TStream& stream, const std::string& text) {
    const std::string bytes = Legacy_EncodeText(text);
    // The limit counts encoded bytes, not UTF-8 ones: a Polish letter of two bytes in UTF-8 takes
    // one here.
    if (bytes.size() > 0xFFFF)
        throw std::length_error(
            "A text of an earlier data file holds at most 65535 bytes; this one has " +
            std::to_string(bytes.size()) + ".");
    Legacy_WriteU16(stream, static_cast<uint16_t>(bytes.size()));
    if (!bytes.empty())
        stream.Write(bytes.data(), bytes.size());
}

std::string Legacy_DecodeText(std::string_view bytes) {
    if (PlainAscii(bytes))
        return std::string(bytes);
    return textconv::Utf16ToUtf8(textconv::ConvertToUnicode(bytes, kCodePage1250));
}

std::string Legacy_EncodeText(const std::string& text) {
    if (PlainAscii(text))
        return text;
    return textconv::ConvertFromUnicode(textconv::Utf8ToUtf16(text), kCodePage1250);
}
