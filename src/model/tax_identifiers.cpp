/*
 * Cleans tax identifiers and tests or compares them on the cleaned characters. The VAT check
 * accepts a known country prefix first and falls back to the NIP checksum, while a PESEL is
 * reduced to its digits and has a checksum of its own. Comparison looks at the prefixes before the
 * numbers. No state is kept, and only the in-place helpers change the caller's text.
 */
#include "model/tax_identifiers.h"

#include <array>
#include <string_view>

#include "framework/core/ascii_text.h"
#include "framework/core/canonical_text.h"
#include "platform/textconv/ascii.h"

namespace {

// Entries must be lower case, because IsEuVatPrefix lower-cases the text before comparing.
constexpr std::array<std::string_view, 27> kEuPrefixes = {
    "at", "be", "dk", "fi", "fr", "el", "es", "nl", "ie", "lu", "de", "pt", "se", "gb",
    "it", "cy", "cz", "ee", "lt", "lv", "mt", "pl", "sk", "si", "hu", "ro", "bg"};

bool IsAsciiAlnum(char c) {
    return textconv::IsAsciiDigit(c) || textconv::IsAsciiLetter(c);
}

// The lower-cased EU prefix the text starts with, or "".
std::string EuPrefixOf(const std::string& text) {
    // A text shorter than two characters gives a shorter piece, which matches no prefix.
    const std::string prefix = AsciiLowerCase(text.substr(0, 2));
    return IsEuVatPrefix(prefix) ? prefix : std::string();
}

int Sign(int comparison) {
    return comparison < 0 ? -1 : (comparison > 0 ? 1 : 0);
}

}  // namespace

std::string NormalizeTaxId(const std::string& text) {
    std::string result(text);
    NormalizeTaxIdInPlace(result);
    return result;
}

void NormalizeTaxIdInPlace(std::string& text) {
    std::erase_if(text, [](char c) { return !IsAsciiAlnum(c); });
}

std::size_t KeepDigits(std::string& text) {
    std::erase_if(text, [](char c) { return !textconv::IsAsciiDigit(c); });
    return text.size();
}

bool IsEuVatPrefix(const std::string& text) {
    const std::string lower = AsciiLowerCase(text);
    for (std::string_view prefix : kEuPrefixes) {
        if (lower == prefix)
            return true;
    }
    return false;
}

bool IsValidNip(const std::string& text) {
    static constexpr int kWeights[9] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
    const std::string number = NormalizeTaxId(text);
    // The length is taken after cleaning, so dashes do no harm, but "PL8567346215" has 12
    // characters and fails here.
    if (number.size() != 10)
        return false;
    // A letter reads as 0, as a lone letter does for every number reader.
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += SafeStrToInt(std::string(1, number[i])) * kWeights[i];
    // The tax office never issues a number whose sum leaves 10: no check
    // digit fits it.
    const int remainder = sum % 11;
    // For 8567346215 the weighted sum is 203, and 203 mod 11 is 5, the tenth digit.
    return remainder != 10 && SafeStrToInt(std::string(1, number[9])) == remainder;
}

bool IsValidVatId(const std::string& text) {
    const std::string trimmed = TrimAsciiBlanks(text);
    if (trimmed.size() <= 1)
        return false;
    // This must come before the NIP test, which would refuse a prefixed number for its length.
    if (IsEuVatPrefix(trimmed.substr(0, 2)))
        return true;
    return IsValidNip(trimmed);
}

bool IsValidPesel(const std::string& text) {
    static constexpr int kWeights[10] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
    std::string digits(text);
    if (KeepDigits(digits) != 11)
        return false;
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += (digits[i] - '0') * kWeights[i];
    // The result runs from 1 to 10: a sum of 101 gives 9, while 120 gives 10, which becomes 0 to
    // fit one digit.
    int check = 10 - sum % 10;
    if (check == 10)
        check = 0;
    return digits[10] - '0' == check;
}

int CompareVatIds(const std::string& a, const std::string& b) {
    const std::string prefixA = EuPrefixOf(a);
    const std::string prefixB = EuPrefixOf(b);
    // "PL8567346215" against "8567346215" compares "pl" with "" and gives 1, though the digits
    // agree.
    if (prefixA != prefixB)
        return Sign(prefixA.compare(prefixB));
    return Sign(NormalizeTaxId(a).compare(NormalizeTaxId(b)));
}

// Validity is not tested, and two texts without digits count as the same.
bool SamePesel(const std::string& a, const std::string& b) {
    std::string digitsA(a);
    std::string digitsB(b);
    KeepDigits(digitsA);
    KeepDigits(digitsB);
    return digitsA == digitsB;
}
