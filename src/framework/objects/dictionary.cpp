/*
 * Builds, copies and fills in-memory lists of items that carry an id, a text and a number. ItemAt
 * and TextOf cast list elements without a check, so the adding methods here either create a
 * TDictionaryItem themselves or pass the object through Accepts first. Both ways of copying a
 * dictionary share one template that clears the target and rebuilds it item by item.
 * LoadPhraseDictionary runs the phrases query, keeps the rows of one kind and hands the filled
 * list to the caller, while the last two functions are start-up wiring.
 */
#include "framework/objects/dictionary.h"

#include "framework/core/canonical_text.h"
#include "framework/core/text_conversion.h"
#include "framework/network/database_client.h"
#include "framework/network/reply.h"
#include "framework/objects/memo_dict_item.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/public_dictionary.h"
#include "framework/objects/select_query.h"

// --- TDictionaryItem ---

TDictionaryItem::TDictionaryItem(TObjectTypeCode typeCode) : TBasicDataObject(typeCode) {}

void TDictionaryItem::GetFieldValues(std::vector<TDBField>& fields) const {
    fields.push_back({TextFieldId, Text});
    // An item loaded as a phrase of kind 2 gives (383, its text) and then (382, "2").
    if (NumberFieldId != 0)
        fields.push_back({NumberFieldId, AsciiToWide(std::to_string(Number))});
}

bool TDictionaryItem::Assign(const TBasicDataObject& source, bool) {
    const auto* other = dynamic_cast<const TDictionaryItem*>(&source);
    if (other == nullptr)
        return false;
    // TypeId is left out on purpose of the copied members: the item keeps its own type code, so it
    // still fits the dictionary that holds it.
    Id = other->Id;
    IsNew = other->IsNew;
    IsDeleted = other->IsDeleted;
    Text = other->Text;
    TextFieldId = other->TextFieldId;
    Number = other->Number;
    NumberFieldId = other->NumberFieldId;
    return true;
}

bool TDictionaryItem::CopyAsNew(const TBasicDataObject& source, bool onlyChanged) {
    if (!Assign(source, onlyChanged))
        return false;
    // IsNew ends up false even when the source had it set, so the caller marks the copy if it is
    // to be created.
    Id = 0;
    IsNew = false;
    IsDeleted = false;
    return true;
}

// --- TDictionary ---

TDictionary::TDictionary(TObjectTypeCode elementType) : TBasicObjectList(elementType, nullptr, 0) {}

// The items die with the base's children.
TDictionary::~TDictionary() = default;

// Assign and CopyAsNew differ only in the per-item `copy` they pass in. The type and identity
// tests come before ClearItems, so a source of another class leaves the list as it was.
template <class TCopy>
bool TDictionary::CopyItemsFrom(const TBasicDataObject& source, TCopy copy) {
    const auto* other = dynamic_cast<const TDictionary*>(&source);
    if (other == nullptr)
        return false;
    // A copy from itself would destroy the items before reading them.
    if (other == this)
        return true;
    ClearItems();
    for (int32_t i = 0; i < other->GetCount(); ++i) {
        // The unique_ptr frees the item if `copy` throws; release() then hands it to the list.
        // Being built with this dictionary's TypeId, it passes Accepts.
        auto item = std::make_unique<TDictionaryItem>(TypeId);
        copy(*item, *other->ItemAt(i));
        AddItem(item.release());
    }
    return true;
}

bool TDictionary::Assign(const TBasicDataObject& source, bool onlyChanged) {
    return CopyItemsFrom(source, [onlyChanged](TDictionaryItem& item, const TDictionaryItem& from) {
        item.Assign(from, onlyChanged);
    });
}

bool TDictionary::CopyAsNew(const TBasicDataObject& source, bool onlyChanged) {
    return CopyItemsFrom(source, [onlyChanged](TDictionaryItem& item, const TDictionaryItem& from) {
        item.CopyAsNew(from, onlyChanged);
    });
}

// The type code alone is not enough: a TMemoDictItem can carry the same code without being a
// TDictionaryItem, and the casts in ItemAt and TextOf would then misread it.
bool TDictionary::Accepts(const TBasicDataObject* object) const {
    return object != nullptr && object->TypeId == TypeId &&
           dynamic_cast<const TDictionaryItem*>(object) != nullptr;
}

// Calls the base AddItem directly, since a fresh item meets Accepts by construction. The returned
// pointer does not own the item; the list does.
TDictionaryItem* TDictionary::AddNew() {
    auto* item = new TDictionaryItem(TypeId);
    TBasicObjectList::AddItem(item);
    return item;
}

TDictionaryItem* TDictionary::InsertNew(int32_t position) {
    auto* item = new TDictionaryItem(TypeId);
    TBasicObjectList::InsertItem(item, position);
    return item;
}

bool TDictionary::AddItem(TBasicDataObject* object) {
    return Accepts(object) && TBasicObjectList::AddItem(object);
}

bool TDictionary::InsertItem(TBasicDataObject* object, int32_t position) {
    return Accepts(object) && TBasicObjectList::InsertItem(object, position);
}

TDictionaryItem* TDictionary::ItemAt(int32_t position) const {
    return static_cast<TDictionaryItem*>(Items.Items[static_cast<size_t>(position)]);
}

WideString TDictionary::TextOf(uint32_t id) const {
    const auto* item = static_cast<const TDictionaryItem*>(FindById(id));
    return item ? item->Text : WideString();
}

// --- Loading and start-up ---

std::unique_ptr<TDictionary> LoadPhraseDictionary(Network::TRequestServer& server, uint32_t kind) {
    TSelectQuery query;
    query.SetServer(&server);
    query.SetQuery(kPhrasesQueryKind);
    query.Run();
    const TSelectResult& result = *query.Result;
    // GetField takes positions, so the field ids are resolved once before the loop. A missing
    // column is an error even when the answer has no rows.
    const int32_t idColumn = result.IndexOfColumn(MemoDictField::kId);
    const int32_t kindColumn = result.IndexOfColumn(MemoDictField::kKind);
    const int32_t phraseColumn = result.IndexOfColumn(MemoDictField::kPhrase);
    if (idColumn < 0 || kindColumn < 0 || phraseColumn < 0)
        throw Network::EDatabaseError(std::string(Network::kMalformedReplyText));
    auto dictionary = std::make_unique<TDictionary>(ObjectType::kMemoDictItem);
    for (int32_t row = 0; row < result.GetRecordCount(); ++row) {
        const TSelectRecord& record = *result.GetRecord(row);
        const int32_t rowKind = record.GetField(kindColumn).GetAsInteger();
        // The kind is read as signed to fit Number but compared as unsigned, so a stored -1
        // matches kind 4294967295.
        if (static_cast<uint32_t>(rowKind) != kind)
            continue;
        TDictionaryItem* item = dictionary->AddNew();
        item->Id = record.GetField(idColumn).GetAsUnsigned();
        item->Text = record.GetField(phraseColumn).ValueString();
        item->TextFieldId = MemoDictField::kPhrase;
        item->Number = rowKind;
        item->NumberFieldId = MemoDictField::kKind;
    }
    return dictionary;
}

void RegisterDictionaryClasses() {
    RegisterDataObjectClass(ObjectType::kMemoDictItem,
                            [](bool) { return std::make_unique<TMemoDictItem>(); });
}

void ReloadPublicDictionariesOnRequest(Network::TDatabaseClient& client) {
    client.SetMetaHandlers(&TPublicDictionary::InvalidateAll, &TPublicList::InvalidateAll);
}
