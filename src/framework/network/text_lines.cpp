/*
 * Splits text into lines in one pass, where start marks the first byte not yet handed out.
 */
#include "framework/network/text_lines.h"

namespace Network {

std::vector<std::string> SplitTextLines(std::string_view bytes) {
    const size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos)
        bytes = bytes.substr(0, nul);
    std::vector<std::string> lines;
    size_t start = 0;
    size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.emplace_back(bytes.substr(start, i - start));
        // Taking CR LF as one break keeps "a\r\nb" from yielding an empty line between "a" and
        // "b".
        i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    if (start < bytes.size())
        lines.emplace_back(bytes.substr(start));
    return lines;
}

}  // namespace Network
