#pragma once

// The values of a multi-value filter: a column's distinct values, each with
// the text the user sees and whether the user wants rows with it. The ticked
// and unticked lists are the split as of the last Apply; windows call Apply
// after changing the ticks. After every run of the list's query the window
// rebuilds the dictionary from the new values, keeping the user's choice.
// The values lie in one buffer, a byte for each letter of ASCII, Latin-1 or
// Polish and three for any other UTF-16 unit, with a tick byte each: a
// column of a million distinct names costs little more than its letters.
// A dictionary rebuilt from a column's texts as they were coded for sorting
// keeps them in the rows' order, with the text of each value beside.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "framework/core/wide_string.h"

class TMultifilterDict {
  public:
    // The value of position `index` of a source; the view may lie in
    // `buffer` and stays valid until the next call.
    using TValueOf = std::function<std::u16string_view(size_t index, WideString& buffer)>;

    // The text shown for a value: the value itself, "(pusty)" when empty.
    static WideString DisplayTextOf(std::u16string_view value);

    int Count() const { return static_cast<int>(FTicked.size()); }
    // The item's value (empty for an empty cell). Index within 0 to
    // Count() - 1.
    WideString Value(int index) const;
    // The same into `out`, keeping its memory.
    void ReadValue(int index, WideString& out) const;
    // The item's text: its value, or "(pusty)" for the empty value.
    WideString Text(int index) const { return DisplayTextOf(Value(index)); }
    bool IsTicked(int index) const { return FTicked[static_cast<size_t>(index)] != 0; }
    void SetTicked(int index, bool ticked) { FTicked[static_cast<size_t>(index)] = ticked ? 1 : 0; }
    // Appends an item.
    void Add(std::u16string_view value, bool ticked);

    // Empties the dictionary and the ticked and unticked lists, and gives
    // their memory back.
    void Clear();

    int GetTickedCount() const { return FTickedCount; }
    int GetUntickedCount() const { return FUntickedCount; }
    // The value of the item at the index of the list (as of the last
    // Apply); empty outside it.
    WideString GetTickedValue(int index) const;
    WideString GetUntickedValue(int index) const;

    // Replaces the items by the values, in their order. Values that stay keep
    // their tick (compared lower-cased); new values take the state of the
    // majority of the current choice (all ticked: ticked; none ticked:
    // unticked; an empty dictionary: `defaultTicked`). Leaves the lists to Apply.
    void Rebuild(const std::vector<WideString>& values, bool defaultTicked);
    // The same with `count` values read from a source one by one.
    void Rebuild(size_t count, const TValueOf& valueOf, bool defaultTicked);
    // The same with values already coded (narrowtext::AppendCoded): `texts`
    // holds coded texts one after another, text e ending at ends[e]; the
    // values are the texts `items` names, in that order. The texts are
    // taken over as they lie (the others left unused) unless fewer than half
    // of them are values, which are then copied apart.
    void RebuildCoded(std::string texts, std::vector<uint32_t> ends, std::vector<uint32_t> items,
                      bool defaultTicked);
    // Applies a saved choice: `values` are the saved ticked values (positive)
    // or unticked ones; `rowCount` the number of distinct values when saved.
    // Listed values get Ticked := positive; the others the state of the saved
    // majority. Nothing changes when rowCount is below the number of values.
    void RestoreState(const std::vector<WideString>& values, uint32_t rowCount, bool positive,
                      bool defaultTicked);
    // The first item whose value equals the value ignoring case; -1 when none.
    int FindItem(std::u16string_view value) const;
    // The first ticked item in dictionary order; -1 when none.
    int FirstTicked() const;
    // Ticks the value's item, appending a ticked item when there is none;
    // answers its index.
    int TickValue(const WideString& value);
    void UntickAll();
    // TickAll: benchmarks tick every value again between their runs.
    void TickAll();
    // Whether every item is ticked (true for an empty dictionary).
    bool AllTicked() const;
    // Whether no item is ticked (true for an empty dictionary).
    bool NoneTicked() const;
    // Rebuilds the ticked and unticked lists from the ticks, in dictionary
    // order.
    void Apply();

  private:
    // The state a rebuilt dictionary gives its values, taken from the
    // current choice (see Rebuild).
    struct TChoice {
        bool State = false;
        bool MinorityTicked = false;
        std::unordered_set<WideString> Minority;  // lower-cased values
        bool TickOf(std::u16string_view value, WideString& lower) const;
    };
    // The current choice; empties the dictionary.
    TChoice TakeChoice(bool defaultTicked);

    std::string FTexts;           // the values, coded, one after another
    std::vector<uint32_t> FEnds;  // where each text ends in FTexts
    // The text of each item while items and texts differ (RebuildCoded);
    // empty while item i is text i.
    std::vector<uint32_t> FItems;
    std::vector<uint8_t> FTicked;  // 1 ticked, 0 unticked, per item
    // As of the last Apply: the counts, and while both are non-zero the
    // items of each list (while one is empty the other is every item).
    int FTickedCount = 0;
    int FUntickedCount = 0;
    std::vector<uint32_t> FTickedItems;
    std::vector<uint32_t> FUntickedItems;
};
