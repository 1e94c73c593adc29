#pragma once

// The properties index: what kind of value each field id holds and from which
// data format on object records carry it. Typed properties hold only their
// field id and ask the index for the rest, so every property of one field id
// reports what the first property built for it registered.

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

// Field ids run from 0 to kMaxFieldId, one numbering for every class.
using TFieldId = uint16_t;
inline constexpr TFieldId kMaxFieldId = 4096;

struct TObjectMetaProperty {
    int32_t TypeCode;
    std::string SinceId;  // empty: every data format holds the field
};

// Safe for threads: objects may be built on several threads at once (a
// download on a worker thread builds them while the main thread does too).
// An entry, once made, never changes and lives until exit, so readers take
// it without a lock; only making one takes the lock.
class TObjectPropertiesIndex {
  public:
    // The one index of the process, made on first use and kept until exit.
    // Inline, as Register and Entry: every property built or read asks it.
    static TObjectPropertiesIndex& Instance() {
        static TObjectPropertiesIndex index;
        return index;
    }

    // The entry of the field id; created from the arguments when the field id
    // has none, else returned unchanged (the first registration wins, also
    // between threads). Throws std::out_of_range for a field id above
    // kMaxFieldId.
    const TObjectMetaProperty& Register(TFieldId fieldId, int32_t typeCode,
                                        const std::string& sinceId) {
        if (fieldId <= kMaxFieldId) {
            if (const TObjectMetaProperty* entry = FSlots[fieldId].load(std::memory_order_acquire))
                return *entry;
        }
        return RegisterFirst(fieldId, typeCode, sinceId);
    }

    // The entry of the field id, or null when it was never registered or lies
    // above kMaxFieldId.
    const TObjectMetaProperty* Entry(TFieldId fieldId) const {
        return fieldId <= kMaxFieldId ? FSlots[fieldId].load(std::memory_order_acquire) : nullptr;
    }

    TObjectPropertiesIndex(const TObjectPropertiesIndex&) = delete;
    TObjectPropertiesIndex& operator=(const TObjectPropertiesIndex&) = delete;

  private:
    TObjectPropertiesIndex() = default;
    // Register for a field id without an entry yet (as far as the caller
    // saw): makes it under the lock unless another thread just did.
    const TObjectMetaProperty& RegisterFirst(TFieldId fieldId, int32_t typeCode,
                                             const std::string& sinceId);
    // Direct slots, one per field id 0..4096 (4097, so both ends fit),
    // pointing into FEntries.
    std::array<std::atomic<const TObjectMetaProperty*>, kMaxFieldId + 1> FSlots{};
    std::mutex FMaking;
    std::deque<TObjectMetaProperty> FEntries;  // guarded by FMaking; never shrinks
};
