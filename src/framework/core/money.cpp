#include "framework/core/money.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace {

// 2^63 is exact in long double; counts must stay strictly inside +-2^63.
constexpr long double kMoneyLimit = 9223372036854775808.0L;
// The x87 extended format: a 64-bit significand with its leading bit stored,
// then 15 bits of exponent (bias 16383) and the sign.
constexpr int kExponentBias = 16383;

// When |scaled| < 2^62, sets `count` to the integer nearest to
// scaled, an exact half to the even one, and returns true. Integer steps on
// the significand only, so the result depends on no rounding mode.
bool NearestCountInFastRange(long double scaled, Money& count) {
    // Another format of long double takes the general steps.
    if constexpr (std::numeric_limits<long double>::digits != 64)
        return false;
    unsigned char bytes[16] = {};
    std::memcpy(bytes, &scaled, sizeof scaled);
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, bytes, sizeof significand);
    std::memcpy(&signAndExponent, bytes + sizeof significand, sizeof signAndExponent);
    const int exponent = (signAndExponent & 0x7fff) - kExponentBias;
    if (exponent > 61)
        return false;  // 2^62 or more, infinite or not a number
    std::uint64_t magnitude = 0;
    if (exponent >= 0) {
        // |scaled| = significand * 2^(exponent - 63), 2 <= shift <= 63.
        const int shift = 63 - exponent;
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        const std::uint64_t fraction = significand & ((half << 1) - 1);
        magnitude = significand >> shift;
        if (fraction > half || (fraction == half && (magnitude & 1) != 0))
            ++magnitude;
    } else if (exponent == -1) {
        // 0.5 <= |scaled| < 1: exactly 0.5 goes to the even 0.
        magnitude = significand > (std::uint64_t{1} << 63) ? 1 : 0;
    }
    const Money whole = static_cast<Money>(magnitude);
    count = (signAndExponent & 0x8000) != 0 ? -whole : whole;
    return true;
}

}  // namespace

Money RoundToMoney(long double value) {
    const long double scaled = value * 10000.0L;
    // Every amount of every line comes here: well inside Money's range the
    // nearest count is read from the bits of the extended value, without the
    // conversions that switch the x87 rounding mode back and forth. The same
    // count as below; values that are not numbers or infinite fall through.
    Money fast = 0;
    if (NearestCountInFastRange(scaled, fast))
        return fast;
    if (std::isnan(value))
        throw EMathError("invalid operation: amount is not a number");
    if (std::isinf(scaled))
        throw EMathError("overflow: amount is infinite");
    // Exact in long double: both neighbours of a value below 2^63 are
    // representable, so the remainder is computed without rounding.
    long double whole = std::floor(scaled);
    const long double rest = scaled - whole;
    if (rest > 0.5L || (rest == 0.5L && std::fmod(whole, 2.0L) != 0.0L))
        whole += 1.0L;
    if (!(whole >= -kMoneyLimit && whole < kMoneyLimit))
        throw EMathError("overflow: amount out of range");
    return static_cast<Money>(whole);
}

Money MoneySum(Money a, Money b) {
    Money result = 0;
    if (__builtin_add_overflow(a, b, &result))
        throw EMathError("overflow: sum of amounts out of range");
    return result;
}

Money MoneyDifference(Money a, Money b) {
    Money result = 0;
    if (__builtin_sub_overflow(a, b, &result))
        throw EMathError("overflow: difference of amounts out of range");
    return result;
}

std::string MoneyToCanonicalText(Money value) {
    // The digits of the count with the point put in and the trailing zeros
    // dropped: exact at every size, so an amount of 10^11 and more (a
    // document's gross) reads back as the grosz it is, not as a float's 15
    // digits. Lists and requests write millions of amounts, and this is
    // also far cheaper than float formatting.
    const uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char buffer[32];
    char* end = buffer + sizeof buffer;
    char* p = end;
    uint64_t fraction = magnitude % 10000;
    if (fraction != 0) {
        char digits[4];
        for (int i = 3; i >= 0; --i, fraction /= 10)
            digits[i] = static_cast<char>('0' + fraction % 10);
        int length = 4;
        while (digits[length - 1] == '0')
            --length;
        p -= length;
        for (int i = 0; i < length; ++i)
            p[i] = digits[i];
        *--p = '.';
    }
    uint64_t whole = magnitude / 10000;
    do {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (value < 0)
        *--p = '-';
    return std::string(p, static_cast<size_t>(end - p));
}

namespace {

template <class Char>
bool ParsePlainMoney(std::basic_string_view<Char> text, Money& value) {
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == Char('-');
    i += negative ? 1 : 0;
    Money whole = 0;
    int digits = 0;
    int significant = 0;  // leading zeros count for nothing
    for (; i < text.size() && text[i] >= Char('0') && text[i] <= Char('9'); ++i, ++digits) {
        // Past 15 significant digits no whole part fits.
        if (significant == 15)
            return false;
        whole = whole * 10 + (text[i] - Char('0'));
        significant += whole != 0 ? 1 : 0;
    }
    Money fraction = 0;
    int fractionDigits = 0;
    if (i < text.size() && text[i] == Char('.')) {
        for (++i; i < text.size() && text[i] >= Char('0') && text[i] <= Char('9');
             ++i, ++fractionDigits) {
            if (fractionDigits == 4)
                return false;
            fraction = fraction * 10 + (text[i] - Char('0'));
            ++digits;
        }
    }
    if (i != text.size() || (negative && digits == 0))
        return false;
    for (int d = fractionDigits; d < 4; ++d)
        fraction *= 10;
    // -922337203685477.5808 has no positive counterpart: it is formed negative.
    Money count = 0;
    if (__builtin_mul_overflow(whole, kMoneyPerUnit, &count))
        return false;
    if (negative ? __builtin_sub_overflow(-count, fraction, &count)
                 : __builtin_add_overflow(count, fraction, &count))
        return false;
    value = count;
    return true;
}

}  // namespace

bool ParseCanonicalMoney(std::string_view text, Money& value) {
    return ParsePlainMoney(text, value);
}

bool ParseCanonicalMoney(std::u16string_view text, Money& value) {
    return ParsePlainMoney(text, value);
}

bool DecimalDigitsToMoney(bool negative, std::string_view whole, std::string_view fraction,
                          Money& value) {
    constexpr __int128 kLimit = static_cast<__int128>(1) << 63;
    __int128 count = 0;
    auto addDigit = [&count](char c) {
        count = count * 10 + (c - '0');
        return count <= kLimit;
    };
    for (char c : whole) {
        if (!addDigit(c))
            return false;
    }
    for (size_t d = 0; d < 4; ++d) {
        if (!addDigit(d < fraction.size() ? fraction[d] : '0'))
            return false;
    }
    // The digits beyond the fourth decide the rounding.
    if (fraction.size() > 4) {
        const std::string_view rest = fraction.substr(4);
        const bool overHalf = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) !=
                                                                      std::string_view::npos);
        const bool exactHalf = rest[0] == '5' && !overHalf;
        if (overHalf || (exactHalf && count % 2 != 0))
            ++count;
    }
    if (negative)
        count = -count;
    if (count >= kLimit || count < -kLimit)
        return false;
    value = static_cast<Money>(count);
    return true;
}
