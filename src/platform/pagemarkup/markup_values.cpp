/*
 * Turns attribute text into typed values and resolves lengths to numbers. Lengths and angles share
 * one number reader, which takes digits from the front and leaves the caller to judge the rest as
 * a unit. Text that does not fit its form throws EPageMarkupError quoting the whole value. A
 * parsed length keeps its unit, because lines and percent need a context known only later; ToUnits
 * then gives logical units, and FontSizeToPoints gives points.
 */
#include "platform/pagemarkup/markup_values.h"

#include <cmath>

namespace pagemarkup {

namespace {

// Being noreturn, it lets the parsers end a branch here without returning a value or setting the
// digit they were reading.
[[noreturn]] void Fail(std::string_view what, std::string_view text) {
    throw EPageMarkupError("invalid " + std::string(what) + " \"" + std::string(text) + "\"");
}

// Reads an optionally negative decimal number with a point from the front of
// `text` and returns how many characters it took (0 when there is none).
std::size_t ReadNumber(std::string_view text, double& value) {
    // Only digits are counted, so "5." and ".5" both pass while "-" or "." alone gives 0. On 0
    // `value` is left untouched.
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    double whole = 0.0;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        whole = whole * 10.0 + (text[i] - '0');
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        // Each further digit weighs a tenth of the one before: "12.5" reads 12, then adds 5 * 0.1.
        double scale = 0.1;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            whole += (text[i] - '0') * scale;
            scale /= 10.0;
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    value = negative ? -whole : whole;
    return i;
}

}  // namespace

TLength ParseLength(std::string_view text) {
    TLength result;
    const std::size_t used = ReadNumber(text, result.value);
    if (used == 0)
        Fail("length", text);
    // The rest must be a unit exactly: "5 mm" leaves " mm" and "1e3" leaves "e3", and both throw.
    const std::string_view unit = text.substr(used);
    if (unit.empty())
        result.unit = TUnit::Bare;
    else if (unit == "mm")
        result.unit = TUnit::Mm;
    else if (unit == "cm")
        result.unit = TUnit::Cm;
    else if (unit == "pt")
        result.unit = TUnit::Pt;
    else if (unit == "px")
        result.unit = TUnit::Px;
    else if (unit == "ln")
        result.unit = TUnit::Ln;
    else if (unit == "%")
        result.unit = TUnit::Percent;
    else
        Fail("length", text);
    return result;
}

QColor ParseColor(std::string_view text) {
    if (text == "gray")
        return QColor(0x80, 0x80, 0x80);
    if (text == "ltgray")
        return QColor(0xc0, 0xc0, 0xc0);
    if (text.size() != 7 || text[0] != '#')
        Fail("colour", text);
    int channels[3];
    for (int c = 0; c < 3; ++c) {
        int v = 0;
        for (int k = 1; k <= 2; ++k) {
            // Channel c has its digits at 1 + 2c and 2 + 2c, so green (c = 1) reads characters 3
            // and 4; "1a" becomes 1 * 16 + 10 = 26.
            const char ch = text[1 + 2 * c + k - 1];
            int d;
            if (ch >= '0' && ch <= '9')
                d = ch - '0';
            else if (ch >= 'a' && ch <= 'f')
                d = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F')
                d = ch - 'A' + 10;
            else
                Fail("colour", text);
            v = v * 16 + d;
        }
        channels[c] = v;
    }
    return QColor(channels[0], channels[1], channels[2]);
}

bool ParseSwitch(std::string_view text) {
    if (text == "on")
        return true;
    if (text == "off")
        return false;
    Fail("switch", text);
}

double ParseAngle(std::string_view text) {
    double value = 0.0;
    const std::size_t used = ReadNumber(text, value);
    if (used == 0)
        Fail("angle", text);
    const std::string_view unit = text.substr(used);
    if (!unit.empty() && unit != "deg")
        Fail("angle", text);
    // The angle is not brought into one turn: "-90deg" stays -90 and "450" stays 450.
    return value;
}

int ParseWhole(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        i = 1;
    }
    // Rejects an empty text and a lone minus. Nine digits, leading zeros included, reach at most
    // 999999999, which a 32-bit int holds, so the sum below cannot overflow.
    if (i == text.size() || text.size() - i > 9)
        Fail("whole number", text);
    int v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            Fail("whole number", text);
        v = v * 10 + (text[i] - '0');
    }
    return negative ? -v : v;
}

double ToUnits(const TLength& length, const TLengthContext& context) {
    switch (length.unit) {
        case TUnit::Bare:
        case TUnit::Mm:
            return length.value * kUnitsPerMm;
        case TUnit::Cm:
            return length.value * 10.0 * kUnitsPerMm;
        case TUnit::Pt:
            return length.value * kUnitsPerPt;
        case TUnit::Px:
            return length.value * kUnitsPerPx;
        case TUnit::Ln:
            return length.value * context.lineHeight;
        case TUnit::Percent:
            // 50% of a base of 19000 units gives 9500.
            return length.value * context.percentBase / 100.0;
    }
    return 0.0;
}

double FontSizeToPoints(const TLength& length) {
    switch (length.unit) {
        case TUnit::Bare:
        case TUnit::Pt:
            return length.value;
        case TUnit::Mm:
            return length.value * 72.0 / 25.4;
        case TUnit::Cm:
            return length.value * 720.0 / 25.4;
        case TUnit::Px:
            // 96 pixels and 72 points both make an inch, so 12px is 9 points.
            return length.value * 72.0 / 96.0;
        case TUnit::Ln:
        case TUnit::Percent:
            break;
    }
    throw EPageMarkupError("a font size cannot be given in lines or percent");
}

}  // namespace pagemarkup
