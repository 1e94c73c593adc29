// The PDF reader (the signer reads files the user chooses): a file it cannot
// use is refused with its own errors; of a file it reads, every object it
// lists is read or refused the same way, and each value read writes out as
// PDF syntax that reads back to the same text.

#include <algorithm>

#include "fuzz_support.h"
#include "platform/pdf/pdf_object.h"
#include "platform/pdf/pdf_reader.h"

namespace {

void CheckRoundTrip(const pdf::TPdfValue& value) {
    const std::string text = pdf::Serialize(value);
    std::size_t pos = 0;
    const pdf::TPdfValue again = pdf::ParseValue(text, pos);
    FUZZ_CHECK(pdf::Serialize(again) == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = InputBytes(data, size);
    try {
        const pdf::TPdfReader reader(bytes);
        CheckRoundTrip(reader.Trailer());
        // The objects listed, as far as a small file can hold them.
        const long last = std::min<long>(reader.NextObjectNumber(), 64);
        for (long num = 1; num < last; ++num) {
            try {
                CheckRoundTrip(reader.Object(num));
            } catch (const pdf::EPdfUnreadable&) {
            } catch (const pdf::EPdfSyntax&) {
            }
        }
        (void)reader.Root();
        (void)reader.FirstPage();
    } catch (const pdf::EPdfUnreadable&) {
    } catch (const pdf::EPdfEncrypted&) {
    } catch (const pdf::EPdfSyntax&) {
    }
    return 0;
}
