#include "framework/core/canonical_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

constexpr int kSignificant = 15;

// The value's decimal digits rounded to 15 significant digits, to the nearest
// and an exact tie away from zero. value = 0.d1d2..d15 * 10^(exponent + 1),
// i.e. d1 stands at 10^exponent. `value` must be finite and not zero.
struct Decimal15 {
    char digits[kSignificant];
    int exponent;
};

Decimal15 ToDecimal15(double value) {
    // glibc prints the exact decimal expansion rounded at the last requested
    // digit; 40 digits settle every case but a candidate tie, which is checked
    // against the full expansion.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.40e", std::fabs(value));
    // buf: d.dddd...e[+-]xx
    char mant[41];
    mant[0] = buf[0];
    std::memcpy(mant + 1, buf + 2, 40);
    const char* e = std::strchr(buf, 'e');
    int exponent = std::atoi(e + 1);

    bool roundUp = false;
    if (mant[kSignificant] > '5') {
        roundUp = true;
    } else if (mant[kSignificant] == '5') {
        bool restZero = true;
        for (int i = kSignificant + 1; i < 41; ++i) {
            if (mant[i] != '0') {
                restZero = false;
                break;
            }
        }
        if (!restZero) {
            roundUp = true;
        } else {
            // Candidate tie: the exact expansion decides (a double has at most
            // 767 significant decimal digits).
            char exact[900];
            std::snprintf(exact, sizeof exact, "%.800e", std::fabs(value));
            // The 16th significant digit sits at exact[16] (after "d.").
            // Only a '5' or more there rounds up: an exact tie goes away from zero.
            roundUp = exact[16] >= '5';
        }
    }

    Decimal15 d{};
    std::memcpy(d.digits, mant, kSignificant);
    d.exponent = exponent;
    if (roundUp) {
        int i = kSignificant - 1;
        while (i >= 0) {
            if (d.digits[i] == '9') {
                d.digits[i] = '0';
                --i;
            } else {
                ++d.digits[i];
                break;
            }
        }
        if (i < 0) {
            d.digits[0] = '1';
            for (int k = 1; k < kSignificant; ++k)
                d.digits[k] = '0';
            ++d.exponent;
        }
    }
    return d;
}

// Significant digits without trailing zeros (at least one digit).
std::string TrimmedDigits(const char* digits, int count) {
    int n = count;
    while (n > 1 && digits[n - 1] == '0')
        --n;
    return std::string(digits, n);
}

std::string ScientificForm(const Decimal15& d) {
    std::string digits = TrimmedDigits(d.digits, kSignificant);
    std::string out(1, digits[0]);
    if (digits.size() > 1) {
        out += '.';
        out.append(digits, 1, std::string::npos);
    }
    out += 'E';
    out += std::to_string(d.exponent);
    return out;
}

std::string PlainForm(const Decimal15& d) {
    std::string digits = TrimmedDigits(d.digits, kSignificant);
    std::string out;
    if (d.exponent >= 0) {
        int intLen = d.exponent + 1;
        for (int i = 0; i < intLen; ++i) {
            out += i < static_cast<int>(digits.size()) ? digits[i] : '0';
        }
        if (static_cast<int>(digits.size()) > intLen) {
            out += '.';
            out.append(digits, intLen, std::string::npos);
        }
    } else {
        out = "0.";
        out.append(static_cast<size_t>(-d.exponent - 1), '0');
        out += digits;
    }
    return out;
}

// Rounds the 15 digits to `decimals` places half away from zero and writes
// them with exactly that many places. Returns the text without sign.
std::string FixedForm(const Decimal15& d, int decimals) {
    // Digits of the value as a fixed string: integer part then `decimals`
    // places. Index of the last kept digit within d.digits:
    int last = d.exponent + decimals;  // may be negative or >= 15
    std::vector<char> kept;            // digits from 10^max(exponent,0) down to 10^-decimals
    int top = d.exponent >= 0 ? d.exponent : 0;
    // position p (power of ten) from top down to -decimals
    for (int p = top; p >= -decimals; --p) {
        int idx = d.exponent - p;
        kept.push_back(idx >= 0 && idx < kSignificant ? d.digits[idx] : '0');
    }
    int roundIdx = last + 1;  // index in d.digits of the first dropped digit
    if (roundIdx >= 0 && roundIdx < kSignificant && d.digits[roundIdx] >= '5') {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0) {
            if (kept[i] == '9') {
                kept[i] = '0';
                --i;
            } else {
                ++kept[i];
                break;
            }
        }
        if (i < 0)
            kept.insert(kept.begin(), '1');
    }
    size_t intLen = kept.size() - static_cast<size_t>(decimals);
    std::string out(kept.begin(), kept.begin() + static_cast<long>(intLen));
    // Strip leading zeros of the integer part, keeping one.
    size_t nz = 0;
    while (nz + 1 < out.size() && out[nz] == '0')
        ++nz;
    out.erase(0, nz);
    if (decimals > 0) {
        out += '.';
        out.append(kept.begin() + static_cast<long>(intLen), kept.end());
    }
    return out;
}

bool OnlyZeros(const std::string& s) {
    for (char c : s) {
        if (c >= '1' && c <= '9')
            return false;
    }
    return true;
}

bool IsLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Days from 0000-03-01-based civil calendar (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// 1899-12-30 in days since 1970-01-01.
const int64_t kEpochShift = DaysFromCivil(1899, 12, 30);

template <typename Str>
int32_t SafeStrToIntImpl(const Str& text) {
    char kept[32];
    size_t n = 0;
    bool overflow = false;
    for (auto ch : text) {
        if (ch >= '0' && ch <= '9') {
            if (n < sizeof kept - 1) {
                kept[n++] = static_cast<char>(ch);
            } else {
                overflow = true;
            }
        } else if (ch == '-' && n == 0) {
            kept[n++] = '-';
        }
    }
    if (n == 0 || overflow)
        return 0;
    int32_t value = 0;
    auto [ptr, ec] = std::from_chars(kept, kept + n, value);
    if (ec != std::errc() || ptr != kept + n)
        return 0;
    return value;
}

std::string TrimControl(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) < 33)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) < 33)
        --e;
    return s.substr(b, e - b);
}

WideString TrimControl(const WideString& s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] < 33)
        ++b;
    while (e > b && s[e - 1] < 33)
        --e;
    return s.substr(b, e - b);
}

}  // namespace

std::string IntToAnsiText(int32_t value) {
    return std::to_string(value);
}

int32_t SafeStrToInt(const std::string& text) {
    return SafeStrToIntImpl(text);
}
int32_t SafeStrToInt(const WideString& text) {
    return SafeStrToIntImpl(text);
}

std::string FloatToCanonicalText(double value, int decimals) {
    if (std::isnan(value) || std::isinf(value)) {
        return std::signbit(value) ? "-" : "";
    }
    const bool negative = std::signbit(value);
    std::string body;
    if (value == 0.0) {
        body = decimals > 0 ? "0." + std::string(static_cast<size_t>(decimals), '0') : "0";
        return body;
    }
    const Decimal15 d = ToDecimal15(value);
    if (decimals < 0) {
        // After rounding: plain when 0.0001 <= |v| < 1E15, i.e. exponent -4..14.
        if (d.exponent >= -4 && d.exponent < kSignificant) {
            body = PlainForm(d);
        } else {
            body = ScientificForm(d);
        }
    } else if (d.exponent >= kSignificant) {
        body = ScientificForm(d);
    } else {
        body = FixedForm(d, decimals);
    }
    if (negative && !OnlyZeros(body.substr(0, body.find('E')))) {
        return "-" + body;
    }
    return body;
}

namespace {

// The number CanonicalTextToFloat reads: "-" and the plain mantissa ("12.5",
// ".5", "7."), and the exponent as SafeStrToInt reads it. False for a text
// that reads as 0 for want of a number.
bool CanonicalNumberForm(const std::string& text, bool& negative, std::string& mantissa,
                         int32_t& exponent) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    std::string mantissaText = lower;
    std::string exponentText;
    const size_t ePos = lower.find('e');
    if (ePos != std::string::npos) {
        mantissaText = lower.substr(0, ePos);
        exponentText = lower.substr(ePos + 1);
    }
    std::string kept;
    for (char c : mantissaText) {
        if ((c >= '0' && c <= '9') || c == '.' || c == '-')
            kept += c;
    }
    if (kept.empty())
        return false;
    // Shape check: optional leading '-', digits, at most one '.', digits; at
    // least one digit.
    size_t i = 0;
    if (kept[0] == '-')
        i = 1;
    int digitsSeen = 0;
    int points = 0;
    for (size_t k = i; k < kept.size(); ++k) {
        if (kept[k] == '.') {
            if (++points > 1)
                return false;
        } else if (kept[k] == '-') {
            return false;
        } else {
            ++digitsSeen;
        }
    }
    if (digitsSeen == 0)
        return false;
    negative = i == 1;
    mantissa = kept.substr(i);
    exponent = exponentText.empty() ? 0 : SafeStrToInt(exponentText);
    return true;
}

}  // namespace

double CanonicalTextToFloat(const std::string& text) {
    bool negative = false;
    std::string number;
    int32_t exponent = 0;
    if (!CanonicalNumberForm(text, negative, number, exponent))
        return 0.0;
    if (exponent != 0) {
        number += 'e';
        number += std::to_string(exponent);
    }
    double result = 0.0;
    const char* first = number.data();
    const char* last = number.data() + number.size();
    auto [ptr, ec] = std::from_chars(first, last, result, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Underflow reads as 0; a number too large to hold is unreadable.
        return 0.0;
    }
    if (ec != std::errc() || ptr != last)
        return 0.0;
    return negative ? -result : result;
}

bool CanonicalTextToMoney(const std::string& text, Money& value) {
    // What lists and requests write comes the short way.
    if (ParseCanonicalMoney(std::string_view(text), value))
        return true;
    bool negative = false;
    std::string mantissa;
    int32_t exponent = 0;
    if (!CanonicalNumberForm(text, negative, mantissa, exponent)) {
        value = 0;
        return true;
    }
    const size_t point = mantissa.find('.');
    std::string whole = mantissa.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : mantissa.substr(point + 1);
    // The point moved by the exponent. Past a few hundred places every
    // amount with a digit other than 0 is beyond the range or below the
    // least count, as for a double.
    constexpr int32_t kFarthest = 400;
    const bool allZeros = mantissa.find_first_of("123456789") == std::string::npos;
    if (allZeros) {
        value = 0;
        return true;
    }
    if (exponent > kFarthest)
        return false;
    if (exponent < -kFarthest) {
        value = 0;
        return true;
    }
    if (exponent > 0) {
        const size_t moved = std::min(fraction.size(), static_cast<size_t>(exponent));
        whole += fraction.substr(0, moved);
        fraction.erase(0, moved);
        whole.append(static_cast<size_t>(exponent) - moved, '0');
    } else if (exponent < 0) {
        const size_t places = static_cast<size_t>(-exponent);
        if (whole.size() < places)
            whole.insert(0, places - whole.size(), '0');
        fraction.insert(0, whole.substr(whole.size() - places));
        whole.erase(whole.size() - places);
    }
    const size_t firstDigit = whole.find_first_not_of('0');
    whole.erase(0, firstDigit == std::string::npos ? whole.size() : firstDigit);
    return DecimalDigitsToMoney(negative, whole, fraction, value);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month)) {
        return false;
    }
    result = static_cast<double>(
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
        kEpochShift);
    return true;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    double whole = std::trunc(value);
    if (!std::isfinite(whole) || whole < -693593.0 || whole > 2958465.0)
        whole = 0.0;
    CivilFromDays(static_cast<int64_t>(whole) + kEpochShift, year, month, day);
}

std::string BoolToStr01(bool value) {
    return value ? "1" : "0";
}

std::string DateToISOText(TDateTime value) {
    int y = 0, m = 0, d = 0;
    DecodeDate(value, y, m, d);
    // The digits directly where they fit the widths (every calendar date):
    // lists write two dates a row, and the formatting cost more than that.
    if (y >= 0 && y <= 9999 && m >= 0 && m <= 99 && d >= 0 && d <= 99) {
        std::string text(10, '-');
        for (int i = 3; i >= 0; --i, y /= 10)
            text[static_cast<size_t>(i)] = static_cast<char>('0' + y % 10);
        text[5] = static_cast<char>('0' + m / 10);
        text[6] = static_cast<char>('0' + m % 10);
        text[8] = static_cast<char>('0' + d / 10);
        text[9] = static_cast<char>('0' + d % 10);
        return text;
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    return buf;
}

TDateTime ISOTextToDate(const std::string& text) {
    std::string t = TrimControl(text);
    if (t.size() < 10)
        return kNullDate;
    t.resize(10);
    const int year = SafeStrToInt(t.substr(0, 4));
    const int month = SafeStrToInt(t.substr(5, 2));
    const int day = SafeStrToInt(t.substr(8, 2));
    TDateTime result = kNullDate;
    if (!TryEncodeDate(year, month, day, result))
        return kNullDate;
    return result;
}

TDateTime TextToTime(const std::string& text) {
    if (text.size() != 5 && text.size() != 8)
        return 0.0;
    const int h = SafeStrToInt(text.substr(0, 2));
    const int n = SafeStrToInt(text.substr(3, 2));
    const int s = text.size() == 8 ? SafeStrToInt(text.substr(6, 2)) : 0;
    if (h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59)
        return 0.0;
    return (h * 3600.0 + n * 60.0 + s) / 86400.0;
}

TDateTime ISOTextToDateTime(const std::string& text) {
    const size_t len = text.size();
    if (len != 10 && len != 16 && len != 19)
        return kNullDate;
    TDateTime date = ISOTextToDate(text.substr(0, 10));
    TDateTime time = len > 10 ? TextToTime(text.substr(11)) : 0.0;
    return date + time;
}

int SplitText(WideChar separator, const WideString& text, std::vector<WideString>& pieces) {
    WideString current;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == separator) {
            pieces.push_back(current);
            current.clear();
        } else {
            current += text[i];
            if (i + 1 == text.size())
                pieces.push_back(current);
        }
    }
    return static_cast<int>(pieces.size());
}

int SplitToUIntVector(WideChar separator, const WideString& text, std::vector<uint32_t>& values) {
    std::vector<WideString> pieces;
    SplitText(separator, text, pieces);
    values.resize(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        values[i] = static_cast<uint32_t>(SafeStrToInt(pieces[i]));
    }
    return static_cast<int>(values.size());
}

WideString JoinTexts(const std::vector<WideString>& pieces, WideChar separator) {
    WideString out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            out += separator;
        out += pieces[i];
    }
    return out;
}

WideString JoinUIntVector(const std::vector<uint32_t>& values, WideChar separator) {
    std::vector<WideString> pieces;
    pieces.reserve(values.size());
    for (uint32_t v : values)
        pieces.push_back(AsciiToWide(IntToAnsiText(static_cast<int32_t>(v))));
    return JoinTexts(pieces, separator);
}

WideString JoinDistinctTexts(std::vector<WideString>& pieces, WideChar separator) {
    size_t i = 0;
    while (i < pieces.size()) {
        const WideString trimmed = TrimControl(pieces[i]);
        if (trimmed.empty()) {
            pieces.erase(pieces.begin() + static_cast<long>(i));
            continue;
        }
        for (size_t k = i + 1; k < pieces.size();) {
            if (TrimControl(pieces[k]) == trimmed) {
                pieces.erase(pieces.begin() + static_cast<long>(k));
            } else {
                ++k;
            }
        }
        ++i;
    }
    return JoinTexts(pieces, separator);
}

WideString JoinDistinctUIntVector(const std::vector<uint32_t>& values, WideChar separator) {
    std::vector<WideString> pieces;
    pieces.reserve(values.size());
    for (uint32_t v : values)
        pieces.push_back(AsciiToWide(IntToAnsiText(static_cast<int32_t>(v))));
    return JoinDistinctTexts(pieces, separator);
}

double RoundToDecimals(double value, unsigned decimals) {
    // The powers up to 10^22 are exact doubles, so the table holds the very
    // products that multiplying by 10 step by step gives; beyond it the steps
    // go on from 10^22 until the power becomes infinite. The operations below
    // are plain double steps (no excess precision, no fused multiply-add).
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr unsigned kLastExact = std::size(kPowers) - 1;
    double p = kPowers[decimals < kLastExact ? decimals : kLastExact];
    for (unsigned i = kLastExact; i < decimals && !std::isinf(p); ++i)
        p *= 10.0;
    const bool negative = value < 0;
    double a = negative ? -value : value;
    a = std::floor(a * p + 0.5) / p;
    return negative ? -a : a;
}

WideString AsciiToWide(const std::string& text) {
    WideString out;
    out.reserve(text.size());
    for (unsigned char c : text)
        out += static_cast<WideChar>(c);
    return out;
}

std::string WideToAscii(const WideString& text) {
    std::string out;
    out.reserve(text.size());
    for (WideChar c : text)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}
