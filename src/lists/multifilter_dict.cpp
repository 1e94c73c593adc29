/*
 * Keeps text values, each with a tick, packed as one coded string plus end offsets, with an
 * optional index list choosing which stored texts count as values. A rebuild condenses the old
 * ticks into a small choice, drops the old data, then gives each new value its tick by looking up
 * its lower-cased text. Changing ticks touches the flags alone. The counts and lists behind the
 * ticked and unticked getters follow only when Apply runs, so Apply has to come after a rebuild or
 * a tick change.
 */
#include "lists/multifilter_dict.h"

#include <algorithm>
#include <unordered_set>

#include "lists/narrow_text.h"
#include "platform/textconv/case_mapping.h"

namespace {

WideString Lower(std::u16string_view text) {
    WideString lower;
    textconv::LowerCaseUtf16(text, lower);
    return lower;
}

}  // namespace

WideString TMultifilterDict::DisplayTextOf(std::u16string_view value) {
    return value.empty() ? WideString(u"(pusty)") : WideString(value);
}

WideString TMultifilterDict::Value(int index) const {
    WideString value;
    ReadValue(index, value);
    return value;
}

// An empty FItems means item and stored entry share the same index. An entry starts where the one
// before it ends: with ends 3, 3, 8, entry 1 is empty and entry 2 covers 3 to 8. The index isn't
// checked, so callers must pass a valid one.
void TMultifilterDict::ReadValue(int index, WideString& out) const {
    const size_t i =
        FItems.empty() ? static_cast<size_t>(index) : FItems[static_cast<size_t>(index)];
    const uint32_t from = i == 0 ? 0 : FEnds[i - 1];
    narrowtext::DecodeCoded(std::string_view(FTexts).substr(from, FEnds[i] - from), out);
}

void TMultifilterDict::Add(std::u16string_view value, bool ticked) {
    narrowtext::AppendCoded(value, FTexts);
    FEnds.push_back(static_cast<uint32_t>(FTexts.size()));
    // Without an index list the new entry is already an item; starting a list here would hide the
    // earlier ones.
    if (!FItems.empty())
        FItems.push_back(static_cast<uint32_t>(FEnds.size() - 1));
    FTicked.push_back(ticked ? 1 : 0);
}

void TMultifilterDict::Clear() {
    // Swapped with empty ones: a cleared vector keeps its capacity.
    std::string().swap(FTexts);
    std::vector<uint32_t>().swap(FEnds);
    std::vector<uint32_t>().swap(FItems);
    std::vector<uint8_t>().swap(FTicked);
    std::vector<uint32_t>().swap(FTickedItems);
    std::vector<uint32_t>().swap(FUntickedItems);
    // With both counts at zero the getters return empty texts until the next Apply.
    FTickedCount = 0;
    FUntickedCount = 0;
}

WideString TMultifilterDict::GetTickedValue(int index) const {
    if (index < 0 || index >= FTickedCount)
        return {};
    const auto i = static_cast<size_t>(index);
    // When everything is ticked, Apply builds no list and the item index serves directly.
    return Value(FUntickedCount == 0 ? index : static_cast<int>(FTickedItems[i]));
}

WideString TMultifilterDict::GetUntickedValue(int index) const {
    if (index < 0 || index >= FUntickedCount)
        return {};
    const auto i = static_cast<size_t>(index);
    return Value(FTickedCount == 0 ? index : static_cast<int>(FUntickedItems[i]));
}

void TMultifilterDict::Rebuild(const std::vector<WideString>& values, bool defaultTicked) {
    Rebuild(
        values.size(), [&](size_t i, WideString&) { return std::u16string_view(values[i]); },
        defaultTicked);
}

// Remembers only the smaller side, lower-cased, and State for the rest. With 3 of 10 ticked,
// Minority holds those 3 and unknown values come back unticked; at 5 of 10 the unticked side is
// kept, so unknown values come back ticked. It empties the dictionary at the end, so the old
// values can't be read afterwards.
TMultifilterDict::TChoice TMultifilterDict::TakeChoice(bool defaultTicked) {
    TChoice choice;
    const int items = Count();
    const int ticked = static_cast<int>(std::count(FTicked.begin(), FTicked.end(), 1));
    const int unticked = items - ticked;
    if (items == 0) {
        choice.State = defaultTicked;
    } else if (ticked == items) {
        choice.State = true;
    } else if (ticked == 0) {
        choice.State = false;
    } else {
        choice.MinorityTicked = unticked > ticked;
        for (int i = 0; i < items; ++i) {
            if (IsTicked(i) == choice.MinorityTicked)
                choice.Minority.insert(Lower(Value(i)));
        }
        choice.State = !choice.MinorityTicked;
    }
    Clear();
    return choice;
}

bool TMultifilterDict::TChoice::TickOf(std::u16string_view value, WideString& lower) const {
    if (Minority.empty())
        return State;
    textconv::LowerCaseUtf16(value, lower);
    return Minority.count(lower) != 0 ? MinorityTicked : State;
}

void TMultifilterDict::Rebuild(size_t count, const TValueOf& valueOf, bool defaultTicked) {
    const TChoice choice = TakeChoice(defaultTicked);
    // Room for names of average length at once (untouched room takes no
    // memory); longer ones grow it.
    FTexts.reserve(count * 32);
    FEnds.reserve(count);
    FTicked.reserve(count);
    WideString buffer;
    WideString lower;
    for (size_t i = 0; i < count; ++i) {
        // The view may point into the buffer that the next round reuses, so the text is stored
        // before moving on.
        const std::u16string_view value = valueOf(i, buffer);
        Add(value, choice.TickOf(value, lower));
    }
}

void TMultifilterDict::RebuildCoded(std::string texts, std::vector<uint32_t> ends,
                                    std::vector<uint32_t> items, bool defaultTicked) {
    const TChoice choice = TakeChoice(defaultTicked);
    const auto textOf = [&](uint32_t entry) {
        const uint32_t from = entry == 0 ? 0 : ends[entry - 1];
        return std::string_view(texts).substr(from, ends[entry] - from);
    };
    // With 7 texts, 3 items are copied (6 < 7) but 4 keep the index list. No items over some texts
    // also lands here, as an empty FItems would otherwise present every text as a value.
    if (items.size() * 2 < ends.size()) {
        // Few values among many texts: the values are copied apart and the
        // texts let go.
        size_t size = 0;
        for (const uint32_t entry : items)
            size += textOf(entry).size();
        FTexts.reserve(size);
        FEnds.reserve(items.size());
        for (const uint32_t entry : items) {
            FTexts += textOf(entry);
            FEnds.push_back(static_cast<uint32_t>(FTexts.size()));
        }
    } else {
        // textOf reads these vectors by reference and must not be called after the moves.
        FTexts = std::move(texts);
        FEnds = std::move(ends);
        FItems = std::move(items);
    }
    // Uniform ticks are finished here; values are decoded only when a minority has to be looked
    // up.
    FTicked.assign(FItems.empty() ? FEnds.size() : FItems.size(), choice.State ? 1 : 0);
    if (choice.Minority.empty())
        return;
    WideString value;
    WideString lower;
    for (int i = 0; i < Count(); ++i) {
        ReadValue(i, value);
        SetTicked(i, choice.TickOf(value, lower));
    }
}

// Saved values get `positive`; the others get the state that prevailed among rowCount values. With
// 3 saved of 10, the others become unticked if positive and ticked if not (7 > 3); an even split
// unticks them. A rowCount below the number saved leaves the ticks alone, which also keeps the
// subtraction from wrapping.
void TMultifilterDict::RestoreState(const std::vector<WideString>& values, uint32_t rowCount,
                                    bool positive, bool defaultTicked) {
    const uint64_t n = values.size();
    if (rowCount < n)
        return;
    const uint64_t ticked = positive ? n : rowCount - n;
    bool others = false;
    if (rowCount == 0)
        others = defaultTicked;
    else if (ticked == rowCount)
        others = true;
    else if (ticked == 0)
        others = false;
    else
        others = ticked > rowCount - ticked;
    std::unordered_set<WideString> saved;
    for (const WideString& value : values)
        saved.insert(Lower(value));
    WideString value;
    WideString lower;
    for (int i = 0; i < Count(); ++i) {
        ReadValue(i, value);
        textconv::LowerCaseUtf16(value, lower);
        SetTicked(i, saved.count(lower) != 0 ? positive : others);
    }
}

// Decodes and lower-cases items one by one until the first match, so the cost grows with the
// dictionary.
int TMultifilterDict::FindItem(std::u16string_view value) const {
    const WideString wanted = Lower(value);
    WideString item;
    WideString lower;
    for (int i = 0; i < Count(); ++i) {
        ReadValue(i, item);
        textconv::LowerCaseUtf16(item, lower);
        if (lower == wanted)
            return i;
    }
    return -1;
}

int TMultifilterDict::FirstTicked() const {
    const auto at = std::find(FTicked.begin(), FTicked.end(), 1);
    return at != FTicked.end() ? static_cast<int>(at - FTicked.begin()) : -1;
}

// Case is ignored, so "abc" ticks an existing "Abc"; a missing value goes to the end, whatever the
// order of the rest.
int TMultifilterDict::TickValue(const WideString& value) {
    int index = FindItem(value);
    if (index < 0) {
        Add(value, true);
        index = Count() - 1;
    }
    SetTicked(index, true);
    return index;
}

void TMultifilterDict::UntickAll() {
    std::fill(FTicked.begin(), FTicked.end(), 0);
}

void TMultifilterDict::TickAll() {
    std::fill(FTicked.begin(), FTicked.end(), 1);
}

// An empty dictionary counts as both all ticked and none ticked.
bool TMultifilterDict::AllTicked() const {
    return std::find(FTicked.begin(), FTicked.end(), 0) == FTicked.end();
}

bool TMultifilterDict::NoneTicked() const {
    return FirstTicked() < 0;
}

void TMultifilterDict::Apply() {
    std::vector<uint32_t>().swap(FTickedItems);
    std::vector<uint32_t>().swap(FUntickedItems);
    FTickedCount = static_cast<int>(std::count(FTicked.begin(), FTicked.end(), 1));
    FUntickedCount = Count() - FTickedCount;
    // A uniform state needs no lists, since the getters then use the index itself. Otherwise flags
    // 1, 0, 1 give ticked items 0 and 2 and unticked item 1.
    if (FTickedCount == 0 || FUntickedCount == 0)
        return;
    FTickedItems.reserve(static_cast<size_t>(FTickedCount));
    FUntickedItems.reserve(static_cast<size_t>(FUntickedCount));
    for (size_t i = 0; i < FTicked.size(); ++i)
        (FTicked[i] != 0 ? FTickedItems : FUntickedItems).push_back(static_cast<uint32_t>(i));
}
