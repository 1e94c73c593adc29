#pragma once

// The program's calls into the text-conversion layer (platform/textconv),
// on its own string types. Each conversion has two forms: the first writes
// into the caller's output, the second (_2) returns the result. None of them
// throws on odd text: malformed UTF-8 and unpaired surrogates become U+FFFD,
// and every output ends at the first NUL of the input.

#include <cstdint>
#include <string>

#include "framework/core/wide_string.h"

// UTF-8 -> UTF-16; converting back with UnicodeToUTF8 gives the text again.
void UTF8ToUnicode(const std::string& utf8, WideString& out);
WideString UTF8ToUnicode_2(const std::string& utf8);

// UTF-16 -> UTF-8 (RFC 3629).
void UnicodeToUTF8(const WideString& text, std::string& out);
std::string UnicodeToUTF8_2(const WideString& text);

// The text with & < > " ' and control characters written as entities or
// character references, ready for XML attribute values, element text and page
// markup; an XML reader decodes it back to the same text. `flag` is always 0.
void FilterEntitiesIn(const WideString& text, WideString& out, uint8_t flag = 0);
WideString FilterEntitiesIn_2(const WideString& text, uint8_t flag = 0);
