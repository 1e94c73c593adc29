#include "framework/core/money.h"

#include <cmath>

#include "framework/core/canonical_text.h"

namespace {

// 0.0001 as a double, widened: the factor every stored amount is read with.
constexpr double kTenThousandth = 0.0001;

// 2^63 is exact in long double; counts must stay strictly inside +-2^63.
constexpr long double kMoneyLimit = 9223372036854775808.0L;
// 2^62: counts below it are cut to whole numbers exactly by a conversion.
constexpr long double kFastLimit = 4611686018427387904.0L;

}  // namespace

long double MoneyToFloat(Money value) {
    return static_cast<long double>(value) * static_cast<long double>(kTenThousandth);
}

Money RoundToMoney(long double value) {
    if (std::isnan(value))
        throw EMathError("invalid operation: amount is not a number");
    const long double scaled = value * 10000.0L;
    if (std::isinf(scaled))
        throw EMathError("overflow: amount is infinite");
    // Every amount of every line comes here: well inside Money's range the
    // floor is the count cut toward zero (exact), moved down for a negative
    // fraction, without the library's floor and remainder of long doubles.
    // The same count as below.
    if (std::fabs(scaled) < kFastLimit) {
        Money whole = static_cast<Money>(scaled);
        if (static_cast<long double>(whole) > scaled)
            --whole;
        const long double rest = scaled - static_cast<long double>(whole);
        if (rest > 0.5L || (rest == 0.5L && (whole & 1) != 0))
            ++whole;
        return whole;
    }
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
    // Below 10^15 units the value has at most 15 digits, which the float text
    // rounds back exactly: its digits with the point put in and the trailing
    // zeros dropped. Lists and requests write millions of amounts, and the
    // float formatting cost more than everything else they do.
    constexpr Money kExactLimit = 1'000'000'000'000'000;
    if (value <= -kExactLimit || value >= kExactLimit)
        return FloatToCanonicalText(static_cast<double>(value) * kTenThousandth, -1);
    const uint64_t magnitude = static_cast<uint64_t>(value < 0 ? -value : value);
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
