#include "model/bank_account.h"

#include <cstddef>

#include "platform/textconv/ascii.h"

namespace {

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The remainder mod 97 of the number the IBAN rule makes of the text: each
// digit as itself, each letter as 10 (A) to 35 (Z).
int Mod97(const std::string& text) {
    int rest = 0;
    for (const char c : text) {
        if (textconv::IsAsciiDigit(c)) {
            rest = (rest * 10 + (c - '0')) % 97;
        } else {
            const int value = Upper(c) - 'A' + 10;
            rest = (rest * 100 + value) % 97;
        }
    }
    return rest;
}

}  // namespace

bool IsValidBankAccount(const std::string& text) {
    std::string compact;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '-')
            continue;
        if (!textconv::IsAsciiDigit(c) && !textconv::IsAsciiLetter(c))
            return false;
        compact += c;
    }
    // A Polish number without its country: the IBAN of "PL" and it.
    if (compact.size() == 26 && compact.find_first_not_of("0123456789") == std::string::npos)
        compact = "PL" + compact;
    if (compact.size() < 15 || compact.size() > 34)
        return false;
    if (!textconv::IsAsciiLetter(compact[0]) || !textconv::IsAsciiLetter(compact[1]) ||
        !textconv::IsAsciiDigit(compact[2]) || !textconv::IsAsciiDigit(compact[3]))
        return false;
    const bool polish = Upper(compact[0]) == 'P' && Upper(compact[1]) == 'L';
    if (polish &&
        (compact.size() != 28 || compact.find_first_not_of("0123456789", 2) != std::string::npos))
        return false;
    return Mod97(compact.substr(4) + compact.substr(0, 4)) == 1;
}
