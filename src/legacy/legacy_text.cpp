/*
 * Turns typed amounts into Money and tests or flattens short texts. StrToCurrEx strips the text to
 * a number, makes sure a digit is left and passes it to the typed-number reader. A refusal by that
 * reader comes back as 0, so the whole part of the cleaned text is examined afterwards to tell an
 * amount out of range from a real zero.
 */
#include "legacy/legacy_text.h"

#include <cmath>
#include <vector>

#include "framework/core/ascii_text.h"
#include "framework/core/display_numbers.h"
#include "framework/core/number_conventions.h"
#include "framework/core/text_utils.h"
#include "legacy/legacy_currency.h"
#include "legacy/legacy_errors.h"
#include "legacy/legacy_money.h"
#include "platform/textconv/ascii.h"
#include "platform/textconv/case_mapping.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"

namespace Legacy {

namespace {

std::string UserDecimalSeparator() {
    return FirstUtf8Character(NumberConventions().UserDecimalSeparator());
}

// True when the integer part of a cleaned number holds a digit other than 0
// (its value can then never round to 0).
bool HasNonZeroWhole(const std::string& cleaned, const std::string& decimalSeparator) {
    // Without a separator in the text, find gives npos and the whole text counts as the integer
    // part. An empty separator is handled apart, because find would match it at 0 and leave
    // nothing to examine.
    const size_t end =
        decimalSeparator.empty() ? std::string::npos : cleaned.find(decimalSeparator);
    for (size_t i = 0; i < cleaned.size() && i < end; ++i) {
        if (textconv::IsAsciiDigit(cleaned[i]) && cleaned[i] != '0')
            return true;
    }
    return false;
}

// A cleaned number read by the typed-number rule; 0 when the rule refuses
// it or it is beyond the range (the callers tell a real 0 from those).
Money CleanedToCurrency(const std::string& cleaned) {
    try {
        return ReadTypedCurrency(cleaned);
    } catch (const ETypedNumber&) {
        return 0;
    }
}

// The cleaned text, checked to hold a digit.
std::string CleanedNumber(const std::string& text, const std::string& decimalSeparator) {
    const std::string cleaned = CleanNumberText(text, decimalSeparator);
    // Emptiness cannot be the test, as the cleaner never returns an empty text: "abc" comes back
    // as "0" and passes, while "-" or a lone separator is refused.
    for (char c : cleaned) {
        if (textconv::IsAsciiDigit(c))
            return cleaned;
    }
    throw ELegacy_ConvertError("\"" + text + "\" is not a valid number.");
}

}  // namespace

std::string CleanNumberText(const std::string& text, const std::string& decimalSeparator) {
    std::string cleaned;
    bool separatorKept = false;
    for (size_t i = 0; i < text.size();) {
        // With a comma as separator, "-1 234,50,7" becomes "-1234,507": the blank and the second
        // comma are dropped.
        if (textconv::IsAsciiDigit(text[i]) || (i == 0 && text[i] == '-')) {
            cleaned += text[i++];
        } else if (!separatorKept && !decimalSeparator.empty() &&
                   text.compare(i, decimalSeparator.size(), decimalSeparator) == 0) {
            cleaned += decimalSeparator;
            separatorKept = true;
            // The separator may take several bytes in UTF-8, so the step is its size.
            i += decimalSeparator.size();
        } else {
            ++i;
        }
    }
    return cleaned.empty() ? "0" : cleaned;
}

Money StrToCurrEx(const std::string& text) {
    const std::string separator = UserDecimalSeparator();
    const std::string cleaned = CleanedNumber(text, separator);
    const Money value = CleanedToCurrency(cleaned);
    // With a comma as separator, "0,00001" rounds to a real 0 and is returned, but a 0 for
    // "99999999999999999999" can only mean that the reader refused it.
    if (value == 0 && HasNonZeroWhole(cleaned, separator))
        throw ELegacy_ConvertError("\"" + text + "\" is beyond the range of an amount.");
    return value;
}

std::string MakeSingleLine(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    // Going byte by byte is enough in UTF-8, where no part of a longer character equals CR or LF.
    for (char c : text) {
        if (c == '\r')
            result += ',';
        else if (c == '\n')
            result += ' ';
        else
            result += c;
    }
    return result;
}

bool IsEmpty(const std::string& text) {
    return TrimAsciiBlanks(text).empty();
}

}  // namespace Legacy
