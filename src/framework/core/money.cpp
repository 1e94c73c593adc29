#include "framework/core/money.h"

#include <cmath>

namespace {

// 0.0001 as a double, widened: the factor every stored amount is read with.
constexpr double kTenThousandth = 0.0001;

// 2^63 is exact in long double; counts must stay strictly inside +-2^63.
constexpr long double kMoneyLimit = 9223372036854775808.0L;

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
