// The column filter's record test by value type, and the distinct values a
// filter window collects from a result column.

#include "lists/list_filter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/text_utils.h"
#include "framework/objects/select_result.h"
#include "lists/multifilter_dict.h"

namespace {

// A filter window with fixed accepted and excluded values.
class TFixedValuesFrame : public TListFilterBaseFrame {
  public:
    // The order is kept as given; a date range reads two of these values as its ends.
    std::vector<WideString> Accepted;
    // Used only when the exclusion test is on and these are fewer than the accepted values.
    std::vector<WideString> Excluded;
    bool IsActive() const override { return true; }
    int GetValueCount() const override { return static_cast<int>(Accepted.size()); }
    // A wrong index throws here instead of reading past the vector.
    WideString GetValue(int i) const override { return Accepted.at(static_cast<size_t>(i)); }
    int GetExcludedCount() const override { return static_cast<int>(Excluded.size()); }
    WideString GetExcludedValue(int i) const override {
        return Excluded.at(static_cast<size_t>(i));
    }
};

// Ids, not positions: GetDistinctValues and RebuildFromColumn take an id, while a filter's Column
// is an index into the result's columns.
constexpr uint32_t kTextField = 10;
constexpr uint32_t kMoneyField = 11;
constexpr uint32_t kDateField = 12;
constexpr uint32_t kFilterNumberField = 13;

// One record: a short-text, a money, a date and an integer column.
std::unique_ptr<TSelectResult> OneRecord(const WideString& text, const WideString& textShown,
                                         const WideString& money, const WideString& moneyShown,
                                         const WideString& date, const WideString& number) {
    // The ids, aliases and types are parallel lists, and fields are added to the record in the
    // same order, so text, money, date and number stand at indexes 0 to 3. The record belongs to
    // the result, which the caller must keep while using it.
    auto result = std::make_unique<TSelectResult>();
    result->ColumnIds = {kTextField, kMoneyField, kDateField, kFilterNumberField};
    result->ColumnAliases = {u"Name", u"Amount", u"Date", u"Count"};
    result->ColumnTypes = {6, 5, 8, 2};
    TSelectRecord* record = result->AddRecord();
    record->AddField(text).SetDisplayText(textShown);
    record->AddField(money).SetDisplayText(moneyShown);
    // The shown date differs from the ISO value on purpose, so a test can tell which of the two
    // texts was compared.
    record->AddField(date).SetDisplayText(u"31.03.2012");
    record->AddField(number);
    return result;
}

// One row of the table: the filter's settings, the text cell's value and the expected verdict. The
// other cells are the same for each case: money 1234.5 shown as 1 234,50, the date 2012-03-31 and
// the number 42.
struct MatchCase {
    const char* name;
    // 0 compares texts, 1 integers, 2 numbers, 3 booleans, 4 dates and 23 a date range; 7 stands
    // for a type the filter does not know, which lets no record pass.
    int32_t valueType;
    int32_t column;  // -1: the result has no such column
    // For a date range, the two ends in either order, both included; a single value makes no range
    // and nothing passes.
    std::vector<WideString> accepted;
    std::vector<WideString> excluded;
    bool substring;
    // Where a substring must lie: 0 anywhere, 1 at the start, 2 at the end. With "ABCD", "bc"
    // passes only for 0.
    uint8_t position;
    // Turns the question round: a value passes unless it is excluded. It takes effect only when
    // the excluded values are fewer than the accepted ones: with 8 accepted and 2 excluded an
    // unlisted value passes, with 1 and 1 the accepted list decides and it fails.
    bool exclusionTest;
    WideString text;  // the text column's value (no display text)
    bool passes;
};

// Text comparison uses the display text for money but the value text for dates, hence the pairs of
// cases that differ only in the spelling. Typed comparison works on the meaning: "0042" equals 42
// as an integer, "42.0" as a number, and "1" matches 42 as a boolean since neither is zero.
TEST(ListFilterMatches, TableOfCases) {
    const std::vector<MatchCase> cases = {
        {"missing column passes", 0, -1, {}, {}, false, 0, false, u"x", true},
        {"money by display text", 0, 1, {u"1 234,50"}, {}, false, 0, false, u"x", true},
        {"money value text is not the display text",
         0,
         1,
         {u"1234.5"},
         {},
         false,
         0,
         false,
         u"x",
         false},
        {"date by value text", 0, 2, {u"2012-03-31"}, {}, false, 0, false, u"x", true},
        {"date display text is not compared",
         0,
         2,
         {u"31.03.2012"},
         {},
         false,
         0,
         false,
         u"x",
         false},
        {"whole value ignores case", 0, 0, {u"ABC"}, {}, false, 0, false, u"abc", true},
        {"whole value is whole", 0, 0, {u"bc"}, {}, false, 0, false, u"ABCD", false},
        {"substring anywhere", 0, 0, {u"bc"}, {}, true, 0, false, u"ABCD", true},
        {"substring at start misses", 0, 0, {u"bc"}, {}, true, 1, false, u"ABCD", false},
        {"substring at start", 0, 0, {u"ab"}, {}, true, 1, false, u"ABCD", true},
        {"substring at end", 0, 0, {u"CD"}, {}, true, 2, false, u"ABCD", true},
        {"substring at end misses", 0, 0, {u"bc"}, {}, true, 2, false, u"ABCD", false},
        {"empty value matches nothing", 0, 0, {u""}, {}, true, 0, false, u"ABCD", false},
        {"no accepted value", 0, 0, {}, {}, false, 0, false, u"ABCD", false},
        {"Polish letters, upper value", 0, 0, {u"ŻÓŁW ŚĆ"}, {}, false, 0, false, u"żółw ść", true},
        {"Polish letters, lower value", 0, 0, {u"źdźbło"}, {}, false, 0, false, u"ŹDŹBŁO", true},
        {"Polish letters, substring", 0, 0, {u"ĄĘ"}, {}, true, 0, false, u"xąęy", true},
        {"date range in reverse order, last day",
         23,
         2,
         {u"2012-03-31", u"2012-03-01"},
         {},
         false,
         0,
         false,
         u"x",
         true},
        {"date range, first day",
         23,
         2,
         {u"2012-03-31", u"2012-03-31"},
         {},
         false,
         0,
         false,
         u"x",
         true},
        {"date range outside",
         23,
         2,
         {u"2012-03-01", u"2012-03-30"},
         {},
         false,
         0,
         false,
         u"x",
         false},
        {"date range with one value", 23, 2, {u"2012-03-01"}, {}, false, 0, false, u"x", false},
        {"integer", 1, 3, {u"0042"}, {}, false, 0, false, u"x", true},
        {"number", 2, 3, {u"42.0"}, {}, false, 0, false, u"x", true},
        {"boolean, both not zero", 3, 3, {u"1"}, {}, false, 0, false, u"x", true},
        {"boolean, zero", 3, 3, {u"0"}, {}, false, 0, false, u"x", false},
        {"date", 4, 2, {u"2012-03-31"}, {}, false, 0, false, u"x", true},
        {"unknown type never", 7, 0, {u"x"}, {}, false, 0, false, u"x", false},
        {"exclusion: unlisted value passes",
         0,
         0,
         {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"},
         {u"i", u"j"},
         false,
         0,
         true,
         u"never listed",
         true},
        {"exclusion: excluded value fails",
         0,
         0,
         {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"},
         {u"i", u"J"},
         false,
         0,
         true,
         u"j",
         false},
        {"exclusion ignored when excluded are not fewer",
         0,
         0,
         {u"a"},
         {u"i"},
         false,
         0,
         true,
         u"never listed",
         false},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = OneRecord(c.text, u"", u"1234.5", u"1 234,50", u"2012-03-31", u"42");
        // A new window and filter for each case, so no setting carries over. The filter holds only
        // a pointer to the window, which therefore has to live as long as the filter is used.
        TFixedValuesFrame window;
        window.Accepted = c.accepted;
        window.Excluded = c.excluded;
        window.SubstringMatch = c.substring;
        window.MatchPosition = c.position;
        window.ExclusionTest = c.exclusionTest;
        TListFilter filter;
        filter.Window = &window;
        filter.ValueType = c.valueType;
        filter.Column = c.column;
        EXPECT_EQ(filter.Matches(result->GetRecord(0)), c.passes);
        // The prepared form must give the same verdict as the plain filter, so a change to the
        // matching rules has to reach both. It is built once the filter's fields are set.
        EXPECT_EQ(TPreparedListFilter(filter).Matches(result->GetRecord(0)), c.passes);
    }
}

// A number filter tells apart amounts a grosz apart at any size the
// program keeps (above 10^14 zl a double holds no grosze), and still takes
// one amount written two ways, or a number that is not an amount.
TEST(ListFilterMatches, NumberValuesCompareAmountsExactly) {
    // Near 9.2 * 10^14 neighbouring doubles lie 0.125 apart, so both 922337203685476.99 and
    // 922337203685476.98 become 922337203685477. Compared as doubles, the first two cases would
    // wrongly pass.
    const struct {
        const char* name;
        WideString cell;
        WideString accepted;
        bool passes;
    } cases[] = {
        {"a grosz less", u"922337203685476.99", u"922337203685476.98", false},
        {"the whole zloty a double rounds it to", u"922337203685476.99", u"922337203685477", false},
        {"the same amount", u"922337203685476.99", u"922337203685476.9900", true},
        {"the largest amount", u"922337203685477", u"922337203685477.0000", true},
        {"a negative amount", u"-122999999999987.7", u"-122999999999987.7", true},
        {"a small amount written two ways", u"1234.5", u"1234.50", true},
        {"a number no amount holds", u"0.123456", u"0.123456", true},
        {"and one it differs from", u"0.123456", u"0.123457", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cell goes into the money column, index 1, where the filter below looks.
        auto result = OneRecord(u"x", u"", c.cell, u"", u"2012-03-31", u"42");
        TFixedValuesFrame window;
        window.Accepted = {c.accepted};
        TListFilter filter;
        filter.Window = &window;
        filter.ValueType = FilterValueType::kNumber;
        filter.Column = 1;
        EXPECT_EQ(TPreparedListFilter(filter).Matches(result->GetRecord(0)), c.passes);
    }
}

TEST(ListFilterMatches, ValuesAlreadyLowerCaseAreNotLowerCased) {
    auto result = OneRecord(u"ABCD", u"", u"0", u"", u"", u"0");
    TFixedValuesFrame window;
    window.SubstringMatch = true;
    // A promise by the window that its values are lower case already. The filter then lower-cases
    // only the cell: "ABCD" becomes "abcd", which contains "bc" but not "BC", so a window that
    // sets this without lower-casing its values loses matches.
    window.ValuesLowerCase = true;
    TListFilter filter;
    filter.Window = &window;
    filter.Column = 0;
    window.Accepted = {u"BC"};
    EXPECT_FALSE(filter.Matches(result->GetRecord(0)));
    window.Accepted = {u"bc"};
    EXPECT_TRUE(filter.Matches(result->GetRecord(0)));
}

TEST(ListFilterDistinctValues, OnePerCaseGroupInLowerCasedOrder) {
    TSelectResult result;
    result.ColumnIds = {kTextField, kDateField, kMoneyField};
    result.ColumnAliases = {u"Name", u"Date", u"Amount"};
    // Date and money stand the other way round than in OneRecord; the field indexes 1 and 2 used
    // below follow this order.
    result.ColumnTypes = {6, 8, 5};
    const std::vector<std::vector<WideString>> rows = {
        {u"Green", u"2012-03-02", u"5"}, {u"Blue", u"2012-03-01", u"1234.5"},
        {u"BLUE", u"2012-03-02", u"7"},  {u"Żółty", u"2012-03-01", u"1234.5"},
        {u"  zielony ", u"", u""},
    };
    for (const auto& row : rows) {
        TSelectRecord* record = result.AddRecord();
        for (const WideString& value : row)
            record->AddField(value);
    }
    // Display texts: the money column is shown formatted, the date column too.
    for (int i = 0; i < result.GetRecordCount(); ++i) {
        TSelectRecord* record = result.GetRecord(i);
        record->GetField(1).SetDisplayText(u"shown date");
        // Only the 1234.5 cells get a formatted text. The other amounts have none, so their value
        // text is listed instead.
        if (record->GetField(2).ValueString() == u"1234.5")
            record->GetField(2).SetDisplayText(u"1 234,50");
    }
    TFixedValuesFrame window;
    // The old entry shows that the call replaces the vector's contents instead of adding to them.
    std::vector<WideString> values = {u"stale"};
    window.GetDistinctValues(&result, kTextField, values);
    ASSERT_EQ(values.size(), 4u);
    // Blue and BLUE form one group, and either spelling may stand for it.
    EXPECT_TRUE(values[0] == u"Blue" || values[0] == u"BLUE");
    EXPECT_EQ(values[1], u"Green");
    EXPECT_EQ(values[2], u"zielony");  // value text trimmed: no display text
    // The order is that of the lower-cased texts: blue, green, zielony, żółty, with ż after z.
    EXPECT_EQ(values[3], u"Żółty");

    window.GetDistinctValues(&result, kDateField, values);
    // The value texts are listed although each date cell has a display text. An empty cell counts
    // as a value of its own and comes first.
    EXPECT_EQ(values, (std::vector<WideString>{u"", u"2012-03-01", u"2012-03-02"}));

    window.GetDistinctValues(&result, kMoneyField, values);
    // Here the display text is taken: the two 1234.5 rows give the single entry "1 234,50". The
    // order is that of texts, not of amounts, so it comes before "5".
    EXPECT_EQ(values, (std::vector<WideString>{u"", u"1 234,50", u"5", u"7"}));

    // A filter comparing other than text takes the value texts.
    TListFilter filter;
    filter.ValueType = FilterValueType::kNumber;
    // The window reads the comparison type from its filter, so the same column now lists "1234.5"
    // instead of "1 234,50".
    window.Filter = &filter;
    window.GetDistinctValues(&result, kMoneyField, values);
    EXPECT_EQ(values, (std::vector<WideString>{u"", u"1234.5", u"5", u"7"}));

    window.GetDistinctValues(&result, 999, values);
    // An id the result does not have empties the vector, which still held the money values.
    EXPECT_TRUE(values.empty());
}

// The dictionary of a text column's distinct values, rebuilt from the
// texts coded once: rows that lack the column's cell (shorter rows) give no
// value, the rows around them keep their own texts, and the values are
// those GetDistinctValues gives, in its order; the user's choice is kept
// through a rebuild.
TEST(ListFilterDistinctValues, TheDictionaryTakesEachRowsOwnTextPastRowsWithoutTheCell) {
    TSelectResult result;
    // The name column comes last, so a row with one value simply has no name cell.
    result.ColumnIds = {kMoneyField, kTextField};
    result.ColumnAliases = {u"Amount", u"Name"};
    result.ColumnTypes = {5, 6};
    // Rows 2, 5 and 8 lack the name. If texts were matched to rows by counting only the cells
    // present, the names after the first gap would move to the wrong rows.
    const std::vector<std::vector<WideString>> rows = {{u"1", u"Żuraw"}, {u"2"}, {u"3", u"ćma"},
                                                       {u"4", u"Ćma"},   {u"5"}, {u"6", u"Ala"},
                                                       {u"7", u"żuraw"}, {u"8"}, {u"9", u"Bąk"}};
    for (const auto& row : rows) {
        TSelectRecord* record = result.AddRecord();
        for (const WideString& value : row)
            record->AddField(value);
    }
    TFixedValuesFrame window;
    std::vector<WideString> distinct;
    window.GetDistinctValues(&result, kTextField, distinct);
    // Six names fall into four groups, and the spelling met first is expected: ćma from row 3
    // before Ćma, Żuraw from row 1 before żuraw.
    EXPECT_EQ(distinct, (std::vector<WideString>{u"Ala", u"Bąk", u"ćma", u"Żuraw"}));
    TMultifilterDict dictionary;
    window.RebuildFromColumn(dictionary, &result, kTextField, true);
    std::vector<WideString> values;
    for (int i = 0; i < dictionary.Count(); ++i)
        values.push_back(dictionary.Value(i));
    EXPECT_EQ(values, distinct);
    // The lookup ignores case, Polish letters included: "ĆMA" finds the entry ćma at index 2.
    dictionary.SetTicked(dictionary.FindItem(u"ĆMA"), false);
    window.RebuildFromColumn(dictionary, &result, kTextField, true);
    std::string ticks;
    for (int i = 0; i < dictionary.Count(); ++i)
        ticks += dictionary.IsTicked(i) ? '1' : '0';
    // Only ćma, the third entry, stays unticked after the second rebuild; the entries nobody
    // touched are ticked.
    EXPECT_EQ(ticks, "1101");
}

// A long text's one-line display text is made when read: the filter window
// lists those texts and compares with them, each row's own, not the last
// one made.
TEST(ListFilterDistinctValues, LongTextsShownOnOneLine) {
    TSelectResult result;
    result.ColumnIds = {kTextField};
    result.ColumnAliases = {u"Address"};
    result.ColumnTypes = {10};
    const std::vector<WideString> addresses = {
        u"ul. Żółta 3\r\n90-001 Łódź", u"Polna 1\r\n00-950 Warszawa", u"Rynek 5",
        u"UL. ŻÓŁTA 3\r\n90-001 ŁÓDŹ", u"Polna 1\r\n00-950 Warszawa\r\n"};
    // Each line break becomes one space, so the last address, which ends with a break, gets a
    // trailing space that the second one lacks.
    for (const WideString& address : addresses)
        result.AddRecord()->AddField(address).SetDisplayText(ReplaceLineBreaksW(address, u" "));
    TFixedValuesFrame window;
    std::vector<WideString> values;
    window.GetDistinctValues(&result, kTextField, values);
    // Five rows give four values: the two spellings of the Łódź address merge, while the trailing
    // space keeps the two Warszawa texts apart. Display texts are thus not trimmed, unlike the
    // value text "  zielony " above.
    EXPECT_EQ(values,
              (std::vector<WideString>{u"Polna 1 00-950 Warszawa", u"Polna 1 00-950 Warszawa ",
                                       u"Rynek 5", u"ul. Żółta 3 90-001 Łódź"}));

    window.SubstringMatch = true;
    // The text spans the line break: the stored address has a break between 3 and 90, so it can
    // match only in the one-line display text.
    window.Accepted = {u"żółta 3 90"};
    TListFilter filter;
    filter.Window = &window;
    filter.Column = 0;
    // One prepared filter serves all the records, so a display text kept from an earlier record
    // would show up as a wrong verdict.
    const TPreparedListFilter prepared(filter);
    std::vector<bool> passes;
    for (int r = 0; r < result.GetRecordCount(); ++r)
        passes.push_back(prepared.Matches(result.GetRecord(r)));
    // The first and fourth rows pass, differing only in case; the others do not contain the
    // street.
    EXPECT_EQ(passes, (std::vector<bool>{true, false, false, true, false}));
}

}  // namespace
