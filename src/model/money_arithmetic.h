#pragma once

// The arithmetic every amount of a document comes from. Invoices, their
// printouts, corrections and the sales register recompute amounts from stored
// prices, quantities and rates, so each step here is fixed exactly: amounts
// enter floating point as count * 0.0001 (the double constant), percentages as
// rate * 0.01, products and quotients are formed in long double, the operand of
// RoundToDecimals (half away from zero) is rounded to a double first, and a
// result becomes Money through RoundToMoney (nearest, ties to even).
// A result of 2^50 counts or more (about 112 billion units), where a double no
// longer holds every count, is worked out exactly instead: the operands as the
// decimals they were typed as (the shortest digits of their doubles), the
// product or quotient in 128-bit integers, rounded half away from zero, so
// that net + tax = gross to the grosz up to the largest whole amount Money
// holds. So is one of 2^36 counts or more (about 6,9 million units) whose
// value lies nearer a half than the double steps can tell apart (an exact
// half keeps the double steps' way); below 2^36 the double steps stay as
// every stored document was computed with them. A result
// whose exact value lies past that largest whole amount throws EMathError:
// it is refused, never brought back to the bound.
//
// Conventions of the arguments:
// - tax rate: percent (23 for 23 %); below 0 (exempt -1, not applicable -2,
//   undefined -3) counts as 0 %;
// - discount: a fraction of the price; 0 or less, or not a number, is none,
//   1 or more the whole price;
// - decimals: the places of a unit price (2 or 4); 0 or less counts as 2;
//   line amounts always have 2;
// - exchange rate and denominator: the home-currency value of `denominator`
//   units of the foreign currency.
// Faults that would give a non-finite value or an amount beyond Money's range
// (a rate or quantity that is not a number or infinite) throw EMathError.

#include <cstdint>

#include "framework/core/money.h"

// How a document's three amounts go into its second currency.
enum TRecalculationMode : int {
    kRecalcEachAmount = 1,  // net, tax and gross each converted by itself
    kRecalcFromNet = 2,     // net converted, tax and gross computed from it
    kRecalcFromGross = 3,   // gross converted, then split into net and tax
};

// value - RoundToDecimals(value * discount, decimals): the discount is rounded
// to the price's resolution, so the discounted price keeps it.
void ApplyDiscount(Money& value, int decimals, double discount);
Money DiscountedAmount(Money value, int decimals, double discount);

// A line from a net unit price: the price is discounted, then net =
// price * quantity and tax = net * rate, each rounded to 2 places, gross = net +
// tax. A zero (or not-a-number) quantity or price gives 0 for all three.
// unitGross, the discounted price plus its tax rounded to `decimals`, is set in
// every case.
void LineFromNet(Money price, double rate, double quantity, double discount, Money& net, Money& tax,
                 Money& gross, Money& unitGross, int decimals);

// A line from a gross unit price: gross = discounted price * quantity rounded
// to 2 places, split into net and tax = gross - net (the larger net in
// magnitude when its own rounded tax gives back the gross exactly, else the
// smaller); unitNet is NetUnitPriceFromGross of the discounted price, set in
// every case.
void LineFromGross(Money price, double rate, double quantity, double discount, Money& net,
                   Money& tax, Money& gross, Money& unitNet, int decimals);

// price * quantity rounded to 2 places: the amount of a line whose price is
// already discounted. Throws EMathError for a quantity that is not a number or
// a product beyond Money's range.
Money PriceTimesQuantity(Money price, double quantity);

// The net unit price of a gross unit price at the price's resolution: the
// larger candidate (in magnitude) when it plus its rounded tax gives `gross`
// back exactly, else the smaller.
void NetUnitPriceFromGross(Money& unitNet, Money gross, double rate, int decimals);

// net + its tax rounded to `decimals` (the gross unit price of a net price).
Money GrossFromNet(Money net, double rate, int decimals);

// The tax of a sum of net amounts, rounded to 2 places.
Money TaxFromNetSum(Money net, double rate);

// The tax contained in a sum of gross amounts: gross * rate / (100 + rate),
// rounded to 2 places; the product is formed exactly in 128 bits.
Money TaxFromGrossSum(Money gross, double rate);

// value * factor / divisor rounded to `decimals`, when both are above 0;
// otherwise the value stays.
void ScaleAmount(Money& value, int decimals, double factor, std::int32_t divisor);

// Into the home currency: value * rate / denominator (ScaleAmount on a copy).
Money ConvertByRate(Money value, int decimals, double rate, std::int32_t denominator);

// Out of the home currency: value * denominator / rate rounded to `decimals`,
// when both are above 0; otherwise the value unchanged.
Money ConvertByInverseRate(Money value, int decimals, double rate, std::int32_t denominator);

// value / divisor rounded to `decimals`; 0 for a zero divisor (a line of
// quantity 0 has no unit price in the second currency).
Money DivideAmount(Money value, double divisor, int decimals);

// A document's net, tax and gross converted by ConvertByRate (2 decimals) as
// the mode says; an unknown mode leaves them as they are.
void ConvertAmountsByRate(Money& net, Money& tax, Money& gross, double taxRate, double exchangeRate,
                          std::int32_t denominator, int mode);

// The same with ConvertByInverseRate.
void ConvertAmountsByInverseRate(Money& net, Money& tax, Money& gross, double taxRate,
                                 double exchangeRate, std::int32_t denominator, int mode);

// Limits a discount to 0 ... 1; a negative or not-a-number value becomes 0.
void ClampFraction(double& value);

// A negative rate other than the codes -1, -2 and -3 becomes 0.
void ClampTaxRate(double& value);

// The absolute value; throws EMathError for the one count that has none.
Money CurrencyAbs(Money value);
