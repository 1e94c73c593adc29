#include "framework/core/number_field.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "framework/core/ascii_text.h"
#include "framework/core/display_numbers.h"
#include "framework/core/number_conventions.h"

namespace {

bool IsPercentUnit(const TNumberField& field) {
    return field.Unit != TNumberUnit::Plain;
}

// The shortest plain decimal text ("." and no grouping, never an exponent)
// that reads back as the value.
std::string ShortestDecimal(double value) {
    char buffer[400];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

// Moves the point of a plain decimal text `places` places to the right
// (positive) or left (negative), exactly: "0.07" and 2 give "7", "12.5"
// and -2 give "0.125".
std::string ShiftPoint(const std::string& decimal, int places) {
    const bool negative = !decimal.empty() && decimal[0] == '-';
    const std::string body = negative ? decimal.substr(1) : decimal;
    const size_t point = body.find('.');
    std::string digits =
        point == std::string::npos ? body : body.substr(0, point) + body.substr(point + 1);
    long long at = point == std::string::npos ? static_cast<long long>(body.size())
                                              : static_cast<long long>(point);
    at += places;
    // Zeros are added and dropped in one step each, never one at a time
    // from the front: a long run of them costs no more than copying it.
    if (at <= 0) {
        digits.insert(0, static_cast<size_t>(1 - at), '0');
        at = 1;
    }
    if (static_cast<long long>(digits.size()) < at)
        digits.append(static_cast<size_t>(at) - digits.size(), '0');
    const std::string whole(
        WithoutLeadingZeros(std::string_view(digits).substr(0, static_cast<size_t>(at))));
    std::string fraction = digits.substr(static_cast<size_t>(at));
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    std::string result = whole.empty() ? "0" : whole;
    if (!fraction.empty())
        result += "." + fraction;
    return negative && result != "0" ? "-" + result : result;
}

// The double nearest the plain decimal text; false when there is none.
bool DecimalToDouble(const std::string& decimal, double& value) {
    value = 0.0;
    const auto [end, error] =
        std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
    return error == std::errc() && end == decimal.data() + decimal.size() && std::isfinite(value);
}

// The count of ten-thousandths of a number of at most four places; false
// beyond Money's range.
bool ToAmount(const TTypedNumber& number, Money& amount) {
    constexpr __int128 kLimit = static_cast<__int128>(1) << 63;
    std::string fraction = number.Fraction;
    fraction.resize(4, '0');
    __int128 count = 0;
    for (char c : number.Whole + fraction) {
        count = count * 10 + (c - '0');
        if (count > kLimit)
            return false;
    }
    if (number.Negative)
        count = -count;
    if (count >= kLimit || count < -kLimit)
        return false;
    amount = static_cast<Money>(count);
    return true;
}

// The language's text of `key` (its English fallback when the language
// lacks it) with %1, %2 and %3 replaced.
std::string FormText(const char* key, const char* fallback, const std::string& first,
                     const std::string& second, const std::string& third) {
    std::string pattern = NumberConventions().LanguageText(key);
    if (pattern.empty())
        pattern = fallback;
    const std::string values[] = {first, second, third};
    for (int i = 0; i < 3; ++i) {
        const std::string marker = "%" + std::to_string(i + 1);
        const size_t at = pattern.find(marker);
        if (at != std::string::npos)
            pattern.replace(at, marker.size(), values[i]);
    }
    return pattern;
}

// FormatNumber with the field's places, zeros that end the decimals dropped.
std::string PlacesText(double value, const TNumberField& field) {
    const std::string text = FormatNumber(value, field.Places, true);
    return field.Places > 0 ? TrimTrailingZeros(text) : text;
}

// The text without the language's separator of thousands.
std::string Ungrouped(const std::string& text) {
    const std::string group = NumberConventions().UserThousandSeparator();
    if (group.empty())
        return text;
    std::string plain;
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, group.size(), group) == 0) {
            i += group.size();
        } else {
            plain += text[i++];
        }
    }
    return plain;
}

// A shown value reads back as itself: with "," or "." grouping the
// thousands and no decimals left ("2,525" for 2525 in English, "1.150" in
// German), the text reads as ambiguous, so it is shown ungrouped; so is a
// number that names something rather than counts (a port).
std::string ReadableText(const std::string& text, const TNumberField& field) {
    TTypedNumber parsed;
    if (field.Grouped && ParseTypedNumber(text, parsed) == TTypedNumberFault::None)
        return text;
    return Ungrouped(text);
}

[[noreturn]] void Refuse(const std::string& text, TTypedNumberFault fault,
                         const TNumberField& field) {
    throw ETypedNumber(fault, NumberRefusalText(text, fault, field));
}

}  // namespace

std::string NumberRefusalText(const std::string& text, TTypedNumberFault fault,
                              const TNumberField& field) {
    std::string message = TypedNumberFaultText(TrimAsciiBlanks(text), fault, field.Places);
    const std::string form = TypedNumberFormText(field);
    if (!form.empty())
        message += " " + form;
    return message;
}

std::string TypedNumberFormText(const TNumberField& field) {
    const std::string low =
        field.Grouped ? PlacesText(field.Min, field) : Ungrouped(PlacesText(field.Min, field));
    const std::string high =
        field.Grouped ? PlacesText(field.Max, field) : Ungrouped(PlacesText(field.Max, field));
    const std::string places = std::to_string(field.Places);
    if (IsPercentUnit(field))
        return field.Places == 0
                   ? FormText("TypedNumberFormWholePercent",
                              "The field takes a whole percentage from %1 to %2.", low, high,
                              places)
                   : FormText("TypedNumberFormPercent",
                              "The field takes a percentage from %1 to %2 with at most %3 "
                              "decimal places.",
                              low, high, places);
    return field.Places == 0
               ? FormText("TypedNumberFormWhole", "The field takes a whole number from %1 to %2.",
                          low, high, places)
               : FormText("TypedNumberFormPlaces",
                          "The field takes a number from %1 to %2 with at most %3 decimal places.",
                          low, high, places);
}

TFieldNumber FieldNumberOf(const TTypedNumber& number, bool empty, const std::string& text,
                           const TNumberField& field) {
    TFieldNumber result;
    if (empty) {
        switch (field.Empty) {
            case TEmptyNumber::Refused:
                Refuse(text, TTypedNumberFault::Empty, field);
            case TEmptyNumber::Zero:
                result.Given = true;
                return result;
            case TEmptyNumber::NotGiven:
                return result;
        }
    }
    std::string fraction = number.Fraction;
    result.TypedDecimals = static_cast<int>(fraction.size());
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (static_cast<int>(fraction.size()) > field.Places)
        Refuse(text, TTypedNumberFault::Decimals, field);
    const std::string whole(WithoutLeadingZeros(number.Whole));
    const bool zero = whole.find_first_not_of('0') == std::string::npos && fraction.empty();
    std::string decimal = (number.Negative && !zero ? "-" : "") + (whole.empty() ? "0" : whole);
    if (!fraction.empty())
        decimal += "." + fraction;
    double typed = 0.0;
    if (!DecimalToDouble(decimal, typed))
        Refuse(text, TTypedNumberFault::Range, field);
    if (typed < field.Min)
        Refuse(text, TTypedNumberFault::Below, field);
    if (typed > field.Max)
        Refuse(text, TTypedNumberFault::Above, field);
    result.Given = true;
    if (field.Unit == TNumberUnit::PercentOfFraction)
        DecimalToDouble(ShiftPoint(decimal, -2), result.Value);
    else
        result.Value = typed;
    TTypedNumber kept = number;
    kept.Whole = whole;
    kept.Fraction = fraction;
    kept.Negative = number.Negative && !zero;
    // Fields of more than four places keep no amount.
    if (field.Places <= 4 && !ToAmount(kept, result.Amount))
        Refuse(text, TTypedNumberFault::Range, field);
    return result;
}

namespace {

// The text read as a number of the field, its words left aside.
TFieldNumber ReadNumberText(const std::string& text, const TNumberField& field) {
    std::string number = TrimAsciiBlanks(text);
    if (IsPercentUnit(field) && !number.empty() && number.back() == '%') {
        number.pop_back();
        // A sign with no number before it.
        if (TrimAsciiBlanks(number).empty())
            Refuse(text, TTypedNumberFault::Characters, field);
    }
    TTypedNumber parsed;
    const TTypedNumberFault fault = ParseTypedNumber(number, parsed);
    if (fault != TTypedNumberFault::None)
        Refuse(text, fault, field);
    return FieldNumberOf(parsed, TrimAsciiBlanks(number).empty(), text, field);
}

// One sixtieth as the quantity arithmetic has always used it.
constexpr double kMinuteOfHour = 0.016666666666666666;

// "h:mm" of a HoursAndMinutes field (exactly one colon).
TFieldNumber ReadHoursAndMinutes(const std::string& text, const TNumberField& field) {
    // Each part a whole number from 0 to the field's greatest value.
    const TNumberField part{0.0, field.Max, 0, TNumberUnit::Plain, TEmptyNumber::Zero};
    const size_t colon = text.find(':');
    double hours = ReadNumberText(text.substr(0, colon), part).Value;
    double minutes = ReadNumberText(text.substr(colon + 1), part).Value;
    // Carried in one step: a long run of minutes must not loop.
    if (minutes > 59) {
        hours += std::floor(minutes / 60);
        minutes = std::fmod(minutes, 60);
    }
    TFieldNumber result;
    result.Given = true;
    result.Hours = true;
    result.Value = hours + minutes * kMinuteOfHour;
    if (result.Value > field.Max)
        Refuse(text, TTypedNumberFault::Above, field);
    return result;
}

// What a field of rate words says besides its form: the words it takes.
std::string RateWordsText() {
    const TNumberConventions& conventions = NumberConventions();
    std::string words = conventions.LanguageText("TypedRateWords");
    if (words.empty())
        words = "You may also type \"%1\" or \"%2\".";
    for (const auto& [marker, key] : {std::pair{"%1", "TaxExempt"}, std::pair{"%2", "TaxNA"}}) {
        const size_t at = words.find(marker);
        if (at != std::string::npos)
            words.replace(at, 2, conventions.LanguageText(key));
    }
    return words;
}

}  // namespace

TFieldNumber ReadFieldNumber(const std::string& text, const TNumberField& field) {
    switch (field.Words) {
        case TNumberWords::None:
            break;
        case TNumberWords::TaxRates: {
            if (const std::optional<double> code = TaxRateOfWord(text)) {
                TFieldNumber rate;
                rate.Given = true;
                rate.Value = *code;
                return rate;
            }
            try {
                return ReadNumberText(text, field);
            } catch (const ETypedNumber& refused) {
                // The words of the special rates are a rate's form too.
                throw ETypedNumber(refused.Fault(),
                                   std::string(refused.what()) + " " + RateWordsText());
            }
        }
        case TNumberWords::HoursAndMinutes:
            if (std::count(text.begin(), text.end(), ':') == 1)
                return ReadHoursAndMinutes(text, field);
            break;
    }
    return ReadNumberText(text, field);
}

double TextToTaxRate(const std::string& text) {
    return ReadFieldNumber(text, kTaxRateField).Value;
}

std::string PlainDecimalText(double value, int shift) {
    const std::string decimal = ShortestDecimal(value == 0.0 ? 0.0 : value);
    return shift == 0 ? decimal : ShiftPoint(decimal, shift);
}

std::string FieldNumberText(double value, const TNumberField& field) {
    if (!std::isfinite(value))
        return FormatNumber(value, -1, true);
    const std::string decimal =
        PlainDecimalText(value, field.Unit == TNumberUnit::PercentOfFraction ? 2 : 0);
    const size_t point = decimal.find('.');
    const size_t places = point == std::string::npos ? 0 : decimal.size() - point - 1;
    double shown = 0.0;
    DecimalToDouble(decimal, shown);
    if (static_cast<int>(places) <= field.Places)
        return ReadableText(PlacesText(shown, field), field);
    // More places than the field keeps: every digit, never rounded.
    const std::string separator = NumberConventions().UserDecimalSeparator();
    return point == std::string::npos
               ? decimal
               : decimal.substr(0, point) + separator + decimal.substr(point + 1);
}
