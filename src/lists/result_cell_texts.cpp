#include "lists/result_cell_texts.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "framework/core/display_numbers.h"
#include "framework/core/document_dates.h"
#include "framework/core/text_conversion.h"
#include "framework/core/text_utils.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/interface_locale.h"
#include "shell/toolkit/qt_texts.h"

namespace {

QDate QDateOf(TDateTime value) {
    int year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    return QDate(year, month, day);
}

QTime TimeOf(TDateTime value) {
    const auto seconds =
        static_cast<int>(std::llround((value - std::floor(value)) * 86400.0)) % 86400;
    return QTime(seconds / 3600, seconds / 60 % 60, seconds % 60);
}

// The sign, integer digits and decimals of a plain decimal text rounded half
// away from zero to `decimals` places, straight from its digits. False when
// the text is not [-]digits[.digits] of at most 15 significant digits (only
// then is the result sure to be the one of the 15-digit double reading) or
// an amount as a money cell writes it: up to 15 whole digits and 4 decimals,
// all of them shown (a gross of 122 999 999 999 987,70 is no 15-digit
// double).
bool RoundDecimalText(const std::string& text, int decimals, bool& negative, std::string& whole,
                      std::string& fraction) {
    size_t i = 0;
    negative = !text.empty() && text[0] == '-';
    i += negative ? 1 : 0;
    whole.clear();
    fraction.clear();
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        whole += text[i];
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            fraction += text[i];
    }
    if (i != text.size() || whole.size() + fraction.size() == 0)
        return false;
    const std::string all = whole + fraction;
    const size_t first = all.find_first_not_of('0');
    const bool amount = whole.size() <= 15 && fraction.size() <= 4;
    if (first != std::string::npos && all.size() - first > 15 && !amount)
        return false;
    const size_t places = static_cast<size_t>(decimals);
    const bool roundUp = fraction.size() > places && fraction[places] >= '5';
    fraction.resize(places, '0');
    std::string number = whole + fraction;
    for (size_t d = number.size(); roundUp;) {
        if (d == 0) {
            number.insert(number.begin(), '1');
            break;
        }
        --d;
        if (number[d] == '9') {
            number[d] = '0';
        } else {
            ++number[d];
            break;
        }
    }
    const size_t wholeEnd = number.size() - places;
    const size_t wholeStart = std::min(number.find_first_not_of('0'), wholeEnd);
    whole = wholeStart < wholeEnd ? number.substr(wholeStart, wholeEnd - wholeStart) : "0";
    fraction = number.substr(wholeEnd);
    if (number.find_first_not_of('0') == std::string::npos)
        negative = false;  // a value that rounds to zero has no sign
    return true;
}

}  // namespace

WideString FormatNumberText(const WideString& numberText, int decimals) {
    const TNumberConventions& conventions = NumberConventions();
    WideString shown;
    FormatNumberText(numberText, decimals, FirstUtf8Character(conventions.UserDecimalSeparator()),
                     FirstUtf8Character(conventions.UserThousandSeparator()), shown);
    return shown;
}

void FormatNumberText(std::u16string_view numberText, int decimals,
                      const std::string& decimalSeparator, const std::string& thousandSeparator,
                      WideString& shown) {
    // A cell without a value (an amount that could not be computed) shows
    // none, never a 0 that reads as one.
    if (numberText.empty()) {
        shown.clear();
        return;
    }
    const std::string text = UnicodeToUTF8_2(WideString(numberText));
    if (decimals < 0) {
        const size_t point = text.find('.');
        decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
    }
    bool negative = false;
    std::string whole, fraction;
    if (!RoundDecimalText(text, decimals, negative, whole, fraction)) {
        shown = UTF8ToUnicode_2(FormatNumber(CanonicalTextToFloat(text), decimals, true));
        return;
    }
    // Written as FormatNumber writes it for the user locale.
    std::string written = negative ? "-" : "";
    written += GroupThousands(whole, thousandSeparator);
    if (decimals > 0)
        written += decimalSeparator + fraction;
    shown = UTF8ToUnicode_2(written);
}

TDateDisplayTexts::TDateDisplayTexts()
    : FLocale(InterfaceLocale()),
      FDate(ShortDateFormat()),
      FDateTime(ShortDateTimeFormat()),
      FTime(ShortTimeFormat()) {}

const WideString* TDateDisplayTexts::Date(const WideString& stored) {
    auto [at, added] = FDates.try_emplace(stored);
    if (added) {
        const TDateTime value = ISOTextToDate(UnicodeToUTF8_2(stored));
        const QDate date = QDateOf(value);
        at->second.Null = !IsShownDate(value) || !date.isValid();
        if (!at->second.Null)
            at->second.Text = ToWide(FLocale.toString(date, FDate));
    }
    return at->second.Null ? nullptr : &at->second.Text;
}

const WideString* TDateDisplayTexts::DateTime(const WideString& stored) {
    // Moments are mostly all different: formatted each time, not kept.
    const TDateTime value = ISOTextToDateTime(UnicodeToUTF8_2(stored));
    // Shown as it stands: no time zone is looked up for a stored moment.
    const QDateTime moment(QDateOf(value), TimeOf(value), Qt::UTC);
    if (value == kNullDate || !moment.isValid())
        return nullptr;
    FMoment = ToWide(FLocale.toString(moment, FDateTime));
    return &FMoment;
}

const WideString* TDateDisplayTexts::Time(const WideString& stored) {
    auto [at, added] = FTimes.try_emplace(stored);
    if (added) {
        const TDateTime value = TextToTime(UnicodeToUTF8_2(stored));
        at->second.Null = value == 0;
        if (!at->second.Null)
            at->second.Text = ToWide(FLocale.toString(TimeOf(value), FTime));
    }
    return at->second.Null ? nullptr : &at->second.Text;
}

TFixedUserSeparators::TFixedUserSeparators()
    : FPrevious(SetNumberConventions(nullptr)),
      FBase(FPrevious != nullptr ? *FPrevious : NumberConventions()),
      FDecimal(FBase.UserDecimalSeparator()),
      FThousand(FBase.UserThousandSeparator()) {
    SetNumberConventions(this);
}

TFixedUserSeparators::~TFixedUserSeparators() {
    SetNumberConventions(FPrevious);
}

std::string TFixedUserSeparators::LanguageText(const std::string& key) const {
    return FBase.LanguageText(key);
}

std::string FloatToCsvText(double value, char decimalSeparator) {
    if (!std::isfinite(value))
        return "";
    if (value == 0)
        return "0";
    // Fifteen significant digits and the decimal exponent of the first one.
    char scientific[32];
    std::snprintf(scientific, sizeof scientific, "%.14e", std::fabs(value));
    std::string digits;
    const char* p = scientific;
    for (; *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            digits += *p;
    }
    const int exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = value < 0 ? "-" : "";
    if (exponent < 0) {
        out += '0';
        out += decimalSeparator;
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out += digits;
    } else if (static_cast<size_t>(exponent) + 1 >= digits.size()) {
        out += digits;
        out.append(static_cast<size_t>(exponent) + 1 - digits.size(), '0');
    } else {
        out += digits.substr(0, static_cast<size_t>(exponent) + 1);
        out += decimalSeparator;
        out += digits.substr(static_cast<size_t>(exponent) + 1);
    }
    return out;
}
