#include "framework/core/running_number.h"

#include <algorithm>

bool IsRunningNumber(std::string_view digits) {
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view SignificantDigits(std::string_view digits) {
    const size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

bool RunningNumberBelow(std::string_view a, std::string_view b) {
    a = SignificantDigits(a);
    b = SignificantDigits(b);
    // Without leading zeros the longer is the greater; of equal lengths the
    // digits decide in order.
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

std::string NextRunningNumber(std::string_view digits) {
    std::string next(SignificantDigits(digits));
    for (auto at = next.rbegin(); at != next.rend(); ++at) {
        if (*at != '9') {
            ++*at;
            return next;
        }
        *at = '0';
    }
    // Every digit was 9 (or there was none): one more place.
    next.insert(next.begin(), '1');
    return next;
}
