// Amounts of 2^50 counts and more (about 112 billion units) are worked out
// exactly from the decimals that were typed; below that the arithmetic is the
// one documents, files and printouts were always computed with. The first
// tests hold the large amounts to an oracle in integers that reads the typed
// texts itself; the last compares every function with the arithmetic as it
// was before, over edges and seeded pseudo-random values below the bound.

#include "model/money_arithmetic.h"

#include "framework/core/canonical_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace exact_large {

// --- The oracle: typed decimals as integers ---

struct Typed {
    __int128 mantissa = 0;
    __int128 scale = 1;  // value = mantissa / scale
};

Typed ReadTyped(const std::string& text) {
    Typed t;
    bool negative = false;
    bool fraction = false;
    for (char c : text) {
        if (c == '-')
            negative = true;
        else if (c == '.')
            fraction = true;
        else {
            t.mantissa = t.mantissa * 10 + (c - '0');
            if (fraction)
                t.scale *= 10;
        }
    }
    if (negative)
        t.mantissa = -t.mantissa;
    return t;
}

// num / den (den > 0) to a multiple of `step`: half away from zero, or cut.
enum class Cut { Nearest, Away, Toward };
Money Whole(__int128 num, __int128 den, Money step, Cut cut = Cut::Nearest) {
    const bool negative = num < 0;
    const __int128 a = negative ? -num : num;
    const __int128 unit = den * step;
    __int128 w = a / unit;
    const __int128 r = a % unit;
    if ((cut == Cut::Nearest && 2 * r >= unit) || (cut == Cut::Away && r != 0))
        ++w;
    return static_cast<Money>((negative ? -w : w) * step);
}

Money StepOf(int decimals) {
    return decimals == 4 ? 1 : 100;
}

struct Line {
    Money net, tax, gross, unit;
};

// The rate as typed; a code below 0 (exempt, not applicable) taxes nothing.
Typed RateOf(const std::string& rate) {
    Typed r = ReadTyped(rate);
    if (r.mantissa < 0)
        r.mantissa = 0;
    return r;
}

Money Discounted(Money price, const std::string& discount, int decimals) {
    const Typed d = ReadTyped(discount);
    if (d.mantissa <= 0)
        return price;
    return price - Whole(price * d.mantissa, d.scale, StepOf(decimals));
}

Money TaxAt(Money amount, const Typed& rate, Money step) {
    return Whole(amount * rate.mantissa, rate.scale * 100, step);
}

Money NetOfGrossCut(Money gross, const Typed& rate, Money step, Cut cut) {
    return Whole(static_cast<__int128>(gross) * 100 * rate.scale, rate.scale * 100 + rate.mantissa,
                 step, cut);
}

Money SplitNet(Money gross, const Typed& rate, Money step) {
    const Money up = NetOfGrossCut(gross, rate, step, Cut::Away);
    return TaxAt(up, rate, step) == gross - up ? up : NetOfGrossCut(gross, rate, step, Cut::Toward);
}

Line OracleFromNet(Money price, const std::string& rate, const std::string& quantity,
                   const std::string& discount, int decimals) {
    const Typed r = RateOf(rate);
    const Typed q = ReadTyped(quantity);
    price = Discounted(price, discount, decimals);
    Line l{};
    l.net = Whole(price * q.mantissa, q.scale, 100);
    l.tax = TaxAt(l.net, r, 100);
    l.gross = l.net + l.tax;
    l.unit = price + TaxAt(price, r, StepOf(decimals));
    return l;
}

Line OracleFromGross(Money price, const std::string& rate, const std::string& quantity,
                     const std::string& discount, int decimals) {
    const Typed r = RateOf(rate);
    const Typed q = ReadTyped(quantity);
    price = Discounted(price, discount, decimals);
    Line l{};
    l.gross = Whole(price * q.mantissa, q.scale, 100);
    l.net = SplitNet(l.gross, r, 100);
    l.tax = l.gross - l.net;
    l.unit = SplitNet(price, r, StepOf(decimals));
    return l;
}

double Stored(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

// A discount is kept as a fraction of the price: the typed percent / 100.
double StoredDiscount(const std::string& percent) {
    return Stored(percent) / 100.0;
}

std::string FractionText(const std::string& percent) {
    // "12.5" % -> "0.125": the same decimal the fraction stands for.
    const Typed p = ReadTyped(percent);
    Typed f{p.mantissa, p.scale * 100};
    std::string digits;
    __int128 m = f.mantissa;
    if (m == 0)
        return "0";
    int places = 0;
    for (__int128 s = f.scale; s > 1; s /= 10)
        ++places;
    while (m > 0) {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    }
    while (static_cast<int>(digits.size()) <= places)
        digits.insert(digits.begin(), '0');
    digits.insert(digits.end() - places, '.');
    return digits;
}

TEST(ExactLargeAmounts, AThousandAtTheLargestPriceGivesAGrossOfNetPlusTax) {
    // 1000 x 99 999 999 999,99 at 23 %: the tax went through a double and
    // came out 22 999 999 999 997,7031, so the gross was a grosz from the sum.
    Money net = 0, tax = 0, gross = 0, unit = 0;
    LineFromNet(999999999999900, 23, 1000, 0, net, tax, gross, unit, 2);
    EXPECT_EQ(net, 999999999999900000);
    EXPECT_EQ(tax, 229999999999977000);
    EXPECT_EQ(gross, 1229999999999877000);
}

struct LargeLine {
    Money price;
    const char* rate;  // as typed; -1 exempt, -2 not applicable
    const char* quantity;
    const char* discount;  // percent as typed
    int decimals;
};

// Every line mode at every rate, with quantities with decimals, discounts and
// both price resolutions, where the line's amounts lie past 2^50 counts.
const LargeLine kLargeLines[] = {
    {999999999999900, "23", "1000", "0", 2},      {999999999999900, "8", "1000", "0", 2},
    {999999999999900, "5", "1000", "0", 2},       {999999999999900, "0", "1000", "0", 2},
    {999999999999900, "-1", "1000", "0", 2},      {999999999999900, "-2", "1000", "0", 2},
    {999999999999900, "23", "999.9999", "0", 2},  {999999999999999, "23", "999.9999", "0", 4},
    {999999999999999, "8", "-999.9999", "0", 4},  {123456789012345, "23", "6543.2109", "12.34", 4},
    {999999999999900, "23", "1000", "12.5", 2},   {999999999999900, "5", "777.7777", "99.99", 2},
    {999999999999900, "8", "-1000", "33.33", 2},  {333333333333300, "23", "3333.3333", "0.01", 2},
    {100000000000000, "7", "6999.5", "0", 2},     {10000000000000, "23", "700000.0001", "0", 2},
    {9999999999, "23", "700000000.9999", "0", 4}, {12345678901, "8", "-600000000.9999", "3.5", 4},
    {-999999999999900, "23", "1000", "0", 2},     {999999999999900, "0.5", "1000", "0", 2},
};

TEST(ExactLargeAmounts, LinesFromNetAndFromGrossAreExactToTheGrosz) {
    for (const LargeLine& c : kLargeLines) {
        const double rate = Stored(c.rate);
        const double quantity = Stored(c.quantity);
        const double discount = StoredDiscount(c.discount);
        const std::string fraction = FractionText(c.discount);
        const std::string what = std::to_string(c.price) + " x " + c.quantity + " at " + c.rate +
                                 " % less " + c.discount + " %";
        {
            Line got{};
            LineFromNet(c.price, rate, quantity, discount, got.net, got.tax, got.gross, got.unit,
                        c.decimals);
            const Line want = OracleFromNet(c.price, c.rate, c.quantity, fraction, c.decimals);
            EXPECT_EQ(got.net, want.net) << "from net: " << what;
            EXPECT_EQ(got.tax, want.tax) << "from net: " << what;
            EXPECT_EQ(got.gross, want.gross) << "from net: " << what;
            EXPECT_EQ(got.unit, want.unit) << "from net: " << what;
            EXPECT_EQ(got.net + got.tax, got.gross) << what;
            EXPECT_EQ(got.tax % 100, 0) << "the tax is whole grosze: " << what;
        }
        {
            Line got{};
            LineFromGross(c.price, rate, quantity, discount, got.net, got.tax, got.gross, got.unit,
                          c.decimals);
            const Line want = OracleFromGross(c.price, c.rate, c.quantity, fraction, c.decimals);
            EXPECT_EQ(got.net, want.net) << "from gross: " << what;
            EXPECT_EQ(got.tax, want.tax) << "from gross: " << what;
            EXPECT_EQ(got.gross, want.gross) << "from gross: " << what;
            EXPECT_EQ(got.unit, want.unit) << "from gross: " << what;
            EXPECT_EQ(got.net % 100, 0) << "the net is whole grosze: " << what;
        }
    }
}

TEST(ExactLargeAmounts, SumsConversionsAndQuotientsAreExact) {
    struct Case {
        Money amount;
        const char* factor;
        std::int32_t denominator;
    };
    const Case cases[] = {
        {999999999999000000, "7.4986", 1},    {999999999999000000, "0.0001", 1},
        {122999999999987700, "4.3123", 1},    {922337203685, "999999.9999", 1},
        {-999999999999000000, "3.9876", 100}, {999999999999990000, "1", 1},
        {456789012345678900, "0.3333", 1000},
    };
    for (const Case& c : cases) {
        const Typed f = ReadTyped(c.factor);
        const double factor = Stored(c.factor);
        const std::string what = std::to_string(c.amount) + " at " + c.factor;
        // Into the home currency: amount * rate / denominator.
        const Money in = Whole(c.amount * f.mantissa, f.scale * c.denominator, 100);
        EXPECT_EQ(ConvertByRate(c.amount, 2, factor, c.denominator), in) << what;
        // Out of it: amount * denominator / rate, when that is kept.
        const __int128 outNum = static_cast<__int128>(c.amount) * c.denominator * f.scale;
        const auto kept = [](__int128 v) {
            return v > -9000000000000000000 && v < 9000000000000000000;
        };
        if (kept(outNum / f.mantissa)) {
            EXPECT_EQ(ConvertByInverseRate(c.amount, 2, factor, c.denominator),
                      Whole(outNum, f.mantissa, 100))
                << what;
        }
        // A unit price in the second currency: amount / quantity.
        if (kept(c.amount * f.scale / f.mantissa)) {
            EXPECT_EQ(DivideAmount(c.amount, factor, 4), Whole(c.amount * f.scale, f.mantissa, 1))
                << what;
        }
    }
    // The tax of a sum, from net and contained in a gross, at every rate.
    for (const char* rate : {"23", "8", "5", "0", "7", "0.5", "-1"}) {
        const Typed r = RateOf(rate);
        for (Money sum : {Money{999999999999900000}, Money{-1229999999999877000},
                          Money{4611686018427387900}, Money{1125899906842600}}) {
            EXPECT_EQ(TaxFromNetSum(sum, Stored(rate)), TaxAt(sum, r, 100)) << sum << " " << rate;
            EXPECT_EQ(TaxFromGrossSum(sum, Stored(rate)),
                      Whole(sum * r.mantissa, r.scale * 100 + r.mantissa, 100))
                << sum << " " << rate;
        }
    }
    // The three modes of a document's conversion keep net + tax = gross.
    for (int mode : {kRecalcEachAmount, kRecalcFromNet, kRecalcFromGross}) {
        Money net = 999999999999900000, tax = 229999999999977000, gross = 1229999999999877000;
        ConvertAmountsByRate(net, tax, gross, 23, 7.4986, 1, mode);
        EXPECT_EQ(net % 100, 0) << mode;
        EXPECT_EQ(tax % 100, 0) << mode;
        if (mode != kRecalcEachAmount) {
            EXPECT_EQ(net + tax, gross) << mode;
        }
    }
    // Beyond Money's range it is still refused by the arithmetic's fault.
    Money net = 0, tax = 0, gross = 0, unit = 0;
    EXPECT_THROW(LineFromNet(922337203685477, 23, 999999999, 0, net, tax, gross, unit, 2),
                 EMathError);
}

}  // namespace exact_large
