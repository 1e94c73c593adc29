// The multi-value filter dictionary: rebuilding from new values while keeping
// the user's choice, applying a saved choice, and the ticked / unticked split.

#include "lists/multifilter_dict.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists/narrow_text.h"

namespace {

using Values = std::vector<WideString>;

// The dictionary with these values, ticked where `ticked` has a 1, applied.
void Fill(TMultifilterDict& dict, const Values& values, const std::string& ticked) {
    // The default passed here does not matter, because the loop then sets every item. `ticked`
    // needs at least one character per value, since it is indexed without a check.
    dict.Rebuild(values, false);
    for (size_t i = 0; i < values.size(); ++i)
        dict.SetTicked(static_cast<int>(i), ticked[i] == '1');
    // The ticked and unticked lists are filled by Apply, so the counts read later depend on this
    // call.
    dict.Apply();
}

// "1" / "0" per item, in dictionary order.
std::string Ticks(const TMultifilterDict& dict) {
    // Reads the current ticks, not the split made by the last Apply, so it also shows changes that
    // are not yet applied.
    std::string ticks;
    for (int i = 0; i < dict.Count(); ++i)
        ticks += dict.IsTicked(i) ? '1' : '0';
    return ticks;
}

// Collects Value and not Text, so an empty value comes back empty instead of as its display text.
Values ValuesOf(const TMultifilterDict& dict) {
    Values values;
    for (int i = 0; i < dict.Count(); ++i)
        values.push_back(dict.Value(i));
    return values;
}

// A value that was there before keeps its tick, and a new one follows the majority: with "1110"
// the unticked D stays unticked while the new E is ticked, giving "1101". A tie counts as ticked.
// Where new values follow the earlier ticks, the default is set to the opposite, which proves that
// it matters only for an empty dictionary.
TEST(MultifilterDict, RebuildKeepsTheChoiceByTheMajority) {
    struct Case {
        const char* name;
        Values before;
        std::string ticked;
        Values after;
        bool defaultTicked;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a few unticked: new values ticked",
         {u"A", u"B", u"C", u"D"},
         "1110",
         {u"A", u"B", u"D", u"E"},
         false,
         "1101"},
        {"a few ticked: new values unticked",
         {u"A", u"B", u"C", u"D"},
         "1000",
         {u"A", u"B", u"E"},
         true,
         "100"},
        {"tie: new values ticked", {u"A", u"B"}, "10", {u"A", u"B", u"C"}, false, "101"},
        {"all ticked", {u"A", u"B"}, "11", {u"A", u"C"}, false, "11"},
        {"none ticked", {u"A", u"B"}, "00", {u"A", u"C"}, true, "00"},
        {"empty dictionary takes the default ticked", {}, "", {u"A", u"B"}, true, "11"},
        {"empty dictionary takes the default unticked", {}, "", {u"A", u"B"}, false, "00"},
        {"a change of case keeps the tick",
         {u"abc", u"x", u"y"},
         "100",
         {u"ABC", u"X", u"Y"},
         false,
         "100"},
        {"Polish letters keep the untick",
         {u"łódź", u"a", u"b"},
         "011",
         {u"ŁÓDŹ", u"A", u"B", u"C"},
         false,
         "0111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMultifilterDict dict;
        Fill(dict, c.before, c.ticked);
        dict.Rebuild(c.after, c.defaultTicked);
        // The new spelling and order win: "ABC" replaces "abc" and only the tick is carried over.
        EXPECT_EQ(ValuesOf(dict), c.after);
        EXPECT_EQ(Ticks(dict), c.expected);
        // The split belongs to the last Apply until the window applies again.
        EXPECT_EQ(dict.GetTickedCount() + dict.GetUntickedCount(), 0);
        dict.Apply();
        // Each value lands on exactly one side of the split, so the two counts add up to the size.
        EXPECT_EQ(dict.GetTickedCount() + dict.GetUntickedCount(),
                  static_cast<int>(c.after.size()));
    }
}

// The display text stands in for an empty value only on screen. Lookup compares real values,
// ignoring case, so searching for the shown "(pusty)" finds nothing and returns -1.
TEST(MultifilterDict, EmptyValueShowsAsPustyAndMatchesTheEmptyText) {
    TMultifilterDict dict;
    dict.Rebuild({u"", u"Beta"}, true);
    EXPECT_EQ(dict.Value(0), u"");
    EXPECT_EQ(dict.Text(0), u"(pusty)");
    EXPECT_EQ(dict.Text(1), u"Beta");
    EXPECT_EQ(dict.FindItem(u""), 0);
    EXPECT_EQ(dict.FindItem(u"BETA"), 1);
    EXPECT_EQ(dict.FindItem(u"(pusty)"), -1);
}

// Values are kept coded in bytes: every kind of character reads back as it
// was, kept in a byte (ASCII, Polish letters, Latin-1 from U+00A0) or not
// (the other UTF-16 units, a lone surrogate, the last unit).
TEST(MultifilterDict, EveryCharacterReadsBackAsItWas) {
    // The text with a leading NUL is joined from two parts, because a plain literal converted from
    // a pointer would end at the NUL and become empty.
    const Values values = {u"Klient 1 Sp. z o.o.",
                           u"ĄĆĘŁŃŚŹŻąćęłńśźż ÓóÄÖÜäöüßéÉ",
                           u"\u00a0\u00ff\u007f\u0080\u009f",
                           u"Dvořák \u0416ук \u20ac",
                           u"x\xD800y\uffff\u0100\u017c",
                           std::u16string(1, u'\0') + u"zero",
                           u""};
    TMultifilterDict dict;
    dict.Rebuild(values, true);
    EXPECT_EQ(ValuesOf(dict), values);
    // Each value must be found at its own index, which also requires that no two of them match
    // when case is ignored.
    for (int i = 0; i < dict.Count(); ++i)
        EXPECT_EQ(dict.FindItem(values[static_cast<size_t>(i)]), i);
}

// Values taken from texts coded for sorting, named by their positions:
// taken over in place when most of the texts are values, copied apart when
// few are; either way they read back, keep the choice, are found ignoring
// case, and a value ticked that is missing is appended after them.
TEST(MultifilterDict, RebuildCodedTakesTheNamedTextsInTheirOrder) {
    // Several texts differ only in case or repeat. The dictionary must take the spelling at the
    // named position, so position 1 gives "Alfa" and not "ALFA" or "alfa".
    const Values texts = {u"beta",  u"Alfa",   u"ALFA", u"Łąka", u"",
                          u"gamma", u"Dvořák", u"beta", u"BETA", u"alfa"};
    struct Case {
        const char* name;
        // Positions in `texts`, already in the order the dictionary should have: 6 and 3 give
        // Dvořák, then Łąka. The first case names 6 of the 10 texts, the second only 2.
        std::vector<uint32_t> items;
        Values values;
    };
    const std::vector<Case> cases = {
        {"most texts are values",
         {1, 0, 6, 5, 3, 4},
         {u"Alfa", u"beta", u"Dvořák", u"gamma", u"Łąka", u""}},
        {"few texts are values", {6, 3}, {u"Dvořák", u"Łąka"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string coded;
        std::vector<uint32_t> ends;
        for (const WideString& text : texts) {
            narrowtext::AppendCoded(text, coded);
            // Offsets are cumulative: text i runs from the end of text i - 1, or from 0 for the
            // first, up to its own end. The offset must be taken after the append.
            ends.push_back(static_cast<uint32_t>(coded.size()));
        }
        TMultifilterDict dict;
        // Dvořák unticked before: the minority keeps its state, the others
        // take the majority's.
        Fill(dict, {u"alfa", u"DVOŘÁK", u"Zeta"}, "101");
        dict.RebuildCoded(coded, ends, c.items, true);
        EXPECT_EQ(ValuesOf(dict), c.values);
        std::string expected(c.values.size(), '1');
        // Dvořák is the single unticked value, at index 0 of the short list and index 2 of the
        // long one.
        expected[c.values.size() == 2 ? 0 : 2] = '0';
        EXPECT_EQ(Ticks(dict), expected);
        EXPECT_EQ(dict.FindItem(u"ŁĄKA"), c.values.size() == 2 ? 1 : 4);
        // Zeta was ticked before but is not among the new values, so the rebuild dropped it.
        // TickValue has to add it again, and its index equals the former count.
        const int zeta = dict.TickValue(u"Zeta");
        EXPECT_EQ(zeta, static_cast<int>(c.values.size()));
        EXPECT_EQ(dict.Value(zeta), u"Zeta");
        dict.Apply();
        EXPECT_EQ(dict.GetUntickedCount(), 1);
        // The split gives the spelling from the new texts, not the "DVOŘÁK" the dictionary held
        // before.
        EXPECT_EQ(dict.GetUntickedValue(0), u"Dvořák");
    }
}

// TickValue returns the index of the value it ticked, appending the value only when a search that
// ignores case does not find it. An appended value has no special standing: the next rebuild
// without it removes it together with its tick.
TEST(MultifilterDict, TickValueAppendsAMissingValueAndRebuildDropsItWhenGone) {
    TMultifilterDict dict;
    Fill(dict, {u"A", u"B", u"C"}, "000");
    EXPECT_EQ(dict.FirstTicked(), -1);
    const int item = dict.TickValue(u"Zeta");
    EXPECT_EQ(dict.Count(), 4);
    EXPECT_EQ(item, 3);
    EXPECT_EQ(dict.Value(item), u"Zeta");
    EXPECT_TRUE(dict.IsTicked(item));
    EXPECT_EQ(dict.FirstTicked(), item);
    // "b" matches the existing B, so index 1 is ticked and the count stays at 4.
    EXPECT_EQ(dict.TickValue(u"b"), 1);
    EXPECT_EQ(dict.Count(), 4);
    dict.Apply();
    ASSERT_EQ(dict.GetTickedCount(), 2);
    EXPECT_EQ(dict.GetTickedValue(0), u"B");
    EXPECT_EQ(dict.GetTickedValue(1), u"Zeta");
    // Two values are ticked, so index 2 is past the end. The getters answer an index outside the
    // list with an empty text instead of throwing, unlike the grid's index checks.
    EXPECT_EQ(dict.GetTickedValue(2), u"");
    EXPECT_EQ(dict.GetUntickedValue(0), u"A");
    EXPECT_EQ(dict.GetUntickedValue(-1), u"");

    dict.Rebuild({u"A", u"B", u"C"}, false);
    EXPECT_EQ(ValuesOf(dict), (Values{u"A", u"B", u"C"}));
    EXPECT_EQ(Ticks(dict), "010");
    // Zeta returns as a new value. Its earlier tick is forgotten, and with one of three ticked the
    // majority is unticked, so only B keeps its tick.
    dict.Rebuild({u"A", u"B", u"C", u"Zeta"}, false);
    EXPECT_EQ(Ticks(dict), "0100");
}

// Starts from a mixed state, so both calls have to change some items and leave others as they are.
TEST(MultifilterDict, TickAllAndUntickAll) {
    TMultifilterDict dict;
    Fill(dict, {u"A", u"B", u"C"}, "010");
    dict.TickAll();
    EXPECT_EQ(Ticks(dict), "111");
    dict.UntickAll();
    EXPECT_EQ(Ticks(dict), "000");
}

// The saved list holds the ticked values, or the unticked ones when `positive` is false, and
// `rowCount` says how many values there were at the time. Values outside the list take the larger
// side: 2 unticked of 5 leaves 3 ticked, so the others are ticked. Equal halves give unticked
// here, whereas a tie in Rebuild gives ticked.
TEST(MultifilterDict, RestoreStateDecidesUnsavedValuesBySavedProportions) {
    struct Case {
        const char* name;
        Values saved;
        // A count smaller than the saved list contradicts it, and the current ticks are then left
        // alone. With 0 and an empty list there are no proportions to go by, so the default
        // decides.
        uint32_t rowCount;
        bool positive;
        bool defaultTicked;
        std::string expected;  // over the values 0..9
    };
    const Values ten = {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"};
    const std::vector<Case> cases = {
        {"3 ticked of 10: others unticked", {u"0", u"1", u"2"}, 10, true, true, "1110000000"},
        {"8 ticked of 10: others ticked",
         {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7"},
         10,
         true,
         false,
         "1111111111"},
        {"2 unticked of 5: others ticked", {u"3", u"4"}, 5, false, false, "1110011111"},
        {"rows below the saved count: nothing changes", {u"0", u"1"}, 1, true, false, "0101010101"},
        {"no rows: the default", {}, 0, true, true, "1111111111"},
        {"nothing unticked of 10: all ticked", {}, 10, false, false, "1111111111"},
        {"nothing ticked of 10: all unticked", {}, 10, true, true, "0000000000"},
        {"equal halves: others unticked", {u"0"}, 2, true, true, "1000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMultifilterDict dict;
        // The alternating start differs from every other expected result, so "nothing changes"
        // cannot be mistaken for a restored state.
        Fill(dict, ten, "0101010101");
        dict.RestoreState(c.saved, c.rowCount, c.positive, c.defaultTicked);
        EXPECT_EQ(Ticks(dict), c.expected);
    }
}

TEST(MultifilterDict, RestoreStateFindsSavedValuesIgnoringCase) {
    TMultifilterDict dict;
    Fill(dict, {u"Żółw", u"b", u"c"}, "000");
    // One value ticked of 3 is the minority, so the other two stay unticked and the result depends
    // only on "ŻÓŁW" being matched to "Żółw".
    dict.RestoreState({u"ŻÓŁW"}, 3, true, false);
    EXPECT_EQ(Ticks(dict), "100");
}

}  // namespace
