/*
 * Turns a numbering template into the text for one date, and reads a running number back out of a
 * finished document number. Matching and reading compare against plain prefix and suffix text, so
 * templates have to be expanded for the date first. Reading does not check the prefix or suffix
 * itself, so its result means something only for a number that matches.
 */
#include "database/seq_no_template.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "framework/core/ascii_text.h"

namespace Dbstorage {

namespace {

void ReplaceFirst(std::string& text, std::string_view placeholder, const std::string& value) {
    // Only ASCII letters change case, so a position in the lower-cased copy
    // is the same position in the text.
    const size_t found = AsciiLowerCase(text).find(AsciiLowerCase(std::string(placeholder)));
    if (found != std::string::npos)
        text.replace(found, placeholder.size(), value);
}

std::string TwoDigits(int value) {
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

// The text between the prefix and the suffix; empty when they would overlap.
std::string_view Middle(const std::string& number, const std::string& prefix,
                        const std::string& suffix) {
    if (number.size() < prefix.size() + suffix.size())
        return {};
    // The check above keeps this unsigned subtraction from wrapping. The view points into number
    // and must not outlive that string.
    return std::string_view(number).substr(prefix.size(),
                                           number.size() - prefix.size() - suffix.size());
}

}  // namespace

std::string ExpandSeqNoTemplate(const std::string& pattern, TDateTime date) {
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeDate(date, year, month, day);
    const std::string year4 = std::to_string(year);
    // "2024" gives "24". The start is capped at the length because substr throws beyond the end:
    // "5" gives an empty text.
    const std::string year2 = year4.substr(std::min<size_t>(2, year4.size()), 2);
    // Longer forms first: "#RR#" would otherwise never see "#RRRR#" whole.
    const std::array<std::pair<std::string_view, std::string>, 8> replacements = {{
        {"#RRRR#", year4},
        {"#RR#", year2},
        {"#YYYY#", year4},
        {"#YY#", year2},
        {"#MM#", TwoDigits(month)},
        {"#M#", std::to_string(month)},
        {"#DD#", TwoDigits(day)},
        {"#D#", std::to_string(day)},
    }};
    std::string text = pattern;
    for (const auto& [placeholder, value] : replacements)
        ReplaceFirst(text, placeholder, value);
    return text;
}

bool SeqNoMatches(const std::string& number, const std::string& prefix, const std::string& suffix) {
    // Without the length check "ABC" would match prefix "AB" and suffix "BC", which share the B;
    // here 3 < 4 rejects it.
    if (number.size() < prefix.size() + suffix.size() || !number.starts_with(prefix) ||
        !number.ends_with(suffix))
        return false;
    const std::string_view middle = Middle(number, prefix, suffix);
    return std::all_of(middle.begin(), middle.end(), [](char c) { return c >= '0' && c <= '9'; });
}

uint32_t SeqNoOf(const std::string& number, const std::string& prefix, const std::string& suffix) {
    // "FV/0013/05/2024" with "FV/" and "/05/2024" leaves 15 - 3 - 8 = 4 characters, "0013", read
    // as 13.
    const int32_t value = SafeStrToInt(std::string(Middle(number, prefix, suffix)));
    return value > 0 ? static_cast<uint32_t>(value) : 0;
}

}  // namespace Dbstorage
