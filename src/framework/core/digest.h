#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The MD5 digest (RFC 1321) of the text's bytes, as 32 upper-case hexadecimal
// digits; an empty text is digested as zero bytes. Never throws.
std::string MD5Hex(const std::string& text);

// The HMAC-SHA-256 (RFC 2104) of the text's bytes under the key: 32 bytes.
// Never throws.
std::string HmacSha256(std::string_view key, std::string_view text);

// `count` bytes from the system's cryptographic random source. Throws
// std::runtime_error when the source fails.
std::string RandomBytes(size_t count);
