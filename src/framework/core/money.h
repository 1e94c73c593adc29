#pragma once

// The money value every amount of the program is kept in, and the two steps
// that move it in and out of floating point. Amounts are exact integers so that
// sums never drift; only products and quotients pass through long double.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// A signed count of ten-thousandths of the currency unit (12.34 is 123400).
using Money = std::int64_t;

inline constexpr Money kMoneyPerUnit = 10000;

// An arithmetic fault (not a number, division by zero, a result beyond the
// range of Money) found by an explicit check instead of a hardware trap.
class EMathError : public std::runtime_error {
  public:
    explicit EMathError(const std::string& what) : std::runtime_error(what) {}
};

// The value in currency units: the count times the double nearest 0.0001,
// multiplied in extended precision. Inline: every line amount starts here.
inline long double MoneyToFloat(Money value) {
    return static_cast<long double>(value) * static_cast<long double>(0.0001);
}

// The integer nearest to value * 10000 (formed in extended precision); an exact
// half goes to the even count. Throws EMathError for a value that is not a
// number, infinite, or whose count does not fit in Money.
Money RoundToMoney(long double value);

// The canonical text of the amount in currency units: the same text as
// FloatToCanonicalText(value * 0.0001), written from the count's digits: the
// number with at most four decimals, trailing zeros and a bare point dropped
// ("12.5", "-0.0001", "123").
std::string MoneyToCanonicalText(Money value);

// Reads the canonical text of an amount as MoneyToCanonicalText writes it: a
// plain number, an optional leading "-", at most four decimals ("-12.5",
// "0.0001", "100"), exactly at every size; false for anything else (an
// exponent, a fifth decimal, other characters, past Money's range), `value`
// then unchanged. The empty text reads as 0. Lists read millions of cells
// through it, so it takes UTF-16 cells as they are.
bool ParseCanonicalMoney(std::string_view text, Money& value);
bool ParseCanonicalMoney(std::u16string_view text, Money& value);

// An amount given as decimal digits (whole part and fraction, either may be
// empty), rounded to ten-thousandths exactly: the digits past the fourth
// decimal decide, above a half up and an exact half to the even count
// ("0.00015" is 2, "0.00025" is 2). False beyond Money's range.
bool DecimalDigitsToMoney(bool negative, std::string_view whole, std::string_view fraction,
                          Money& value);

// a + b and a - b; throw EMathError instead of wrapping around.
Money MoneySum(Money a, Money b);
Money MoneyDifference(Money a, Money b);
