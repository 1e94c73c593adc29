// The grid's number readers and its rounding: integers are read forgivingly,
// decimals and amounts by the typed-number rule, and amounts round half away
// from zero without a 32-bit limit.

#include <gtest/gtest.h>

#include "framework/core/display_numbers.h"
#include "lists/grid/smart_list_cell.h"
#include "user_locale_numbers.h"

namespace {

using Cell = TSmartListCell;

struct TFilterCase {
    const char* text;
    bool integerOnly;
    const char* filtered;
};

TEST(SmartListNumbers, FilterUnderACommaLocale) {
    TUserLocaleNumbers locale(",", " ");
    const TFilterCase cases[] = {
        {"12 345,67 zł", false, "12345,67"},
        {"1,2,3", false, "1,23"},
        {"5-3", false, "53"},
        {"-", false, "-"},
        {"--5", false, "-5"},
        {" -5", false, "-5"},
        {"", false, "0"},
        {"abc", false, "0"},
        {"1.5", false, "15"},
        {"12,5", true, "125"},
        {"-0,5", false, "-0,5"},
    };
    for (const TFilterCase& c : cases) {
        EXPECT_EQ(Cell::FilterNumberString(QString::fromUtf8(c.text), c.integerOnly),
                  QString::fromUtf8(c.filtered))
            << c.text;
    }
}

TEST(SmartListNumbers, FilterUnderAPointLocale) {
    TUserLocaleNumbers locale(".", ",");
    const TFilterCase cases[] = {
        {"1,234.56", false, "1234.56"}, {"1.2.3", false, "1.23"}, {"12,5", false, "125"},
        {"$ -7.25", false, "-7.25"},    {"7.25", true, "725"},
    };
    for (const TFilterCase& c : cases) {
        EXPECT_EQ(Cell::FilterNumberString(QString::fromUtf8(c.text), c.integerOnly),
                  QString::fromUtf8(c.filtered))
            << c.text;
    }
}

TEST(SmartListNumbers, ReadersRefuseWhatDoesNotRead) {
    TUserLocaleNumbers locale(",", " ");
    EXPECT_EQ(Cell::StrToIntEx(""), 0);
    EXPECT_EQ(Cell::StrToIntEx("-"), 0);
    EXPECT_EQ(Cell::StrToIntEx("--5"), -5);
    EXPECT_EQ(Cell::StrToIntEx("1 234 szt."), 1234);
    EXPECT_EQ(Cell::StrToIntEx("99999999999"), 0);  // beyond 32 bits
    EXPECT_EQ(Cell::StrToIntEx("-2147483648"), std::numeric_limits<int32_t>::min());

    // Amounts and decimals follow the typed-number rule: either decimal mark,
    // spaced thousands; what the rule refuses, or what is beyond the range,
    // throws (the cell then keeps its value and says why).
    EXPECT_DOUBLE_EQ(Cell::StrToDoubleEx(""), 0.0);
    EXPECT_THROW(Cell::StrToDoubleEx("-"), ETypedNumber);
    EXPECT_DOUBLE_EQ(Cell::StrToDoubleEx("12,5"), 12.5);
    EXPECT_DOUBLE_EQ(Cell::StrToDoubleEx("12.5"), 12.5);
    EXPECT_THROW(Cell::StrToDoubleEx("12,5 kg"), ETypedNumber);
    EXPECT_THROW(Cell::StrToDoubleEx("12 %"), ETypedNumber);
    EXPECT_DOUBLE_EQ(Cell::StrToDoubleEx(",5"), 0.5);

    EXPECT_EQ(Cell::StrToCurrEx(""), 0);
    EXPECT_THROW(Cell::StrToCurrEx("-"), ETypedNumber);
    EXPECT_EQ(Cell::StrToCurrEx("12 345,67"), 123456700);
    EXPECT_EQ(Cell::StrToCurrEx("249.99"), 2499900);
    EXPECT_THROW(Cell::StrToCurrEx("12 345,67 zł"), ETypedNumber);
    EXPECT_THROW(Cell::StrToCurrEx("--0,01"), ETypedNumber);

    // A number a double holds may still be beyond an amount: refused in a
    // money cell only.
    const QString huge = "1 000 000 000 000 000";
    EXPECT_EQ(Cell::TypedNumberRefusal(huge, dtCurr), "\"1 000 000 000 000 000\" is too large.");
    EXPECT_EQ(Cell::TypedNumberRefusal(huge, dtFloat), "");
    EXPECT_EQ(Cell::TypedNumberRefusal("1.234,5.6", dtCurr),
              "\"1.234,5.6\" has more than one decimal separator.");
    // A long text is quoted by its ends.
    EXPECT_EQ(
        Cell::TypedNumberRefusal(QString(400, '9'), dtFloat),
        "\"" + std::string(40, '9') + "\xE2\x80\xA6" + std::string(16, '9') + "\" is too large.");
}

TEST(SmartListNumbers, DoubleReaderUnderAPointLocale) {
    TUserLocaleNumbers locale(".", ",");
    EXPECT_DOUBLE_EQ(Cell::StrToDoubleEx("1,234.5"), 1234.5);
    EXPECT_EQ(Cell::StrToCurrEx("1,234.5"), 12345000);
    EXPECT_EQ(Cell::StrToCurrEx("249,99"), 2499900);
}

TEST(SmartListNumbers, ApproxRoundsHalfAwayFromZeroWithoutA32BitLimit) {
    struct TCase {
        double x;
        int digits;
        double rounded;
    };
    const TCase cases[] = {
        {2.125, 2, 2.13},
        {-2.125, 2, -2.13},
        {2.124, 2, 2.12},
        {0.5, 0, 1.0},
        {-0.5, 0, -1.0},
        {1.23456, -1, 1.23456},
        // Both broke when rounding went through a 32-bit integer.
        {21474836.48, 2, 21474836.48},
        {1000000000.25, 2, 1000000000.25},
        {214748.3648, 4, 214748.3648},
        {21474836.475, 2, 21474836.48},
    };
    for (const TCase& c : cases) {
        EXPECT_DOUBLE_EQ(Cell::Approx(c.x, c.digits), c.rounded) << c.x << " at " << c.digits;
    }
}

TEST(SmartListNumbers, MoneyRoundsExactlyInIntegers) {
    struct TCase {
        Money x;
        int digits;
        Money rounded;
    };
    const TCase cases[] = {
        {21250, 2, 21300},    // 2.125 -> 2.13
        {-21250, 2, -21300},  // -2.125 -> -2.13
        {21249, 2, 21200},
        {214748364800, 2, 214748364800},  // 21 474 836.48
        {10000000002500, 2, 10000000002500},
        {12345, 4, 12345},
        {12345, -1, 12345},
        {15000, 0, 20000},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Cell::ToCurr(Cell::ApproxCurr(c.x, c.digits)), c.rounded)
            << c.x << " at " << c.digits;
    }
    // Rounding away from zero at the very top of the range keeps the amount
    // instead of wrapping.
    const Money top = std::numeric_limits<Money>::max();
    EXPECT_EQ(Cell::ApproxCurr(top, 0), top);
}

TEST(SmartListNumbers, SingleLine) {
    EXPECT_EQ(Cell::MakeSingleLine("a\r\nb\nc\rd"), "a b c d");
    EXPECT_EQ(Cell::MakeSingleLine("abc"), "abc");
}

}  // namespace
