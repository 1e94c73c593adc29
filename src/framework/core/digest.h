#pragma once

#include <string>

// The MD5 digest (RFC 1321) of the text's bytes, as 32 upper-case hexadecimal
// digits; an empty text is digested as zero bytes. Never throws.
std::string MD5Hex(const std::string& text);
