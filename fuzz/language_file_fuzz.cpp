// The language-file parser: a file it accepts is written back byte for
// byte, and every lookup of its sections and keys answers without fault.

#include "fuzz_support.h"
#include "platform/translation/language_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = InputBytes(data, size);
    std::string error;
    const std::optional<translation::TLanguageFile> file =
        translation::TLanguageFile::Parse(bytes, error);
    if (!file) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(file->Serialize() == bytes);
    for (int section = 0; section < file->SectionCount(); ++section) {
        const std::string name = file->SectionName(section);
        const int first = file->SectionIndex(name);
        FUZZ_CHECK(first >= 0 && first <= section);
        for (int value = 0; value < file->ValueCount(section); ++value) {
            const std::string key = file->ValueName(section, value);
            FUZZ_CHECK(file->Value(section, value).has_value());
            if (first == section)
                FUZZ_CHECK(file->Find(name, key).has_value());
        }
        (void)file->Find(name, "missing key");
    }
    return 0;
}
