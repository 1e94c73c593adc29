// The grid's integer reader (a dtInt cell's id or count), read forgivingly,
// and its one-line texts. Numbers of number columns are read by the column's
// description (smart_list_navigation_test).

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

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

TEST(SmartListNumbers, IntegerReaderDropsWhatIsNoDigit) {
    TUserLocaleNumbers locale(",", " ");
    EXPECT_EQ(Cell::StrToIntEx(""), 0);
    EXPECT_EQ(Cell::StrToIntEx("-"), 0);
    EXPECT_EQ(Cell::StrToIntEx("--5"), -5);
    EXPECT_EQ(Cell::StrToIntEx("1 234 szt."), 1234);
    EXPECT_EQ(Cell::StrToIntEx("99999999999"), 0);  // beyond 32 bits
    EXPECT_EQ(Cell::StrToIntEx("-2147483648"), std::numeric_limits<int32_t>::min());
}

TEST(SmartListNumbers, SingleLine) {
    EXPECT_EQ(Cell::MakeSingleLine("a\r\nb\nc\rd"), "a b c d");
    EXPECT_EQ(Cell::MakeSingleLine("abc"), "abc");
}

}  // namespace
