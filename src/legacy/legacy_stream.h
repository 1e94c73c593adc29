#pragma once

// Reading and writing the fields of the earlier data files: little-endian
// integers, 8-byte IEEE doubles, 64-bit money counts, and texts framed by a
// 16-bit byte count in code page 1250. Every read checks the bytes actually
// left in the stream first and raises ELegacy_InvalidStreamFormat when the
// field is cut short, so no record is ever completed from stale values.

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/core/money.h"
#include "framework/core/stream.h"

// The bytes left from the stream's position to its end (0 past the end).
uint64_t Legacy_BytesLeft(const TStream& stream);

// True when the position is at or past the end of the stream.
bool Legacy_AtEnd(const TStream& stream);

// Each reads one field at the position and moves past it; throws
// ELegacy_InvalidStreamFormat when fewer bytes are left than the field needs.
uint8_t Legacy_ReadByte(TStream& stream);
uint16_t Legacy_ReadU16(TStream& stream);
int32_t Legacy_ReadInt32(TStream& stream);
Money Legacy_ReadMoney(TStream& stream);
double Legacy_ReadDouble(TStream& stream);

// A 16-bit byte count and that many bytes of code page 1250, returned as
// UTF-8 (bytes the code page does not define become U+FFFD; the text ends at
// a NUL byte). The count is checked against the bytes left before anything
// is allocated.
std::string Legacy_ReadText(TStream& stream);

// Each writes one field at the position.
void Legacy_WriteByte(TStream& stream, uint8_t value);
void Legacy_WriteU16(TStream& stream, uint16_t value);
void Legacy_WriteInt32(TStream& stream, int32_t value);
void Legacy_WriteMoney(TStream& stream, Money value);
void Legacy_WriteDouble(TStream& stream, double value);

// The UTF-8 text in code page 1250 (each character the code page lacks
// becomes "?"), then its byte count as 16 bits and the bytes. Throws
// std::length_error, writing nothing, when the encoded text is longer than
// 65535 bytes: the frame cannot hold it.
void Legacy_WriteText(TStream& stream, const std::string& text);

// Code page 1250 <-> UTF-8, as the texts above are converted.
std::string Legacy_DecodeText(std::string_view bytes);
std::string Legacy_EncodeText(const std::string& text);
