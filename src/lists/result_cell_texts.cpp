#include "lists/result_cell_texts.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "framework/core/display_numbers.h"
#include "framework/core/text_conversion.h"
#include "shell/date_formats.h"

namespace {

QDate DateOf(TDateTime value) {
    int year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    return QDate(year, month, day);
}

QTime TimeOf(TDateTime value) {
    const auto seconds =
        static_cast<int>(std::llround((value - std::floor(value)) * 86400.0)) % 86400;
    return QTime(seconds / 3600, seconds / 60 % 60, seconds % 60);
}

}  // namespace

WideString FormatNumberText(const WideString& numberText, int decimals) {
    const std::string text = UnicodeToUTF8_2(numberText);
    if (decimals < 0) {
        const size_t point = text.find('.');
        decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
    }
    return UTF8ToUnicode_2(FormatNumber(CanonicalTextToFloat(text), decimals, true));
}

QString DateDisplayText(TDateTime value) {
    return FormatShortDate(DateOf(value));
}

QString DateTimeDisplayText(TDateTime value) {
    return FormatShortDateTime(QDateTime(DateOf(value), TimeOf(value)));
}

QString TimeDisplayText(TDateTime value) {
    return FormatShortTime(TimeOf(value));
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
