#pragma once

// Makes text safe inside a double-quoted XML attribute value, XML element text
// and page markup. The five XML characters & < > " ' become their named
// entities; tab, CR, LF and the other control characters become decimal
// character references, so that line breaks inside attribute values survive
// the attribute-value normalisation of XML readers. Every other character is
// copied. Each input character gives at most 8 output characters. The input
// ends at its first NUL. `flag` is accepted for the callers' sake and changes
// nothing.

#include <cstdint>
#include <string>
#include <string_view>

namespace textconv {

std::u16string FilterEntitiesIn(std::u16string_view text, uint8_t flag = 0);

}  // namespace textconv
