/*
 * Reads the protocol's text byte by byte, independent of locale, and returns copies or, for the
 * trim, a view into the caller's bytes that lives no longer than they do.
 */
#include "framework/network/protocol_text.h"

namespace Network {

namespace {

bool IsControlOrSpace(char c) {
    // The cast matters where char is signed: UTF-8 bytes from 128 up would otherwise be negative
    // and be trimmed as controls.
    return static_cast<unsigned char>(c) <= 32;
}

}  // namespace

std::string AsciiLowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string_view TrimControlBytes(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsControlOrSpace(text[begin]))
        ++begin;
    while (end > begin && IsControlOrSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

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
        // CR LF is stepped over as one break; in "a\r\nb" a step of 1 would leave the LF to end an
        // extra empty line.
        i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    if (start < bytes.size())
        lines.emplace_back(bytes.substr(start));
    return lines;
}

}  // namespace Network
