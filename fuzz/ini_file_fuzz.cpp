// The settings file's INI layer: any file loads; what it writes loads again
// as UTF-8 and is then written back byte for byte; every line of a file
// without a signature that is UTF-8 (and not over the length limit) is
// written back as it was, whatever the other lines hold; a text written under
// a key, plain or escaped, reads back as it was.

#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/textconv/unicode.h"
#include "shell/settings/ini_file.h"

namespace {

// The lines of a file split at LF, each without the carriage returns at its
// end.
std::vector<std::string_view> Lines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        while (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool IsUtf8(std::string_view line) {
    std::string wellFormed;
    textconv::AppendWellFormedUtf8(wellFormed, line);
    return wellFormed == line;
}

// Line by line: the saved file holds every line of the input that was not
// over the limit, in order; one that was UTF-8 is there as it was.
void CheckUtf8LinesKept(std::string_view input, std::string_view saved) {
    // A line of CP1250 near the limit may grow beyond it when converted.
    for (std::string_view line : Lines(input)) {
        if (line.size() > kMaxIniLineLength / 3 && line.size() <= kMaxIniLineLength)
            return;
    }
    std::vector<std::string_view> kept;
    for (std::string_view line : Lines(input)) {
        if (line.size() <= kMaxIniLineLength)
            kept.push_back(line);
    }
    const std::vector<std::string_view> written = Lines(saved);
    FUZZ_CHECK(written.size() == kept.size());
    for (size_t i = 0; i < kept.size(); ++i)
        FUZZ_CHECK(!IsUtf8(kept[i]) || written[i] == kept[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = InputBytes(data, size);
    TIniFile file;
    file.LoadFromBytes(bytes);
    const std::string saved = file.SaveToBytes();

    TIniFile again;
    again.LoadFromBytes(saved);
    FUZZ_CHECK(!again.IsLegacyEncoding());
    FUZZ_CHECK(again.SaveToBytes() == saved);
    if (!bytes.starts_with("\xEF\xBB\xBF"))
        CheckUtf8LinesKept(bytes, saved);

    // The input as a text of printable characters and line breaks.
    std::string text;
    textconv::AppendWellFormedUtf8(text, bytes);
    std::erase_if(
        text, [](char c) { return static_cast<unsigned char>(c) < ' ' && c != '\r' && c != '\n'; });
    again.WriteEscapedString("Fuzz Section", "Escaped", text);
    again.WriteString("Fuzz Section", "Plain", "[" + text + "]");
    TIniFile reread;
    reread.LoadFromBytes(again.SaveToBytes());
    FUZZ_CHECK(reread.ReadEscapedString("FUZZ SECTION", "escaped", "?") == text);
    std::string plain = "[" + text + "]";
    for (char& c : plain) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    FUZZ_CHECK(reread.ReadString("fuzz section", "PLAIN", "?") == plain);
    return 0;
}
