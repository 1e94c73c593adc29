#pragma once

// A small ordered list of (id, caption) pairs for pick lists and lookups:
// pairs stay in the order they were added and ids need not be unique, so a
// lookup that wants "the first" walks from the start. It owns its texts and
// raises nothing.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/canonical_text.h"

class TSmartListDictionary {
  public:
    // Appends the pair at the end.
    void Add(int32_t id, std::string caption) { FItems.emplace_back(id, std::move(caption)); }
    int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
    // The id / caption of the pair at the index; 0 / "" outside 0..GetCount()-1.
    int32_t GetIds(int32_t index) const { return InRange(index) ? At(index).first : 0; }
    std::string GetCaptions(int32_t index) const {
        return InRange(index) ? At(index).second : std::string();
    }
    // Removes the first pair with the id; nothing when there is none.
    void Delete(int32_t id) {
        const int32_t index = IndexOf(id);
        if (index >= 0) {
            FItems.erase(FItems.begin() + index);
        }
    }
    void Clear() { FItems.clear(); }
    // Replaces every pair by copies of the other's.
    void Copy(const TSmartListDictionary& other) { FItems = other.FItems; }
    // The index of the first pair with the id; -1 when there is none.
    int32_t IndexOf(int32_t id) const {
        for (size_t i = 0; i < FItems.size(); ++i) {
            if (FItems[i].first == id) {
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }
    // The captions of the bits of `value` (bit 0 upwards) whose power of two
    // is an id of the dictionary, joined by ";"; bits without a pair are
    // skipped, so 0 gives "".
    std::string GetBitSetCaption(int32_t value) const {
        std::string caption;
        bool any = false;
        const uint32_t bits = static_cast<uint32_t>(value);
        for (int bit = 0; bit < 32; ++bit) {
            const uint32_t mask = uint32_t{1} << bit;
            if ((bits & mask) == 0) {
                continue;
            }
            const int32_t index = IndexOf(static_cast<int32_t>(mask));
            if (index < 0) {
                continue;
            }
            if (any) {
                caption += ';';
            }
            any = true;
            caption += At(index).second;
        }
        return caption;
    }

  private:
    bool InRange(int32_t index) const { return index >= 0 && index < GetCount(); }
    const std::pair<int32_t, std::string>& At(int32_t index) const {
        return FItems[static_cast<size_t>(index)];
    }

    std::vector<std::pair<int32_t, std::string>> FItems;
};

// The decimal text of the value, a leading '-' when negative, no grouping.
inline std::string IntToAnsiString(int32_t value) {
    return IntToAnsiText(value);
}
