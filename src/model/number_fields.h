#pragma once

// What each number that customers, products, documents and payments keep
// is: the one description (number_field.h) that every field, grid cell,
// settings page and CSV column typing or importing it reads by.

#include "framework/core/number_field.h"

// The greatest price, value or amount a field takes: with a rate of up to
// 100 % and the quantities below, a line's amounts stay within Money's
// range.
inline constexpr double kLargestAmount = 99999999999.9999;
// The same for the fields kept to the grosz.
inline constexpr double kLargestGroszAmount = 99999999999.99;
// The greatest quantity of a line.
inline constexpr double kLargestQuantity = 999999999.9999;

// A discount of a customer, product, line or document: a percentage of at
// most two places kept as a fraction; empty is none.
inline constexpr TNumberField kDiscountField{0.0, 100.0, 2, TNumberUnit::PercentOfFraction,
                                             TEmptyNumber::Zero};

// A VAT rate: kTaxRateField (number_field.h).

// A product's net or gross price in the product list: never below 0, four
// places; an empty price is not given and follows from the other one.
inline constexpr TNumberField kProductPriceField{0.0, kLargestAmount, 4, TNumberUnit::Plain,
                                                 TEmptyNumber::NotGiven};

// A line's price: a correction or a return may take it below 0.
inline constexpr TNumberField kLinePriceField{-kLargestAmount, kLargestAmount, 4,
                                              TNumberUnit::Plain, TEmptyNumber::Zero};

// A line's value as the corrected invoice states it: to the grosz.
inline constexpr TNumberField kLineValueField{-kLargestGroszAmount, kLargestGroszAmount, 2,
                                              TNumberUnit::Plain, TEmptyNumber::Zero};

// A line's quantity (a correction's may be below 0): four places, or hours
// and minutes ("1:30").
inline constexpr TNumberField kQuantityField{
    -kLargestQuantity,  kLargestQuantity,   4,
    TNumberUnit::Plain, TEmptyNumber::Zero, TNumberWords::HoursAndMinutes};

// A payment's, cash voucher's or remittance form's amount: to the grosz; a
// refund may be below 0; empty is 0.
inline constexpr TNumberField kPaymentAmountField{-kLargestGroszAmount, kLargestGroszAmount, 2,
                                                  TNumberUnit::Plain, TEmptyNumber::Zero};

// An exchange rate, a currency's or a recalculated document's: above 0,
// four places. (A document not recalculated keeps a rate it never uses;
// its field is not shown then.)
inline constexpr TNumberField kExchangeRateField{0.0001, 999999.9999, 4, TNumberUnit::Plain,
                                                 TEmptyNumber::Refused};

// How many units of a currency a rate is given for (1, 100, ...).
inline constexpr TNumberField kDenominatorField{1.0, 1000000.0, 0, TNumberUnit::Plain,
                                                TEmptyNumber::Refused};

// The RR invoice's promotion fund: a percentage of the net value of at
// most four places kept as a fraction, or an amount per unit of four
// places; empty is none.
inline constexpr TNumberField kFundPercentField{0.0, 100.0, 4, TNumberUnit::PercentOfFraction,
                                                TEmptyNumber::Zero};
inline constexpr TNumberField kFundPerUnitField{0.0, kLargestAmount, 4, TNumberUnit::Plain,
                                                TEmptyNumber::Zero};
