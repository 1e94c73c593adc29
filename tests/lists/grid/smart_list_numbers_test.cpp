// The grid's integer reader (a dtInt cell's id or count), which refuses what
// is no whole number of 32 bits, and its one-line texts. Numbers of number
// columns are read by the column's description (smart_list_navigation_test).

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <variant>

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

// A whole number of 32 bits is read as typed; any other text is refused
// with its reason, never read as some other number.
TEST(SmartListNumbers, IntegerReaderRefusesWhatIsNoWholeNumberOf32Bits) {
    TUserLocaleNumbers locale(",", " ");
    const struct {
        const char* Text;
        std::optional<int32_t> Read;  // nothing: refused
    } cases[] = {
        {"", 0},
        {"7", 7},
        {" 42 ", 42},
        {"1 234", 1234},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"2147483647", std::numeric_limits<int32_t>::max()},
        {"-", std::nullopt},
        {"--5", std::nullopt},
        {"1 234 szt.", std::nullopt},
        {"99999999999", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"12,5", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const TSmartListValue value = Cell::ReadInteger(QString::fromUtf8(c.Text));
        if (c.Read) {
            ASSERT_TRUE(std::holds_alternative<int32_t>(value));
            EXPECT_EQ(std::get<int32_t>(value), *c.Read);
        } else {
            const auto* refusal = std::get_if<TSmartListNumber>(&value);
            ASSERT_NE(refusal, nullptr);
            EXPECT_TRUE(refusal->Typed);
            EXPECT_TRUE(refusal->Refused());
            EXPECT_FALSE(refusal->Refusal.empty());
            EXPECT_EQ(refusal->Text, QString::fromUtf8(c.Text));
        }
    }
}

TEST(SmartListNumbers, SingleLine) {
    EXPECT_EQ(Cell::MakeSingleLine("a\r\nb\nc\rd"), "a b c d");
    EXPECT_EQ(Cell::MakeSingleLine("abc"), "abc");
}

}  // namespace
