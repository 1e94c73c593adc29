/*
 * Pins down the integer arithmetic on Money, a 64-bit count of ten-thousandths in which 100 is a
 * cent and 10000 a whole unit. A floating intermediate is first rounded to a whole count, half to
 * even, and then to cents, half away from zero. The line rules CalcByNet and CalcByGross build on
 * those steps, on the discount and on the exchange rate, and are run from tables by one shared
 * helper. Results that do not fit raise EMathError.
 */
#include "legacy/legacy_money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "legacy/legacy_currency.h"

using namespace Legacy;

namespace {

struct TRounding {
    Money value;
    Money cent;
    Money full;
};

// Both roundings start from the original value: 4999 gives 5000 in cents but 0 in units. Rounding
// the cents again would wrongly give 10000.
TEST(LegacyMoneyRules, RoundsToCentsAndUnitsHalfAwayFromZero) {
    const TRounding cases[] = {
        {50, 100, 0},
        {-50, -100, 0},
        {49, 0, 0},
        {-49, 0, 0},
        {150, 200, 0},
        {12349, 12300, 10000},
        {12350, 12400, 10000},
        {-12350, -12400, -10000},
        {5000, 5000, 10000},
        {4999, 5000, 0},
        {-5000, -5000, -10000},
        {15000, 15000, 20000},
        // Beyond the 32-bit cent counts of the earlier program.
        {214748364750, 214748364800, 214748360000},
        {214748365000, 214748365000, 214748370000},
        {-300000000050, -300000000100, -300000000000},
    };
    for (const TRounding& c : cases) {
        EXPECT_EQ(ApproxToCent(c.value), c.cent) << c.value;
        EXPECT_EQ(ApproxToFull(c.value), c.full) << c.value;
    }
}

TEST(LegacyMoneyRules, RoundingBeyondMoneyThrows) {
    constexpr Money kMax = std::numeric_limits<Money>::max();
    // The largest count ends in ...5807: to cents it goes down, to units up
    // beyond the range.
    EXPECT_EQ(ApproxToCent(kMax), kMax - 7);
    // Rounding to units works away from zero at both ends, so neither limit has a unit inside the
    // range. The lowest value also has no positive counterpart, which is why AbsCurr refuses it.
    EXPECT_THROW(ApproxToFull(kMax), EMathError);
    EXPECT_THROW(ApproxToFull(std::numeric_limits<Money>::min()), EMathError);
    EXPECT_THROW(AbsCurr(std::numeric_limits<Money>::min()), EMathError);
    EXPECT_EQ(AbsCurr(-125000), 125000);
}

TEST(LegacyMoneyRules, IntermediatesRoundHalfToEvenBeforeTheCentRule) {
    // value * 50 % gives 49.5, 48.5 and 50.5 ten-thousandths: half to even
    // makes 50, 48 and 50, and only then are cents rounded.
    const struct {
        Money value;
        Money tax;
    } cases[] = {{99, 100}, {97, 0}, {101, 100}, {-99, -100}};
    for (const auto& c : cases) {
        Money tax = -1, gross = -1, divided = -1;
        // Half of 99 is 49.5, which is below half a cent and would give no tax if rounded to cents
        // directly. Made 50 first, it becomes a whole cent.
        CalcExchangedValues(c.value, 50.0, 1.0, tax, gross, divided);
        EXPECT_EQ(tax, c.tax) << c.value;
        // The gross is the plain sum and is not rounded: 99 + 100 = 199.
        EXPECT_EQ(gross, c.value + c.tax);
    }
    EXPECT_THROW(RoundIntermediate(std::nanl("")), EMathError);
    // 1e19 is above the 64-bit limit of about 9.2e18, so the conversion must be refused before it
    // overflows.
    EXPECT_THROW(RoundIntermediate(1e19L), EMathError);
    EXPECT_EQ(RoundIntermediate(2.5L), 2);
    EXPECT_EQ(RoundIntermediate(-3.5L), -4);
}

TEST(LegacyMoneyRules, DiscountsAreBoundedAndApplied) {
    const struct {
        // A discount that is not a number counts as none. It fails every comparison, so a simple
        // pair of range checks would let it through.
        double given;
        double bounded;
    } bounds[] = {{1.5, 1.0}, {-0.2, 0.0}, {0.3, 0.3}, {std::nan(""), 0.0}};
    for (const auto& b : bounds) {
        double discount = b.given;
        VerifyDiscount(discount);
        EXPECT_EQ(discount, b.bounded) << b.given;
    }
    EXPECT_EQ(GetDiscounted(100000, 0.1), 90000);
    EXPECT_EQ(GetDiscounted(100000, 1.5), 0);
    EXPECT_EQ(GetDiscounted(100000, 1.0), 0);
    EXPECT_EQ(GetDiscounted(100000, 0.0), 100000);
    EXPECT_EQ(GetDiscounted(100000, -0.5), 100000);
    // 0.3333 of 0.10 is 0.0333, which rounds to 0.03 off.
    EXPECT_EQ(GetDiscounted(1000, 0.3333), 700);
}

TEST(LegacyMoneyRules, ExchangeUsesRateAndDenominator) {
    EXPECT_EQ(GetExchangedValue(1000000, 40000, 100), 40000);  // 100.00 at 4.0000 per 100
    EXPECT_EQ(GetExchangedValue(1000000, 40000, 1), 4000000);
    EXPECT_EQ(GetExchangedValue(12345, 36000, 1), 44400);  // 1.2345 * 3.6 = 4.4442
    // A zero or negative rate, or a zero denominator, means no exchange and returns the value as
    // it is. ExchangedAmount has no such way out and raises on the zero denominator.
    EXPECT_EQ(GetExchangedValue(1000000, 0, 1), 1000000);
    EXPECT_EQ(GetExchangedValue(1000000, 40000, 0), 1000000);
    EXPECT_EQ(GetExchangedValue(1000000, -40000, 1), 1000000);
    EXPECT_THROW(ExchangedAmount(1000000, 40000, 0), EMathError);
}

TEST(LegacyMoneyRules, ExchangedValuesDivideOnlyByANonZeroDivisor) {
    Money tax = 0, gross = 0, divided = 0;
    CalcExchangedValues(1000000, 23.0, 3.0, tax, gross, divided);
    EXPECT_EQ(tax, 230000);
    EXPECT_EQ(gross, 1230000);
    // The net is divided, not the gross: 1000000 / 3 = 333333.3, which is 333300 in cents. With a
    // divisor of zero the result is 0 and nothing is raised.
    EXPECT_EQ(divided, 333300);
    CalcExchangedValues(1000000, -1.0, 0.0, tax, gross, divided);
    EXPECT_EQ(tax, 0);
    EXPECT_EQ(gross, 1000000);
    EXPECT_EQ(divided, 0);
}

// The first six fields are the input and the last four the expected output. A rate of 0 leaves the
// line unexchanged. otherUnitPrice is the gross unit price under the net rule and the net one
// under the gross rule.
struct TLine {
    Money price;
    double taxRate;
    double quantity;
    double discount;
    Money rate;
    int32_t denominator;
    Money net, tax, gross, otherUnitPrice;
};

using TLineRule = void (*)(Money, double, double, double, Money&, Money&, Money&, Money&, Money,
                           int32_t);

template <size_t N>
void ExpectLines(TLineRule rule, const TLine (&lines)[N]) {
    for (const TLine& l : lines) {
        // No row expects -1, so an output that the rule forgets to write is noticed.
        Money net = -1, tax = -1, gross = -1, unit = -1;
        // Default arguments are lost when calling through a function pointer, so rate and
        // denominator are always passed.
        rule(l.price, l.taxRate, l.quantity, l.discount, net, tax, gross, unit, l.rate,
             l.denominator);
        EXPECT_EQ(net, l.net) << l.price << " " << l.taxRate;
        EXPECT_EQ(tax, l.tax) << l.price << " " << l.taxRate;
        EXPECT_EQ(gross, l.gross) << l.price << " " << l.taxRate;
        EXPECT_EQ(unit, l.otherUnitPrice) << l.price << " " << l.taxRate;
    }
}

TEST(LegacyMoneyRules, CalcByNet) {
    // First row: 3 * 100000 less 10 % is 270000, tax 62100, gross 332100, and a third of that is
    // 110700. With a quantity of 0 there is nothing to divide by, so the unit price comes straight
    // from the price: 123000.
    const TLine lines[] = {
        {100000, 23, 3, 0.1, 0, 1, 270000, 62100, 332100, 110700},
        {100000, -1, 3, 0, 0, 1, 300000, 0, 300000, 100000},
        {100000, -2, 1, 0, 0, 1, 100000, 0, 100000, 100000},
        {100000, 23, 0, 0, 0, 1, 0, 0, 0, 123000},
        // Exchanged at 4.0000 per 100 units: 27.00 -> 1.08, tax from it.
        {100000, 23, 3, 0.1, 40000, 100, 10800, 2500, 13300, 4400},
        // Above 21.5 million.
        {250000000000, 23, 1, 0, 0, 1, 250000000000, 57500000000, 307500000000, 307500000000},
    };
    ExpectLines(CalcByNet, lines);
}

TEST(LegacyMoneyRules, CalcByGrossTakesTheNetTowardZeroWhenTheTaxDoesNotCheck) {
    // The negative row mirrors the positive one, so the sign does not change the rounding. The
    // exchanged row finds the net first and converts it afterwards.
    const TLine lines[] = {
        {12300, 23, 1, 0, 0, 1, 10000, 2300, 12300, 10000},
        // 1.00 / 1.23 = 0.813: up to 0.82 leaves 0.18, but 23 % of 0.82 is
        // 0.19, so the net goes down to 0.81.
        {10000, 23, 1, 0, 0, 1, 8100, 1900, 10000, 8100},
        {10000, -1, 2, 0, 0, 1, 20000, 0, 20000, 10000},
        {12300, 23, 0, 0, 0, 1, 0, 0, 0, 10000},
        {-12300, 23, 1, 0, 0, 1, -10000, -2300, -12300, -10000},
        // Exchanged: net 10.00 at 4.0000 -> 40.00, tax 9.20.
        {123000, 23, 1, 0, 40000, 1, 400000, 92000, 492000, 400000},
        {307500000000, 23, 1, 0, 0, 1, 250000000000, 57500000000, 307500000000, 250000000000},
    };
    ExpectLines(CalcByGross, lines);
}

TEST(LegacyMoneyRules, ANonNumberFromAFileIsAnArithmeticError) {
    Money net = 0, tax = 0, gross = 0, unit = 0;
    // Converting a NaN or an infinity to an integer is undefined in C++, so both rules must raise
    // before they store a result.
    EXPECT_THROW(CalcByNet(10000, std::nan(""), 1, 0, net, tax, gross, unit), EMathError);
    EXPECT_THROW(CalcByGross(10000, 23, INFINITY, 0, net, tax, gross, unit), EMathError);
}

}  // namespace
