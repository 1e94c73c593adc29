// The settings file's INI layer: any file loads; what it writes loads again
// as UTF-8 and is then written back byte for byte; a text written under a
// key, plain or escaped, reads back as it was.

#include "fuzz_support.h"
#include "platform/textconv/unicode.h"
#include "shell/settings/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = InputBytes(data, size);
    TIniFile file;
    file.LoadFromBytes(bytes);
    const std::string saved = file.SaveToBytes();

    TIniFile again;
    again.LoadFromBytes(saved);
    FUZZ_CHECK(!again.IsLegacyEncoding());
    FUZZ_CHECK(again.SaveToBytes() == saved);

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
