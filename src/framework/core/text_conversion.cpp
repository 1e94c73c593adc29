/*
 * Forwards the program's conversions to textconv, adapting only how results are handed back. Both
 * forms of a conversion call the same textconv function, so they give the same text. The CSV
 * functions add checks for empty input around the record coder.
 */
#include "framework/core/text_conversion.h"

#include "platform/textconv/codepages.h"
#include "platform/textconv/csv.h"
#include "platform/textconv/entities.h"
#include "platform/textconv/unicode.h"

WideString UTF8ToUnicode_2(const std::string& utf8) {
    return textconv::Utf8ToUtf16(utf8);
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

void ConvertToUnicode(const std::string& bytes, WideString& out, uint8_t code) {
    out = textconv::ConvertToUnicode(bytes, code);
}

WideString ConvertToUnicode_2(const std::string& bytes, uint8_t code) {
    return textconv::ConvertToUnicode(bytes, code);
}

int ConvertFromUnicode(const WideString& text, std::string& out, uint8_t code) {
    size_t unmappable = 0;
    out = textconv::ConvertFromUnicode(text, code, &unmappable);
    return static_cast<int>(unmappable);
}

// No counter is passed, so a caller cannot tell a replaced character from a "?" of the text
// itself.
std::string ConvertFromUnicode_2(const WideString& text, uint8_t code) {
    return textconv::ConvertFromUnicode(text, code);
}

std::optional<char> CsvSeparatorByte(const WideString& text, uint8_t code) {
    // A character outside the BMP takes two UTF-16 units and is refused here.
    if (text.size() != 1)
        return std::nullopt;
    size_t unmappable = 0;
    const std::string bytes = textconv::ConvertFromUnicode(text, code, &unmappable);
    // The count matters as well as the size: a character replaced by "?" is also one byte long.
    if (unmappable != 0 || bytes.size() != 1)
        return std::nullopt;
    return bytes.front();
}

void CSVEncodeValues(const std::vector<std::string>& values, std::string& line, char separator) {
    if (!values.empty())
        line = textconv::CsvEncodeRecord(values, separator);
}

void CSVDecodeValues(const std::vector<std::string>& lines, int& index,
                     std::vector<std::string>& values, char separator) {
    // An empty line is no record at all, not one record of one empty value.
    if (index >= 0 && static_cast<size_t>(index) < lines.size() &&
        lines[static_cast<size_t>(index)].empty()) {
        values.clear();
        // `index` stays on the empty line, so the caller's step to index + 1 passes it.
        return;
    }
    textconv::CsvDecodeRecord(lines, index, values, separator);
}
