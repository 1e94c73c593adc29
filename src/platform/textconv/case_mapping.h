#pragma once

// Lower- and upper-casing of UTF-16 text by the Unicode simple case mappings
// (one character to one character, as the C library's UTF-8 locale has them),
// whatever the process locale is. Surrogate pairs are mapped as one
// character; unpaired surrogates stay as they are.

#include <string>
#include <string_view>

namespace textconv {

std::u16string LowerCaseUtf16(std::u16string_view text);
// The same into `out` (replacing its content, reusing its memory); `out` must
// not share memory with `text`.
void LowerCaseUtf16(std::u16string_view text, std::u16string& out);
std::u16string UpperCaseUtf16(std::u16string_view text);

}  // namespace textconv
