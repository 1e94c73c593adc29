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

// --- At the bound and below 2^50: refused or exact, never brought back ---

constexpr Money kLargestKept = Money{922'337'203'685'477} * 10000;

bool IsHalf(__int128 num, __int128 den, Money step) {
    const __int128 a = num < 0 ? -num : num;
    const __int128 unit = den * step;
    const __int128 r = a % unit;
    return r == unit - r;
}

bool Kept(Money amount) {
    return amount >= -kLargestKept && amount <= kLargestKept;
}

// The oracle's net, tax and gross of a line from net; nothing where one of
// them lies past the largest kept amount (or their sum past Money's range),
// which the arithmetic must refuse.
std::optional<Line> KeptFromNet(Money price, const std::string& rate, const std::string& quantity,
                                int decimals) {
    const Typed r = RateOf(rate);
    const Typed q = ReadTyped(quantity);
    const __int128 net = static_cast<__int128>(price) * q.mantissa;
    Line l{};
    // Whole() of a value past Money's range wraps: compare as 128 bits first.
    if ((net < 0 ? -net : net) / q.scale > static_cast<__int128>(kLargestKept) + 10000)
        return std::nullopt;
    l.net = Whole(net, q.scale, 100);
    if (!Kept(l.net))
        return std::nullopt;
    l.tax = TaxAt(l.net, r, 100);
    if (__builtin_add_overflow(l.net, l.tax, &l.gross))
        return std::nullopt;
    l.unit = price + TaxAt(price, r, StepOf(decimals));
    return l;
}

// The harness's lines at the bound: a 0 % line whose exact net lies 0,06
// past the largest kept amount came back as exactly that amount; now every
// line and conversion whose exact result lies past it throws, and every one
// within it is exact, swept over the prices round the bound.
TEST(ExactLargeAmounts, ResultsPastTheLargestKeptAmountAreRefusedNeverClamped) {
    {
        Money net = 0, tax = 0, gross = 0, unit = 0;
        // 47 611 799 263,4472 x 19 372,03 = 922 337 203 685 477,061816
        EXPECT_THROW(LineFromNet(476117992634472, 0, 19372.03, 0, net, tax, gross, unit, 4),
                     EMathError);
        EXPECT_THROW(LineFromGross(476117992634472, 0, 19372.03, 0, net, tax, gross, unit, 4),
                     EMathError);
        EXPECT_THROW(PriceTimesQuantity(476117992634472, 19372.03), EMathError);
    }
    int refused = 0;
    int kept = 0;
    for (const char* quantity : {"19372.03", "1", "1000", "7.0001", "123456.789", "3", "-1000"}) {
        for (const char* rate : {"0", "23", "8"}) {
            const Typed q = ReadTyped(quantity);
            const __int128 qm = q.mantissa < 0 ? -q.mantissa : q.mantissa;
            const Money center =
                static_cast<Money>(static_cast<__int128>(kLargestKept) * q.scale / qm);
            for (Money k = -60; k <= 60; ++k) {
                const Money price = center + k;
                if (price <= 0)
                    continue;
                const std::string what =
                    std::to_string(price) + " x " + quantity + " at " + rate + " %";
                const std::optional<Line> want = KeptFromNet(price, rate, quantity, 4);
                const __int128 product = static_cast<__int128>(price) * q.mantissa;
                const bool productKept = (product < 0 ? -product : product) / q.scale <=
                                             static_cast<__int128>(kLargestKept) + 10000 &&
                                         Kept(Whole(product, q.scale, 100));
                Line got{};
                if (!want) {
                    ++refused;
                    EXPECT_THROW(LineFromNet(price, Stored(rate), Stored(quantity), 0, got.net,
                                             got.tax, got.gross, got.unit, 4),
                                 EMathError)
                        << what;
                } else {
                    ++kept;
                    LineFromNet(price, Stored(rate), Stored(quantity), 0, got.net, got.tax,
                                got.gross, got.unit, 4);
                    EXPECT_EQ(got.net, want->net) << what;
                    EXPECT_EQ(got.tax, want->tax) << what;
                    EXPECT_EQ(got.gross, want->gross) << what;
                }
                // From gross the product is the gross, split into net and tax.
                if (!productKept) {
                    EXPECT_THROW(LineFromGross(price, Stored(rate), Stored(quantity), 0, got.net,
                                               got.tax, got.gross, got.unit, 4),
                                 EMathError)
                        << what;
                    continue;
                }
                const Money wantGross = Whole(product, q.scale, 100);
                LineFromGross(price, Stored(rate), Stored(quantity), 0, got.net, got.tax, got.gross,
                              got.unit, 4);
                EXPECT_EQ(got.gross, wantGross) << what;
                EXPECT_EQ(got.net, SplitNet(wantGross, RateOf(rate), 100)) << what;
            }
        }
    }
    // Both sides of the bound were reached.
    EXPECT_GT(refused, 100);
    EXPECT_GT(kept, 100);

    // Conversions into and out of the home currency, and the unit price of
    // a quotient, round the bound.
    for (const char* factor : {"1.0001", "4.3123", "0.9999", "1"}) {
        const Typed f = ReadTyped(factor);
        const Money center =
            static_cast<Money>(static_cast<__int128>(kLargestKept) * f.scale / f.mantissa);
        for (Money k = -3000; k <= 3000; k += 7) {
            const Money amount = (center + k) / 100 * 100;
            const std::string what = std::to_string(amount) + " at " + factor;
            const __int128 in = static_cast<__int128>(amount) * f.mantissa;
            const bool inKept = in / f.scale <= static_cast<__int128>(kLargestKept) + 100 &&
                                Kept(Whole(in, f.scale, 100));
            if (inKept) {
                EXPECT_EQ(ConvertByRate(amount, 2, Stored(factor), 1), Whole(in, f.scale, 100))
                    << what;
            } else {
                EXPECT_THROW(ConvertByRate(amount, 2, Stored(factor), 1), EMathError) << what;
            }
            const __int128 out = static_cast<__int128>(amount) * f.scale;
            const bool outKept = out / f.mantissa <= static_cast<__int128>(kLargestKept) + 100 &&
                                 Kept(Whole(out, f.mantissa, 100));
            if (outKept) {
                EXPECT_EQ(ConvertByInverseRate(amount, 2, Stored(factor), 1),
                          Whole(out, f.mantissa, 100))
                    << what;
                EXPECT_EQ(DivideAmount(amount, Stored(factor), 2), Whole(out, f.mantissa, 100))
                    << what;
            } else {
                EXPECT_THROW(ConvertByInverseRate(amount, 2, Stored(factor), 1), EMathError)
                    << what;
                EXPECT_THROW(DivideAmount(amount, Stored(factor), 2), EMathError) << what;
            }
            for (int mode : {kRecalcEachAmount, kRecalcFromNet, kRecalcFromGross}) {
                Money net = amount, tax = 0, gross = amount;
                if (inKept) {
                    ConvertAmountsByRate(net, tax, gross, 0, Stored(factor), 1, mode);
                    EXPECT_EQ(gross, Whole(in, f.scale, 100)) << what << " mode " << mode;
                } else {
                    EXPECT_THROW(ConvertAmountsByRate(net, tax, gross, 0, Stored(factor), 1, mode),
                                 EMathError)
                        << what << " mode " << mode;
                }
            }
        }
    }
}

// The harness's discounted line: 99 999 999 999,9999 at 58,18 % off came out
// a ten-thousandth low, as the double steps put the reduction's exact
// 58 179 999 999,99994182 past the half, and x 1 064,2 its last grosze off.
TEST(ExactLargeAmounts, ADiscountedLineIsExactFromItsUnitPriceOn) {
    Money net = 0, tax = 0, gross = 0, unit = 0;
    LineFromNet(999999999999999, 0, 1064.2, StoredDiscount("58.18"), net, tax, gross, unit, 4);
    EXPECT_EQ(net, 445048440000000000);  // 44 504 844 000 000,00
    EXPECT_EQ(DiscountedAmount(999999999999999, 4, StoredDiscount("58.18")), 418200000000000);
    LineFromGross(999999999999999, 0, 1064.2, StoredDiscount("58.18"), net, tax, gross, unit, 4);
    EXPECT_EQ(gross, 445048440000000000);
}

// Below 2^50 counts every discount, product, tax and conversion gives the
// exact value's rounding wherever the value is no exact half (an exact half
// goes the way the arithmetic always took it): a seeded sweep over prices
// up to the largest a price field takes, against the oracle.
TEST(ExactLargeAmounts, BelowTwoToTheFiftyEveryResultIsTheExactRounding) {
    std::mt19937_64 random(20261218);
    std::uniform_int_distribution<Money> prices(1, 999999999999999);
    std::uniform_int_distribution<int> percents(1, 9999);  // 0,01 .. 99,99 %
    std::uniform_int_distribution<int> quantities(1, 99999999);
    const char* rates[] = {"23", "8", "5", "0", "7", "0.5"};
    int compared = 0;
    for (int i = 0; i < 40000; ++i) {
        const Money price = prices(random);
        const int decimals = (i & 1) != 0 ? 4 : 2;
        const Money step = StepOf(decimals);
        // A discount of up to two decimals of percent, kept as its fraction.
        const int percent = percents(random);
        const std::string percentText =
            std::to_string(percent / 100) + "." + std::to_string(100 + percent % 100).substr(1);
        const Typed d = ReadTyped(FractionText(percentText));
        const __int128 reduction = static_cast<__int128>(price) * d.mantissa;
        if (!IsHalf(reduction, d.scale, step)) {
            ++compared;
            // The discount as the field keeps it: the double nearest the
            // fraction typed.
            EXPECT_EQ(DiscountedAmount(price, decimals, Stored(FractionText(percentText))),
                      price - Whole(reduction, d.scale, step))
                << price << " less " << percentText << " % to " << decimals;
        }
        // A line amount: the price times a quantity of up to four decimals.
        const int q = quantities(random);
        const std::string quantityText =
            std::to_string(q / 10000) + "." + std::to_string(10000 + q % 10000).substr(1);
        const Typed t = ReadTyped(quantityText);
        const __int128 amount = static_cast<__int128>(price % 100000000000) * t.mantissa;
        if (!IsHalf(amount, t.scale, 100)) {
            EXPECT_EQ(PriceTimesQuantity(price % 100000000000, Stored(quantityText)),
                      Whole(amount, t.scale, 100))
                << price % 100000000000 << " x " << quantityText;
        }
        // The tax of a net amount at a rate.
        const char* rate = rates[i % 6];
        const Typed r = RateOf(rate);
        const Money net = price / 100 * 100;
        if (!IsHalf(static_cast<__int128>(net) * r.mantissa, r.scale * 100, 100)) {
            EXPECT_EQ(TaxFromNetSum(net, Stored(rate)), TaxAt(net, r, 100)) << net << " " << rate;
        }
    }
    EXPECT_GT(compared, 30000);
}

}  // namespace exact_large
