#include "lists/multifilter_dict.h"

#include <unordered_set>

#include "platform/textconv/case_mapping.h"

namespace {

WideString Lower(const WideString& text) {
    return textconv::LowerCaseUtf16(text);
}

}  // namespace

TMultifilterDict::TMultifilterDict() {
    SetOwnsItems(true);
}

TMultifilterDict::~TMultifilterDict() {
    Clear();
}

WideString TMultifilterDict::DisplayTextOf(const WideString& value) {
    return value.empty() ? WideString(u"(pusty)") : value;
}

void TMultifilterDict::Clear() {
    TickedItems.clear();
    UntickedItems.clear();
    CommonContainer<TMultifilterDictItem>::Clear();
}

TMultifilterDictItem* TMultifilterDict::GetTickedItem(int index) const {
    return index >= 0 && index < GetTickedCount() ? TickedItems[static_cast<size_t>(index)]
                                                  : nullptr;
}

TMultifilterDictItem* TMultifilterDict::GetUntickedItem(int index) const {
    return index >= 0 && index < GetUntickedCount() ? UntickedItems[static_cast<size_t>(index)]
                                                    : nullptr;
}

void TMultifilterDict::Rebuild(const std::vector<WideString>& values, bool defaultTicked) {
    int ticked = 0;
    for (const TMultifilterDictItem* item : Items)
        ticked += item->Ticked ? 1 : 0;
    const int count = Count();
    const int unticked = count - ticked;
    bool state = defaultTicked;
    // The minority of the current choice, remembered by lower-cased value.
    std::unordered_set<WideString> minority;
    bool minorityTicked = false;
    if (count == 0) {
        state = defaultTicked;
    } else if (ticked == count) {
        state = true;
    } else if (ticked == 0) {
        state = false;
    } else if (unticked > ticked) {
        minorityTicked = true;
        for (const TMultifilterDictItem* item : Items) {
            if (item->Ticked)
                minority.insert(Lower(item->Value));
        }
        state = false;
    } else {
        for (const TMultifilterDictItem* item : Items) {
            if (!item->Ticked)
                minority.insert(Lower(item->Value));
        }
        state = true;
    }
    Clear();
    Items.reserve(values.size());
    for (const WideString& value : values) {
        auto* item = new TMultifilterDictItem{value, DisplayTextOf(value), state};
        if (!minority.empty() && minority.count(Lower(value)) != 0)
            item->Ticked = minorityTicked;
        Add(item);
    }
}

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
    for (TMultifilterDictItem* item : Items)
        item->Ticked = saved.count(Lower(item->Value)) != 0 ? positive : others;
}

TMultifilterDictItem* TMultifilterDict::FindItem(const WideString& value) const {
    const WideString wanted = Lower(value);
    for (TMultifilterDictItem* item : Items) {
        if (Lower(item->Value) == wanted)
            return item;
    }
    return nullptr;
}

TMultifilterDictItem* TMultifilterDict::FirstTicked() const {
    for (TMultifilterDictItem* item : Items) {
        if (item->Ticked)
            return item;
    }
    return nullptr;
}

TMultifilterDictItem* TMultifilterDict::TickValue(const WideString& value) {
    TMultifilterDictItem* item = FindItem(value);
    if (item == nullptr) {
        item = new TMultifilterDictItem{value, DisplayTextOf(value), true};
        Add(item);
    }
    item->Ticked = true;
    return item;
}

void TMultifilterDict::UntickAll() {
    for (TMultifilterDictItem* item : Items)
        item->Ticked = false;
}

void TMultifilterDict::TickAll() {
    for (TMultifilterDictItem* item : Items)
        item->Ticked = true;
}

void TMultifilterDict::Apply() {
    TickedItems.clear();
    UntickedItems.clear();
    for (TMultifilterDictItem* item : Items)
        (item->Ticked ? TickedItems : UntickedItems).push_back(item);
}
