/*
 * Scans and rebuilds short texts, 8-bit ones byte by byte and wide ones by UTF-16 unit. Where
 * whole UTF-8 characters matter, a byte of the form 10xxxxxx is taken as the continuation of a
 * character, and the lead byte tells its length. TextForMessage relies on TruncateText for its
 * head, and SafeFileName runs the in-place form on a copy.
 */
#include "framework/core/text_utils.h"

#include "framework/core/text_conversion.h"

std::string NameOfPair(const std::string& line) {
    const size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

std::string ValueOfPair(const std::string& line) {
    const size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

namespace {

template <typename Str>
Str ReplaceCrLf(const Str& text, const Str& replacement) {
    Str out;
    out.reserve(text.size());
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') {
            out += replacement;
            // Skips the LF of the pair just replaced; the replacement itself is never scanned
            // again.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::string ReplaceLineBreaks(const std::string& text, const std::string& replacement) {
    return ReplaceCrLf(text, replacement);
}

WideString ReplaceLineBreaksW(const WideString& text, const WideString& replacement) {
    return ReplaceCrLf(text, replacement);
}

void LoneCRToCRLF(std::string& text) {
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        out += text[i];
        // Looks ahead in the source, not in `out`, so "\r\r\n" becomes "\r\n\r\n": only the first
        // CR lacks its LF.
        if (text[i] == '\r' && (i + 1 == n || text[i + 1] != '\n'))
            out += '\n';
    }
    text.swap(out);
}

void LoneLFToCRLF(std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Looks back in the source, so the second LF of "\n\n" gets its own CR too.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    text.swap(out);
}

std::string TextForMessage(const std::string& text) {
    constexpr size_t kLongest = 64;
    constexpr size_t kHead = 40;
    constexpr size_t kTail = 16;
    if (text.size() <= kLongest)
        return text;
    const auto continuation = [&text](size_t i) {
        return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    };
    // The four extra bytes make the head longer than the limit; with exactly 40 bytes TruncateText
    // would return at once and could leave a cut character.
    std::string head = text.substr(0, kHead + 4);
    TruncateText(head, kHead);
    size_t tail = text.size() - kTail;
    // Moves forward to the start of a character, so the tail may be shorter than 16 bytes but
    // never longer.
    while (tail < text.size() && continuation(tail))
        ++tail;
    return head + "\xE2\x80\xA6" + text.substr(tail);
}

void TruncateText(std::string& text, unsigned limit) {
    if (text.size() <= limit)
        return;
    const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    size_t end = limit;
    // Find where the last character before the cut starts.
    size_t lead = end;
    // Steps back over at most four continuation bytes, so `lead` ends just after the byte that
    // should start the character.
    while (lead > 0 && end - lead < 4 && (byte(lead - 1) & 0xC0) == 0x80)
        --lead;
    if (lead > 0) {
        --lead;
        const unsigned char b = byte(lead);
        size_t length = 0;
        if (b < 0x80)
            length = 1;
        else if ((b & 0xE0) == 0xC0)
            length = 2;
        else if ((b & 0xF0) == 0xE0)
            length = 3;
        else if ((b & 0xF8) == 0xF0)
            length = 4;
        // Too many continuation bytes follow this lead. With a limit of 3, "a" and two stray bytes
        // keep just the "a"; a cut two-byte character at offset 4 under a limit of 5 takes the
        // next branch and ends the text at 4.
        if (length == 0 || lead + length < end)
            end = lead + (b < 0x80 ? 1 : 0);  // stray bytes: keep no part of them
        else if (lead + length > end)
            end = lead;  // the character was cut: it goes whole
    } else {
        end = 0;  // only continuation bytes
    }
    text.resize(end);
}

std::string PadLeft(const WideString& text, WideChar fill, unsigned width) {
    // Must come before the subtraction below, which would wrap to a huge count for a longer text.
    if (text.size() >= width)
        return UnicodeToUTF8_2(text);
    return UnicodeToUTF8_2(WideString(width - text.size(), fill) + text);
}

size_t SafeFileNameInPlace(std::string& text) {
    // One byte replaces one byte, so the length stays; bytes of multi-byte UTF-8 characters are
    // 0x80 or above and never match.
    for (char& c : text) {
        switch (c) {
            case '<':
            case '>':
            case '*':
            case '?':
            case '\\':
            case '/':
            case '\'':
            case ':':
            case ';':
            case '"':
                c = '_';
                break;
            default:
                break;
        }
    }
    return text.size();
}

std::string SafeFileName(const std::string& text) {
    std::string copy = text;
    SafeFileNameInPlace(copy);
    return copy;
}

WideString TrimBlanksW(const WideString& text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && text[first] <= u' ')
        ++first;
    while (last > first && text[last - 1] <= u' ')
        --last;
    return text.substr(first, last - first);
}

size_t Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    // 0xF0 to 0xF7 are already handled, so a byte above 0xEF here is 0xF8 or more and starts no
    // sequence.
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

std::string FirstUtf8Character(const std::string& text) {
    if (text.empty())
        return text;
    // substr stops at the end of the text, so a sequence cut short gives the bytes there are.
    return text.substr(0, Utf8SequenceLength(static_cast<unsigned char>(text[0])));
}

std::string GroupThousands(const std::string& digits, const std::string& separator) {
    std::string result;
    for (size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come: seven digits get separators before the last 6 and the
        // last 3. Without i > 0, "123" would start with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            result += separator;
        result += digits[i];
    }
    return result;
}
