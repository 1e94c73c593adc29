// The CSV record decoder over the lines of an import file: every record of
// the lines decodes, each one moving on by at least a line, under the first
// byte as separator; a record whose values hold no line break encodes and
// decodes back to the same values.

#include "framework/core/text_conversion.h"
#include "framework/network/text_lines.h"
#include "fuzz_support.h"
#include "platform/textconv/csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const char separator = static_cast<char>(data[0]);
    const std::vector<std::string> lines = Network::SplitTextLines(InputBytes(data + 1, size - 1));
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
