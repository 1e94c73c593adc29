#include "framework/storage/reverse_index.h"

#include <memory>
#include <string_view>

#include "framework/storage/global_container.h"
#include "framework/storage/indexes.h"
#include "framework/storage/storage_core.h"

namespace Dbstorage {

void TReverseSimpleIndex::Reserve(uint32_t value) {
    FTable.resize(GrownIndexSize(FTable.size(), value));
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
    std::unique_ptr<TBasicDataObject> scratch;
    if (store->PeekAt(0, scratch)->GetProperty(fieldId) == nullptr)
        return;
    // An id field of a record is read where it lies; any other value, and
    // every object kept whole, through the property.
    const TRecordLayout* layout = store->Layout();
    const int32_t field =
        layout != nullptr ? layout->PositionOf(static_cast<TFieldId>(fieldId)) : -1;
    const bool inPlace = field >= 0 && layout->Field(static_cast<size_t>(field)).Form ==
                                           TRecordLayout::TForm::Fixed4;
    for (int32_t i = 0; i < store->Count(); ++i) {
        const std::string_view record = inPlace ? store->RecordAt(i) : std::string_view();
        uint32_t value;
        uint32_t id;
        if (!record.empty()) {
            value = layout->Fixed<uint32_t>(record, static_cast<size_t>(field));
            id = TRecordLayout::IdOf(record);
        } else {
            const TBasicDataObject* object = store->PeekAt(i, scratch);
            const TObjectProperty* property = object->GetProperty(fieldId);
            if (property == nullptr)
                continue;
            value = PropertyIdValue(*property);
            id = object->Id;
        }
        Reserve(value);
        FTable[value] = TEntry{store, id};
        if (value > FHighest)
            FHighest = value;
    }
}

TBasicDataObject* TReverseSimpleIndex::Find(uint32_t value) const {
    if (value > FHighest || value >= FTable.size() || FTable[value].Store == nullptr)
        return nullptr;
    return FTable[value].Store->Get(FTable[value].Id);
}

}  // namespace Dbstorage
