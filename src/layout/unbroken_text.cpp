#include "layout/unbroken_text.h"

#include <algorithm>

namespace {

constexpr char16_t kNoBreakSpace = u'\u00A0';

bool IsDigit(char16_t ch) {
    return ch >= u'0' && ch <= u'9';
}
bool IsCapital(char16_t ch) {
    return ch >= u'A' && ch <= u'Z';
}

}  // namespace

std::string KeptTogether(const std::string& text) {
    std::string kept;
    kept.reserve(text.size() + 8);
    for (const char ch : text) {
        if (ch == ' ')
            kept += "\xC2\xA0";
        else
            kept += ch;
    }
    return kept;
}

WideString WithAccountKeptTogether(const WideString& text, const WideString& account) {
    std::size_t first = account.size(), last = 0;
    for (std::size_t i = 0; i < account.size(); ++i) {
        if (IsDigit(account[i])) {
            first = std::min(first, i);
            last = i;
        }
    }
    if (first == account.size())
        return text;
    // The country code of an IBAN written apart, "PL 12 1020 ...": two
    // capitals that open the account (after them, "PKO BP 12 ...", a bank's
    // initials may stand).
    if (first == 3 && account[2] == u' ' && IsCapital(account[0]) && IsCapital(account[1]))
        first = 0;
    WideString kept = account;
    for (std::size_t i = first; i < last; ++i)
        if (kept[i] == u' ')
            kept[i] = kNoBreakSpace;
    if (kept == account)
        return text;
    WideString result = text;
    for (std::size_t at = result.find(account); at != WideString::npos;
         at = result.find(account, at + kept.size()))
        result.replace(at, account.size(), kept);
    return result;
}
