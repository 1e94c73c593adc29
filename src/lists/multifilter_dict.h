#pragma once

// The values of a multi-value filter: a column's distinct values, each with
// the text the user sees and whether the user wants rows with it. The ticked
// and unticked lists are the split as of the last Apply; windows call Apply
// after changing the ticks. After every run of the list's query the window
// rebuilds the dictionary from the new values, keeping the user's choice.

#include <cstdint>
#include <deque>
#include <vector>

#include "framework/core/common_container.h"
#include "framework/core/wide_string.h"

struct TMultifilterDictItem {
    WideString Value;  // the column value; empty for an empty cell
    WideString Text;   // Value, or "(pusty)" for the empty value
    bool Ticked = false;
};

class TMultifilterDict : public CommonContainer<TMultifilterDictItem> {
  public:
    TMultifilterDict();
    ~TMultifilterDict() override;

    // The text shown for a value: the value itself, "(pusty)" when empty.
    static WideString DisplayTextOf(const WideString& value);

    // Frees the items and empties the ticked and unticked lists with them.
    void Clear() override;

    int GetTickedCount() const { return static_cast<int>(TickedItems.size()); }
    int GetUntickedCount() const { return static_cast<int>(UntickedItems.size()); }
    // The item at the index of the list; null outside it.
    TMultifilterDictItem* GetTickedItem(int index) const;
    TMultifilterDictItem* GetUntickedItem(int index) const;

    // Replaces the items by the values, in their order. Values that stay keep
    // their tick (compared lower-cased); new values take the state of the
    // majority of the current choice (all ticked: ticked; none ticked:
    // unticked; an empty dictionary: `defaultTicked`). Leaves the lists to Apply.
    void Rebuild(const std::vector<WideString>& values, bool defaultTicked);
    // Applies a saved choice: `values` are the saved ticked values (positive)
    // or unticked ones; `rowCount` the number of distinct values when saved.
    // Listed values get Ticked := positive; the others the state of the saved
    // majority. Nothing changes when rowCount is below the number of values.
    void RestoreState(const std::vector<WideString>& values, uint32_t rowCount, bool positive,
                      bool defaultTicked);
    // The first item whose value equals the value ignoring case; null when none.
    TMultifilterDictItem* FindItem(const WideString& value) const;
    // The first ticked item in dictionary order; null when none.
    TMultifilterDictItem* FirstTicked() const;
    // Ticks the value's item, appending a ticked item when there is none.
    TMultifilterDictItem* TickValue(const WideString& value);
    void UntickAll();
    void TickAll();
    // Rebuilds TickedItems and UntickedItems from the ticks, in dictionary order.
    void Apply();

    std::deque<TMultifilterDictItem*> TickedItems;    // not owned
    std::deque<TMultifilterDictItem*> UntickedItems;  // not owned
};
