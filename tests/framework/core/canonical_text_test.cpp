/*
 * Pins down the text forms of numbers, dates, times and lists by comparing conversions of literal
 * inputs with exact results. Two shared tables drive the float writer and reader, first under the
 * current locale and then under a Polish one. Bad input comes back as an ordinary value, 0 for
 * numbers and times and kNullDate for dates, so a caller cannot tell it from a real zero.
 */
#include "framework/core/canonical_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

struct FloatCase {
    double value;
    int decimals;
    const char* text;
};

// With decimals -1 the text carries up to 15 significant digits without trailing zeros, and turns
// to an exponent from 1E15 up and below 0.0001. With a fixed count, halves round away from zero as
// the 15-digit decimal shows them: 1.005 is stored slightly low, yet gives 1.01. A result that
// rounds to zero loses its minus, so -0.004 gives 0.00 but -0.005 gives -0.01.
const FloatCase kFloatCases[] = {
    {2.5, -1, "2.5"},
    {3.0, -1, "3"},
    {0.1 + 0.2, -1, "0.3"},
    {2.5, 2, "2.50"},
    {0.125, 2, "0.13"},
    {-0.125, 2, "-0.13"},
    {-1234.5, 0, "-1235"},
    {2.675, 2, "2.68"},
    {1.005, 2, "1.01"},
    {0.0001, -1, "0.0001"},
    {0.00001, -1, "1E-5"},
    {1.5e-7, -1, "1.5E-7"},
    {1e20, -1, "1E20"},
    {999999999999999.0, -1, "999999999999999"},
    {1e15, -1, "1E15"},
    {1e15, 2, "1E15"},
    {0.00001, 2, "0.00"},
    {-0.001, 2, "0.00"},
    {-0.004, 2, "0.00"},
    {-0.005, 2, "-0.01"},
    {-0.0001, -1, "-0.0001"},
    {-0.0, -1, "0"},
    {-0.0, 2, "0.00"},
    {0.0, 0, "0"},
    {1234567.891, -1, "1234567.891"},
    {100.0, -1, "100"},
    {100.0, 0, "100"},
    {0.5, 0, "1"},
    {0.4, 0, "0"},
    {9.995, 2, "10.00"},
    {99.5, 0, "100"},
    {123456789012345.678, 2, "123456789012346.00"},
    {1.0 / 3.0, -1, "0.333333333333333"},
    {2.0 / 3.0, -1, "0.666666666666667"},
    {12.345, 1, "12.3"},
    {-7.0, -1, "-7"},
    {0.00012345678901234567, -1, "0.000123456789012346"},
    {0.5e-4 * 1.99, -1, "9.95E-5"},
};

class FloatToTextTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatToTextTest, WritesTheCanonicalForm) {
    const FloatCase& c = GetParam();
    EXPECT_EQ(FloatToCanonicalText(c.value, c.decimals), c.text)
        << "value " << c.value << " decimals " << c.decimals;
}

INSTANTIATE_TEST_SUITE_P(Cases, FloatToTextTest, ::testing::ValuesIn(kFloatCases));

TEST(FloatToCanonicalText, NonFiniteValuesHaveNoDigitsAndReadBackAsZero) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(FloatToCanonicalText(inf), "");
    EXPECT_EQ(FloatToCanonicalText(-inf), "-");
    EXPECT_EQ(FloatToCanonicalText(nan), "");
    EXPECT_EQ(CanonicalTextToFloat(FloatToCanonicalText(-inf)), 0.0);
}

TEST(FloatToCanonicalText, RoundTripsThroughTheReader) {
    const double values[] = {0.00001, 1.5e-7, 1e20, 123.456, -98765.4321, 1e-300, 4.9e-324};
    for (double v : values) {
        const double back = CanonicalTextToFloat(FloatToCanonicalText(v));
        // Fifteen digits can lose the last bits of a double, hence the relative tolerance. For
        // 4.9e-324 the tolerance itself underflows to 0, so that value has to come back exactly.
        EXPECT_NEAR(back, v, std::fabs(v) * 1e-14) << FloatToCanonicalText(v);
    }
}

struct ReadFloatCase {
    const char* text;
    double value;
};

// A comma is dropped, not read as a decimal point, so "1,5" is 15. A second point or an inner
// minus spoils the whole number, while an exponent without digits is ignored. Overflow gives 0,
// not infinity.
const ReadFloatCase kReadFloatCases[] = {
    {"", 0.0},          {"1.5", 1.5},   {"-0.25", -0.25}, {"1.5E3", 1500.0},
    {"1.5e+3", 1500.0}, {"1.2.3", 0.0}, {"1,5", 15.0},    {"1E-5", 0.00001},
    {" 12 ", 12.0},     {"abc", 0.0},   {"5-3", 0.0},     {"-", 0.0},
    {".5", 0.5},        {"1e", 1.0},    {"2Ex", 2.0},     {"1E400", 0.0},
};

TEST(CanonicalTextToFloat, ReadsTheNumberForm) {
    for (const auto& c : kReadFloatCases) {
        EXPECT_EQ(CanonicalTextToFloat(c.text), c.value) << '"' << c.text << '"';
    }
}

// Runs the number cases again under a locale whose decimal separator is a
// comma: the canonical forms must not follow the process locale.
TEST(CanonicalText, DoesNotDependOnTheProcessLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the string that the pointer refers to.
    const std::string saved = previous ? previous : "C";
    const char* set = std::setlocale(LC_ALL, "pl_PL.UTF-8");
    // Setting LC_NUMERIC alone is enough here, since that category decides the decimal separator.
    if (set == nullptr)
        set = std::setlocale(LC_NUMERIC, "pl_PL.utf8");
    if (set == nullptr) {
        std::setlocale(LC_ALL, saved.c_str());
        GTEST_SKIP() << "no Polish locale installed (scripts/setup.sh generates it)";
    }
    // Proves the locale took effect; with a point as separator the loops below would show nothing
    // new.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    for (const auto& c : kFloatCases) {
        EXPECT_EQ(FloatToCanonicalText(c.value, c.decimals), c.text);
    }
    for (const auto& c : kReadFloatCases) {
        EXPECT_EQ(CanonicalTextToFloat(c.text), c.value) << c.text;
    }
    std::setlocale(LC_ALL, saved.c_str());
}

// Characters other than digits are skipped, and a minus counts only before the first digit: "a-5"
// is -5 but "5-3" is 53. Values outside int32_t give 0. The long row of zeros also gives 0
// although its digits amount to 7, so length matters as well as value.
TEST(SafeStrToInt, KeepsDigitsAndALeadingMinus) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"", 0},
        {"-", 0},
        {"--5", -5},
        {"99999999999", 0},
        {"007", 7},
        {"1e3", 13},
        {"12 345", 12345},
        {"a-5", -5},
        {"5-3", 53},
        {"1.5", 15},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", 0},
        {"x", 0},
        {"0000000000000000000000000000000000007", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SafeStrToInt(std::string(c.text)), c.value) << '"' << c.text << '"';
    }
    EXPECT_EQ(SafeStrToInt(u"  -42 "), -42);
    EXPECT_EQ(IntToAnsiText(-42), "-42");
    // INT32_MIN has no positive counterpart in int32_t, so a writer that simply negated its input
    // would overflow here.
    EXPECT_EQ(IntToAnsiText(INT32_MIN), "-2147483648");
}

TEST(Dates, WriteAndReadTheIsoForm) {
    // Day 0 is 1899-12-30 and the fraction is the time of day, which the date text drops: 1.75 is
    // still day 1.
    EXPECT_EQ(DateToISOText(0.0), "1899-12-30");
    EXPECT_EQ(DateToISOText(1.75), "1899-12-31");

    TDateTime leap = 0;
    ASSERT_TRUE(TryEncodeDate(2012, 2, 29, leap));
    EXPECT_EQ(leap, 40968.0);
    EXPECT_EQ(DateToISOText(leap), "2012-02-29");
    EXPECT_EQ(DateToISOText(leap + 0.99), "2012-02-29");

    // Fields sit at fixed positions, so "2012-2-9" fails, but other separators and a trailing time
    // are accepted. The "garbage!!!" row has the ten characters of a date and so gets past a mere
    // length check.
    EXPECT_EQ(ISOTextToDate("2012-02-30"), kNullDate);
    EXPECT_EQ(ISOTextToDate(" 2012-02-29 "), leap);
    EXPECT_EQ(ISOTextToDate("2012-2-9"), kNullDate);
    EXPECT_EQ(ISOTextToDate("2012/02/29"), leap);
    EXPECT_EQ(ISOTextToDate("2012-02-29T23:59"), leap);
    EXPECT_EQ(ISOTextToDate("2011-02-29"), kNullDate);
    EXPECT_EQ(ISOTextToDate("0000-01-01"), kNullDate);
    EXPECT_EQ(ISOTextToDate("garbage!!!"), kNullDate);

    TDateTime early = 0;
    ASSERT_TRUE(TryEncodeDate(1, 1, 1, early));
    EXPECT_EQ(DateToISOText(early), "0001-01-01");
    TDateTime late = 0;
    ASSERT_TRUE(TryEncodeDate(9999, 12, 31, late));
    EXPECT_EQ(DateToISOText(late), "9999-12-31");
    EXPECT_EQ(ISOTextToDate("9999-12-31"), late);
}

// The digits written directly are the zero-padded fields as printf gives
// them, for every few days of the calendar and for values outside it.
TEST(Dates, TheIsoFormIsThePaddedFields) {
    const auto printed = [](TDateTime value) {
        int y = 0, m = 0, d = 0;
        DecodeDate(value, y, m, d);
        // Three ints of at most 11 characters and two dashes fit easily, even when DecodeDate
        // yields odd fields.
        char text[64];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
        return std::string(text);
    };
    // The range runs from 0001-01-01 to 9999-12-31. The quarter day in the step varies the time of
    // day, and 7.25 is exact in binary, so the sum does not drift.
    for (double day = -693593; day <= 2958465; day += 7.25)
        ASSERT_EQ(DateToISOText(day), printed(day)) << day;
    // Starts one day outside each end of the calendar; only agreement with the decoded fields is
    // required, not a particular text.
    for (double value : {-1e9, -693594.0, 2958466.0, 1e9, std::nan("")})
        EXPECT_EQ(DateToISOText(value), printed(value)) << value;
}

TEST(Dates, ReadTimesAndDateTimes) {
    EXPECT_EQ(TextToTime("24:00"), 0.0);
    EXPECT_EQ(TextToTime("8:30"), 0.0);
    EXPECT_DOUBLE_EQ(TextToTime("08.30"), 8.5 / 24);
    EXPECT_DOUBLE_EQ(TextToTime("08:30:15"), (8 * 3600 + 30 * 60 + 15) / 86400.0);
    EXPECT_EQ(TextToTime("12:60"), 0.0);

    const TDateTime a = ISOTextToDateTime("2012-02-29 08:30");
    const TDateTime b = ISOTextToDateTime("2012-02-29T08:30:00");
    EXPECT_EQ(a, b);
    EXPECT_DOUBLE_EQ(a, 40968.0 + 8.5 / 24);
    // A malformed time voids the whole value, whereas a missing time, as in the next case, means
    // midnight.
    EXPECT_EQ(ISOTextToDateTime("2012-02-29 8:30"), kNullDate);
    EXPECT_EQ(ISOTextToDateTime("2012-02-29"), 40968.0);
}

std::vector<std::u16string> Split(const std::u16string& text) {
    std::vector<std::u16string> pieces;
    const int count = SplitText(u';', text, pieces);
    EXPECT_EQ(count, static_cast<int>(pieces.size()));
    return pieces;
}

// A separator closes a piece, and text after the last one counts only if it is not empty: ";"
// gives one empty piece and "a;" gives just "a".
TEST(Lists, SplitText) {
    using V = std::vector<std::u16string>;
    EXPECT_EQ(Split(u""), V{});
    EXPECT_EQ(Split(u";"), V{u""});
    EXPECT_EQ(Split(u"a;"), V{u"a"});
    EXPECT_EQ(Split(u";a"), (V{u"", u"a"}));
    EXPECT_EQ(Split(u"a;;b"), (V{u"a", u"", u"b"}));

    // SplitText appends, and its result is the new size of the vector: one old piece plus two new
    // ones is 3.
    V existing{u"x"};
    EXPECT_EQ(SplitText(u';', u"y;z", existing), 3);
}

TEST(Lists, NumbersAndJoining) {
    // The five nines show that this function replaces the old contents, unlike SplitText. The
    // unreadable "x" keeps its place as 0.
    std::vector<uint32_t> values{9, 9, 9, 9, 9};
    EXPECT_EQ(SplitToUIntVector(u';', u"3;x;5", values), 3);
    EXPECT_EQ(values, (std::vector<uint32_t>{3, 0, 5}));

    EXPECT_EQ(JoinUIntVector({12, 7, 40}, u';'), u"12;7;40");
    EXPECT_EQ(JoinUIntVector({}, u';'), u"");
    // Bit patterns of 2^31 and above are written signed and read back whole.
    const std::vector<uint32_t> big{0x80000000u, 0xFFFFFFFFu};
    const std::u16string text = JoinUIntVector(big, u';');
    EXPECT_EQ(text, u"-2147483648;-1");
    std::vector<uint32_t> back;
    SplitToUIntVector(u';', text, back);
    EXPECT_EQ(back, big);

    // Texts are compared without surrounding spaces, but the first spelling is kept as written, so
    // " 5" wins over "5". Empty texts are dropped, and the caller's vector is reduced to the same
    // items.
    std::vector<std::u16string> items{u" 5", u"5", u"", u"6", u" 6 "};
    EXPECT_EQ(JoinDistinctTexts(items, u';'), u" 5;6");
    EXPECT_EQ(items, (std::vector<std::u16string>{u" 5", u"6"}));

    EXPECT_EQ(JoinDistinctUIntVector({3, 1, 3, 2, 1}, u';'), u"3;1;2");
    EXPECT_EQ(JoinTexts({u"a", u"", u"b"}, u','), u"a,,b");
}

// Rounding follows the double product, unlike FloatToCanonicalText: 1.005 * 100 falls just below
// 100.5 and gives 1.0, while 2.675 * 100 comes out as 267.5 and gives 2.68.
TEST(Numbers, RoundToDecimalsGoesStepByStepInDoubles) {
    const struct {
        double value;
        unsigned decimals;
        double result;
    } cases[] = {
        {2.5, 0, 3.0},   {-2.5, 0, -3.0},           {1.45, 1, 1.5},   {0.285, 2, 0.28},
        {1.005, 2, 1.0}, {2.675, 2, 2.68},          {0.125, 2, 0.13}, {-0.125, 2, -0.13},
        {0.0, 2, 0.0},   {123.456789, 4, 123.4568},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundToDecimals(c.value, c.decimals), c.result)
            << c.value << " to " << c.decimals;
    }
}

}  // namespace
