#include "model/money_arithmetic.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "framework/core/canonical_text.h"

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
