/*
 * Makes the index entries for the inline Register, once per field id.
 */
#include "framework/objects/properties_index.h"

#include <stdexcept>

const TObjectMetaProperty& TObjectPropertiesIndex::RegisterFirst(TFieldId fieldId, int32_t typeCode,
                                                                 const std::string& sinceId) {
    if (fieldId > kMaxFieldId)
        throw std::out_of_range("field id above 4096: " + std::to_string(fieldId));
    const std::lock_guard lock(FMaking);
    std::atomic<const TObjectMetaProperty*>& slot = FSlots[fieldId];
    // Looked up again under the lock: another thread may have made the entry since Register found
    // the slot empty.
    if (const TObjectMetaProperty* entry = slot.load(std::memory_order_acquire))
        return *entry;
    // A deque keeps its elements where they are as it grows.
    const TObjectMetaProperty& made = FEntries.emplace_back(TObjectMetaProperty{typeCode, sinceId});
    // Published only when complete; the release pairs with the acquire loads of readers without
    // the lock.
    slot.store(&made, std::memory_order_release);
    return made;
}
