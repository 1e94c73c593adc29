#include "framework/objects/properties_index.h"

#include <stdexcept>

const TObjectMetaProperty& TObjectPropertiesIndex::RegisterFirst(TFieldId fieldId, int32_t typeCode,
                                                                 const std::string& sinceId) {
    if (fieldId > kMaxFieldId)
        throw std::out_of_range("field id above 4096: " + std::to_string(fieldId));
    auto& slot = FSlots[fieldId];
    if (!slot)
        slot = std::make_unique<TObjectMetaProperty>(TObjectMetaProperty{typeCode, sinceId});
    return *slot;
}
