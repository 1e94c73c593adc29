/*
 * Does the checked arithmetic of a 128-bit sum of amounts and turns it to text and back. Both
 * directions work on the integer count of ten-thousandths and never pass through floating point;
 * only ToUnits does. Writing splits the magnitude into whole units and a four-digit fraction, and
 * reading joins the two again. A failed addition or a refused text leaves the target total as it
 * was.
 */
#include "framework/core/money_total.h"

#include <limits>

namespace {

using TWide = __int128;
using TWideMagnitude = unsigned __int128;

constexpr TWide kWideMax = static_cast<TWide>(~TWideMagnitude{0} >> 1);

TWideMagnitude MagnitudeOf(TWide count) {
    // Through the unsigned type, so that the most negative count has one too.
    return count < 0 ? TWideMagnitude{0} - static_cast<TWideMagnitude>(count)
                     : static_cast<TWideMagnitude>(count);
}

// The decimal digits of the magnitude, the most significant first.
std::string Digits(TWideMagnitude magnitude) {
    // The longest magnitude has 39 digits, so 48 characters hold it. The digits are filled in from
    // the end backwards.
    char buffer[48];
    char* end = buffer + sizeof buffer;
    char* p = end;
    // The body runs once even for 0, which gives "0" and not an empty text.
    do {
        *--p = static_cast<char>('0' + static_cast<int>(magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    return std::string(p, static_cast<size_t>(end - p));
}

}  // namespace

TMoneyTotal& TMoneyTotal::operator+=(const TMoneyTotal& other) {
    TWide result = 0;
    // The sum goes to a local first, so FCount keeps its old value when this throws.
    if (__builtin_add_overflow(FCount, other.FCount, &result))
        throw EMathError("overflow: total of amounts out of range");
    FCount = result;
    return *this;
}

bool TMoneyTotal::FitsMoney() const {
    return FCount >= std::numeric_limits<Money>::min() &&
           FCount <= std::numeric_limits<Money>::max();
}

Money TMoneyTotal::ToMoney() const {
    if (!FitsMoney())
        throw EMathError("overflow: total of amounts out of range");
    return static_cast<Money>(FCount);
}

long double TMoneyTotal::ToUnits() const {
    return static_cast<long double>(FCount) / static_cast<long double>(kMoneyPerUnit);
}

std::string MoneyTotalToCanonicalText(const TMoneyTotal& total) {
    const TWideMagnitude magnitude = MagnitudeOf(total.Count());
    std::string text = total.IsNegative() ? "-" : "";
    text += Digits(magnitude / kMoneyPerUnit);
    // A count of -125000 gives "-", 12 and a fraction of 5000, written as "-12.5".
    int fraction = static_cast<int>(magnitude % kMoneyPerUnit);
    if (fraction != 0) {
        char digits[5] = {};
        // All four places are filled, so a fraction of 5 becomes "0005" and keeps its leading
        // zeros.
        for (int i = 3; i >= 0; --i, fraction /= 10)
            digits[i] = static_cast<char>('0' + fraction % 10);
        int length = 4;
        // Stops inside the array because a fraction other than 0 has a digit that is not '0'.
        while (digits[length - 1] == '0')
            --length;
        text += '.';
        text.append(digits, static_cast<size_t>(length));
    }
    return text;
}

bool ParseCanonicalMoneyTotal(std::string_view text, TMoneyTotal& total) {
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    i += negative ? 1 : 0;
    constexpr TWide kWholeLimit = kWideMax / kMoneyPerUnit / 10;
    TWide whole = 0;
    int wholeDigits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++wholeDigits) {
        if (whole > kWholeLimit)
            return false;
        whole = whole * 10 + (text[i] - '0');
    }
    int fraction = 0;
    int fractionDigits = 0;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++fractionDigits) {
            // A fifth decimal is refused even when it is a zero.
            if (fractionDigits == 4)
                return false;
            fraction = fraction * 10 + (text[i] - '0');
        }
    }
    // One digit on either side of the point is enough: ".5" and "5." are read, "-" and "." are
    // not. Empty text is refused here, while ParseCanonicalMoney reads it as 0.
    if (i != text.size() || wholeDigits + fractionDigits == 0)
        return false;
    // Scales the fraction to ten-thousandths: the 5 of "12.5" becomes 5000.
    for (int d = fractionDigits; d < 4; ++d)
        fraction *= 10;
    TWide count = whole * kMoneyPerUnit + fraction;
    if (negative)
        count = -count;
    total = TMoneyTotal::FromCount(count);
    return true;
}
