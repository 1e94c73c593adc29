// The order of result rows by one column: by type, both directions, stable,
// the same order as CompareCellTexts, and safe under a comparison that
// contradicts itself.

#include "lists/result_sort.h"

#include <gtest/gtest.h>

#include <QCollator>
#include <algorithm>
#include <clocale>
#include <string>
#include <vector>

#include "framework/core/cell_compare.h"
#include "framework/core/text_conversion.h"
#include "framework/objects/select_result.h"
#include "lists/narrow_text.h"
#include "platform/textconv/case_mapping.h"
#include "platform/textconv/unicode.h"
#include "shell/toolkit/collation_ranks.h"
#include "shell/toolkit/interface_locale.h"

namespace {

// A one-column result (plus a second column numbering the rows) of the
// values, and its rows in result order.
struct TTable {
    TSelectResult Result;
    std::vector<TSelectRecord*> Rows;

    TTable(int type, const std::vector<std::string>& values) {
        Result.ColumnIds = {10, 11};
        Result.ColumnAliases = {u"value", u"row"};
        Result.ColumnTypes = {static_cast<uint32_t>(type), 3};
        for (size_t i = 0; i < values.size(); ++i) {
            TSelectRecord* record = Result.AddRecord();
            record->AddField(UTF8ToUnicode_2(values[i]));
            record->AddField(UTF8ToUnicode_2(std::to_string(i)));
            Rows.push_back(record);
        }
    }
    std::vector<std::string> Values(const std::vector<uint32_t>& order) const {
        std::vector<std::string> out;
        for (const uint32_t i : order)
            out.push_back(textconv::Utf16ToUtf8(Rows[i]->GetField(0).ValueString()));
        return out;
    }
};

// The interface language's collation in force (Polish unless a test puts
// another one in force) under a desktop locale of no language, C.UTF-8.
class ResultSortTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(std::setlocale(LC_COLLATE, "C.UTF-8"), nullptr);
        UseInterfaceLocale("pl_PL");
    }
    void TearDown() override {
        SetInterfaceConventions(TInterfaceConventions());
        std::setlocale(LC_COLLATE, "C");
    }
    static void UseInterfaceLocale(const char* name) {
        TInterfaceConventions conventions;
        conventions.Locale = QLocale(QString::fromLatin1(name));
        SetInterfaceConventions(conventions);
    }
};

struct TCase {
    int type;
    std::vector<std::string> values;
    std::vector<std::string> ascending;
};

TEST_F(ResultSortTest, EachColumnTypeSortsByValueInBothDirections) {
    const TCase cases[] = {
        {1, {"1", "0", "1", "0"}, {"0", "0", "1", "1"}},
        // Extremes would overflow a subtraction.
        {2,
         {"5", "-2147483648", "2147483647", "-3", "x"},
         {"-2147483648", "-3", "x", "5", "2147483647"}},
        {3, {"10", "9", "100", "0"}, {"0", "9", "10", "100"}},
        {4, {"1.5", "-2", "1E-5", "10", "0.25"}, {"-2", "1E-5", "0.25", "1.5", "10"}},
        {5,
         {"1234.5", "99.99", "-0.01", "0", "100000"},
         {"-0.01", "0", "99.99", "1234.5", "100000"}},
        // Amounts of 10^14 zł a grosz apart: one double stands for them all.
        {5,
         {"900000000000000.02", "-900000000000000.01", "900000000000000", "900000000000000.01",
          "-900000000000000.02", "122999999999987.71", "122999999999987.7"},
         {"-900000000000000.02", "-900000000000000.01", "122999999999987.7", "122999999999987.71",
          "900000000000000", "900000000000000.01", "900000000000000.02"}},
        // An empty cell and one with an exponent are no amounts as the
        // results write them: the column compares by the general keys.
        {5, {"10", "", "2.5", "1E2", "-3"}, {"-3", "", "2.5", "10", "1E2"}},
        {3, {"7", "-2147483648", "x", "12"}, {"-2147483648", "x", "7", "12"}},
        {6, {"Żaba", "ala", "Łódź", "Zenon", "Ela"}, {"ala", "Ela", "Łódź", "Zenon", "Żaba"}},
        {7,
         {"2024-01-02 10:00", "2024-01-02", "2023-12-31 23:59:59", ""},
         {"", "2023-12-31 23:59:59", "2024-01-02", "2024-01-02 10:00"}},
        {8,
         {"2024-03-01", "", "2023-12-31", "2024-02-29"},
         {"", "2023-12-31", "2024-02-29", "2024-03-01"}},
        {9, {"12:30", "08:05:10", "23:59", "00:01"}, {"00:01", "08:05:10", "12:30", "23:59"}},
        {10, {"b c", "a", "B"}, {"a", "B", "b c"}},
        {12, {"PLN", "EUR", "USD"}, {"EUR", "PLN", "USD"}},
    };
    for (const TCase& c : cases) {
        TTable table(c.type, c.values);
        EXPECT_EQ(table.Values(SortedRowOrder(table.Rows, 0, c.type, true)), c.ascending)
            << "type " << c.type;
        std::vector<std::string> descending(c.ascending.rbegin(), c.ascending.rend());
        // Equal values (type 1) keep their order in both directions.
        if (c.type != 1) {
            EXPECT_EQ(table.Values(SortedRowOrder(table.Rows, 0, c.type, false)), descending)
                << "type " << c.type;
        }
        // The frame's order is CompareCellTexts' order.
        const std::vector<uint32_t> order = SortedRowOrder(table.Rows, 0, c.type, true);
        for (size_t i = 1; i < order.size(); ++i) {
            EXPECT_LE(
                CompareCellTexts(WideString(table.Rows[order[i - 1]]->GetField(0).ValueString()),
                                 WideString(table.Rows[order[i]]->GetField(0).ValueString()),
                                 c.type, &CompareByInterfaceCollator),
                0)
                << "type " << c.type << " at " << i;
        }
    }
}

TEST_F(ResultSortTest, TextsSortByTheInterfaceLanguageNotByTheDesktopLocale) {
    // Polish has Ł, Ś and Ż as letters of their own after L, S and Z;
    // English sorts an accented letter with its plain one. Code points (the
    // C.UTF-8 desktop's order) would put all three after Z.
    const std::vector<std::string> values = {"Zyta", "Żaba", "Sztum", "Śrem", "Łódź", "Mielec"};
    const struct {
        const char* locale;
        std::vector<std::string> ascending;
    } cases[] = {
        {"pl_PL", {"Łódź", "Mielec", "Sztum", "Śrem", "Zyta", "Żaba"}},
        {"en_GB", {"Łódź", "Mielec", "Śrem", "Sztum", "Żaba", "Zyta"}},
    };
    for (const auto& c : cases) {
        UseInterfaceLocale(c.locale);
        for (const int type : {6, 10, 12}) {
            TTable table(type, values);
            EXPECT_EQ(table.Values(SortedRowOrder(table.Rows, 0, type, true)), c.ascending)
                << c.locale << " type " << type;
            for (size_t i = 1; i < c.ascending.size(); ++i) {
                EXPECT_EQ(CompareCellTexts(UTF8ToUnicode_2(c.ascending[i - 1]),
                                           UTF8ToUnicode_2(c.ascending[i]), type,
                                           &CompareByInterfaceCollator),
                          -1)
                    << c.locale << " " << c.ascending[i - 1] << " < " << c.ascending[i];
            }
        }
    }
}

TEST_F(ResultSortTest, EqualRowsKeepTheirResultOrderInBothDirections) {
    const struct {
        int type;
        std::vector<std::string> values;
    } cases[] = {
        {1, {"1", "0", "1", "0", "1"}},
        {3, {"12", "-4", "12", "-4", "12"}},
        // Amounts written alike and unlike, all exact; then one cell that
        // is no amount, which the general keys compare.
        {5, {"1.5", "0", "1.50", "0.0", "1.5"}},
        {5, {"1.5", "0", "1.50", "", "1.5"}},
    };
    for (const auto& c : cases) {
        TTable table(c.type, c.values);
        EXPECT_EQ(SortedRowOrder(table.Rows, 0, c.type, true),
                  (std::vector<uint32_t>{1, 3, 0, 2, 4}))
            << c.type << " " << c.values[3];
        EXPECT_EQ(SortedRowOrder(table.Rows, 0, c.type, false),
                  (std::vector<uint32_t>{0, 2, 4, 1, 3}))
            << c.type << " " << c.values[3];
    }
}

TEST_F(ResultSortTest, AnUnknownTypeOrAMissingCellLeavesTheOrderAlone) {
    TTable table(11, {"b", "a", "c"});
    EXPECT_EQ(SortedRowOrder(table.Rows, 0, 11, true), (std::vector<uint32_t>{0, 1, 2}));
    // Column 5 does not exist: every cell reads as empty.
    EXPECT_EQ(SortedRowOrder(table.Rows, 5, 6, true), (std::vector<uint32_t>{0, 1, 2}));
}

TEST_F(ResultSortTest, AContradictoryComparisonGivesAPermutationWithoutAFault) {
    std::vector<std::string> values;
    for (int i = 0; i < 1000; ++i)
        values.push_back(std::to_string(i * 7919 % 1000));
    TTable table(2, values);
    unsigned calls = 0;
    // Answers "less" and "greater" at random, whatever it is asked.
    const TRecordCompare liar = [&calls](const TSelectRecord*, const TSelectRecord*) {
        calls = calls * 1103515245u + 12345u;
        return static_cast<int>((calls >> 16) % 3) - 1;
    };
    for (const bool ascending : {true, false}) {
        std::vector<uint32_t> order = SortedRowOrder(table.Rows, liar, ascending);
        ASSERT_EQ(order.size(), values.size());
        std::sort(order.begin(), order.end());
        for (uint32_t i = 0; i < order.size(); ++i)
            ASSERT_EQ(order[i], i);
    }
}

TEST_F(ResultSortTest, TheCallersComparisonIsUsedAndDescendingNegatesIt) {
    TTable table(6, {"ccc", "a", "bb"});
    const TRecordCompare byLength = [](const TSelectRecord* a, const TSelectRecord* b) {
        const size_t la = a->GetField(0).ValueString().size(),
                     lb = b->GetField(0).ValueString().size();
        return la < lb ? -1 : (lb < la ? 1 : 0);
    };
    EXPECT_EQ(table.Values(SortedRowOrder(table.Rows, byLength, true)),
              (std::vector<std::string>{"a", "bb", "ccc"}));
    EXPECT_EQ(table.Values(SortedRowOrder(table.Rows, byLength, false)),
              (std::vector<std::string>{"ccc", "bb", "a"}));
}

// Texts sorted through their collation ranks come in the order of the
// collator's sort keys (what the list sorted by), whatever part the ranks
// decide: names of Polish letters, case and
// accents the ranks leave to the collator, digits, punctuation and spaces,
// letters left unranked (ß, Cyrillic, a lone surrogate) at the start, in
// the middle and at the end, and texts longer than the ranks reach.
TEST_F(ResultSortTest, CollatedOrderIsTheCollatorsOrderInEveryInterfaceLanguage) {
    const std::u16string longA = std::u16string(70, u'a') + u"b";
    const std::u16string longB = std::u16string(70, u'a') + u"A";
    const std::vector<std::u16string> texts = {
        u"Łódź",      u"Lodz",       u"łódź",       u"Ładny",      u"Lądek",   u"Zażółć", u"Źródło",
        u"Żaba",      u"zebra",      u"Ćma",        u"Cezary",     u"ćma",     u"Śląsk",  u"Sowa",
        u"śruba",     u"Ala",        u"ala",        u"Ąb",         u"Ab",      u"ab",     u"a b",
        u"a-b",       u"a.b",        u"a",          u"",           u"10",      u"9",      u"1 0",
        u"Klient 12", u"Klient 1",   u"Klient 120", u"Straße",     u"Strasse", u"Stras",  u"Москва",
        u"Mo",        u"Kowalski ß", u"Kowalski s", u"Kowalski t", u"\xD800x", u"Éclair", u"eclair",
        u"Eclair",    u"Über",       u"uber",       longA,         longB,      u"Mąka",   u"Maka",
        u"MĄKA"};
    for (const char* locale : {"pl_PL", "en_GB", "de_DE", "C"}) {
        SCOPED_TRACE(locale);
        UseInterfaceLocale(locale);
        const QCollator& collator = InterfaceCollator();
        std::vector<uint32_t> expected(texts.size());
        for (uint32_t i = 0; i < expected.size(); ++i)
            expected[i] = i;
        const auto q = [&](uint32_t i) {
            return QString(reinterpret_cast<const QChar*>(texts[i].data()),
                           static_cast<qsizetype>(texts[i].size()));
        };
        // The order the list gave with a sort key of every text.
        std::vector<QCollatorSortKey> keys;
        for (uint32_t i = 0; i < texts.size(); ++i)
            keys.push_back(collator.sortKey(q(i)));
        for (const bool ascending : {true, false}) {
            std::stable_sort(expected.begin(), expected.end(), [&](uint32_t a, uint32_t b) {
                const int r = keys[a].compare(keys[b]);
                return ascending ? r < 0 : r > 0;
            });
            const std::vector<uint32_t> order = CollatedOrder(
                texts.size(),
                [&](uint32_t i, WideString&) { return std::u16string_view(texts[i]); }, ascending);
            std::vector<std::string> got, want;
            for (size_t k = 0; k < order.size(); ++k) {
                got.push_back(textconv::Utf16ToUtf8(texts[order[k]]));
                want.push_back(textconv::Utf16ToUtf8(texts[expected[k]]));
            }
            EXPECT_EQ(got, want) << (ascending ? "ascending" : "descending");
            // Every pair the ranks decide, they decide as the collator does.
            const TCollationRanks& ranks = TCollationRanks::Current();
            for (uint32_t a = 0; a < texts.size(); ++a) {
                for (uint32_t b = 0; b < texts.size(); ++b) {
                    std::string ra, rb;
                    ranks.AppendRanks(texts[a], ra);
                    ranks.AppendRanks(texts[b], rb);
                    const int r = TCollationRanks::Compare(ra, rb);
                    if (r != 0) {
                        EXPECT_EQ(r, keys[a].compare(keys[b]) < 0 ? -1 : 1)
                            << textconv::Utf16ToUtf8(texts[a]) << " / "
                            << textconv::Utf16ToUtf8(texts[b]);
                    }
                }
            }
        }
        EXPECT_TRUE(TCollationRanks::Current().Usable());
    }
}

// The distinct texts of a column as the filters list them: of each group of
// texts equal when lower-cased the first, in the collator's order of the
// lower-cased texts, as a sort key of every lower-cased text gives it; each
// text kept coded as it was read. Groups that differ only in case or
// accents, the same text many times, texts the ranks cannot decide
// (unranked letters, a Kelvin sign whose lower case is "k", a soft hyphen
// that weighs nothing after a text, texts beyond the ranks' reach) and the
// empty text, alone and after a beginning they all share, in every interface language and under
// a collator that gets no ranks.
TEST_F(ResultSortTest, CollatedDistinctKeepsTheFirstOfEachCaseGroupInTheCollatorsOrder) {
    const std::u16string longA = std::u16string(70, u'a') + u"b";
    const std::u16string longB = std::u16string(70, u'A') + u"B";
    const std::u16string longC = std::u16string(70, u'a') + u"c";
    const std::vector<std::u16string> plain = {
        u"Łódź",      u"ŁÓDŹ",      u"Lodz",   u"łódź",    u"Zebra",   u"zebra",     u"ZEBRA",
        u"Zebra",     u"Ćma",       u"ćma",    u"Cma",     u"",        u"Klient 1",  u"klient 1",
        u"Klient 10", u"Klient 1 ", u"Straße", u"STRASSE", u"Strasse", u"Kot\u00AD", u"\u212Aot",
        u"kot",       u"Kot",       u"Москва", u"москва",  u"Éclair",  u"éclair",    u"Eclair",
        longA,        u"",          longB,     longC,      u"Über",    u"über",      u"uber",
        u"a\xD800",   u"A\xD800",   u"aarhus", u"Aarhus",  u"zebra"};
    // Alone, and all after the same beginning (which the ranks pass over).
    for (const std::u16string prefix : {u"", u"Klient 1"}) {
        for (const char* locale : {"pl_PL", "en_GB", "de_DE", "C", "da_DK"}) {
            SCOPED_TRACE(locale);
            std::vector<std::u16string> texts;
            for (const std::u16string& text : plain)
                texts.push_back(prefix + text);
            UseInterfaceLocale(locale);
            const QCollator& collator = InterfaceCollator();
            std::vector<std::u16string> lower(texts.size());
            std::vector<QCollatorSortKey> keys;
            for (size_t i = 0; i < texts.size(); ++i) {
                lower[i] = textconv::LowerCaseUtf16(texts[i]);
                keys.push_back(
                    collator.sortKey(QString(reinterpret_cast<const QChar*>(lower[i].data()),
                                             static_cast<qsizetype>(lower[i].size()))));
            }
            std::vector<uint32_t> sorted(texts.size());
            for (uint32_t i = 0; i < sorted.size(); ++i)
                sorted[i] = i;
            std::stable_sort(sorted.begin(), sorted.end(),
                             [&](uint32_t a, uint32_t b) { return keys[a].compare(keys[b]) < 0; });
            std::vector<std::string> want;
            for (size_t k = 0; k < sorted.size(); ++k) {
                if (k == 0 || lower[sorted[k]] != lower[sorted[k - 1]])
                    want.push_back(std::to_string(sorted[k]) + " " +
                                   textconv::Utf16ToUtf8(texts[sorted[k]]));
            }
            TCodedTexts coded;
            int reads = 0;
            const std::vector<uint32_t> distinct = CollatedDistinct(
                texts.size(),
                [&](uint32_t i, WideString&) {
                    ++reads;
                    return std::u16string_view(texts[i]);
                },
                coded);
            std::vector<std::string> got;
            for (const uint32_t i : distinct)
                got.push_back(std::to_string(i) + " " + textconv::Utf16ToUtf8(texts[i]));
            EXPECT_EQ(got, want);
            EXPECT_EQ(reads, static_cast<int>(texts.size()));
            ASSERT_EQ(coded.Ends.size(), texts.size());
            for (size_t i = 0; i < texts.size(); ++i) {
                WideString back;
                narrowtext::DecodeCoded(coded.Text(i), back);
                EXPECT_EQ(back, texts[i]) << i;
            }
        }
    }
}

// A collator that makes one letter of two (Danish "aa" after "z") passes
// no check: its ranks decide nothing and the order stays the collator's.
TEST_F(ResultSortTest, ACollatorWithLettersOfTwoCharactersGetsNoRanks) {
    UseInterfaceLocale("da_DK");
    EXPECT_FALSE(TCollationRanks::Current().Usable());
    const std::vector<std::u16string> texts = {u"aarhus", u"zebra", u"abe"};
    const std::vector<uint32_t> order = CollatedOrder(
        texts.size(), [&](uint32_t i, WideString&) { return std::u16string_view(texts[i]); }, true);
    EXPECT_EQ(order, (std::vector<uint32_t>{2, 1, 0}));
}

}  // namespace
