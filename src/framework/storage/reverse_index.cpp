#include "framework/storage/reverse_index.h"

#include "framework/storage/global_container.h"
#include "framework/storage/indexes.h"
#include "framework/storage/storage_core.h"

namespace Dbstorage {

void TReverseSimpleIndex::Reserve(uint32_t value) {
    FTable.resize(GrownIndexSize(FTable.size(), value), nullptr);
}

void TReverseSimpleIndex::Clear() {
    FTable.clear();
    FTable.shrink_to_fit();
    FHighest = 0;
}

void TReverseSimpleIndex::Build(int32_t type, int32_t fieldId) {
    const TGlobalContainer* store = FStorage.GetStore(type);
    if (store == nullptr || store->Count() == 0)
        return;
    // Every object of a store has the same class, so the first one tells
    // whether the field exists at all.
    if (store->GetItem(0)->GetProperty(fieldId) == nullptr)
        return;
    for (TBasicDataObject* object : store->Objects()) {
        const TObjectProperty* field = object->GetProperty(fieldId);
        if (field == nullptr)
            continue;
        const uint32_t value = PropertyIdValue(*field);
        Reserve(value);
        FTable[value] = object;
        if (value > FHighest)
            FHighest = value;
    }
}

TBasicDataObject* TReverseSimpleIndex::Find(uint32_t value) const {
    if (value > FHighest || value >= FTable.size())
        return nullptr;
    return FTable[value];
}

}  // namespace Dbstorage
