#include "framework/core/cell_compare.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

TEST(CompareISODateTexts, Table) {
    const struct {
        const char* a;
        const char* b;
        int result;
    } cases[] = {
        {"2012-01-05", "2011-12-31", 1}, {"2011-12-31", "2012-01-05", -1},
        {"2012-01-05", "2012-01-05", 0}, {"", "2012-01-05", -1},
        {"2012-01-05", "", 1},           {"", "", 0},
        {"2012-01-05", "2012-01-5", 0},  // different lengths
        {"2012-10-01", "2012-09-30", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareISODateTexts(c.a, c.b), c.result) << c.a << " vs " << c.b;
}

TEST(CompareCellTexts, ByColumnType) {
    const struct {
        const char16_t* a;
        const char16_t* b;
        int type;
        int result;
    } cases[] = {
        {u"10", u"9", 2, 1},
        {u"-5", u"3", 2, -1},
        {u"7", u"7", 1, 0},
        // Extremes that overflow when compared by subtraction.
        {u"2147483647", u"-2147483648", 2, 1},
        {u"-2147483648", u"2147483647", 3, -1},
        {u"10", u"9.5", 4, 1},
        {u"9.5", u"10", 5, -1},
        {u"1E3", u"999.99", 4, 1},
        {u"abc", u"0.01", 4, -1},  // unreadable reads as 0
        {u"2012-01-05 10:00", u"2012-01-05 09:59", 7, 1},
        {u"2012-01-05", u"2012-01-05 00:00", 7, 0},
        {u"2012-01-05", u"2011-12-31", 8, 1},
        {u"09:30", u"10:15", 9, -1},
        {u"b", u"a", 11, 0},
        {u"b", u"a", 13, 0},
        {u"1", u"2", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareCellTexts(c.a, c.b, c.type, &CompareCodePointTexts), c.result)
            << "type " << c.type << " case " << (&c - cases);
    }
}

// The process's locale is the desktop's (LANG), which may name another
// language than the interface's: texts never sort by it.
class CollationLocale : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = std::setlocale(LC_COLLATE, nullptr);
        ASSERT_NE(std::setlocale(LC_COLLATE, "pl_PL.UTF-8"), nullptr)
            << "the pl_PL.UTF-8 locale is missing (scripts/setup.sh generates it)";
    }
    void TearDown() override { std::setlocale(LC_COLLATE, saved_.c_str()); }
    std::string saved_;
};

TEST_F(CollationLocale, CodePointTextsSortByCodePointsNotByTheProcessLocale) {
    // Under the Polish process locale, Polish order would put Ł before M and
    // Ż after Z; code points put every accented letter after z.
    for (const int type : {6, 10, 12}) {
        const auto compare = [type](const char16_t* a, const char16_t* b) {
            return CompareCellTexts(a, b, type, &CompareCodePointTexts);
        };
        EXPECT_EQ(compare(u"Zakopane", u"Łódź"), -1);
        EXPECT_EQ(compare(u"Mielec", u"Łódź"), -1);
        EXPECT_EQ(compare(u"Łódź", u"Łódź"), 0);
        EXPECT_EQ(compare(u"A", u"a"), -1);
        // A character beyond the basic plane (a surrogate pair) comes after
        // U+FFFD, as its code point does.
        EXPECT_EQ(compare(u"\uFFFD", u"\U0001F600"), -1);
    }
}

// Reverses code-point order, so that a test can tell it is asked.
int Reversed(const WideString& a, const WideString& b) {
    return a < b ? 1 : (b < a ? -1 : 0);
}

// Answers far outside -1..1, as a collator may.
int FarApart(const WideString& a, const WideString& b) {
    return a < b ? -70000 : (b < a ? 70000 : 0);
}

TEST(CompareCellTexts, TheTextOrderGivenOrdersTextsAndNothingElse) {
    for (const int type : {6, 10, 12}) {
        EXPECT_EQ(CompareCellTexts(u"Zakopane", u"Łódź", type, &Reversed), 1);
        EXPECT_EQ(CompareCellTexts(u"Łódź", u"Zakopane", type, &Reversed), -1);
        EXPECT_EQ(CompareCellTexts(u"Łódź", u"Łódź", type, &Reversed), 0);
        EXPECT_EQ(CompareCellTexts(u"Zakopane", u"Łódź", type, &FarApart), -1);
        EXPECT_EQ(CompareCellTexts(u"Łódź", u"Zakopane", type, &FarApart), 1);
    }
    // Numbers, dates and money by value whatever the text order.
    EXPECT_EQ(CompareCellTexts(u"9", u"10", 2, &Reversed), -1);
    EXPECT_EQ(CompareCellTexts(u"9.5", u"10", 5, &Reversed), -1);
    EXPECT_EQ(CompareCellTexts(u"2012-01-05", u"2011-12-31", 8, &Reversed), 1);
}

}  // namespace
