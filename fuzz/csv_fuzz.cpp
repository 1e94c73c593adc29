// The CSV record decoder over the lines of an import file: every record of
// the lines decodes, each one moving on by at least a line, under the first
// byte as separator; a record whose values hold no line break encodes and
// decodes back to the same values. Every value comes back through the
// formula guard of the export and its removal on import, and the removal
// takes off no more than a guard the export would have written. The search
// for a byte that is no UTF-8 agrees with the well-formed copy of the text.

#include "framework/core/text_conversion.h"
#include "framework/network/text_lines.h"
#include "fuzz_support.h"
#include "platform/textconv/csv.h"
#include "platform/textconv/unicode.h"

namespace {

void CheckGuard(const std::string& value) {
    FUZZ_CHECK(textconv::CsvUnguardCell(textconv::CsvGuardCell(value)) == value);
    const std::string unguarded = textconv::CsvUnguardCell(value);
    if (unguarded != value) {
        FUZZ_CHECK(unguarded == value.substr(1));
        FUZZ_CHECK(textconv::CsvGuardCell(unguarded) == value);
    }
}

void CheckUtf8Search(const std::string& text) {
    const size_t invalid = textconv::FindInvalidUtf8(text);
    const std::string beforeNul = text.substr(0, text.find('\0'));
    std::string wellFormed;
    textconv::AppendWellFormedUtf8(wellFormed, beforeNul);
    if (invalid == std::string::npos) {
        FUZZ_CHECK(wellFormed == beforeNul);
    } else {
        FUZZ_CHECK(invalid < text.size());
        FUZZ_CHECK(textconv::FindInvalidUtf8(text.substr(0, invalid)) == std::string::npos);
        if (invalid < beforeNul.size())
            FUZZ_CHECK(wellFormed != beforeNul);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const char separator = static_cast<char>(data[0]);
    const std::string text = InputBytes(data + 1, size - 1);
    CheckUtf8Search(text);
    const std::vector<std::string> lines = Network::SplitTextLines(text);
    const int count = static_cast<int>(lines.size());
    for (int index = 0; index < count; ++index) {
        const int first = index;
        std::vector<std::string> values;
        FUZZ_CHECK(textconv::CsvDecodeRecord(lines, index, values, separator));
        FUZZ_CHECK(index >= first && index < count);
        int again = first;
        std::vector<std::string> sameValues;
        CSVDecodeValues(lines, again, sameValues, separator);
        FUZZ_CHECK(again == index);
        for (const std::string& value : values)
            CheckGuard(value);
        bool oneLine = separator != '\r' && separator != '\n' && separator != '"';
        for (const std::string& value : values)
            oneLine = oneLine && value.find_first_of("\r\n") == std::string::npos;
        if (oneLine && !values.empty()) {
            const std::vector<std::string> record{textconv::CsvEncodeRecord(values, separator)};
            int at = 0;
            std::vector<std::string> back;
            FUZZ_CHECK(textconv::CsvDecodeRecord(record, at, back, separator));
            FUZZ_CHECK(back == values);
        }
    }
    return 0;
}
