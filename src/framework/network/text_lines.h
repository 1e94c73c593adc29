#pragma once

// Splitting a reply (or any text of the request protocol) into lines.

#include <string>
#include <string_view>
#include <vector>

namespace Network {

// The lines of a text: a line ends at CR LF, at a lone CR or at a lone LF; a
// break at the very end adds no empty line; the text ends at its first zero
// byte. "" gives no line, "\r\n" one empty line, "a\r\n\r\n" "a" and "".
std::vector<std::string> SplitTextLines(std::string_view bytes);

}  // namespace Network
