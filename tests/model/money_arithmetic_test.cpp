/*
 * Checks the rounding, tax-splitting, discount and currency arithmetic on Money, mostly through
 * tables of worked amounts. Most tests build rows of inputs and expected results, call the
 * function under test once per row and compare exactly, because the results are integer counts.
 * The line tables share one row type and one checking loop, and the two conversion tests share
 * another row type. One test replaces the table with an independent integer calculation over a
 * long run of gross amounts. Many functions write through reference parameters, so the tests pass
 * in local variables and read them after the call.
 */
#include "model/money_arithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/non_finite_doubles.h"

namespace {

// Amounts in the tables are written in hundredths (1250 is 12.50) or, for
// 4-decimal prices, as raw counts.
constexpr Money Cents(std::int64_t cents) {
    // One count is a ten-thousandth of the currency unit, so a hundredth is 100 counts:
    // Cents(1250) is 125000, which is 12.50.
    return cents * 100;
}

// One line calculation with its expected outputs, usable for either direction of LineFunction.
struct LineCase {
    const char* what;
    Money price;
    // A percentage, so 23 means 23 %. The negative codes -1 and -3 in the tables give no tax.
    double rate;
    double quantity;
    // A fraction of the price, not a percentage: 0.10 takes off a tenth. Values below 0 or not a
    // number act as 0, values above 1 as 1.
    double discount;
    // Sets the resolution of the unit price only. Net, tax and gross of the line come out in whole
    // hundredths even when this is 4.
    int decimals;
    // The unit price is the converted one: with tax for LineFromNet, without tax for
    // LineFromGross.
    Money net, tax, gross, unitPrice;
};

using LineFunction = void (*)(Money, double, double, double, Money&, Money&, Money&, Money&, int);

// Taking the array by reference lets N be deduced, so a table can gain rows without a separate
// count to keep in step.
template <size_t N>
void ExpectLines(LineFunction line, const LineCase (&cases)[N]) {
    for (const LineCase& c : cases) {
        // No row expects -1, so an output that the function leaves unwritten fails the comparison
        // instead of passing by chance.
        Money net = -1, tax = -1, gross = -1, unit = -1;
        line(c.price, c.rate, c.quantity, c.discount, net, tax, gross, unit, c.decimals);
        EXPECT_EQ(net, c.net) << c.what;
        EXPECT_EQ(tax, c.tax) << c.what;
        EXPECT_EQ(gross, c.gross) << c.what;
        EXPECT_EQ(unit, c.unitPrice) << c.what;
    }
}

TEST(LineFromNet, WorkedLines) {
    // The unit price is worked out from the price, not from the line. In the first row the line is
    // 37.50 + 8.63 = 46.13, while the unit is 12.50 + 2.88 = 15.38, and three of those would make
    // 46.14. In the discount row 1.999 becomes 2.00 first, so the line is 2 * 17.99 = 35.98.
    const LineCase cases[] = {
        {"8.625 rounds away from zero", Cents(1250), 23, 3, 0, 2, Cents(3750), Cents(863),
         Cents(4613), Cents(1538)},
        {"4-decimal price", 3333, 23, 3, 0, 4, Cents(100), Cents(23), Cents(123), 4100},
        {"tie of the line amount", 1250, 0, 1, 0, 4, Cents(13), 0, Cents(13), 1250},
        {"discount rounded to the price", Cents(1999), 23, 2, 0.10, 2, Cents(3598), Cents(828),
         Cents(4426), Cents(2213)},
        {"whole discount", Cents(1999), 23, 2, 1.0, 2, 0, 0, 0, 0},
        {"discount above 1", Cents(1999), 23, 2, 7.5, 2, 0, 0, 0, 0},
        {"negative discount", Cents(1250), 23, 3, -0.5, 2, Cents(3750), Cents(863), Cents(4613),
         Cents(1538)},
        {"not-a-number discount", Cents(1250), 23, 3, kNaN, 2, Cents(3750), Cents(863), Cents(4613),
         Cents(1538)},
        {"zero quantity keeps the unit price", Cents(1250), 23, 0, 0, 2, 0, 0, 0, Cents(1538)},
        {"not-a-number quantity", Cents(1250), 23, kNaN, 0, 2, 0, 0, 0, Cents(1538)},
        {"exempt", Cents(1250), -1, 3, 0, 2, Cents(3750), 0, Cents(3750), Cents(1250)},
        {"undefined", Cents(1250), -3, 3, 0, 2, Cents(3750), 0, Cents(3750), Cents(1250)},
        {"negative quantity", Cents(1250), 23, -3, 0, 2, Cents(-3750), Cents(-863), Cents(-4613),
         Cents(1538)},
        {"decimals 0 count as 2", 1250, 23, 1, 0, 0, Cents(13), Cents(3), Cents(16), 1550},
        {"same price at 4 decimals", 1250, 23, 1, 0, 4, Cents(13), Cents(3), Cents(16), 1538},
        {"fractional quantity", Cents(1000), 8, 0.333, 0, 2, Cents(333), Cents(27), Cents(360),
         Cents(1080)},
    };
    ExpectLines(LineFromNet, cases);
}

TEST(LineFromGross, WorkedLines) {
    // The net is first tried rounded away from zero and kept if its rounded tax restores the
    // gross. For 1.24 at 23 %, 1.01 + 0.23 fits. For 10.00, 8.14 + 1.87 is 10.01, so the net falls
    // back to 8.13 and the tax is the remaining 1.87. Line and unit are split separately: at 8 %
    // the line net is 277.78, but three units of 92.59 make 277.77.
    const LineCase cases[] = {
        {"first try accepted", Cents(124), 23, 1, 0, 2, Cents(101), Cents(23), Cents(124),
         Cents(101)},
        {"second try", Cents(1000), 23, 1, 0, 2, Cents(813), Cents(187), Cents(1000), Cents(813)},
        {"8 %: unit net is not a third of the line", Cents(10000), 8, 3, 0, 2, Cents(27778),
         Cents(2222), Cents(30000), Cents(9259)},
        {"negative gross", Cents(-1000), 23, 1, 0, 2, Cents(-813), Cents(-187), Cents(-1000),
         Cents(-813)},
        {"negative quantity", Cents(1000), 23, -1, 0, 2, Cents(-813), Cents(-187), Cents(-1000),
         Cents(813)},
        {"discount first", Cents(2000), 23, 1, 0.5, 2, Cents(813), Cents(187), Cents(1000),
         Cents(813)},
        {"zero quantity keeps the unit price", Cents(1000), 23, 0, 0, 2, 0, 0, 0, Cents(813)},
        {"exempt", Cents(1230), -1, 2, 0, 2, Cents(2460), 0, Cents(2460), Cents(1230)},
        {"exact quotient", Cents(123), 23, 1, 0, 4, Cents(100), Cents(23), Cents(123), 10000},
        {"4-decimal gross price", 12345, 23, 2, 0, 4, Cents(201), Cents(46), Cents(247), 10036},
    };
    ExpectLines(LineFromGross, cases);
}

// Counts of hundredths and of 4-decimal units used to be cut to 32 bits; the
// split must come out the same just below that old limit and right above it.
TEST(LineFromGross, LargeAmountsSplitCorrectly) {
    // The rows at rate 0 have no tax to split, so net must equal the line gross and a lost high
    // bit would show directly. The 4-decimal rows also round the line to hundredths: 214748.3647
    // becomes 214748.36 while the unit price keeps its four digits. The two 23 % rows take the two
    // branches of the rule: the rounded-up net is accepted for the hundred million and rejected
    // for the billion.
    const LineCase cases[] = {
        {"below the old cent limit", Cents(2147483647), 0, 1, 0, 2, Cents(2147483647), 0,
         Cents(2147483647), Cents(2147483647)},
        {"at the old cent limit", Cents(2147483648), 0, 1, 0, 2, Cents(2147483648), 0,
         Cents(2147483648), Cents(2147483648)},
        {"negative, at the old limit", Cents(-2147483649), 0, 1, 0, 2, Cents(-2147483649), 0,
         Cents(-2147483649), Cents(-2147483649)},
        {"below the old 4-decimal limit", 2147483647, 0, 1, 0, 4, Cents(21474836), 0,
         Cents(21474836), 2147483647},
        {"at the old 4-decimal limit", 2147483648, 0, 1, 0, 4, Cents(21474836), 0, Cents(21474836),
         2147483648},
        {"hundred million at 23 %", Cents(10000000000), 23, 1, 0, 2, Cents(8130081301),
         Cents(1869918699), Cents(10000000000), Cents(8130081301)},
        {"billion at 23 %, second try", Cents(100000000000), 23, 1, 0, 2, Cents(81300813008),
         Cents(18699186992), Cents(100000000000), Cents(81300813008)},
    };
    ExpectLines(LineFromGross, cases);
}

// Every gross amount up to 2,000.00 at the common rates, against the same rule
// worked in exact integer cents: take the net rounded up when it plus its tax
// (rounded half up) gives the gross back, else the net rounded down.
TEST(LineFromGross, AgreesWithExactCentArithmetic) {
    for (const int rate : {5, 8, 23}) {
        for (std::int64_t g = 1; g <= 200000; ++g) {
            const std::int64_t divisor = 100 + rate;
            // Adding divisor - 1 before the division rounds up, which holds because g is positive.
            // For g = 1000 at 23 % this gives 100122 / 123 = 814.
            const std::int64_t up = (g * 100 + divisor - 1) / divisor;
            // Adding 50 before dividing by 100 rounds half up: 814 * 23 + 50 = 18772 gives 187.
            const std::int64_t taxUp = (up * rate + 50) / 100;
            // With 814 the remainder is 186, not 187, so the truncating division is used and gives
            // 813.
            const std::int64_t expected = taxUp == g - up ? up : g * 100 / divisor;
            Money net = 0, tax = 0, gross = 0, unit = 0;
            LineFromGross(Cents(g), rate, 1, 0, net, tax, gross, unit, 2);
            // ASSERT stops the test at the first mismatch; EXPECT could print a failure for each
            // of the many amounts.
            ASSERT_EQ(net, Cents(expected)) << "gross " << g << " cents at " << rate << " %";
            ASSERT_EQ(tax, Cents(g - expected));
            // With quantity 1 and no discount the line and the unit are the same split, so they
            // must agree.
            ASSERT_EQ(unit, net);
        }
    }
}

// The same two-candidate rule as for a line, but at the resolution of the price. A negative price
// mirrors the positive one, decimals 0 act as 2, and the code -2 returns the gross unchanged.
TEST(NetUnitPriceFromGross, CheckPicksTheCandidate) {
    struct {
        Money gross;
        double rate;
        int decimals;
        Money unitNet;
    } const cases[] = {
        {Cents(10000), 8, 2, Cents(9259)},  // 92.60 + 7.41 is not 100.00
        {12345, 23, 4, 10036},              // 1.0037 + 0.2309 is not 1.2345
        {-12345, 23, 4, -10036},
        {Cents(124), 23, 2, Cents(101)},
        {Cents(1000), 23, 0, Cents(813)},
        {Cents(1000), -2, 2, Cents(1000)},
        {0, 23, 2, 0},
    };
    for (const auto& c : cases) {
        Money unitNet = -1;
        NetUnitPriceFromGross(unitNet, c.gross, c.rate, c.decimals);
        EXPECT_EQ(unitNet, c.unitNet) << c.gross;
    }
}

TEST(GrossFromNet, UnitPriceWithItsTax) {
    EXPECT_EQ(GrossFromNet(Cents(1250), 23, 2), Cents(1538));
    EXPECT_EQ(GrossFromNet(3333, 23, 4), 4100);
    // Only the tax is rounded to hundredths: 0.1250 + 0.03 is 0.1550, so the net price keeps its
    // finer digits.
    EXPECT_EQ(GrossFromNet(1250, 23, 0), 1550);
    EXPECT_EQ(GrossFromNet(Cents(1250), -1, 2), Cents(1250));
}

// The discount amount is rounded before it is subtracted, so price, discount and result add up at
// the price's resolution.
TEST(DiscountedAmount, DiscountRoundedToThePriceResolution) {
    struct {
        Money value;
        int decimals;
        double discount;
        Money result;
    } const cases[] = {
        {Cents(9999), 2, 0.15, Cents(8499)},  // 14.9985 -> 15.00
        {Cents(1999), 2, 0.10, Cents(1799)},  // 1.999 -> 2.00
        {Cents(9999), 0, 0.15, Cents(8499)},
        {99990, 4, 0.15, 84992},  // 1.49985 -> 1.4999
        {Cents(1999), 2, 1.0, 0},
        {Cents(1999), 2, -0.5, Cents(1999)},
        {Cents(1999), 2, kNaN, Cents(1999)},
        {Cents(-1000), 2, 0.125, Cents(-875)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DiscountedAmount(c.value, c.decimals, c.discount), c.result) << c.value;
        Money inPlace = c.value;
        // The in-place form must give the same result as the returning one.
        ApplyDiscount(inPlace, c.decimals, c.discount);
        EXPECT_EQ(inPlace, c.result);
    }
}

TEST(TaxFromNetSum, TaxOfTheSumNotTheSumOfTaxes) {
    EXPECT_EQ(TaxFromNetSum(Cents(3003), 23), Cents(691));
    // Taxed apart, 10.01 gives 2.30 and 20.02 gives 4.60, together 6.90. The sum 30.03 gives
    // 6.9069, rounded to 6.91, so adding up line taxes is no substitute for taxing the sum.
    EXPECT_EQ(TaxFromNetSum(Cents(1001), 23) + TaxFromNetSum(Cents(2002), 23), Cents(690));
    EXPECT_EQ(TaxFromNetSum(Cents(3750), 23), Cents(863));
    EXPECT_EQ(TaxFromNetSum(Cents(-3750), 23), Cents(-863));
    EXPECT_EQ(TaxFromNetSum(Cents(3003), -2), 0);
}

// The tax inside a gross amount is gross * rate / (100 + rate): 10.00 at 23 % holds 230 / 123 =
// 1.8699, rounded to 1.87. Negative amounts mirror positive ones.
TEST(TaxFromGrossSum, TaxContainedInGross) {
    struct {
        Money gross;
        double rate;
        Money tax;
    } const cases[] = {
        {Cents(12300), 23, Cents(2300)},
        {Cents(-12300), 23, Cents(-2300)},
        {Cents(10800), 8, Cents(800)},
        {Cents(1000), 23, Cents(187)},
        {Cents(12300), -2, 0},
        {Cents(12300), 0, 0},
        {Cents(10550), 5.5, Cents(550)},
        // gross * rate count fits 64 bits below 4,010,000,000 at 23 %; the
        // results on both sides must be the exact ones.
        {Cents(400000000000), 23, Cents(74796747967)},
        {Cents(410000000000), 23, Cents(76666666667)},
        {Cents(-410000000000), 23, Cents(-76666666667)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TaxFromGrossSum(c.gross, c.rate), c.tax) << c.gross << " at " << c.rate;
}

// Amounts before and after a currency conversion, with the mode that decides which of them are
// converted and which are derived.
struct ConvertCase {
    const char* what;
    Money net, tax, gross;
    int mode;
    Money toNet, toTax, toGross;
};

TEST(ConvertAmountsByRate, ModesAtOneRate) {
    // The 10.00 rows tell the modes apart at 4.1234. Mode 1 rounds each amount alone: 41.23, 9.48
    // and 50.72, which need not add up. Mode 2 makes the gross the sum, 50.71. Mode 3 keeps the
    // gross 50.72 and makes the tax the difference, 9.49. Other modes leave the amounts as they
    // were.
    const ConvertCase cases[] = {
        {"from net", Cents(10000), Cents(2300), Cents(12300), 2, Cents(41234), Cents(9484),
         Cents(50718)},
        {"each", Cents(10000), Cents(2300), Cents(12300), 1, Cents(41234), Cents(9484),
         Cents(50718)},
        {"from gross", Cents(10000), Cents(2300), Cents(12300), 3, Cents(41234), Cents(9484),
         Cents(50718)},
        {"each: gross is not net + tax", Cents(1000), Cents(230), Cents(1230), 1, Cents(4123),
         Cents(948), Cents(5072)},
        {"from net: gross is net + tax", Cents(1000), Cents(230), Cents(1230), 2, Cents(4123),
         Cents(948), Cents(5071)},
        {"from gross: tax is gross - net", Cents(1000), Cents(230), Cents(1230), 3, Cents(4123),
         Cents(949), Cents(5072)},
        {"unknown mode", Cents(1000), Cents(230), Cents(1230), 4, Cents(1000), Cents(230),
         Cents(1230)},
        {"no mode", Cents(1000), Cents(230), Cents(1230), 0, Cents(1000), Cents(230), Cents(1230)},
    };
    for (const ConvertCase& c : cases) {
        // The conversion overwrites its arguments, so it works on copies of the constant row.
        Money net = c.net, tax = c.tax, gross = c.gross;
        ConvertAmountsByRate(net, tax, gross, 23, 4.1234, 1, c.mode);
        EXPECT_EQ(net, c.toNet) << c.what;
        EXPECT_EQ(tax, c.toTax) << c.what;
        EXPECT_EQ(gross, c.toGross) << c.what;
    }
}

TEST(ConvertAmountsByInverseRate, ModesBackIntoTheOtherCurrency) {
    // These rows undo the 100.00 conversion: 94.84 / 4.1234 is 23.0004, which rounds back to
    // 23.00.
    const ConvertCase cases[] = {
        {"each", Cents(41234), Cents(9484), Cents(50718), 1, Cents(10000), Cents(2300),
         Cents(12300)},
        {"from net", Cents(41234), Cents(9484), Cents(50718), 2, Cents(10000), Cents(2300),
         Cents(12300)},
        {"from gross", Cents(41234), Cents(9484), Cents(50718), 3, Cents(10000), Cents(2300),
         Cents(12300)},
        {"unknown mode", Cents(41234), Cents(9484), Cents(50718), 9, Cents(41234), Cents(9484),
         Cents(50718)},
    };
    for (const ConvertCase& c : cases) {
        Money net = c.net, tax = c.tax, gross = c.gross;
        ConvertAmountsByInverseRate(net, tax, gross, 23, 4.1234, 1, c.mode);
        EXPECT_EQ(net, c.toNet) << c.what;
        EXPECT_EQ(tax, c.toTax) << c.what;
        EXPECT_EQ(gross, c.toGross) << c.what;
    }
}

TEST(ConvertByRate, RateForADenominator) {
    // The rate is quoted for a number of units: 13514.03 * 3.0512 / 100 is 412.34. The inverse
    // multiplies by 100 and divides by the rate.
    EXPECT_EQ(ConvertByRate(Cents(1351403), 2, 3.0512, 100), Cents(41234));
    EXPECT_EQ(ConvertByInverseRate(Cents(41234), 2, 3.0512, 100), Cents(1351403));
    EXPECT_EQ(ConvertByRate(Cents(1351403), 0, 3.0512, 100), Cents(41234));
    EXPECT_EQ(ConvertByRate(10000, 4, 1.0, 3), 3333);
    // A rate or denominator that is zero, negative or not a number leaves the amount unchanged; it
    // neither throws nor gives zero.
    for (const auto& [rate, denominator] :
         {std::pair<double, int>{0, 100}, {-3.0512, 100}, {3.0512, 0}, {3.0512, -100}, {kNaN, 1}}) {
        EXPECT_EQ(ConvertByRate(Cents(1351403), 2, rate, denominator), Cents(1351403));
        EXPECT_EQ(ConvertByInverseRate(Cents(41234), 2, rate, denominator), Cents(41234));
    }
    Money value = Cents(100);
    ScaleAmount(value, 2, 1.5, 4);
    EXPECT_EQ(value, Cents(38));  // 0.375 -> 0.38
}

TEST(DivideAmount, QuotientAndZeroDivisor) {
    EXPECT_EQ(DivideAmount(Cents(1000), 3, 2), Cents(333));
    EXPECT_EQ(DivideAmount(Cents(1000), 3, 4), 33333);
    EXPECT_EQ(DivideAmount(Cents(-1000), 4, 0), Cents(-250));
    // A zero divisor, of either sign, gives 0 instead of an error, so callers cannot tell it from
    // a true zero quotient.
    EXPECT_EQ(DivideAmount(Cents(1000), 0, 2), 0);
    EXPECT_EQ(DivideAmount(Cents(1000), -0.0, 2), 0);
    EXPECT_EQ(DivideAmount(Cents(1000), kInf, 2), 0);
    // Not-a-number does not compare equal to zero, so it misses the zero-divisor result and ends
    // as an error.
    EXPECT_THROW(DivideAmount(Cents(1000), kNaN, 2), EMathError);
}

// What would have been a hardware trap is an explicit error.
TEST(MoneyArithmetic, FloatingFaultsThrow) {
    Money net = 0, tax = 0, gross = 0, unit = 0;
    // An infinite quantity throws, unlike a not-a-number quantity, which the LineFromNet table
    // expects to count as zero.
    EXPECT_THROW(LineFromNet(Cents(1250), 23, kInf, 0, net, tax, gross, unit, 2), EMathError);
    EXPECT_THROW(LineFromNet(Cents(1250), kNaN, 1, 0, net, tax, gross, unit, 2), EMathError);
    EXPECT_THROW(LineFromGross(Cents(1250), 23, 1e300, 0, net, tax, gross, unit, 2), EMathError);
    // The net alone fits, but adding 23 % tax to the largest Money goes past its range.
    EXPECT_THROW(LineFromNet(std::numeric_limits<Money>::max(), 23, 1, 0, net, tax, gross, unit, 2),
                 EMathError);
    EXPECT_THROW(TaxFromGrossSum(Cents(100), 1e300), EMathError);
    // The lowest Money has no positive counterpart in a 64-bit integer, so its magnitude cannot be
    // returned.
    EXPECT_THROW(CurrencyAbs(std::numeric_limits<Money>::min()), EMathError);
}

TEST(ClampFraction, LimitsToZeroAndOne) {
    // Naming the pair type in the first element fixes the list's type, so the later elements can
    // be plain braces.
    for (const auto& [value, clamped] : {std::pair<double, double>{-0.1, 0},
                                         {1.5, 1},
                                         {0.3, 0.3},
                                         {0, 0},
                                         {1, 1},
                                         {kNaN, 0},
                                         {-kInf, 0},
                                         {kInf, 1}}) {
        double x = value;
        ClampFraction(x);
        EXPECT_EQ(x, clamped) << value;
    }
}

// Only the exact values -1, -2 and -3 survive as codes. Other negative rates become 0, including
// -1.5, which lies between two codes.
TEST(ClampTaxRate, KeepsTheThreeCodes) {
    for (const auto& [value, clamped] : {std::pair<double, double>{-2, -2},
                                         {-1, -1},
                                         {-3, -3},
                                         {-0.5, 0},
                                         {-4, 0},
                                         {-1.5, 0},
                                         {8, 8},
                                         {0, 0}}) {
        double x = value;
        ClampTaxRate(x);
        EXPECT_EQ(x, clamped) << value;
    }
}

TEST(CurrencyAbs, Magnitude) {
    EXPECT_EQ(CurrencyAbs(-1), 1);
    EXPECT_EQ(CurrencyAbs(1), 1);
    EXPECT_EQ(CurrencyAbs(0), 0);
    // Uses the negated maximum, the lowest value whose magnitude still fits.
    EXPECT_EQ(CurrencyAbs(-std::numeric_limits<Money>::max()), std::numeric_limits<Money>::max());
}

}  // namespace
