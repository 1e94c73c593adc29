// The CSV record decoder over the lines of an import file: every record of
// the lines decodes, each one moving on by at least a line, under the first
// byte as separator; a record whose values hold no line break encodes and
// decodes back to the same values. Every value comes back through the
// formula guard of the export and its removal on import, and the removal
// takes off no more than a guard the export would have written. The search
// for a byte that is no UTF-8 agrees with the well-formed copy of the text.
// The file reader of an import, read in pieces of a size the second byte
// chooses, gives the records (and their first lines) that the import of the
// same lines as one text gives, or refuses the first line that holds a NUL
// or a byte that is no UTF-8, at the same byte.

#include <algorithm>
#include <cstring>
#include <memory>

#include "database/csv_file_reader.h"
#include "framework/core/file_system.h"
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

class TMemoryFile : public TReadableFile {
  public:
    explicit TMemoryFile(std::string bytes) : FBytes(std::move(bytes)) {}
    uint64_t Size() const override { return FBytes.size(); }
    size_t ReadAt(uint64_t offset, void* buffer, size_t count) override {
        if (offset >= FBytes.size())
            return 0;
        const size_t n = std::min<size_t>(count, FBytes.size() - offset);
        std::memcpy(buffer, FBytes.data() + offset, n);
        return n;
    }

  private:
    std::string FBytes;
};

// The lines of a file: cut at CR LF, LF or a lone CR, no line after the
// last break; beside each line the break that ended it ("" for a last line
// without one).
std::vector<std::string> FileLines(const std::string& bytes, std::vector<std::string>& breaks) {
    std::vector<std::string> lines;
    breaks.clear();
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
        std::string lineBreak = end < bytes.size() ? bytes.substr(end, 1) : std::string();
        if (lineBreak == "\r" && start < bytes.size() && bytes[start] == '\n') {
            ++start;
            lineBreak = "\r\n";
        }
        breaks.push_back(lineBreak);
    }
    return lines;
}

void CheckFileReader(const std::string& text, char separator, size_t piece) {
    // What the decoding of the file's lines as one text reads: a quoted
    // value keeps the breaks between its lines, and one never closed runs
    // to an empty line after the last.
    std::vector<std::string> breaks;
    std::vector<std::string> lines = FileLines(text, breaks);
    int64_t faultLine = 0;
    size_t faultByte = 0;
    for (size_t i = 0; i < lines.size() && faultLine == 0; ++i) {
        const size_t nul = lines[i].find('\0');
        const size_t invalid = nul != std::string::npos ? nul : textconv::FindInvalidUtf8(lines[i]);
        if (invalid != std::string::npos) {
            faultLine = static_cast<int64_t>(i) + 1;
            faultByte = invalid + 1;
        }
    }
    lines.emplace_back();
    breaks.emplace_back();
    std::vector<Dataexchange::TCsvRecord> expected;
    const int count = static_cast<int>(lines.size());
    for (int index = 0; index < count; ++index) {
        Dataexchange::TCsvRecord record;
        record.Line = index + 1;
        // An empty line is no record at all, not one record of one empty value.
        if (!lines[static_cast<size_t>(index)].empty())
            textconv::CsvDecodeRecord(lines, breaks, index, record.Values, separator);
        // The empty line the last break opens is no line of the file.
        if (record.Line < count)
            expected.push_back(record);
    }

    Dataexchange::TCsvFileReader reader(std::make_unique<TMemoryFile>(text), 12, separator, piece);
    Dataexchange::TCsvRecord record;
    size_t read = 0;
    try {
        while (reader.Next(record)) {
            FUZZ_CHECK(faultLine == 0 || record.Line < faultLine);
            FUZZ_CHECK(read < expected.size());
            FUZZ_CHECK(record.Line == expected[read].Line);
            FUZZ_CHECK(record.Values == expected[read].Values);
            ++read;
        }
        FUZZ_CHECK(faultLine == 0);
        FUZZ_CHECK(read == expected.size());
        FUZZ_CHECK(reader.BytesRead() == text.size());
    } catch (const Dataexchange::ECsvLineFault& fault) {
        FUZZ_CHECK(fault.Kind != Dataexchange::ECsvLineFault::TKind::TooLong);
        FUZZ_CHECK(fault.Line == faultLine);
        FUZZ_CHECK(fault.Byte == faultByte);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const char separator = static_cast<char>(data[0]);
    const std::string text = InputBytes(data + 1, size - 1);
    CheckUtf8Search(text);
    CheckFileReader(text, separator, text.empty() ? 1 : 1 + static_cast<uint8_t>(text[0]) % 13);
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
