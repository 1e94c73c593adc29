#include "framework/core/text_conversion.h"

#include "platform/textconv/entities.h"
#include "platform/textconv/unicode.h"

void UTF8ToUnicode(const std::string& utf8, WideString& out) {
    out = textconv::Utf8ToUtf16(utf8);
}

WideString UTF8ToUnicode_2(const std::string& utf8) {
    return textconv::Utf8ToUtf16(utf8);
}

void UnicodeToUTF8(const WideString& text, std::string& out) {
    out = textconv::Utf16ToUtf8(text);
}

std::string UnicodeToUTF8_2(const WideString& text) {
    return textconv::Utf16ToUtf8(text);
}

void FilterEntitiesIn(const WideString& text, WideString& out, uint8_t flag) {
    out = textconv::FilterEntitiesIn(text, flag);
}

WideString FilterEntitiesIn_2(const WideString& text, uint8_t flag) {
    return textconv::FilterEntitiesIn(text, flag);
}
