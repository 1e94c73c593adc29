#pragma once

// Byte-text helpers of the request protocol. Nothing here throws.

#include <string>
#include <string_view>
#include <vector>

namespace Network {

// A-Z lowered; every other byte, UTF-8 included, left as it is.
std::string AsciiLowerCase(std::string_view text);

// The text without its leading and trailing bytes 0 to 32 (controls and
// spaces).
std::string_view TrimControlBytes(std::string_view text);

// The lines of a text: a line ends at CR LF, at a lone CR or at a lone LF; a
// break at the very end adds no empty line; the text ends at its first zero
// byte. "" gives no line, "\r\n" one empty line, "a\r\n\r\n" "a" and "".
std::vector<std::string> SplitTextLines(std::string_view bytes);

}  // namespace Network
