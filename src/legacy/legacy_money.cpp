/*
 * Computes rounding, discount, exchange and line totals on integer Money counts and keeps no state
 * between calls. A product or quotient is rounded twice: RoundIntermediate brings the long double
 * to a whole count, then a cent rounding is applied to that count. CalcByNet and CalcByGross build
 * on these steps: they discount the unit price, form the line amounts and exchange them last.
 * Results go out through reference parameters, so an EMathError can leave some of them already
 * written.
 */
#include "legacy/legacy_money.h"

#include <cmath>
#include <limits>
#include <string>

namespace Legacy {

namespace {

constexpr Money kCent = 100;

// A rounded multiple of `unit` back as a Money count, with its overflow check.
Money MultipleOf(Money quotient, Money unit) {
    Money result = 0;
    // The builtin reports a product that does not fit instead of overflowing. Near the ends of the
    // range this can happen because the callers may have moved the quotient one step away from
    // zero.
    if (__builtin_mul_overflow(quotient, unit, &result))
        throw EMathError("An amount of an earlier data file is beyond the range of money.");
    return result;
}

// Half away from zero to a multiple of `unit`, in integers only.
Money RoundHalfAway(Money value, Money unit) {
    // Division truncates toward zero and the remainder takes the sign of value, so both signs need
    // a test. With unit 100, 12350 gives 123 and 50 and becomes 12400; -12350 gives -123 and -50
    // and becomes -12400.
    Money quotient = value / unit;
    const Money remainder = value % unit;
    if (remainder >= unit / 2)
        ++quotient;
    else if (remainder <= -(unit / 2))
        --quotient;
    return MultipleOf(quotient, unit);
}

// To cents away from zero / toward zero.
Money CentAwayFromZero(Money value) {
    // Any remainder moves the result a whole cent outward: 12301 becomes 12400, -12301 becomes
    // -12400, and 12300 stays.
    Money quotient = value / kCent;
    const Money remainder = value % kCent;
    if (remainder > 0)
        ++quotient;
    else if (remainder < 0)
        --quotient;
    return MultipleOf(quotient, kCent);
}

Money CentTowardZero(Money value) {
    return MultipleOf(value / kCent, kCent);
}

// Rates -1 (exempt) and -2 (not applicable) count as 0.
long double EffectiveRate(double taxRate) {
    // Only these two exact values are markers; another negative rate goes on as a negative
    // percentage.
    if (taxRate == -1.0 || taxRate == -2.0)
        return 0.0L;
    return static_cast<long double>(taxRate);
}

long double TaxFraction(double taxRate) {
    return EffectiveRate(taxRate) / 100.0L;
}

// ApproxToCent(fraction * amount): the tax of an amount.
Money TaxOf(long double fraction, Money amount) {
    return ApproxToCent(RoundIntermediate(fraction * static_cast<long double>(amount)));
}

// The net of a gross amount: away from zero to cents first, toward zero when
// the tax recomputed from that net is not gross - net.
Money NetOfGross(Money gross, long double fraction) {
    // At 19 percent a gross of 10000 gives 8403, tried as 8500; its tax is 1600 but gross - net is
    // 1500, so the result is 8400. A gross of 200 gives 168, tried as 200; tax and difference are
    // both 0, so 200 stays.
    const Money exact = RoundIntermediate(static_cast<long double>(gross) / (1.0L + fraction));
    const Money away = CentAwayFromZero(exact);
    if (TaxOf(fraction, away) == MoneyDifference(gross, away))
        return away;
    return CentTowardZero(exact);
}

bool Exchanges(Money rate, int32_t denominator) {
    return rate > 0 && denominator > 0;
}

// The line's net exchanged into the home currency, its tax and gross
// recomputed from the exchanged net.
void ExchangeLine(Money& net, Money& tax, Money& gross, long double fraction, Money rate,
                  int32_t denominator) {
    // The net must be exchanged first because tax and gross are built from it. The new gross is
    // therefore their sum, which can differ from the old gross exchanged directly.
    ApplyExchangeRate(net, rate, denominator);
    tax = TaxOf(fraction, net);
    gross = MoneySum(net, tax);
}

}  // namespace

long double ToCurr(Money value) {
    return static_cast<long double>(value);
}

Money AbsCurr(Money value) {
    // Negating the smallest count would overflow, so it is refused before the sign test.
    if (value == std::numeric_limits<Money>::min())
        throw EMathError("An amount of an earlier data file is beyond the range of money.");
    return value < 0 ? -value : value;
}

Money RoundIntermediate(long double count) {
    // 2^63 exactly; every long double below it in magnitude converts.
    constexpr long double kLimit = 9223372036854775808.0L;
    // This test has to come first: a NaN compares false with both limits below and would reach the
    // cast.
    if (!std::isfinite(count))
        throw EMathError("An amount of an earlier data file is not a number.");
    const long double rounded = std::nearbyint(count);
    // The limits are uneven because -2^63 fits into Money and 2^63 does not.
    if (rounded >= kLimit || rounded < -kLimit)
        throw EMathError("An amount of an earlier data file is beyond the range of money.");
    return static_cast<Money>(rounded);
}

Money ApproxToCent(Money value) {
    return RoundHalfAway(value, kCent);
}

Money ApproxToFull(Money value) {
    return RoundHalfAway(value, kMoneyPerUnit);
}

void VerifyDiscount(double& discount) {
    if (std::isnan(discount) || discount < 0.0)
        discount = 0.0;
    else if (discount > 1.0)
        discount = 1.0;
}

void ApplyDiscount(Money& value, double discount) {
    // A NaN discount fails both this test and the next one, and RoundIntermediate then throws.
    if (discount <= 0.0)
        return;
    if (discount >= 1.0) {
        value = 0;
        return;
    }
    // The amount taken off is rounded, not the remainder: 12340 at 0.1 gives 1234, rounded to
    // 1200, and leaves 11140. A price with a part below a cent keeps it.
    const Money off = ApproxToCent(RoundIntermediate(static_cast<long double>(value) * discount));
    value = MoneyDifference(value, off);
}

Money GetDiscounted(Money value, double discount) {
    ApplyDiscount(value, discount);
    return value;
}

Money ExchangedAmount(Money value, Money rate, int32_t denominator) {
    if (denominator <= 0)
        throw EMathError("An exchange rate of an earlier data file has a denominator of " +
                         std::to_string(denominator) + ".");
    // The product is formed in floating point, so it cannot overflow 64 bits. A value of 10000 at
    // rate 42500 for 100 units gives 425, which rounds to 400.
    const long double exchanged = static_cast<long double>(value) * static_cast<long double>(rate) /
                                  static_cast<long double>(kMoneyPerUnit) /
                                  static_cast<long double>(denominator);
    return ApproxToCent(RoundIntermediate(exchanged));
}

void ApplyExchangeRate(Money& value, Money rate, int32_t denominator) {
    if (Exchanges(rate, denominator))
        value = ExchangedAmount(value, rate, denominator);
}

Money GetExchangedValue(Money value, Money rate, int32_t denominator) {
    ApplyExchangeRate(value, rate, denominator);
    return value;
}

void CalcExchangedValues(Money value, double taxRate, double divisor, Money& tax, Money& gross,
                         Money& divided) {
    // Here every negative rate means no tax, unlike EffectiveRate, which maps only -1 and -2 to 0.
    tax = taxRate < 0
              ? 0
              : ApproxToCent(RoundIntermediate(static_cast<long double>(value) * taxRate / 100.0L));
    gross = MoneySum(value, tax);
    divided = divisor == 0.0
                  ? 0
                  : ApproxToCent(RoundIntermediate(static_cast<long double>(value) / divisor));
}

void CalcByNet(Money netUnitPrice, double taxRate, double quantity, double discount, Money& net,
               Money& tax, Money& gross, Money& grossUnitPrice, Money rate, int32_t denominator) {
    const long double fraction = TaxFraction(taxRate);
    const Money price = GetDiscounted(netUnitPrice, discount);
    if (quantity != 0.0 && price != 0) {
        net = ApproxToCent(RoundIntermediate(static_cast<long double>(price) * quantity));
        tax = TaxOf(fraction, net);
        gross = MoneySum(net, tax);
    } else {
        net = tax = gross = 0;
    }
    // This multiplies before dividing by 100, while TaxOf uses a ready fraction; sharing one
    // formula could move a result that lies on a half. The unit price is also set when the
    // quantity is 0.
    const Money unitTax = ApproxToCent(
        RoundIntermediate(static_cast<long double>(price) * EffectiveRate(taxRate) / 100.0L));
    grossUnitPrice = MoneySum(price, unitTax);
    if (Exchanges(rate, denominator)) {
        ExchangeLine(net, tax, gross, fraction, rate, denominator);
        ApplyExchangeRate(grossUnitPrice, rate, denominator);
    }
}

void CalcByGross(Money grossUnitPrice, double taxRate, double quantity, double discount, Money& net,
                 Money& tax, Money& gross, Money& netUnitPrice, Money rate, int32_t denominator) {
    const long double fraction = TaxFraction(taxRate);
    const Money price = GetDiscounted(grossUnitPrice, discount);
    if (quantity != 0.0 && price != 0) {
        gross = ApproxToCent(RoundIntermediate(static_cast<long double>(price) * quantity));
        net = NetOfGross(gross, fraction);
        // Tax is the remainder, so net + tax equals gross exactly before any exchange. Two pieces
        // at 10000 and 19 percent give gross 20000, net 16800 and tax 3200.
        tax = MoneyDifference(gross, net);
    } else {
        net = tax = gross = 0;
    }
    netUnitPrice = NetOfGross(price, fraction);
    if (Exchanges(rate, denominator)) {
        ApplyExchangeRate(netUnitPrice, rate, denominator);
        ExchangeLine(net, tax, gross, fraction, rate, denominator);
    }
}

}  // namespace Legacy
