#pragma once

// UTF-8 <-> UTF-16 conversion (RFC 3629). Both stop at the first NUL of the
// input, so a text with an embedded NUL ends there. Malformed input never
// fails: each invalid UTF-8 sequence and each unpaired surrogate becomes
// U+FFFD, so the output is always well-formed.

#include <string>
#include <string_view>

namespace textconv {

std::u16string Utf8ToUtf16(std::string_view utf8);
// The same into `out`, replacing its text and keeping its memory: a reader
// converting many texts into one buffer allocates only as it grows.
void Utf8ToUtf16(std::string_view utf8, std::u16string& out);
std::string Utf16ToUtf8(std::u16string_view utf16);
// Appends to `out` what Utf16ToUtf8(Utf8ToUtf16(utf8)) gives, without the
// UTF-16 text in between: the well-formed sequences as they are, U+FFFD for
// each invalid one, up to the first NUL.
void AppendWellFormedUtf8(std::string& out, std::string_view utf8);
// The offset of the first byte of `utf8` that begins no well-formed UTF-8
// sequence (a stray continuation byte, a truncated, overlong or surrogate
// sequence, a code point above U+10FFFF), or std::string_view::npos when the
// whole text is well-formed. A NUL byte is well-formed here.
size_t FindInvalidUtf8(std::string_view utf8);

}  // namespace textconv
