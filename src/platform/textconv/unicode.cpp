#include "platform/textconv/unicode.h"

#include <cstdint>

namespace textconv {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The writers put the units through a pointer into a text sized for the
// longest result and cut to length at the end: appending unit by unit cost
// more than the decoding did.
char16_t* PutUtf16(char16_t* out, char32_t cp) {
    if (cp < 0x10000) {
        *out++ = static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
    return out;
}

char* PutUtf8(char* out, char32_t cp) {
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

}  // namespace

namespace {

// One step of the UTF-8 decoding: the code point at `i` (U+FFFD for an
// invalid sequence) and how many bytes it takes.
struct TDecoded {
    char32_t CodePoint;
    size_t Length;
};

inline TDecoded DecodeAt(std::string_view utf8, size_t i) {
    const size_t n = utf8.size();
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    if (b0 < 0x80)
        return {b0, 1};
    int len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return {kReplacement, 1};
    }
    int k = 1;
    for (; k < len; ++k) {
        if (i + static_cast<size_t>(k) >= n)
            break;
        const auto b = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
        if ((b & 0xC0) != 0x80)
            break;
        cp = (cp << 6) | (b & 0x3F);
    }
    // A truncated sequence: one replacement for the bytes consumed.
    if (k < len)
        return {kReplacement, static_cast<size_t>(k)};
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = kReplacement;
    return {cp, static_cast<size_t>(len)};
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    Utf8ToUtf16(utf8, out);
    return out;
}

void Utf8ToUtf16(std::string_view utf8, std::u16string& out) {
    // Never more units than bytes: a sequence or a replaced byte run gives
    // at most one unit per byte.
    out.resize(utf8.size());
    char16_t* const first = out.data();
    char16_t* next = first;
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n && utf8[i] != '\0') {
        const TDecoded decoded = DecodeAt(utf8, i);
        next = PutUtf16(next, decoded.CodePoint);
        i += decoded.Length;
    }
    out.resize(static_cast<size_t>(next - first));
}

size_t FindInvalidUtf8(std::string_view utf8) {
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++i;
            continue;
        }
        const TDecoded decoded = DecodeAt(utf8, i);
        // A replacement is an error unless the text holds U+FFFD itself.
        if (decoded.CodePoint == kReplacement && utf8.substr(i, 3) != "\xEF\xBF\xBD")
            return i;
        i += decoded.Length;
    }
    return std::string_view::npos;
}

void AppendWellFormedUtf8(std::string& out, std::string_view utf8) {
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n && utf8[i] != '\0') {
        // The ASCII runs (most of a name) appended whole.
        size_t ascii = i;
        while (ascii < n && utf8[ascii] != '\0' && static_cast<unsigned char>(utf8[ascii]) < 0x80)
            ++ascii;
        out.append(utf8.data() + i, ascii - i);
        i = ascii;
        if (i >= n || utf8[i] == '\0')
            break;
        const TDecoded decoded = DecodeAt(utf8, i);
        // A valid sequence decodes to the same bytes it was read from; a
        // replaced one (which a valid U+FFFD also reads as) is written anew.
        if (decoded.CodePoint == kReplacement) {
            char bytes[4];
            out.append(bytes, static_cast<size_t>(PutUtf8(bytes, kReplacement) - bytes));
        } else {
            out.append(utf8.data() + i, decoded.Length);
        }
        i += decoded.Length;
    }
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    // Most texts (list cells, numbers, dates) are plain ASCII: those are
    // copied at their exact size, short ones without a heap block.
    size_t ascii = 0;
    while (ascii < utf16.size() && utf16[ascii] != 0 && utf16[ascii] < 0x80)
        ++ascii;
    if (ascii == utf16.size() || utf16[ascii] == 0) {
        std::string out(ascii, '\0');
        for (size_t i = 0; i < ascii; ++i)
            out[i] = static_cast<char>(utf16[i]);
        return out;
    }
    // At most three bytes a unit: a pair of units makes four.
    std::string out(utf16.size() * 3, '\0');
    char* const first = out.data();
    char* next = first;
    const size_t n = utf16.size();
    for (size_t i = 0; i < n; ++i) {
        char32_t c = utf16[i];
        if (c == 0)
            break;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 < n && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
                ++i;
            } else {
                c = kReplacement;
            }
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            c = kReplacement;
        }
        next = PutUtf8(next, c);
    }
    out.resize(static_cast<size_t>(next - first));
    return out;
}

}  // namespace textconv
