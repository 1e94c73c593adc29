/*
 * Turns numbers, money, tax rates and dates into display text, and typed text into numbers.
 * Formatting starts from a canonical text with a point and then puts in the separators of the
 * user's locale or of the language. Reading goes the other way: TypedUnits classifies the
 * characters, ParseTypedNumber settles which marks group and which one separates decimals, and
 * ReadTypedFloat or ReadTypedCurrency converts the resulting digits, throwing ETypedNumber on a
 * fault. Separators, word lists and messages are asked of NumberConventions() on each call, so
 * results follow what it holds at that moment.
 */
#include "framework/core/display_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/ascii_text.h"
#include "framework/core/number_conventions.h"
#include "framework/core/text_utils.h"
#include "platform/textconv/ascii.h"
#include "platform/textconv/unicode.h"

namespace {

// Each separator is one UTF-8 character, which may take several bytes, hence strings and not
// chars.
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
    // An empty language separator becomes a space, while the locale branch above passes an empty
    // one on as it is.
    return {decimal.empty() ? " " : decimal, thousand.empty() ? " " : thousand};
}

// Replaces each point, so the text may hold no point but the decimal one.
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
    // An empty item at the end is dropped, but empty ones in between stay and keep the positions
    // of the rest: "a;;b;" gives "a", "" and "b".
    if (!item.empty())
        items.push_back(item);
    return items;
}

// The caller must pass the text in lower case already, as only the list's items are lowered here.
// Blanks around either side do not count.
bool ListContains(const std::string& key, const std::string& lowerText) {
    const std::string wanted = TrimAsciiBlanks(lowerText);
    for (const std::string& item : ListItems(NumberConventions().LanguageText(key))) {
        if (AsciiLowerCase(TrimAsciiBlanks(item)) == wanted)
            return true;
    }
    return false;
}

// One character of a typed number, by what it can be.
enum class TUnit { Digit, Sign, Point, Comma, Space, Other };

// A space carries ' ' and Other carries 0; the parser reads the character of digits and signs
// only.
struct TTypedUnit {
    TUnit Kind;
    char Character;  // the digit or the sign; '.' or ',' for the two marks
};

// The last three are the no-break space (U+00A0), the narrow no-break space (U+202F) and the thin
// space (U+2009) as UTF-8 bytes.
bool IsSpaceCharacter(std::string_view c) {
    return c == " " || c == "\t" || c == "\xC2\xA0" || c == "\xE2\x80\xAF" || c == "\xE2\x80\x89";
}

// The text as units, one per UTF-8 character; the locale's thousands
// separator counts as a space unless it is one of the two marks. One look
// at each character, nothing copied for it.
std::vector<TTypedUnit> TypedUnits(const std::string& text) {
    const std::string group = FirstUtf8Character(NumberConventions().UserThousandSeparator());
    std::vector<TTypedUnit> units;
    units.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // At least one byte and at most what is left, so a broken or cut sequence still moves the
        // loop on and never reaches past the end.
        const size_t length =
            std::min(text.size() - i,
                     std::max<size_t>(1, Utf8SequenceLength(static_cast<unsigned char>(text[i]))));
        const std::string_view c = std::string_view(text).substr(i, length);
        i += length;
        // The order of the tests matters: the marks come before the group separator, so a '.' that
        // groups in the locale still reaches ParseTypedNumber as a Point, where both readings are
        // weighed.
        if (c.size() == 1 && textconv::IsAsciiDigit(c[0]))
            units.push_back({TUnit::Digit, c[0]});
        else if (c == "-" || c == "+")
            units.push_back({TUnit::Sign, c[0]});
        else if (c == ".")
            units.push_back({TUnit::Point, '.'});
        else if (c == ",")
            units.push_back({TUnit::Comma, ','});
        else if (IsSpaceCharacter(c) || (!group.empty() && c == group))
            units.push_back({TUnit::Space, ' '});
        else
            units.push_back({TUnit::Other, 0});
    }
    return units;
}

bool IsMark(TUnit kind) {
    return kind == TUnit::Point || kind == TUnit::Comma;
}

// Runs of digits of a whole part split by its group separators: 1 to 3
// digits first, then exactly 3 each; a single run of any length.
bool GroupedByThrees(const std::vector<std::string>& runs) {
    // A single run may also be empty, as the whole part of ",5" is.
    if (runs.size() <= 1)
        return true;
    // "1" and "234" pass; "1234" and "567" fail here, "12" and "34" in the loop below.
    if (runs[0].empty() || runs[0].size() > 3)
        return false;
    for (size_t k = 1; k < runs.size(); ++k) {
        if (runs[k].size() != 3)
            return false;
    }
    return true;
}

// The fallback stands in when the language has no text for the key. Only the first "%s" is
// replaced, and a pattern without one is returned unchanged, as the message for an empty field is.
std::string MessageWithText(const char* key, const char* fallback, const std::string& text) {
    std::string pattern = NumberConventions().LanguageText(key);
    if (pattern.empty())
        pattern = fallback;
    const size_t at = pattern.find("%s");
    if (at != std::string::npos)
        pattern.replace(at, 2, TextForMessage(text));
    return pattern;
}

WideString Wide(const std::string& utf8) {
    return textconv::Utf8ToUtf16(utf8);
}

// Pads with zeros on the left but never cuts: 5 at width 2 gives "05", 123 at width 2 stays "123".
std::string Padded(int value, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

// The pattern's date separator: its first character, the last one excepted,
// that is not one of the lower-case letters d, m and y.
std::string PatternSeparator(const std::string& pattern) {
    // Split by UTF-8 character, so that a separator of several bytes is answered whole.
    std::vector<std::string> characters;
    for (size_t i = 0; i < pattern.size();) {
        const size_t length = Utf8SequenceLength(static_cast<unsigned char>(pattern[i]));
        characters.push_back(pattern.substr(i, length));
        i += length;
    }
    // The bound leaves out the last character: "dd.mm.yyyy" gives ".", while "ddmmyyyy." gives an
    // empty text.
    for (size_t k = 0; k + 1 < characters.size(); ++k) {
        const std::string& c = characters[k];
        if (c != "d" && c != "m" && c != "y")
            return c;
    }
    return std::string();
}

// Walks the pattern in runs of one letter, upper or lower case. For 9 March 2024, "d.mm.yyyy"
// gives "9.03.2024" and "dd/mm/yy" gives "09/03/24".
std::string FormatDatePattern(const std::string& pattern, int year, int month, int day) {
    const std::string separator = PatternSeparator(pattern);
    std::string result;
    for (size_t i = 0; i < pattern.size();) {
        const char letter = AsciiLowerChar(pattern[i]);
        if (letter != 'd' && letter != 'm' && letter != 'y') {
            // A '/' stands for the pattern's first separator, so "dd-mm/yyyy" prints '-' in both
            // places; in "dd/mm/yyyy" that separator is the '/' itself.
            if (pattern[i] == '/')
                result += separator;
            else
                result += pattern[i];
            // A character of several bytes is copied over several rounds and comes out whole, as
            // none of its bytes is an ASCII letter or '/'.
            ++i;
            continue;
        }
        size_t run = 0;
        while (i < pattern.size() && AsciiLowerChar(pattern[i]) == letter) {
            ++run;
            ++i;
        }
        if (letter == 'y') {
            // One or two y print the last two digits of the year, three or more the year with at
            // least four digits.
            result += run <= 2 ? Padded(year % 100, 2) : Padded(year, 4);
        } else if (run <= 2) {
            const int value = letter == 'd' ? day : month;
            // The run's length is the least width: day 9 prints as "9" for "d" and as "09" for
            // "dd".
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
    // With negative decimals or an exponent in the text, only the point is exchanged and the
    // thousands stay ungrouped.
    if (decimals < 0 || canonical.find('E') != std::string::npos)
        return ReplacePoint(canonical, separators.decimal);
    size_t start = 0;
    std::string result;
    // The sign is set aside so that GroupThousands gets digits only: "-1234.50" is taken apart
    // into "-", "1234" and "50".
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
    // Below 10^15 ten-thousandths the double's fifteen digits are the
    // amount's own; above, they would round away grosze.
    constexpr Money kExactLimit = 1'000'000'000'000'000;
    // Money counts ten-thousandths, so 12345 stands for 1.2345 and the limit for 10^11 whole
    // units. Both branches take the same decimals and separators, which lets a column mix small
    // and large amounts.
    if (value > -kExactLimit && value < kExactLimit)
        return FormatNumber(static_cast<double>(value) * 0.0001, decimals, useUserLocale);
    return FormatMoneyTotal(TMoneyTotal(value), decimals, useUserLocale);
}

// Works on decimal digits from start to end, with no double in between, so the size of an amount
// costs it no digits.
std::string FormatMoneyTotal(const TMoneyTotal& total, int decimals, bool useUserLocale) {
    const Separators separators = ChosenSeparators(useUserLocale);
    // The canonical text's digits, rounded half away from zero at the
    // places asked for (at most four: every place beyond is a zero).
    const std::string canonical = MoneyTotalToCanonicalText(total);
    const bool negative = !canonical.empty() && canonical[0] == '-';
    const size_t start = negative ? 1 : 0;
    const size_t point = canonical.find('.');
    std::string whole =
        canonical.substr(start, point == std::string::npos ? std::string::npos : point - start);
    std::string fraction = point == std::string::npos ? std::string() : canonical.substr(point + 1);
    // Negative decimals mean the canonical digits as they are, neither rounded nor grouped, as in
    // FormatNumber.
    if (decimals < 0) {
        std::string text = negative ? "-" + whole : whole;
        if (!fraction.empty())
            text += separators.decimal + fraction;
        return text;
    }
    const size_t kept = std::min(static_cast<size_t>(decimals), size_t{4});
    if (fraction.size() > kept) {
        // The first dropped digit alone decides. As the sign is held apart, the same test rounds
        // away from zero for negative amounts too.
        const bool up = fraction[kept] >= '5';
        fraction.resize(kept);
        if (up) {
            // Carry through the kept decimals into the whole digits.
            std::string digits = whole + fraction;
            // 9.995 at two places: "9" and "99" join to "999", each 9 turns to 0, d reaches 0 and
            // a 1 goes in front, giving "1000". Cut again, that is "10" and "00".
            size_t d = digits.size();
            while (d > 0 && digits[d - 1] == '9')
                digits[--d] = '0';
            if (d == 0)
                digits.insert(digits.begin(), '1');
            else
                ++digits[d - 1];
            // The last `kept` digits are the fraction again, so a digit gained in front falls to
            // the whole part.
            whole = digits.substr(0, digits.size() - kept);
            fraction = digits.substr(digits.size() - kept);
        }
    }
    // The fraction holds at most `kept` digits by now, and `kept` is not above `decimals`, so the
    // unsigned difference cannot wrap. With six decimals, a four-digit fraction gets two zeros
    // here.
    fraction.append(static_cast<size_t>(decimals) - fraction.size(), '0');
    // Tested after rounding, so that -0.004 at two decimals prints as zero without a minus sign.
    const bool zero = whole.find_first_not_of('0') == std::string::npos &&
                      fraction.find_first_not_of('0') == std::string::npos;
    std::string text = negative && !zero ? "-" : "";
    text += GroupThousands(whole, separators.thousand);
    if (decimals > 0)
        text += separators.decimal + fraction;
    return text;
}

// The text must have a decimal part: "12,500" gives "12,5" and "3,00" gives "3", but a whole "100"
// would lose its own zeros and become "1".
std::string TrimTrailingZeros(const std::string& text) {
    std::string result(text);
    while (!result.empty() && result.back() == '0')
        result.pop_back();
    if (!result.empty() && !textconv::IsAsciiDigit(result.back())) {
        // The decimal separator may be more than one byte long.
        size_t start = result.size() - 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so this steps back to its first
        // byte and the separator goes as a whole.
        while (start > 0 && (static_cast<unsigned char>(result[start]) & 0xC0) == 0x80)
            --start;
        result.erase(start);
    }
    // A text of zeros alone has been emptied by now and reads as "0".
    return result.empty() ? "0" : result;
}

// First splits the text into digit runs and separators, then settles the role of each mark, then
// checks the grouping. "1 234,56" gives the runs "1", "234", "56" and ends as Whole "1234",
// Fraction "56". On a fault Whole and Fraction stay reset while Negative may already be set, so
// the number counts only when the answer is None.
TTypedNumberFault ParseTypedNumber(const std::string& text, TTypedNumber& number) {
    number = TTypedNumber();
    std::vector<TTypedUnit> units = TypedUnits(text);
    size_t first = 0;
    size_t last = units.size();
    while (first < last && units[first].Kind == TUnit::Space)
        ++first;
    while (last > first && units[last - 1].Kind == TUnit::Space)
        --last;
    if (first == last)
        return TTypedNumberFault::None;  // an empty text is 0
    // One sign is taken here, at the front; a sign anywhere later is a Characters fault in the
    // loop below.
    if (units[first].Kind == TUnit::Sign) {
        number.Negative = units[first].Character == '-';
        ++first;
    }
    // Digit runs and the separator that ends each of them but the last.
    std::vector<std::string> runs(1);
    // separators[i] stands between runs[i] and runs[i + 1], so there is one run more than there
    // are separators. The code below relies on this to find the digits after a separator.
    std::vector<TUnit> separators;
    int points = 0;
    int commas = 0;
    for (size_t i = first; i < last; ++i) {
        const TTypedUnit& unit = units[i];
        switch (unit.Kind) {
            case TUnit::Digit:
                runs.back() += unit.Character;
                break;
            case TUnit::Point:
            case TUnit::Comma:
            case TUnit::Space:
                // An empty last run after a separator means that no digit stood between two of
                // them: "1,,2" is a DecimalSeparators fault, "1, 2" a Grouping fault.
                if (!separators.empty() && runs.back().empty() && runs.size() > 1) {
                    // Two separators side by side.
                    return IsMark(unit.Kind) && IsMark(separators.back())
                               ? TTypedNumberFault::DecimalSeparators
                               : TTypedNumberFault::Grouping;
                }
                if (unit.Kind == TUnit::Space && runs.back().empty())
                    return TTypedNumberFault::Grouping;  // "- 5", ", 5"
                if (unit.Kind == TUnit::Point)
                    ++points;
                else if (unit.Kind == TUnit::Comma)
                    ++commas;
                separators.push_back(unit.Kind);
                runs.emplace_back();
                break;
            case TUnit::Sign:
            case TUnit::Other:
                return TTypedNumberFault::Characters;
        }
    }
    bool anyDigit = false;
    for (const std::string& run : runs)
        anyDigit = anyDigit || !run.empty();
    if (!anyDigit)
        return TTypedNumberFault::Characters;  // "-", ",", "."

    // Which mark separates the decimals, and which one groups the thousands.
    const std::string group = FirstUtf8Character(NumberConventions().UserThousandSeparator());
    // Without a mark both stay Other, which no entry of separators is, so the loop over the whole
    // part then takes in each run.
    TUnit decimal = TUnit::Other;
    TUnit groupMark = TUnit::Other;
    // With both marks present, the last one separates the decimals and may occur once: "1.234,56"
    // and "1,234.56" both read as 1234.56, while "1.234,5,6" is a fault.
    if (points > 0 && commas > 0) {
        // Steps back over spaces to the last mark. The counts above guarantee that there is one,
        // so k cannot reach 0.
        size_t k = separators.size();
        while (!IsMark(separators[k - 1]))
            --k;
        decimal = separators[k - 1];
        groupMark = decimal == TUnit::Point ? TUnit::Comma : TUnit::Point;
        if ((decimal == TUnit::Point ? points : commas) > 1)
            return TTypedNumberFault::DecimalSeparators;
    } else if (points + commas == 1) {
        // A single mark is taken for the decimal one even where the locale groups with it; the
        // form that leaves real doubt is refused as Ambiguous further down.
        decimal = points == 1 ? TUnit::Point : TUnit::Comma;
    } else if (points + commas > 1) {
        // One mark repeated can only be grouping, and is accepted only if the locale groups with
        // it: "1.234.567" is read where '.' is the thousands separator and is a fault elsewhere.
        const TUnit mark = points > 0 ? TUnit::Point : TUnit::Comma;
        if (group != (mark == TUnit::Point ? "." : ","))
            return TTypedNumberFault::DecimalSeparators;
        groupMark = mark;
    }

    // The whole part: the runs up to the decimal separator, split by one
    // kind of group separator at three-digit positions.
    std::vector<std::string> whole{runs[0]};
    size_t k = 0;
    bool spaces = false;
    bool marks = false;
    // Stops at the decimal separator, which k then points to, or runs to the end when there is
    // none.
    for (; k < separators.size() && separators[k] != decimal; ++k) {
        if (separators[k] == TUnit::Space)
            spaces = true;
        else if (separators[k] == groupMark)
            marks = true;
        whole.push_back(runs[k + 1]);
    }
    // "1 234.567,8" has runs of the right length but groups with two kinds of separator, so it is
    // refused.
    if ((spaces && marks) || !GroupedByThrees(whole))
        return TTypedNumberFault::Grouping;
    std::string fraction;
    if (k < separators.size()) {
        // Only digits may follow the decimal separator: "1,234 5" is a Grouping fault.
        if (k + 1 < separators.size())
            return separators[k + 1] == TUnit::Space ? TTypedNumberFault::Grouping
                                                     : TTypedNumberFault::DecimalSeparators;
        fraction = runs[k + 1];
        // A lone thousands separator of the locale before three digits.
        const bool markIsGroup = group == (decimal == TUnit::Point ? "." : ",");
        // Where ',' groups the thousands, "1,234" could be 1234 or 1.234 and is refused. "0,234",
        // "1234,567" and "1,23" cannot be grouped thousands and are read as decimals.
        if (markIsGroup && whole.size() == 1 && !whole[0].empty() && whole[0].size() <= 3 &&
            whole[0][0] != '0' && fraction.size() == 3)
            return TTypedNumberFault::Ambiguous;
    }
    for (const std::string& run : whole)
        number.Whole += run;
    number.Fraction = fraction;
    return TTypedNumberFault::None;
}

// The number of places is read for the Decimals fault only.
std::string TypedNumberFaultText(const std::string& text, TTypedNumberFault fault, int places) {
    switch (fault) {
        case TTypedNumberFault::None:
            return std::string();
        case TTypedNumberFault::Characters:
            return MessageWithText("TypedNumberCharacters",
                                   "\"%s\" is not a number. Type digits with one decimal "
                                   "separator (, or .), a minus sign first when needed.",
                                   text);
        case TTypedNumberFault::DecimalSeparators:
            return MessageWithText("TypedNumberDecimalSeparators",
                                   "\"%s\" has more than one decimal separator.", text);
        case TTypedNumberFault::Grouping:
            return MessageWithText("TypedNumberGrouping",
                                   "\"%s\" cannot be read: thousands may be separated only "
                                   "in groups of three digits, with one kind of separator, "
                                   "before the decimal separator.",
                                   text);
        case TTypedNumberFault::Ambiguous:
            return MessageWithText("TypedNumberAmbiguous",
                                   "\"%s\" could be read as thousands or as decimals. Type "
                                   "it without the thousands separator, or with a space "
                                   "between the thousands.",
                                   text);
        case TTypedNumberFault::Range:
            return MessageWithText("TypedNumberRange", "\"%s\" is too large.", text);
        case TTypedNumberFault::Below:
            return MessageWithText("TypedNumberBelow",
                                   "\"%s\" is less than the least value this field takes.", text);
        case TTypedNumberFault::Above:
            return MessageWithText("TypedNumberAbove",
                                   "\"%s\" is more than the greatest value this field takes.",
                                   text);
        case TTypedNumberFault::Empty:
            return MessageWithText("TypedNumberEmpty", "This field is empty.", text);
        case TTypedNumberFault::Decimals: {
            std::string message = MessageWithText(
                "TypedNumberDecimals",
                "\"%s\" has more decimal places than this field keeps: type at most %d.", text);
            const size_t at = message.find("%d");
            if (at != std::string::npos)
                message.replace(at, 2, std::to_string(places));
            return message;
        }
    }
    // The switch has no default label, so a compiler can warn of a fault kind added without a
    // message. A value outside the listed kinds ends here with an empty text.
    return std::string();
}

ETypedNumber::ETypedNumber(const std::string& text, TTypedNumberFault fault, int places)
    : std::runtime_error(TypedNumberFaultText(text, fault, places)), FFault(fault) {}

// Takes a finished message as it is, where the constructor above builds one from the text and the
// fault.
ETypedNumber::ETypedNumber(TTypedNumberFault fault, const std::string& message)
    : std::runtime_error(message), FFault(fault) {}

namespace {

// The typed number as a double; false when it reads as no finite one.
bool ToFloat(const TTypedNumber& number, double& value) {
    // An empty part gets a "0", so ",5" becomes "0.5" and an empty text "0.0". The point is fixed
    // because std::from_chars reads no other separator, whatever the locale.
    const std::string plain = (number.Negative ? "-" : "") +
                              (number.Whole.empty() ? "0" : number.Whole) + "." +
                              (number.Fraction.empty() ? "0" : number.Fraction);
    value = 0.0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // The value counts only if all of the text was read. A 1 followed by 400 zeros is out of a
    // double's range, which from_chars reports as an error.
    return error == std::errc() && end == plain.data() + plain.size() && std::isfinite(value);
}

}  // namespace

// An empty or blank text gives 0. A well-formed number that ToFloat cannot read throws the Range
// fault.
double ReadTypedFloat(const std::string& text) {
    TTypedNumber number;
    const TTypedNumberFault fault = ParseTypedNumber(text, number);
    if (fault != TTypedNumberFault::None)
        throw ETypedNumber(text, fault);
    double value = 0.0;
    if (!ToFloat(number, value))
        throw ETypedNumber(text, TTypedNumberFault::Range);
    return value;
}

// The digits go to DecimalDigitsToMoney without passing through a double, so a large amount is not
// rounded to a double's precision on the way.
Money ReadTypedCurrency(const std::string& text) {
    TTypedNumber number;
    const TTypedNumberFault fault = ParseTypedNumber(text, number);
    if (fault != TTypedNumberFault::None)
        throw ETypedNumber(text, fault);
    Money value = 0;
    if (!DecimalDigitsToMoney(number.Negative, number.Whole, number.Fraction, value))
        throw ETypedNumber(text, TTypedNumberFault::Range);
    return value;
}

WideString YesNoText(bool value) {
    return Wide(NumberConventions().LanguageText(value ? "Yes" : "No"));
}

// The lists are asked in turn, so a word found in two of them takes the rate of the first. No
// value means that the text is none of these words, which is not an error here.
std::optional<double> TaxRateOfWord(const std::string& text) {
    const std::string lower = AsciiLowerCase(text);
    if (ListContains("TaxExemptOptions", lower))
        return kTaxExempt;
    if (ListContains("TaxNAOptions", lower))
        return kTaxNotApplicable;
    if (ListContains("TaxUndefinedOptions", lower))
        return kTaxUndefined;
    return std::nullopt;
}

// The three special rates are compared exactly, so they must arrive untouched by arithmetic. They
// print as words and never get the percent sign.
std::string TaxRateToText(double rate, bool useUserLocale, bool withPercentSign) {
    if (rate == kTaxUndefined)
        return NumberConventions().LanguageText("TaxUndefined");
    if (rate == kTaxNotApplicable)
        return NumberConventions().LanguageText("TaxNA");
    if (rate == kTaxExempt)
        return NumberConventions().LanguageText("TaxExempt");
    // -1 leaves the rate unrounded and ungrouped; only its point is exchanged.
    std::string text = FormatNumber(rate, -1, useUserLocale);
    if (withPercentSign)
        text += '%';
    return text;
}

// Only a positive fraction is scaled: 0.5 is handed on as 50. Zero and anything below pass
// unchanged, so a special rate in that range still meets its exact comparison.
std::string TaxFractionToText(double fraction, bool useUserLocale, bool withPercentSign) {
    return TaxRateToText(fraction > 0 ? fraction * 100 : fraction, useUserLocale, withPercentSign);
}

WideString DateToDocText(TDateTime value, bool monthAndYear) {
    // The null date means no date and prints as nothing.
    if (value == kNullDate)
        return WideString();
    int year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    const TNumberConventions& conventions = NumberConventions();
    if (monthAndYear) {
        // The list must start with January, as month 1 takes item 0.
        const std::vector<std::string> months = ListItems(conventions.LanguageText("Months"));
        // A month past the end of the list gets an empty name, so the text is then a blank and the
        // year.
        const std::string name =
            static_cast<size_t>(month - 1) < months.size() ? months[month - 1] : std::string();
        return Wide(name + " " + std::to_string(year));
    }
    return Wide(FormatDatePattern(conventions.LanguageText("DateFormat"), year, month, day));
}
