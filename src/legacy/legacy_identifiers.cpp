#include "legacy/legacy_identifiers.h"

#include "framework/core/ascii_text.h"
#include "model/tax_identifiers.h"

namespace Legacy {

namespace {

// The trimmed text when it is `length` ASCII digits; "" otherwise.
std::string DigitsOfLength(const std::string& text, size_t length) {
    const std::string trimmed = TrimAsciiBlanks(text);
    if (trimmed.size() != length)
        return {};
    for (char c : trimmed) {
        if (c < '0' || c > '9')
            return {};
    }
    return trimmed;
}

// The lower-cased EU prefix at the start of the text; "" when there is none.
std::string EuPrefix(const std::string& text) {
    if (text.size() < 2)
        return {};
    const std::string prefix = AsciiLowerCase(text.substr(0, 2));
    return IsEuVatPrefix(prefix) ? prefix : std::string();
}

int Sign(int comparison) {
    return comparison < 0 ? -1 : (comparison > 0 ? 1 : 0);
}

}  // namespace

void FilterNIP(std::string& text) {
    NormalizeTaxIdInPlace(text);
}

std::string GetFilteredNIP(const std::string& text) {
    return NormalizeTaxId(text);
}

void FilterAccountNo(std::string& text) {
    KeepDigits(text);
}

void FilterPESEL(std::string& text) {
    KeepDigits(text);
}

bool VerifyPESEL(const std::string& text) {
    static constexpr int kWeights[10] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
    const std::string digits = DigitsOfLength(text, 11);
    if (digits.empty())
        return false;
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += kWeights[i] * (digits[i] - '0');
    return (10 - sum % 10) % 10 == digits[10] - '0';
}

bool VerifyREGON(const std::string& text) {
    static constexpr int kWeights[8] = {8, 9, 2, 3, 4, 5, 6, 7};
    const std::string digits = DigitsOfLength(text, 9);
    if (digits.empty())
        return false;
    int sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += kWeights[i] * (digits[i] - '0');
    return sum % 11 % 10 == digits[8] - '0';
}

int CompareNIPs(std::string& a, std::string& b) {
    const std::string prefixA = EuPrefix(a);
    const std::string prefixB = EuPrefix(b);
    if (prefixA != prefixB)
        return Sign(prefixA.compare(prefixB));
    FilterNIP(a);
    FilterNIP(b);
    return Sign(a.compare(b));
}

std::string ArabicToRoman(int number) {
    static constexpr const char* kTens[10] = {"",  "X",  "XX",  "XXX",  "XL",
                                              "L", "LX", "LXX", "LXXX", "XC"};
    static constexpr const char* kUnits[10] = {"",  "I",  "II",  "III",  "IV",
                                               "V", "VI", "VII", "VIII", "IX"};
    if (number <= 0)
        return {};
    const int lastTwo = number % 100;
    return std::string(kTens[lastTwo / 10]) + kUnits[lastTwo % 10];
}

}  // namespace Legacy
