#pragma once

// The properties index: what kind of value each field id holds and from which
// data format on object records carry it. Typed properties hold only their
// field id and ask the index for the rest, so every property of one field id
// reports what the first property built for it registered.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// Field ids run from 0 to kMaxFieldId, one numbering for every class.
using TFieldId = uint16_t;
inline constexpr TFieldId kMaxFieldId = 4096;

struct TObjectMetaProperty {
    int32_t TypeCode;
    std::string SinceId;  // empty: every data format holds the field
};

class TObjectPropertiesIndex {
  public:
    // The one index of the process, made on first use and kept until exit.
    // Inline, as Register and Entry: every property built or read asks it.
    static TObjectPropertiesIndex& Instance() {
        static TObjectPropertiesIndex index;
        return index;
    }

    // The entry of the field id; created from the arguments when the field id
    // has none, else returned unchanged (the first registration wins).
    // Throws std::out_of_range for a field id above kMaxFieldId.
    const TObjectMetaProperty& Register(TFieldId fieldId, int32_t typeCode,
                                        const std::string& sinceId) {
        if (fieldId <= kMaxFieldId && FSlots[fieldId])
            return *FSlots[fieldId];
        return RegisterFirst(fieldId, typeCode, sinceId);
    }

    // The entry of the field id, or null when it was never registered or lies
    // above kMaxFieldId.
    const TObjectMetaProperty* Entry(TFieldId fieldId) const {
        return fieldId <= kMaxFieldId ? FSlots[fieldId].get() : nullptr;
    }

    TObjectPropertiesIndex(const TObjectPropertiesIndex&) = delete;
    TObjectPropertiesIndex& operator=(const TObjectPropertiesIndex&) = delete;

  private:
    TObjectPropertiesIndex() = default;
    // Register for a field id without an entry yet.
    const TObjectMetaProperty& RegisterFirst(TFieldId fieldId, int32_t typeCode,
                                             const std::string& sinceId);
    // Direct slots, one per field id 0..4096 (4097, so both ends fit).
    std::array<std::unique_ptr<TObjectMetaProperty>, kMaxFieldId + 1> FSlots;
};
