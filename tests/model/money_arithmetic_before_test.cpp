// Below 2^36 counts every amount must come out exactly as it always did:
// stored documents, files and printouts were computed so. The arithmetic as it
// was before large amounts became exact is kept here, word for word, and
// every function is compared with it over edges and seeded pseudo-random
// operands whose results lie below that bound.

#include "model/money_arithmetic.h"

#include "framework/core/canonical_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace before {
namespace {

// The double constant nearest 0.01, widened: how a percentage becomes a factor.
constexpr long double kHundredth = static_cast<long double>(0.01);

// 2^63: a scaled count must stay strictly inside +-2^63.
constexpr long double kCountLimit = 9223372036854775808.0L;

int EffectiveDecimals(int decimals) {
    return decimals <= 0 ? 2 : decimals;
}

double TaxableRate(double rate) {
    return rate < 0 ? 0.0 : rate;
}

long double Amount(Money value) {
    return MoneyToFloat(value);
}

// 10^n for the decimals an amount has (0 to 4): exact in a double and in long
// double, and the count of ten-thousandths in 10^-n.
constexpr int kMaxMoneyDecimals = 4;
constexpr double kPowersOfTen[kMaxMoneyDecimals + 1] = {1.0, 10.0, 100.0, 1000.0, 10000.0};
constexpr Money kCountsPerStep[kMaxMoneyDecimals + 1] = {10000, 1000, 100, 10, 1};

// RoundToDecimals of an extended intermediate (rounded to a double first),
// then to Money, in full: the checks and the general steps.
[[gnu::noinline]] Money RoundedMoneyInFull(long double value, int decimals) {
    if (std::isnan(value))
        throw EMathError("invalid operation: amount is not a number");
    if (std::fabs(value) > static_cast<long double>(DBL_MAX))
        throw EMathError("overflow: amount out of range");
    return RoundToMoney(
        RoundToDecimals(static_cast<double>(value), static_cast<unsigned>(decimals)));
}

// The same count. Inline, as every amount of a line comes through here: the
// value stays in a register instead of going through memory to a call.
[[gnu::always_inline]] inline Money RoundedMoney(long double value, int decimals) {
    if (decimals >= 0 && decimals <= kMaxMoneyDecimals) {
        // RoundToDecimals' own steps up to its whole number k of 10^-n; the
        // count RoundToMoney makes of k / 10^n is then k * 10^(4-n) itself
        // while that stays below 2^50: the quotient and its product with
        // 10000 are each off by at most 2^-53 relative, together less than a
        // quarter of a count, so no rounding and no tie can move it. A value
        // that is not a number or beyond the doubles fails the comparison.
        const double rounded = static_cast<double>(value);
        const bool negative = rounded < 0;
        const double whole =
            std::floor((negative ? -rounded : rounded) * kPowersOfTen[decimals] + 0.5);
        constexpr double kExactCounts = 1125899906842624.0;  // 2^50
        const Money step = kCountsPerStep[decimals];
        if (whole * static_cast<double>(step) < kExactCounts) {
            const Money count = static_cast<Money>(whole) * step;
            return negative ? -count : count;
        }
    }
    return RoundedMoneyInFull(value, decimals);
}

// x * scale cut to a whole number, away from zero (ceiling for x >= 0, floor
// below) or toward zero. Counts beyond 64 bits throw.
long double ScaledWhole(double x, long double scale, bool awayFromZero) {
    const long double scaled = static_cast<long double>(x) * scale;
    const bool up = (x >= 0) == awayFromZero;
    const long double whole = up ? std::ceil(scaled) : std::floor(scaled);
    if (!(whole > -kCountLimit && whole < kCountLimit))
        throw EMathError("overflow: scaled amount out of range");
    return whole;
}

// gross * 0.0001 / (rate * 0.01 + 1), rounded to a double.
double NetOfGross(Money gross, double rate) {
    return static_cast<double>(Amount(gross) /
                               (static_cast<long double>(rate) * kHundredth + 1.0L));
}

// The tax of an amount at `rate`, rounded to `decimals`.
Money TaxOf(Money amount, double rate, int decimals) {
    return RoundedMoney(Amount(amount) * static_cast<long double>(rate) * kHundredth, decimals);
}

// The start every line shares: a negative rate counts as 0, decimals 0 as 2,
// and the price is discounted. False when the line has no amounts (a zero or
// not-a-number quantity, or a zero price).
bool StartLine(Money& price, double& rate, double quantity, double discount, int& decimals) {
    rate = TaxableRate(rate);
    decimals = EffectiveDecimals(decimals);
    ApplyDiscount(price, decimals, discount);
    return !(quantity == 0 || std::isnan(quantity) || price == 0);
}

// price * quantity, rounded to whole hundredths.
Money LineAmount(Money price, double quantity) {
    return RoundedMoney(Amount(price) * static_cast<long double>(quantity), 2);
}

void SplitGross(Money gross, double rate, Money& net, Money& tax) {
    const double x = NetOfGross(gross, rate);
    net = RoundToMoney(ScaledWhole(x, 100.0L, true) * kHundredth);
    tax = MoneyDifference(gross, net);
    if (TaxOf(net, rate, 2) != tax) {
        net = RoundToMoney(ScaledWhole(x, 100.0L, false) * kHundredth);
        tax = MoneyDifference(gross, net);
    }
}

template <typename Convert>
void ConvertAmounts(Money& net, Money& tax, Money& gross, double taxRate, int mode,
                    Convert convert) {
    taxRate = TaxableRate(taxRate);
    switch (mode) {
        case kRecalcFromNet:
            net = convert(net);
            tax = TaxOf(net, taxRate, 2);
            gross = MoneySum(net, tax);
            break;
        case kRecalcFromGross: {
            gross = convert(gross);
            Money lineGross = 0, unitNet = 0;
            LineFromGross(gross, taxRate, 1.0, 0.0, net, tax, lineGross, unitNet, 2);
            break;
        }
        case kRecalcEachAmount:
            net = convert(net);
            tax = convert(tax);
            gross = convert(gross);
            break;
        default:
            break;
    }
}

}  // namespace

void ApplyDiscount(Money& value, int decimals, double discount) {
    decimals = EffectiveDecimals(decimals);
    if (!(discount > 0))
        return;
    if (discount >= 1) {
        value = 0;
        return;
    }
    const Money reduction =
        RoundedMoney(Amount(value) * static_cast<long double>(discount), decimals);
    value = MoneyDifference(value, reduction);
}

Money DiscountedAmount(Money value, int decimals, double discount) {
    ApplyDiscount(value, decimals, discount);
    return value;
}

void LineFromNet(Money price, double rate, double quantity, double discount, Money& net, Money& tax,
                 Money& gross, Money& unitGross, int decimals) {
    if (StartLine(price, rate, quantity, discount, decimals)) {
        net = LineAmount(price, quantity);
        tax = TaxOf(net, rate, 2);
        gross = MoneySum(net, tax);
    } else {
        net = tax = gross = 0;
    }
    unitGross = MoneySum(price, TaxOf(price, rate, decimals));
}

void LineFromGross(Money price, double rate, double quantity, double discount, Money& net,
                   Money& tax, Money& gross, Money& unitNet, int decimals) {
    if (StartLine(price, rate, quantity, discount, decimals)) {
        gross = LineAmount(price, quantity);
        SplitGross(gross, rate, net, tax);
    } else {
        net = tax = gross = 0;
    }
    NetUnitPriceFromGross(unitNet, price, rate, decimals);
}

Money PriceTimesQuantity(Money price, double quantity) {
    return LineAmount(price, quantity);
}

void NetUnitPriceFromGross(Money& unitNet, Money gross, double rate, int decimals) {
    rate = TaxableRate(rate);
    decimals = EffectiveDecimals(decimals);
    const long double p =
        decimals <= kMaxMoneyDecimals ? kPowersOfTen[decimals] : std::pow(10.0L, decimals);
    const double x = NetOfGross(gross, rate);
    unitNet = RoundToMoney(ScaledWhole(x, p, true) / p);
    if (TaxOf(unitNet, rate, decimals) != MoneyDifference(gross, unitNet))
        unitNet = RoundToMoney(ScaledWhole(x, p, false) / p);
}

Money GrossFromNet(Money net, double rate, int decimals) {
    Money lineNet = 0, lineTax = 0, lineGross = 0, unitGross = 0;
    LineFromNet(net, rate, 1.0, 0.0, lineNet, lineTax, lineGross, unitGross, decimals);
    return unitGross;
}

Money TaxFromNetSum(Money net, double rate) {
    return TaxOf(net, TaxableRate(rate), 2);
}

Money TaxFromGrossSum(Money gross, double rate) {
    rate = TaxableRate(rate);
    const Money rateCount = RoundToMoney(rate);
    // gross * rate as a money count; exact in 128 bits for every pair of counts.
    const __int128 product = static_cast<__int128>(gross) * rateCount / kMoneyPerUnit;
    return RoundedMoney(static_cast<long double>(product) * static_cast<long double>(0.0001) /
                            (100.0L + static_cast<long double>(rate)),
                        2);
}

void ScaleAmount(Money& value, int decimals, double factor, std::int32_t divisor) {
    if (!(factor > 0 && divisor > 0))
        return;
    value = RoundedMoney(Amount(value) * static_cast<long double>(factor) / divisor,
                         EffectiveDecimals(decimals));
}

Money ConvertByRate(Money value, int decimals, double rate, std::int32_t denominator) {
    ScaleAmount(value, decimals, rate, denominator);
    return value;
}

Money ConvertByInverseRate(Money value, int decimals, double rate, std::int32_t denominator) {
    if (!(rate > 0 && denominator > 0))
        return value;
    return RoundedMoney(Amount(value) * denominator / static_cast<long double>(rate),
                        EffectiveDecimals(decimals));
}

Money DivideAmount(Money value, double divisor, int decimals) {
    if (divisor == 0)
        return 0;
    return RoundedMoney(Amount(value) / static_cast<long double>(divisor),
                        EffectiveDecimals(decimals));
}

void ConvertAmountsByRate(Money& net, Money& tax, Money& gross, double taxRate, double exchangeRate,
                          std::int32_t denominator, int mode) {
    ConvertAmounts(net, tax, gross, taxRate, mode, [&](Money amount) {
        return ConvertByRate(amount, 2, exchangeRate, denominator);
    });
}

void ConvertAmountsByInverseRate(Money& net, Money& tax, Money& gross, double taxRate,
                                 double exchangeRate, std::int32_t denominator, int mode) {
    ConvertAmounts(net, tax, gross, taxRate, mode, [&](Money amount) {
        return ConvertByInverseRate(amount, 2, exchangeRate, denominator);
    });
}

void ClampFraction(double& value) {
    if (!(value >= 0))
        value = 0;
    else if (value > 1)
        value = 1;
}

void ClampTaxRate(double& value) {
    if (value < 0 && value != -1.0 && value != -2.0 && value != -3.0)
        value = 0;
}

Money CurrencyAbs(Money value) {
    if (value == std::numeric_limits<Money>::min())
        throw EMathError("overflow: no absolute value of the smallest amount");
    return value < 0 ? -value : value;
}
}  // namespace before

namespace below_the_bound {

// Past 2^36 counts a value nearer a half than the double steps can tell
// apart is rounded exactly, so only below it is every result the old one.
constexpr Money kBound = Money{1} << 36;

// A function's results: one amount, or every amount of a line or a triple.
using Amounts = std::vector<Money>;
using Result = std::optional<Amounts>;

template <typename F>
Result Tried(F f) {
    try {
        return f();
    } catch (const EMathError&) {
        return std::nullopt;
    }
}

bool Below(const Result& r) {
    if (!r)
        return true;
    for (Money m : *r)
        if (!(m > -kBound && m < kBound))
            return false;
    return true;
}

// Compares one function with its old self where every old result lies below
// the bound (a throw on both sides counts as the same).
void ExpectSame(const std::function<Amounts()>& now, const std::function<Amounts()>& then,
                const std::string& what) {
    const Result was = Tried(then);
    if (!Below(was))
        return;
    const Result is = Tried(now);
    // What the double steps refused at the very edge of Money's range (a
    // product of 2^63 that rounds back inside it) may now be kept.
    if (!was && !Below(is))
        return;
    ASSERT_EQ(is, was) << what;
}

struct Operands {
    Money amount;
    double factor;  // a rate, quantity, discount or exchange rate
    int decimals;
    std::int32_t denominator;
    int mode;
};

void ExpectAllSame(const Operands& o) {
    const std::string what = std::to_string(o.amount) + " with " + std::to_string(o.factor) +
                             " to " + std::to_string(o.decimals);
    {
        ExpectSame(
            [&] {
                Money v[4];
                LineFromNet(o.amount, o.factor, 3.5, 0.125, v[0], v[1], v[2], v[3], o.decimals);
                return Amounts(std::begin(v), std::end(v));
            },
            [&] {
                Money v[4];
                before::LineFromNet(o.amount, o.factor, 3.5, 0.125, v[0], v[1], v[2], v[3],
                                    o.decimals);
                return Amounts(std::begin(v), std::end(v));
            },
            "LineFromNet by rate " + what);
        ExpectSame(
            [&] {
                Money v[4];
                LineFromNet(o.amount, 23, o.factor, 0.0, v[0], v[1], v[2], v[3], o.decimals);
                return Amounts(std::begin(v), std::end(v));
            },
            [&] {
                Money v[4];
                before::LineFromNet(o.amount, 23, o.factor, 0.0, v[0], v[1], v[2], v[3],
                                    o.decimals);
                return Amounts(std::begin(v), std::end(v));
            },
            "LineFromNet by quantity " + what);
        ExpectSame(
            [&] {
                Money v[4];
                LineFromGross(o.amount, o.factor, 1.0, 0.05, v[0], v[1], v[2], v[3], o.decimals);
                return Amounts(std::begin(v), std::end(v));
            },
            [&] {
                Money v[4];
                before::LineFromGross(o.amount, o.factor, 1.0, 0.05, v[0], v[1], v[2], v[3],
                                      o.decimals);
                return Amounts(std::begin(v), std::end(v));
            },
            "LineFromGross by rate " + what);
        ExpectSame(
            [&] {
                Money v[4];
                LineFromGross(o.amount, 8, o.factor, 0.0, v[0], v[1], v[2], v[3], o.decimals);
                return Amounts(std::begin(v), std::end(v));
            },
            [&] {
                Money v[4];
                before::LineFromGross(o.amount, 8, o.factor, 0.0, v[0], v[1], v[2], v[3],
                                      o.decimals);
                return Amounts(std::begin(v), std::end(v));
            },
            "LineFromGross by quantity " + what);
    }
    ExpectSame(
        [&] { return Amounts{DiscountedAmount(o.amount, o.decimals, o.factor / 100)}; },
        [&] { return Amounts{before::DiscountedAmount(o.amount, o.decimals, o.factor / 100)}; },
        "DiscountedAmount " + what);
    ExpectSame([&] { return Amounts{PriceTimesQuantity(o.amount, o.factor)}; },
               [&] { return Amounts{before::PriceTimesQuantity(o.amount, o.factor)}; },
               "PriceTimesQuantity " + what);
    ExpectSame(
        [&] {
            Money u = 0;
            NetUnitPriceFromGross(u, o.amount, o.factor, o.decimals);
            return Amounts{u};
        },
        [&] {
            Money u = 0;
            before::NetUnitPriceFromGross(u, o.amount, o.factor, o.decimals);
            return Amounts{u};
        },
        "NetUnitPriceFromGross " + what);
    ExpectSame([&] { return Amounts{GrossFromNet(o.amount, o.factor, o.decimals)}; },
               [&] { return Amounts{before::GrossFromNet(o.amount, o.factor, o.decimals)}; },
               "GrossFromNet " + what);
    ExpectSame([&] { return Amounts{TaxFromNetSum(o.amount, o.factor)}; },
               [&] { return Amounts{before::TaxFromNetSum(o.amount, o.factor)}; },
               "TaxFromNetSum " + what);
    ExpectSame([&] { return Amounts{TaxFromGrossSum(o.amount, o.factor)}; },
               [&] { return Amounts{before::TaxFromGrossSum(o.amount, o.factor)}; },
               "TaxFromGrossSum " + what);
    ExpectSame(
        [&] { return Amounts{ConvertByRate(o.amount, o.decimals, o.factor, o.denominator)}; },
        [&] {
            return Amounts{before::ConvertByRate(o.amount, o.decimals, o.factor, o.denominator)};
        },
        "ConvertByRate " + what);
    ExpectSame(
        [&] {
            return Amounts{ConvertByInverseRate(o.amount, o.decimals, o.factor, o.denominator)};
        },
        [&] {
            return Amounts{
                before::ConvertByInverseRate(o.amount, o.decimals, o.factor, o.denominator)};
        },
        "ConvertByInverseRate " + what);
    ExpectSame([&] { return Amounts{DivideAmount(o.amount, o.factor, o.decimals)}; },
               [&] { return Amounts{before::DivideAmount(o.amount, o.factor, o.decimals)}; },
               "DivideAmount " + what);
    {
        ExpectSame(
            [&] {
                Money v[3] = {o.amount, o.amount / 4, o.amount + o.amount / 4};
                ConvertAmountsByRate(v[0], v[1], v[2], 23, o.factor, o.denominator, o.mode);
                return Amounts(std::begin(v), std::end(v));
            },
            [&] {
                Money v[3] = {o.amount, o.amount / 4, o.amount + o.amount / 4};
                before::ConvertAmountsByRate(v[0], v[1], v[2], 23, o.factor, o.denominator, o.mode);
                return Amounts(std::begin(v), std::end(v));
            },
            "ConvertAmountsByRate " + what);
        ExpectSame(
            [&] {
                Money v[3] = {o.amount, o.amount / 4, o.amount + o.amount / 4};
                ConvertAmountsByInverseRate(v[0], v[1], v[2], 8, o.factor, o.denominator, o.mode);
                return Amounts(std::begin(v), std::end(v));
            },
            [&] {
                Money v[3] = {o.amount, o.amount / 4, o.amount + o.amount / 4};
                before::ConvertAmountsByInverseRate(v[0], v[1], v[2], 8, o.factor, o.denominator,
                                                    o.mode);
                return Amounts(std::begin(v), std::end(v));
            },
            "ConvertAmountsByInverseRate " + what);
    }
}

TEST(MoneyArithmeticBelowTheBound, EdgesComeOutAsBefore) {
    const Money amounts[] = {0,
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
                             999999,
                             1000000,
                             1125899906,
                             112589990684262,
                             1125899906842623,
                             999999999999900};
    const double factors[] = {
        0.0,   1.0,    2.0,         3.0,    7.0,   8.0,         23.0,           5.0,     10.0,
        100.0, 1e4,    0.1,         0.5,    0.001, 0.0001,      23.5,           1.0 / 3, 4.3123,
        -1.0,  -2.0,   -3.0,        1e-300, 1e300, 999999.9999, 999999999.9999, 0.125,   12.5,
        99.99, 7.4986, DBL_TRUE_MIN};
    for (Money amount : amounts)
        for (double factor : factors)
            for (int decimals : {0, 2, 4, 5})
                for (std::int32_t denominator : {1, 100})
                    for (int mode : {kRecalcEachAmount, kRecalcFromNet, kRecalcFromGross}) {
                        ExpectAllSame({amount, factor, decimals, denominator, mode});
                        ExpectAllSame({-amount, -factor, decimals, denominator, mode});
                    }
}

TEST(MoneyArithmeticBelowTheBound, PseudoRandomOperandsComeOutAsBefore) {
    std::mt19937_64 random(141);
    std::uniform_int_distribution<Money> small(-10000000, 10000000);
    std::uniform_int_distribution<Money> large(-1125899906842623, 1125899906842623);
    std::uniform_int_distribution<int> rates(0, 30);
    std::uniform_int_distribution<std::int64_t> fourPlaces(1, 99999999999999);
    std::uniform_int_distribution<int> decimals(0, 4);
    for (int i = 0; i < 60000; ++i) {
        const Money amount = i % 3 == 0 ? large(random) : small(random) * (i % 2 == 0 ? 1 : 100);
        // Rates as typed, quantities and exchange rates of four places.
        const double factor = i % 3 == 0 ? rates(random) + (i % 6 == 0 ? 0.5 : 0.0)
                              : i % 3 == 1
                                  ? static_cast<double>(fourPlaces(random)) / 10000.0
                                  : static_cast<double>(fourPlaces(random) % 100000000) / 10000.0;
        ExpectAllSame(
            {amount, factor, i % 5 == 0 ? 4 : decimals(random), i % 7 == 0 ? 100 : 1, 1 + i % 3});
    }
}

}  // namespace below_the_bound
