// RoundToDecimals and RoundToMoney take shortcuts (a table of powers, the
// nearest count read from the bits of the extended value); these tests hold
// them to the plain step-by-step forms below, bit for bit, on hard cases and
// on millions of seeded pseudo-random values.

#include "framework/core/canonical_text.h"
#include "framework/core/money.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/non_finite_doubles.h"

namespace {

// The plain forms: powers multiplied step by step, a volatile operand so that
// every step is a double, floor and remainder of long doubles.
double ReferenceRoundToDecimals(double value, unsigned decimals) {
    const bool negative = value < 0;
    volatile double a = negative ? -value : value;
    double p = 1.0;
    for (unsigned i = 0; i < decimals; ++i)
        p *= 10.0;
    a = a * p;
    a = a + 0.5;
    a = std::floor(a);
    a = a / p;
    return negative ? -a : a;
}

// The count, or nothing where the function throws.
std::optional<Money> ReferenceRoundToMoney(long double value) {
    if (std::isnan(value))
        return std::nullopt;
    const long double scaled = value * 10000.0L;
    if (std::isinf(scaled))
        return std::nullopt;
    long double whole = std::floor(scaled);
    const long double rest = scaled - whole;
    if (rest > 0.5L || (rest == 0.5L && std::fmod(whole, 2.0L) != 0.0L))
        whole += 1.0L;
    if (!(whole >= -9223372036854775808.0L && whole < 9223372036854775808.0L))
        return std::nullopt;
    return static_cast<Money>(whole);
}

std::optional<Money> TriedRoundToMoney(long double value) {
    try {
        return RoundToMoney(value);
    } catch (const EMathError&) {
        return std::nullopt;
    }
}

bool SameBits(double a, double b) {
    std::uint64_t x = 0, y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    // Every NaN is the same answer; otherwise the sign of a zero counts too.
    return x == y || (std::isnan(a) && std::isnan(b));
}

std::string Describe(long double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.21Lg", value);
    return text;
}

void ExpectSameDecimals(double value, unsigned decimals) {
    const double got = RoundToDecimals(value, decimals);
    const double want = ReferenceRoundToDecimals(value, decimals);
    ASSERT_TRUE(SameBits(got, want))
        << Describe(value) << " to " << decimals << ": " << got << " instead of " << want;
}

void ExpectSameCount(long double value) {
    ASSERT_EQ(TriedRoundToMoney(value), ReferenceRoundToMoney(value)) << Describe(value);
}

// Values around every tie of every decimal count, and the edges of the types.
std::vector<double> HardDoubles() {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  kInf,
                                  -kInf,
                                  kNaN,
                                  -kNaN,
                                  DBL_MAX,
                                  -DBL_MAX,
                                  DBL_MIN,
                                  DBL_TRUE_MIN,
                                  -DBL_TRUE_MIN,
                                  DBL_MIN / 3,
                                  1.005,
                                  2.675,
                                  0.285,
                                  1.45,
                                  4503599627370495.5,
                                  4503599627370496.0,
                                  9007199254740993.0,
                                  1e22,
                                  1e23,
                                  1e300,
                                  4.6116860184273879e14,
                                  9.2233720368547758e14,
                                  9.2233720368547758e18};
    for (int decimals = 0; decimals <= 8; ++decimals) {
        const double step = std::pow(10.0, -decimals);
        for (double whole : {0.0, 1.0, 2.0, 7.0, 12345.0, 999999.0, 123456789012.0}) {
            const double tie = (whole + 0.5) * step;
            for (double v : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, kInf), whole * step,
                             std::nextafter(whole * step, kInf)}) {
                values.push_back(v);
                values.push_back(-v);
            }
        }
    }
    return values;
}

TEST(RoundingReference, RoundToDecimalsOnHardCases) {
    for (double value : HardDoubles()) {
        for (unsigned decimals :
             {0u, 1u, 2u, 3u, 4u, 5u, 6u, 8u, 15u, 22u, 23u, 24u, 30u, 308u, 309u, 330u, 400u})
            ExpectSameDecimals(value, decimals);
    }
}

TEST(RoundingReference, RoundToMoneyOnHardCases) {
    std::vector<long double> values;
    for (double v : HardDoubles()) {
        values.push_back(v);
        values.push_back(static_cast<long double>(v) / 10000.0L);
    }
    // Exact halves of a count (k/32 of a unit), their neighbours, and the ends
    // of the range where the bits are read and of Money itself.
    for (long double k : {1.0L, 3.0L, 5.0L, 7.0L, 31.0L, 33.0L, 1e6L + 1, 1e12L + 3}) {
        const long double half = k / 32;
        values.push_back(half);
        values.push_back(std::nextafter(half, 0.0L));
        values.push_back(std::nextafter(half, 1e30L));
        values.push_back(-half);
        values.push_back(-std::nextafter(half, 1e30L));
    }
    const long double two62 = std::ldexp(1.0L, 62), two63 = std::ldexp(1.0L, 63);
    for (long double count : {two62, two63, two62 - 0.5L, two62 - 1.5L, two62 - 0.25L, 0.5L, 1.5L,
                              2.5L, 0.75L, 0.25L, 1.0L, 2.0L, 3.0L}) {
        for (long double c : {count, std::nextafter(count, 0.0L), std::nextafter(count, 1e30L)}) {
            values.push_back(c / 10000.0L);
            values.push_back(-c / 10000.0L);
        }
    }
    values.push_back(std::numeric_limits<long double>::max());
    values.push_back(std::numeric_limits<long double>::denorm_min());
    values.push_back(-std::numeric_limits<long double>::min());
    values.push_back(std::numeric_limits<long double>::infinity());
    values.push_back(std::numeric_limits<long double>::quiet_NaN());
    for (long double value : values)
        ExpectSameCount(value);
}

// Seeded: the same values on every run. Magnitudes from grosz to beyond
// Money's range, realistic amounts with few decimals, and raw bit patterns.
TEST(RoundingReference, BothFunctionsOnPseudoRandomValues) {
    std::mt19937_64 random(20261213);
    std::uniform_int_distribution<int> exponent(-60, 52);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    std::uniform_int_distribution<std::int64_t> cents(-100000000000, 100000000000);
    std::uniform_int_distribution<unsigned> decimals(0, 6);
    for (int i = 0; i < 1500000; ++i) {
        double value = 0;
        switch (i % 3) {
            case 0:
                value = std::ldexp(mantissa(random), exponent(random));
                break;
            case 1:
                // A price times a quantity, as a line makes them.
                value = static_cast<double>(cents(random)) / 1000.0 * (i % 7 + 0.37);
                break;
            default: {
                // Raw bits; mostly with an exponent near the amounts, as a
                // value out of range is only a (slow) exception either way.
                std::uint64_t bits = random();
                if (i % 32 != 2)
                    bits = (bits & ~(std::uint64_t{0x7ff} << 52)) |
                           (static_cast<std::uint64_t>(1023 + exponent(random)) << 52);
                std::memcpy(&value, &bits, sizeof value);
                break;
            }
        }
        if (i % 2 != 0)
            value = -value;
        ExpectSameDecimals(value, decimals(random));
        // The extended products the line arithmetic hands over.
        const long double extended = static_cast<long double>(value) *
                                     static_cast<long double>(0.0001) *
                                     static_cast<long double>(i % 23 + 0.01);
        ExpectSameCount(extended);
        ExpectSameCount(static_cast<long double>(value));
    }
}

}  // namespace
