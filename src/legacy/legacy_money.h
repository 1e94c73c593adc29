#pragma once

// The money rules of the earlier data: rounding to cents and whole units,
// discounts, exchange rates and line totals from a net or a gross price.
// Amounts are Money counts of ten-thousandths and are computed in 64 bits.
// A product or quotient is formed in long double and rounded half to even to
// whole ten-thousandths before a rounding rule is applied to it. Arithmetic
// faults (a result beyond Money, a non-number such as a NaN rate read from a
// damaged file) throw EMathError; nothing traps.
//
// Tax rates are doubles in percent, -1 exempt and -2 not applicable;
// discounts are fractions from 0 to 1; an exchange rate is the Money value of
// `denominator` units of the currency.

#include <cstdint>

#include "framework/core/money.h"

namespace Legacy {

// The count unchanged, as a floating number of ten-thousandths.
long double ToCurr(Money value);

// |value|; throws EMathError for the one count without a positive twin.
Money AbsCurr(Money value);

// The long double count rounded half to even to a whole count; throws
// EMathError for a non-number or a count beyond Money.
Money RoundIntermediate(long double count);

// To whole cents (multiples of 100), half away from zero; EMathError when the
// rounded value leaves Money's range.
Money ApproxToCent(Money value);

// To whole units (multiples of 10000), half away from zero; EMathError when
// the rounded value leaves Money's range.
Money ApproxToFull(Money value);

// Above 1 becomes 1, below 0 (and a NaN) becomes 0.
void VerifyDiscount(double& discount);

// discount <= 0: unchanged; >= 1: 0; else value - ApproxToCent(value * discount).
void ApplyDiscount(Money& value, double discount);
Money GetDiscounted(Money value, double discount);

// ApproxToCent(value * rate / denominator), the rate taken in units, with no
// condition on rate; EMathError for a denominator of 0 or below.
Money ExchangedAmount(Money value, Money rate, int32_t denominator);

// Only when rate > 0 and denominator > 0: value := ApproxToCent(value * rate /
// denominator), the rate taken in units.
void ApplyExchangeRate(Money& value, Money rate, int32_t denominator);
Money GetExchangedValue(Money value, Money rate, int32_t denominator);

// tax = ApproxToCent(value * taxRate / 100), 0 for a negative rate; gross =
// value + tax; divided = ApproxToCent(value / divisor), 0 when the divisor is 0.
void CalcExchangedValues(Money value, double taxRate, double divisor, Money& tax, Money& gross,
                         Money& divided);

// Line totals from a net unit price: the discount applied to the price, net =
// ApproxToCent(price * quantity), tax = ApproxToCent(rate / 100 * net), gross =
// net + tax (all 0 when the quantity or the discounted price is 0), the gross
// unit price = price + ApproxToCent(price * rate / 100). With rate > 0 and
// denominator > 0 net and the gross unit price are then exchanged into the
// home currency and tax and gross recomputed from the exchanged net. Rates -1
// and -2 count as 0.
void CalcByNet(Money netUnitPrice, double taxRate, double quantity, double discount, Money& net,
               Money& tax, Money& gross, Money& grossUnitPrice, Money rate = 0,
               int32_t denominator = 1);

// Line totals from a gross unit price: gross = ApproxToCent(price * quantity)
// after the discount, net = gross / (1 + rate / 100) rounded to cents away
// from zero, or toward zero when the tax recomputed from that net does not
// equal gross - net; tax = gross - net. The net unit price follows from the
// discounted gross unit price by the same two steps. With rate > 0 and
// denominator > 0 the net unit price and net are exchanged and tax and gross
// recomputed from the exchanged net. Rates -1 and -2 count as 0.
void CalcByGross(Money grossUnitPrice, double taxRate, double quantity, double discount, Money& net,
                 Money& tax, Money& gross, Money& netUnitPrice, Money rate = 0,
                 int32_t denominator = 1);

}  // namespace Legacy
