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

// Characters kept in one byte are written as lists/narrow_text.h codes
// them; 0xFF starts a UTF-16 unit written in the next two bytes (low, high).
constexpr unsigned char kWide = 0xFF;

void Encode(std::u16string_view text, std::string& out) {
    // Sized once and written in place: a column of a million values is
    // coded at once, and a byte appended at a time costs more than the
    // coding.
    size_t size = text.size();
    for (const char16_t c : text)
        size += narrowtext::ByteOf(c) < 0 ? 2 : 0;
    const size_t from = out.size();
    out.resize(from + size);
    char* at = out.data() + from;
    for (const char16_t c : text) {
        const int byte = narrowtext::ByteOf(c);
        if (byte >= 0) {
            *at++ = static_cast<char>(byte);
        } else {
            *at++ = static_cast<char>(kWide);
            *at++ = static_cast<char>(c & 0xFF);
            *at++ = static_cast<char>(c >> 8);
        }
    }
}

void Decode(std::string_view bytes, WideString& out) {
    out.clear();
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b != kWide) {
            out += narrowtext::CharOf(b);
        } else if (i + 2 < bytes.size()) {
            out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i + 1]) |
                                         (static_cast<unsigned char>(bytes[i + 2]) << 8));
            i += 2;
        }
    }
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

void TMultifilterDict::ReadValue(int index, WideString& out) const {
    const auto i = static_cast<size_t>(index);
    const uint32_t from = i == 0 ? 0 : FEnds[i - 1];
    Decode(std::string_view(FTexts).substr(from, FEnds[i] - from), out);
}

void TMultifilterDict::Add(std::u16string_view value, bool ticked) {
    Encode(value, FTexts);
    FEnds.push_back(static_cast<uint32_t>(FTexts.size()));
    FTicked.push_back(ticked ? 1 : 0);
}

void TMultifilterDict::Clear() {
    // Swapped with empty ones: a cleared vector keeps its capacity.
    std::string().swap(FTexts);
    std::vector<uint32_t>().swap(FEnds);
    std::vector<uint8_t>().swap(FTicked);
    std::vector<uint32_t>().swap(FTickedItems);
    std::vector<uint32_t>().swap(FUntickedItems);
    FTickedCount = 0;
    FUntickedCount = 0;
}

WideString TMultifilterDict::GetTickedValue(int index) const {
    if (index < 0 || index >= FTickedCount)
        return {};
    const auto i = static_cast<size_t>(index);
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

void TMultifilterDict::Rebuild(size_t count, const TValueOf& valueOf, bool defaultTicked) {
    const int items = Count();
    const int ticked = static_cast<int>(std::count(FTicked.begin(), FTicked.end(), 1));
    const int unticked = items - ticked;
    bool state = defaultTicked;
    // The minority of the current choice, remembered by lower-cased value.
    std::unordered_set<WideString> minority;
    bool minorityTicked = false;
    if (items == 0) {
        state = defaultTicked;
    } else if (ticked == items) {
        state = true;
    } else if (ticked == 0) {
        state = false;
    } else {
        minorityTicked = unticked > ticked;
        for (int i = 0; i < items; ++i) {
            if (IsTicked(i) == minorityTicked)
                minority.insert(Lower(Value(i)));
        }
        state = !minorityTicked;
    }
    Clear();
    // Room for names of average length at once (untouched room takes no
    // memory); longer ones grow it.
    FTexts.reserve(count * 32);
    FEnds.reserve(count);
    FTicked.reserve(count);
    WideString buffer;
    WideString lower;
    for (size_t i = 0; i < count; ++i) {
        const std::u16string_view value = valueOf(i, buffer);
        bool tick = state;
        if (!minority.empty()) {
            textconv::LowerCaseUtf16(value, lower);
            if (minority.count(lower) != 0)
                tick = minorityTicked;
        }
        Add(value, tick);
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
    WideString value;
    WideString lower;
    for (int i = 0; i < Count(); ++i) {
        ReadValue(i, value);
        textconv::LowerCaseUtf16(value, lower);
        SetTicked(i, saved.count(lower) != 0 ? positive : others);
    }
}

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
    if (FTickedCount == 0 || FUntickedCount == 0)
        return;
    FTickedItems.reserve(static_cast<size_t>(FTickedCount));
    FUntickedItems.reserve(static_cast<size_t>(FUntickedCount));
    for (size_t i = 0; i < FTicked.size(); ++i)
        (FTicked[i] != 0 ? FTickedItems : FUntickedItems).push_back(static_cast<uint32_t>(i));
}
