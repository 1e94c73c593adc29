#pragma once

// A set of field ids 0 to 4096, as the list windows keep their hidden,
// shown, summed and exported columns. Ids above 4096 are never members:
// adding one does nothing and asking for one answers false.

#include <bitset>
#include <cstdint>
#include <initializer_list>

class TFieldIdSet {
  public:
    static constexpr uint32_t kLargestId = 4096;

    TFieldIdSet() = default;
    TFieldIdSet(std::initializer_list<uint32_t> ids) {
        for (const uint32_t id : ids)
            Include(id);
    }

    bool Contains(uint32_t id) const { return id <= kLargestId && FBits.test(id); }
    void Include(uint32_t id) {
        if (id <= kLargestId)
            FBits.set(id);
    }
    void Exclude(uint32_t id) {
        if (id <= kLargestId)
            FBits.reset(id);
    }
    bool Empty() const { return FBits.none(); }
    void Clear() { FBits.reset(); }

    bool operator==(const TFieldIdSet& other) const { return FBits == other.FBits; }

  private:
    std::bitset<kLargestId + 1> FBits;
};
