#pragma once

// A sum of amounts that grows with the number of documents: the sums row of
// a list, a report's summary, the totals of a register. One amount is a
// Money (a count of ten-thousandths below 2^63); the sum of any number of
// them that a data file can hold (far fewer than 2^64) stays below 2^127,
// so it is kept in 128 bits and never overflows. Written and shown from its
// digits, exactly, at any size.

#include <compare>
#include <string>
#include <string_view>

#include "framework/core/money.h"

class TMoneyTotal {
  public:
    constexpr TMoneyTotal() = default;
    // An amount is a total of one: every Money widens to it.
    constexpr TMoneyTotal(Money amount) : FCount(amount) {}
    // The total of `count` ten-thousandths.
    static constexpr TMoneyTotal FromCount(__int128 count) {
        TMoneyTotal total;
        total.FCount = count;
        return total;
    }

    // Adding or taking away one amount never overflows: see above.
    constexpr TMoneyTotal& operator+=(Money amount) {
        FCount += amount;
        return *this;
    }
    constexpr TMoneyTotal& operator-=(Money amount) {
        FCount -= amount;
        return *this;
    }
    // The sum of two totals; throws EMathError past 2^127, which no sum of
    // stored amounts reaches.
    TMoneyTotal& operator+=(const TMoneyTotal& other);

    constexpr bool operator==(const TMoneyTotal& other) const = default;
    constexpr std::strong_ordering operator<=>(const TMoneyTotal& other) const {
        return FCount < other.FCount   ? std::strong_ordering::less
               : FCount > other.FCount ? std::strong_ordering::greater
                                       : std::strong_ordering::equal;
    }

    // Whether the total is an amount Money holds, and that amount; ToMoney
    // throws EMathError for a total beyond it.
    bool FitsMoney() const;
    Money ToMoney() const;
    // The total in currency units, the long double nearest to it.
    long double ToUnits() const;
    constexpr bool IsNegative() const { return FCount < 0; }
    constexpr __int128 Count() const { return FCount; }

  private:
    __int128 FCount = 0;
};

// The canonical text of the total (as MoneyToCanonicalText writes an
// amount: "." and at most four decimals, trailing zeros and a bare point
// dropped), every digit written, never an exponent: "123456789012345678.9".
std::string MoneyTotalToCanonicalText(const TMoneyTotal& total);

// Reads a plain canonical number of at most four decimals and any number of
// whole digits ("-12.5", "123456789012345678901"); false for anything else
// (an exponent, a fifth decimal, a text too long for 2^127), `total` then
// unchanged.
bool ParseCanonicalMoneyTotal(std::string_view text, TMoneyTotal& total);
