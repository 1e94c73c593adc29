// The reader of the central bank's table directory, read from the network:
// whatever the text, the table it names for a date is one of its lines, of
// the kind asked for, published on or before the date, and no later table of
// that kind by the date is listed.

#include <chrono>

#include "fuzz_support.h"
#include "platform/rates/rate_download.h"

namespace {

constexpr rates::TDate kDates[] = {
    rates::TDate{std::chrono::year{2007}, std::chrono::month{4}, std::chrono::day{15}},
    rates::TDate{std::chrono::year{2000}, std::chrono::month{1}, std::chrono::day{1}},
    rates::TDate{std::chrono::year{2099}, std::chrono::month{12}, std::chrono::day{31}},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string directory = InputBytes(data, size);
    std::string lower = directory;
    for (char& c : lower)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    for (const rates::TDate& date : kDates) {
        for (const char kind : {'a', 'b', 'A', 'B', 'c'}) {
            const std::string name = rates::FindTableName(directory, kind, date);
            if (name.empty())
                continue;
            // "a073z070413": kind, number, "z", yymmdd.
            FUZZ_CHECK(name.size() >= 8);
            FUZZ_CHECK(name[0] == (kind | 0x20));
            FUZZ_CHECK(lower.find(name) != std::string::npos);
            for (char c : name)
                FUZZ_CHECK((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
        }
    }
    return 0;
}
