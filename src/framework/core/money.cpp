#include "framework/core/money.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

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
