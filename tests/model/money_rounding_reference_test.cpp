// The line arithmetic turns the whole number of RoundToDecimals straight into
// a count, and takes the powers of ten of a unit price from a table. These
// tests hold it to the plain steps below (RoundToDecimals, then RoundToMoney
// of the quotient; std::pow) on hard cases and on seeded pseudo-random values.

#include "model/money_arithmetic.h"

#include "framework/core/canonical_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr long double kHundredth = static_cast<long double>(0.01);

// The count, or nothing where the arithmetic throws.
using Result = std::optional<Money>;

template <typename F>
Result Tried(F f) {
    try {
        return f();
    } catch (const EMathError&) {
        return std::nullopt;
    }
}

Money ReferenceRoundedMoney(long double value, int decimals) {
    if (std::isnan(value))
        throw EMathError("not a number");
    if (std::fabs(value) > static_cast<long double>(DBL_MAX))
        throw EMathError("out of range");
    return RoundToMoney(
        RoundToDecimals(static_cast<double>(value), static_cast<unsigned>(decimals)));
}

int ReferenceDecimals(int decimals) {
    return decimals <= 0 ? 2 : decimals;
}

Result ReferenceDivideAmount(Money value, double divisor, int decimals) {
    if (divisor == 0)
        return 0;
    return Tried([&] {
        return ReferenceRoundedMoney(MoneyToFloat(value) / static_cast<long double>(divisor),
                                     ReferenceDecimals(decimals));
    });
}

Money ReferenceTaxOf(Money amount, double rate, int decimals) {
    return ReferenceRoundedMoney(MoneyToFloat(amount) * static_cast<long double>(rate) * kHundredth,
                                 decimals);
}

Result ReferenceNetUnitPrice(Money gross, double rate, int decimals) {
    return Tried([&] {
        rate = rate < 0 ? 0.0 : rate;
        decimals = ReferenceDecimals(decimals);
        const long double p = std::pow(10.0L, decimals);
        const double x = static_cast<double>(MoneyToFloat(gross) /
                                             (static_cast<long double>(rate) * kHundredth + 1.0L));
        const auto whole = [&](bool awayFromZero) {
            const long double scaled = static_cast<long double>(x) * p;
            const bool up = (x >= 0) == awayFromZero;
            const long double w = up ? std::ceil(scaled) : std::floor(scaled);
            if (!(w > -9223372036854775808.0L && w < 9223372036854775808.0L))
                throw EMathError("out of range");
            return w;
        };
        Money unitNet = RoundToMoney(whole(true) / p);
        if (ReferenceTaxOf(unitNet, rate, decimals) != MoneyDifference(gross, unitNet))
            unitNet = RoundToMoney(whole(false) / p);
        return unitNet;
    });
}

// Below 2^36 counts the result is the reference's own. Past it the amount is
// worked out exactly from the decimals of the operands wherever the double
// steps cannot tell it (always past 2^50): a whole number of the result's
// steps, and no further from the reference than the reference's own error
// through a double.
void ExpectSameOrExact(const Result& now, const Result& reference, int decimals,
                       const std::string& what, bool largeOperand = false) {
    constexpr Money kBound = Money{1} << 36;
    // At the very edge of Money's range a product the double steps took past
    // it (the largest count at 100 %) may round back inside it exactly.
    if (!reference && now && decimals <= 4 && (*now <= -kBound || *now >= kBound))
        return;
    const bool below = reference && *reference > -kBound && *reference < kBound && !largeOperand;
    if (!reference || below || decimals > 4 || !now) {
        ASSERT_EQ(now, reference) << what;
        return;
    }
    const Money step = decimals >= 4 ? 1 : static_cast<Money>(std::pow(10, 4 - decimals));
    ASSERT_EQ(*now % step, 0) << what;
    const long double error = std::fabs(static_cast<long double>(*reference)) * 0x1p-51L + step;
    ASSERT_LE(std::fabs(static_cast<long double>(*now) - static_cast<long double>(*reference)),
              error)
        << what;
}

void ExpectSame(Money value, double factor, int decimals) {
    const std::string what = std::to_string(value) + " with " + std::to_string(factor) + " to " +
                             std::to_string(decimals);
    ExpectSameOrExact(Tried([&] { return DivideAmount(value, factor, decimals); }),
                      ReferenceDivideAmount(value, factor, decimals), ReferenceDecimals(decimals),
                      "divided: " + what);
    ExpectSameOrExact(Tried([&] { return TaxFromNetSum(value, factor); }),
                      Tried([&] { return ReferenceTaxOf(value, factor < 0 ? 0.0 : factor, 2); }), 2,
                      "tax: " + what);
    ExpectSameOrExact(Tried([&] {
                          Money unitNet = 0;
                          NetUnitPriceFromGross(unitNet, value, factor, decimals);
                          return unitNet;
                      }),
                      ReferenceNetUnitPrice(value, factor, decimals), ReferenceDecimals(decimals),
                      "unit net: " + what, value <= -(Money{1} << 50) || value >= Money{1} << 50);
}

TEST(MoneyRoundingReference, HardCases) {
    // Ties of every decimal count (x.5 of a step after the division), the
    // largest counts, and divisors that make the quotient huge or not a number.
    const Money counts[] = {0,
                            1,
                            5,
                            50,
                            500,
                            5000,
                            15000,
                            25000,
                            12345,
                            100500,
                            1005000,
                            26750,
                            2850,
                            999999999999995,
                            112589990684262,
                            1125899906842624,
                            4611686018427387904,
                            std::numeric_limits<Money>::max(),
                            std::numeric_limits<Money>::min() + 1};
    const double factors[] = {1.0,  2.0,  3.0,   7.0,   8.0,  10.0,    100.0,        1e4,
                              0.1,  0.5,  0.001, 23.0,  8.0,  5.0,     1e-300,       DBL_TRUE_MIN,
                              1e20, -1.0, -3.0,  1e300, 23.5, 1.0 / 3, 4.0 / 1024.0, DBL_MAX};
    for (Money count : counts) {
        for (double factor : factors) {
            for (int decimals : {0, 1, 2, 3, 4, 5, 6}) {
                ExpectSame(count, factor, decimals);
                ExpectSame(-count, factor, decimals);
            }
        }
    }
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const double kInf = std::numeric_limits<double>::infinity();
    for (double factor : {kNaN, kInf, -kInf})
        ExpectSame(12345, factor, 2);
}

TEST(MoneyRoundingReference, PseudoRandomAmountsRatesAndDivisors) {
    std::mt19937_64 random(1312);
    std::uniform_int_distribution<Money> small(-10000000, 10000000);
    std::uniform_int_distribution<Money> large(-4000000000000000000, 4000000000000000000);
    std::uniform_int_distribution<int> rates(0, 30);
    std::uniform_real_distribution<double> divisors(0.001, 1000.0);
    std::uniform_int_distribution<int> decimals(0, 6);
    for (int i = 0; i < 250000; ++i) {
        const Money value = i % 5 == 0 ? large(random) : small(random) * (i % 3 == 0 ? 1 : 100);
        // Tax rates as stored, odd ones now and then, and quantities.
        const double factor = i % 4 == 0   ? divisors(random)
                              : i % 4 == 1 ? rates(random) + (i % 8 == 1 ? 0.5 : 0.0)
                                           : static_cast<double>(i % 1000 + 1);
        ExpectSame(value, factor, decimals(random));
    }
}

}  // namespace
