#include "framework/core/display_numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "framework/core/ascii_text.h"
#include "framework/core/number_conventions.h"
#include "framework/core/text_utils.h"
#include "platform/textconv/unicode.h"

namespace {

struct Separators {
    std::string decimal;
    std::string thousand;
};

Separators ChosenSeparators(bool useUserLocale) {
    const TNumberConventions& conventions = NumberConventions();
    if (useUserLocale) {
        return {FirstUtf8Character(conventions.UserDecimalSeparator()),
                FirstUtf8Character(conventions.UserThousandSeparator())};
    }
    std::string decimal = FirstUtf8Character(conventions.LanguageText("DecimalSeparator"));
    std::string thousand = FirstUtf8Character(conventions.LanguageText("ThousandSeparator"));
    return {decimal.empty() ? " " : decimal, thousand.empty() ? " " : thousand};
}

std::string ReplacePoint(const std::string& text, const std::string& decimal) {
    std::string result;
    for (char c : text) {
        if (c == '.')
            result += decimal;
        else
            result += c;
    }
    return result;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The items of a language list value, each ended by ';' (a last item without
// one counts too).
std::vector<std::string> ListItems(const std::string& value) {
    std::vector<std::string> items;
    std::string item;
    for (char c : value) {
        if (c == ';') {
            items.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    if (!item.empty())
        items.push_back(item);
    return items;
}

bool ListContains(const std::string& key, const std::string& lowerText) {
    const std::string wanted = TrimAsciiBlanks(lowerText);
    for (const std::string& item : ListItems(NumberConventions().LanguageText(key))) {
        if (AsciiLowerCase(TrimAsciiBlanks(item)) == wanted)
            return true;
    }
    return false;
}

// The kept characters of a typed number, split into sign, integer digits and
// fraction digits; false when they do not form "-digits<sep>digits" with at
// least one digit.
struct TypedNumber {
    bool negative = false;
    std::string whole;
    std::string fraction;
};

bool ReadTypedNumber(const std::string& text, TypedNumber& number) {
    const std::string decimal = FirstUtf8Character(NumberConventions().UserDecimalSeparator());
    const std::string kept = KeepNumberChars(text);
    size_t i = 0;
    if (i < kept.size() && kept[i] == '-') {
        number.negative = true;
        ++i;
    }
    bool separatorSeen = false;
    while (i < kept.size()) {
        if (IsDigit(kept[i])) {
            (separatorSeen ? number.fraction : number.whole) += kept[i];
            ++i;
        } else if (!decimal.empty() && !separatorSeen &&
                   kept.compare(i, decimal.size(), decimal) == 0) {
            separatorSeen = true;
            i += decimal.size();
        } else {
            return false;  // a second separator or an inner minus sign
        }
    }
    return !number.whole.empty() || !number.fraction.empty();
}

WideString Wide(const std::string& utf8) {
    return textconv::Utf8ToUtf16(utf8);
}

std::string Padded(int value, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

// The pattern's date separator: its first character, the last one excepted,
// that is not one of the lower-case letters d, m and y.
std::string PatternSeparator(const std::string& pattern) {
    std::vector<std::string> characters;
    for (size_t i = 0; i < pattern.size();) {
        const size_t length = Utf8SequenceLength(static_cast<unsigned char>(pattern[i]));
        characters.push_back(pattern.substr(i, length));
        i += length;
    }
    for (size_t k = 0; k + 1 < characters.size(); ++k) {
        const std::string& c = characters[k];
        if (c != "d" && c != "m" && c != "y")
            return c;
    }
    return std::string();
}

std::string FormatDatePattern(const std::string& pattern, int year, int month, int day) {
    const std::string separator = PatternSeparator(pattern);
    std::string result;
    for (size_t i = 0; i < pattern.size();) {
        const char letter = AsciiLowerChar(pattern[i]);
        if (letter != 'd' && letter != 'm' && letter != 'y') {
            if (pattern[i] == '/')
                result += separator;
            else
                result += pattern[i];
            ++i;
            continue;
        }
        size_t run = 0;
        while (i < pattern.size() && AsciiLowerChar(pattern[i]) == letter) {
            ++run;
            ++i;
        }
        if (letter == 'y') {
            result += run <= 2 ? Padded(year % 100, 2) : Padded(year, 4);
        } else if (run <= 2) {
            const int value = letter == 'd' ? day : month;
            result += Padded(value, static_cast<int>(run));
        }
        // Three or more d or m would print day or month names, which the
        // language does not provide: nothing is printed for them.
    }
    return result;
}

}  // namespace

std::string FormatNumber(double value, int decimals, bool useUserLocale) {
    const Separators separators = ChosenSeparators(useUserLocale);
    const std::string canonical = FloatToCanonicalText(value, decimals < 0 ? -1 : decimals);
    if (decimals < 0 || canonical.find('E') != std::string::npos)
        return ReplacePoint(canonical, separators.decimal);
    size_t start = 0;
    std::string result;
    if (!canonical.empty() && canonical[0] == '-') {
        result = "-";
        start = 1;
    }
    const size_t point = canonical.find('.');
    const std::string whole =
        canonical.substr(start, point == std::string::npos ? std::string::npos : point - start);
    result += GroupThousands(whole, separators.thousand);
    if (point != std::string::npos)
        result += separators.decimal + canonical.substr(point + 1);
    return result;
}

std::string FormatCurrencyValue(Money value, int decimals, bool useUserLocale) {
    return FormatNumber(static_cast<double>(value) * 0.0001, decimals, useUserLocale);
}

std::string TrimTrailingZeros(const std::string& text) {
    std::string result(text);
    while (!result.empty() && result.back() == '0')
        result.pop_back();
    if (!result.empty() && !IsDigit(result.back())) {
        // The decimal separator may be more than one byte long.
        size_t start = result.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(result[start]) & 0xC0) == 0x80)
            --start;
        result.erase(start);
    }
    return result.empty() ? "0" : result;
}

std::string KeepNumberChars(const std::string& text) {
    const std::string decimal = FirstUtf8Character(NumberConventions().UserDecimalSeparator());
    std::string kept;
    for (size_t i = 0; i < text.size();) {
        if (IsDigit(text[i]) || text[i] == '-') {
            kept += text[i];
            ++i;
        } else if (!decimal.empty() && text.compare(i, decimal.size(), decimal) == 0) {
            kept += decimal;
            i += decimal.size();
        } else {
            ++i;
        }
    }
    return kept;
}

double LocalTextToFloat(const std::string& text) {
    TypedNumber number;
    if (!ReadTypedNumber(text, number))
        return 0.0;
    const std::string plain = (number.negative ? "-" : "") +
                              (number.whole.empty() ? "0" : number.whole) + "." +
                              (number.fraction.empty() ? "0" : number.fraction);
    double value = 0.0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size())
        return 0.0;
    return value;
}

Money LocalTextToCurrency(const std::string& text) {
    TypedNumber number;
    if (!ReadTypedNumber(text, number))
        return 0;
    // Count of ten-thousandths in 128 bits; anything beyond Money's range
    // does not read.
    constexpr __int128 kLimit = static_cast<__int128>(1) << 63;
    __int128 count = 0;
    std::string digits = number.whole;
    std::string fraction = number.fraction;
    fraction.resize(std::max<size_t>(fraction.size(), 4), '0');
    digits += fraction.substr(0, 4);
    for (char c : digits) {
        count = count * 10 + (c - '0');
        if (count > kLimit)
            return 0;
    }
    // The digits beyond the fourth decide the rounding: above a half up, an
    // exact half to the even count.
    const std::string rest = fraction.substr(4);
    if (!rest.empty()) {
        const bool moreThanHalf =
            rest[0] > '5' ||
            (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
        const bool exactHalf = rest[0] == '5' && !moreThanHalf;
        if (moreThanHalf || (exactHalf && count % 2 != 0))
            ++count;
    }
    if (number.negative)
        count = -count;
    if (count >= kLimit || count < -kLimit)
        return 0;
    return static_cast<Money>(count);
}

WideString YesNoText(bool value) {
    return Wide(NumberConventions().LanguageText(value ? "Yes" : "No"));
}

double TextToTaxRate(const std::string& text) {
    const std::string lower = AsciiLowerCase(text);
    if (ListContains("TaxExemptOptions", lower))
        return kTaxExempt;
    if (ListContains("TaxNAOptions", lower))
        return kTaxNotApplicable;
    if (ListContains("TaxUndefinedOptions", lower))
        return kTaxUndefined;
    return std::fabs(LocalTextToFloat(text));
}

std::string TaxRateToText(double rate, bool useUserLocale, bool withPercentSign) {
    if (rate == kTaxUndefined)
        return NumberConventions().LanguageText("TaxUndefined");
    if (rate == kTaxNotApplicable)
        return NumberConventions().LanguageText("TaxNA");
    if (rate == kTaxExempt)
        return NumberConventions().LanguageText("TaxExempt");
    std::string text = FormatNumber(rate, -1, useUserLocale);
    if (withPercentSign)
        text += '%';
    return text;
}

double TextToTaxFraction(const std::string& text) {
    const double rate = TextToTaxRate(text);
    return rate > 0 ? rate * 0.01 : rate;
}

std::string TaxFractionToText(double fraction, bool useUserLocale, bool withPercentSign) {
    return TaxRateToText(fraction > 0 ? fraction * 100 : fraction, useUserLocale, withPercentSign);
}

WideString DateToDocText(TDateTime value, bool monthAndYear) {
    if (value == kNullDate)
        return WideString();
    int year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    const TNumberConventions& conventions = NumberConventions();
    if (monthAndYear) {
        const std::vector<std::string> months = ListItems(conventions.LanguageText("Months"));
        const std::string name =
            static_cast<size_t>(month - 1) < months.size() ? months[month - 1] : std::string();
        return Wide(name + " " + std::to_string(year));
    }
    return Wide(FormatDatePattern(conventions.LanguageText("DateFormat"), year, month, day));
}
