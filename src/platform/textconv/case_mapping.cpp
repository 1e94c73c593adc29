#include "platform/textconv/case_mapping.h"

#include <locale.h>
#include <wctype.h>

#include <stdexcept>

namespace textconv {
namespace {

// A private locale object: the mappings never depend on (or change) the
// process locale.
locale_t CaseLocale() {
    static const locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (l == static_cast<locale_t>(nullptr))
            throw std::runtime_error("the C.UTF-8 locale is not available");
        return l;
    }();
    return locale;
}

// ASCII letters map as in every locale; the C library is asked only about
// the rest (lists lower-case whole columns of mostly ASCII text).
char16_t MapAscii(char16_t unit, bool upper) {
    if (upper)
        return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 32) : unit;
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit;
}

template <typename Map>
void MapCase(std::u16string_view text, bool upper, Map map, std::u16string& out) {
    const locale_t locale = CaseLocale();
    // The result is never longer than the text (a unit maps to a unit, a
    // surrogate pair to one or two): written in place, then cut to size.
    out.resize(text.size());
    char16_t* const start = out.data();
    char16_t* at = start;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            *at++ = MapAscii(unit, upper);
            continue;
        }
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                                (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            const char32_t mapped = static_cast<char32_t>(map(static_cast<wint_t>(cp), locale));
            if (mapped >= 0x10000) {
                *at++ = static_cast<char16_t>(0xD800 + ((mapped - 0x10000) >> 10));
                *at++ = static_cast<char16_t>(0xDC00 + ((mapped - 0x10000) & 0x3FF));
            } else {
                *at++ = static_cast<char16_t>(mapped);
            }
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            *at++ = unit;
        } else {
            const auto mapped = static_cast<char32_t>(map(static_cast<wint_t>(unit), locale));
            // A BMP character whose partner lies outside the BMP keeps its case:
            // one UTF-16 unit stays one unit.
            *at++ = mapped < 0x10000 ? static_cast<char16_t>(mapped) : unit;
        }
    }
    out.resize(static_cast<size_t>(at - start));
}

}  // namespace

void LowerCaseUtf16(std::u16string_view text, std::u16string& out) {
    MapCase(
        text, false, [](wint_t c, locale_t l) { return towlower_l(c, l); }, out);
}

std::u16string LowerCaseUtf16(std::u16string_view text) {
    std::u16string out;
    LowerCaseUtf16(text, out);
    return out;
}

std::u16string UpperCaseUtf16(std::u16string_view text) {
    std::u16string out;
    MapCase(
        text, true, [](wint_t c, locale_t l) { return towupper_l(c, l); }, out);
    return out;
}

}  // namespace textconv
