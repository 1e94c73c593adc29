#include "model/money_arithmetic.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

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

// Where the double steps stop being exact: a result of 2^50 counts or more
// (about 112 billion units) no longer has every count as a double, so its
// last grosze would depend on the double nearest the product.
constexpr double kExactCounts = 1125899906842624.0;  // 2^50

// The whole units Money holds, as counts (922 337 203 685 477,0000): what any
// amount the program keeps stays within. A result whose exact value lies
// past it is refused (EMathError), whatever the double steps would make of
// it: they bring values up to ~0,06 beyond back to the bound itself.
constexpr Money kLargestWholeCounts = Money{922'337'203'685'477} * 10000;

// A double operand (a quantity, a rate, a discount) as the decimal it was
// typed as: the shortest digits that read back as the same double, so
// 0.155 is 155e-3, not the binary fraction nearest it.
struct TDecimal {
    __int128 Mantissa = 0;
    int Exponent = 0;  // value = Mantissa * 10^Exponent
};

std::optional<TDecimal> DecimalOf(double x) {
    if (!std::isfinite(x))
        return std::nullopt;
    // A whole number (a rate, a count of pieces) is its own digits.
    if (std::fabs(x) < 1e15 && x == std::trunc(x))
        return TDecimal{static_cast<__int128>(x), 0};
    char text[64];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, x, std::chars_format::scientific);
    if (error != std::errc())
        return std::nullopt;
    TDecimal out;
    bool negative = false;
    int fractionDigits = 0;
    bool inFraction = false;
    const char* c = text;
    if (*c == '-') {
        negative = true;
        ++c;
    }
    for (; c != end && *c != 'e'; ++c) {
        if (*c == '.') {
            inFraction = true;
            continue;
        }
        out.Mantissa = out.Mantissa * 10 + (*c - '0');
        if (inFraction)
            ++fractionDigits;
    }
    if (c == end)
        return std::nullopt;
    int exponent = 0;
    const char* first = c + 1;
    if (first != end && *first == '+')
        ++first;
    if (std::from_chars(first, end, exponent).ec != std::errc())
        return std::nullopt;
    out.Exponent = exponent - fractionDigits;
    if (negative)
        out.Mantissa = -out.Mantissa;
    return out;
}

// An exact quotient of counts, Numerator / Denominator (the denominator
// above 0), built from a count and decimal operands; Fits() is false once a
// step would leave 128 bits, which only operands no field takes can do.
class TExactRatio {
  public:
    explicit TExactRatio(Money count) : FNumerator(count) {}

    TExactRatio& Times(__int128 factor) {
        FFits = FFits && !__builtin_mul_overflow(FNumerator, factor, &FNumerator);
        return *this;
    }
    TExactRatio& Over(__int128 divisor) {
        if (divisor < 0) {
            divisor = -divisor;
            FNumerator = -FNumerator;
        }
        FFits =
            FFits && divisor != 0 && !__builtin_mul_overflow(FDenominator, divisor, &FDenominator);
        return *this;
    }
    TExactRatio& Times(const std::optional<TDecimal>& factor) {
        if (!factor || factor->Exponent > kMaxPower || factor->Exponent < -kMaxPower) {
            FFits = false;
            return *this;
        }
        Times(factor->Mantissa);
        return factor->Exponent >= 0 ? Times(PowerOfTen(factor->Exponent))
                                     : Over(PowerOfTen(-factor->Exponent));
    }
    TExactRatio& Over(const std::optional<TDecimal>& divisor) {
        if (!divisor || divisor->Exponent > kMaxPower || divisor->Exponent < -kMaxPower) {
            FFits = false;
            return *this;
        }
        Over(divisor->Mantissa);
        return divisor->Exponent >= 0 ? Over(PowerOfTen(divisor->Exponent))
                                      : Times(PowerOfTen(-divisor->Exponent));
    }

    // The quotient rounded half away from zero to a multiple of `step`
    // counts; nothing when a step does not fit in 128 bits. Throws
    // EMathError when the result lies past kLargestWholeCounts: an amount
    // beyond what the program keeps is refused, never brought back to it.
    std::optional<Money> Rounded(Money step) const { return Whole(step, Rounding::Nearest); }

    // Whether the quotient lies exactly halfway between two multiples of
    // `step` counts (false when a step does not fit).
    bool IsHalf(Money step) const {
        __int128 unit = 0;
        if (!FFits || __builtin_mul_overflow(FDenominator, static_cast<__int128>(step), &unit))
            return false;
        const __int128 magnitude = FNumerator < 0 ? -FNumerator : FNumerator;
        const __int128 rest = magnitude % unit;
        return rest == unit - rest;
    }

    // The quotient cut to a multiple of `step` counts, away from zero or
    // toward it; nothing when a step does not fit; EMathError past
    // kLargestWholeCounts.
    std::optional<Money> Cut(Money step, bool awayFromZero) const {
        return Whole(step, awayFromZero ? Rounding::AwayFromZero : Rounding::TowardZero);
    }

  private:
    enum class Rounding { Nearest, AwayFromZero, TowardZero };

    std::optional<Money> Whole(Money step, Rounding rounding) const {
        __int128 unit = 0;
        if (!FFits || __builtin_mul_overflow(FDenominator, static_cast<__int128>(step), &unit))
            return std::nullopt;
        const bool negative = FNumerator < 0;
        const __int128 magnitude = negative ? -FNumerator : FNumerator;
        __int128 whole = magnitude / unit;
        const __int128 rest = magnitude % unit;
        if ((rounding == Rounding::Nearest && rest >= unit - rest) ||
            (rounding == Rounding::AwayFromZero && rest != 0))
            ++whole;
        whole *= step;
        if (whole > kLargestWholeCounts)
            throw EMathError("overflow: amount beyond the largest kept");
        return static_cast<Money>(negative ? -whole : whole);
    }

    // The largest power of ten 128 bits hold.
    static constexpr int kMaxPower = 38;

    static __int128 PowerOfTen(int n) {
        __int128 p = 1;
        for (int i = 0; i < n; ++i)
            p *= 10;
        return p;
    }

    __int128 FNumerator;
    __int128 FDenominator = 1;
    bool FFits = true;
};

// Below 2^36 counts (about 6,9 million units) the double steps are the
// rounding every stored document was computed with, kept as it is. From
// there to 2^50 they hold while their operand lies further from a half than
// it may be off: the constants 0.0001 and 0.01 and the double operands each
// within 2^-53 of the decimals they stand for, the extended products, the
// double the operand is rounded to and its product with 10^n; 2^-48,
// relative, is several times all of them together. Nearer a half the exact
// value decides.
constexpr double kPlainCounts = 68719476736.0;  // 2^36
constexpr double kDoubleReach = 0x1p-48;

// RoundToDecimals of an extended intermediate (rounded to a double first),
// then to Money, in full: the checks and the general steps. Whenever its
// operands fit in 128 bits (they always do for values a field takes) the
// amount is `exact`, rounded half away from zero; only an exact half below
// 2^50 counts goes the way the double steps take it, as it always did (and
// below 2^36 counts, where RoundedMoney keeps the double steps, only a value
// that is not a number or beyond the doubles comes here).
// Past the largest kept amount it throws.
template <typename Exact>
[[gnu::noinline]] Money RoundedMoneyInFull(long double value, int decimals, const Exact& exact) {
    if (std::isnan(value))
        throw EMathError("invalid operation: amount is not a number");
    if (std::fabs(value) > static_cast<long double>(DBL_MAX))
        throw EMathError("overflow: amount out of range");
    if (decimals >= 0 && decimals <= kMaxMoneyDecimals) {
        const Money step = kCountsPerStep[decimals];
        const auto ratio = exact();
        if (const std::optional<Money> count = ratio.Rounded(step)) {
            const bool large = static_cast<double>(*count < 0 ? -*count : *count) >= kExactCounts;
            if (large || !ratio.IsHalf(step))
                return *count;
        }
    }
    return RoundToMoney(
        RoundToDecimals(static_cast<double>(value), static_cast<unsigned>(decimals)));
}

// RoundedMoney past 2^36 counts: the double steps' count while the operand
// lies clear of a half (below 2^50), else RoundedMoneyInFull.
template <typename Exact>
[[gnu::noinline]] Money RoundedMoneyNearBound(long double value, int decimals, const Exact& exact) {
    const double rounded = static_cast<double>(value);
    const double scaled = (rounded < 0 ? -rounded : rounded) * kPowersOfTen[decimals];
    const double whole = std::floor(scaled + 0.5);
    const Money step = kCountsPerStep[decimals];
    if (whole * static_cast<double>(step) < kExactCounts) {
        const double pastHalf = (scaled + 0.5) - whole;
        const double reach = scaled * kDoubleReach;
        if (pastHalf > reach && pastHalf < 1.0 - reach) {
            const Money count = static_cast<Money>(whole) * step;
            return rounded < 0 ? -count : count;
        }
    }
    return RoundedMoneyInFull(value, decimals, exact);
}

// The same count. Inline, as every amount of a line comes through here: the
// value stays in a register instead of going through memory to a call.
// `exact` gives the amount as an exact ratio of counts, taken where the
// double steps cannot tell the result.
template <typename Exact>
[[gnu::always_inline]] inline Money RoundedMoney(long double value, int decimals,
                                                 const Exact& exact) {
    if (decimals >= 0 && decimals <= kMaxMoneyDecimals) {
        // RoundToDecimals' own steps up to its whole number k of 10^-n; the
        // count RoundToMoney makes of k / 10^n is then k * 10^(4-n) itself
        // while that stays below 2^50: the quotient and its product with
        // 10000 are each off by at most 2^-53 relative, together less than a
        // quarter of a count, so no rounding and no tie can move it. Past
        // 2^36 counts the steps give the exact value's rounding while that
        // lies further from a half than their operand's reach; nearer, the
        // exact value decides. A value that is not a number or beyond the
        // doubles fails the comparisons.
        const double rounded = static_cast<double>(value);
        const bool negative = rounded < 0;
        const double scaled = (negative ? -rounded : rounded) * kPowersOfTen[decimals];
        const double whole = std::floor(scaled + 0.5);
        const Money step = kCountsPerStep[decimals];
        if (whole * static_cast<double>(step) < kPlainCounts) {
            const Money count = static_cast<Money>(whole) * step;
            return negative ? -count : count;
        }
        return RoundedMoneyNearBound(value, decimals, exact);
    }
    return RoundedMoneyInFull(value, decimals, exact);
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

// 100 + rate as a decimal: the divisor that takes a gross to its net.
std::optional<TDecimal> HundredPlus(double rate) {
    std::optional<TDecimal> d = DecimalOf(rate);
    if (!d || d->Exponent < -30 || d->Exponent > 30)
        return std::nullopt;
    if (d->Exponent >= 0) {
        for (; d->Exponent > 0; --d->Exponent)
            d->Mantissa *= 10;
        d->Mantissa += 100;
    } else {
        __int128 hundred = 100;
        for (int i = d->Exponent; i < 0; ++i)
            hundred *= 10;
        d->Mantissa += hundred;
    }
    return d;
}

// The net of a gross of 2^50 counts or more at `rate`, cut to a multiple of
// `step` counts away from zero or toward it: exact, where the double quotient
// below no longer tells the candidates apart. Nothing for a smaller gross
// (its candidates stay as they always were) or operands beyond 128 bits.
std::optional<Money> ExactNetOfGross(Money gross, double rate, Money step, bool awayFromZero) {
    if (std::fabs(static_cast<double>(gross)) < kExactCounts || gross > kLargestWholeCounts ||
        gross < -kLargestWholeCounts)
        return std::nullopt;
    return TExactRatio(gross).Times(100).Over(HundredPlus(rate)).Cut(step, awayFromZero);
}

// gross * 0.0001 / (rate * 0.01 + 1), rounded to a double.
double NetOfGross(Money gross, double rate) {
    return static_cast<double>(Amount(gross) /
                               (static_cast<long double>(rate) * kHundredth + 1.0L));
}

// The tax of an amount at `rate`, rounded to `decimals`.
Money TaxOf(Money amount, double rate, int decimals) {
    return RoundedMoney(Amount(amount) * static_cast<long double>(rate) * kHundredth, decimals,
                        [&] { return TExactRatio(amount).Times(DecimalOf(rate)).Over(100); });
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
    return RoundedMoney(Amount(price) * static_cast<long double>(quantity), 2,
                        [&] { return TExactRatio(price).Times(DecimalOf(quantity)); });
}

void SplitGross(Money gross, double rate, Money& net, Money& tax) {
    if (const std::optional<Money> up = ExactNetOfGross(gross, rate, 100, true)) {
        net = *up;
        tax = MoneyDifference(gross, net);
        if (TaxOf(net, rate, 2) != tax) {
            net = ExactNetOfGross(gross, rate, 100, false).value_or(net);
            tax = MoneyDifference(gross, net);
        }
        return;
    }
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
        RoundedMoney(Amount(value) * static_cast<long double>(discount), decimals,
                     [&] { return TExactRatio(value).Times(DecimalOf(discount)); });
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
    if (decimals <= kMaxMoneyDecimals) {
        const Money step = kCountsPerStep[decimals];
        if (const std::optional<Money> up = ExactNetOfGross(gross, rate, step, true)) {
            unitNet = *up;
            if (TaxOf(unitNet, rate, decimals) != MoneyDifference(gross, unitNet))
                unitNet = ExactNetOfGross(gross, rate, step, false).value_or(unitNet);
            return;
        }
    }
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
    return RoundedMoney(
        static_cast<long double>(product) * static_cast<long double>(0.0001) /
            (100.0L + static_cast<long double>(rate)),
        2, [&] { return TExactRatio(gross).Times(DecimalOf(rate)).Over(HundredPlus(rate)); });
}

void ScaleAmount(Money& value, int decimals, double factor, std::int32_t divisor) {
    if (!(factor > 0 && divisor > 0))
        return;
    value = RoundedMoney(Amount(value) * static_cast<long double>(factor) / divisor,
                         EffectiveDecimals(decimals),
                         [&] { return TExactRatio(value).Times(DecimalOf(factor)).Over(divisor); });
}

Money ConvertByRate(Money value, int decimals, double rate, std::int32_t denominator) {
    ScaleAmount(value, decimals, rate, denominator);
    return value;
}

Money ConvertByInverseRate(Money value, int decimals, double rate, std::int32_t denominator) {
    if (!(rate > 0 && denominator > 0))
        return value;
    return RoundedMoney(
        Amount(value) * denominator / static_cast<long double>(rate), EffectiveDecimals(decimals),
        [&] { return TExactRatio(value).Times(denominator).Over(DecimalOf(rate)); });
}

Money DivideAmount(Money value, double divisor, int decimals) {
    if (divisor == 0)
        return 0;
    return RoundedMoney(Amount(value) / static_cast<long double>(divisor),
                        EffectiveDecimals(decimals),
                        [&] { return TExactRatio(value).Over(DecimalOf(divisor)); });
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
