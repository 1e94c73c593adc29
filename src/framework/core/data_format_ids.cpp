#include "framework/core/data_format_ids.h"

#include <cstddef>
#include <optional>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsUpperLetter(char c) {
    return c >= 'A' && c <= 'Z';
}

// An id taken apart: the version's digits, the layout's two digits and what
// follows them.
struct TFormatId {
    std::string_view Version;
    int Layout = 0;
    std::string_view Tail;
};

// `id` as "FV", one or more digits, letters, two digits and the rest; none
// for a text of another form. The version's digits end where the letters
// begin; the layout's digits are the first two after the letters.
std::optional<TFormatId> TakeApart(std::string_view id) {
    if (!id.starts_with("FV"))
        return std::nullopt;
    size_t at = 2;
    const size_t versionStart = at;
    while (at < id.size() && IsDigit(id[at]))
        ++at;
    if (at == versionStart)
        return std::nullopt;
    TFormatId parts;
    parts.Version = id.substr(versionStart, at - versionStart);
    const size_t lettersStart = at;
    while (at < id.size() && IsUpperLetter(id[at]))
        ++at;
    if (at == lettersStart || at + 2 > id.size() || !IsDigit(id[at]) || !IsDigit(id[at + 1]))
        return std::nullopt;
    parts.Layout = (id[at] - '0') * 10 + (id[at + 1] - '0');
    parts.Tail = id.substr(at + 2);
    return parts;
}

}  // namespace

bool IsLaterFormatId(std::string_view id, std::string_view newest) {
    if (id.size() != newest.size())
        return false;
    const std::optional<TFormatId> later = TakeApart(id);
    const std::optional<TFormatId> current = TakeApart(newest);
    if (!later || !current || later->Tail != current->Tail)
        return false;
    // Digit by digit: a longer version that begins with the shorter one
    // comes after it ("1910" after "191"), as the lists above order them.
    if (later->Version != current->Version)
        return later->Version > current->Version;
    return later->Layout > current->Layout;
}
