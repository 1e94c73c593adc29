#pragma once

// The lines of the request protocol's texts: their break, and splitting a
// reply (or any such text) into lines.

#include <string>
#include <string_view>
#include <vector>

namespace Network {

// The line break the protocol's texts are written with.
inline constexpr std::string_view kCrLf = "\r\n";

// The lines of a text: a line ends at CR LF, at a lone CR or at a lone LF; a
// break at the very end adds no empty line; the text ends at its first zero
// byte. "" gives no line, "\r\n" one empty line, "a\r\n\r\n" "a" and "".
std::vector<std::string> SplitTextLines(std::string_view bytes);

}  // namespace Network
