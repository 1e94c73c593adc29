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
