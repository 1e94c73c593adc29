#include "framework/objects/dictionary.h"

#include "framework/core/canonical_text.h"
#include "framework/core/text_conversion.h"
#include "framework/network/database_client.h"
#include "framework/network/reply.h"
#include "framework/objects/dictionary_query.h"
#include "framework/objects/memo_dict_item.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/public_dictionary.h"

// --- TDictionaryItem ---

TDictionaryItem::TDictionaryItem(TObjectTypeCode typeCode) : TBasicDataObject(typeCode) {}

void TDictionaryItem::GetFieldValues(std::vector<TDBField>& fields) const {
    fields.push_back({TextFieldId, Text});
    if (NumberFieldId != 0)
        fields.push_back({NumberFieldId, AsciiToWide(std::to_string(Number))});
}

void TDictionaryItem::SetFieldValues(const std::vector<TDBField>& fields) {
    for (const TDBField& field : fields) {
        if (field.Column == TextFieldId)
            Text = field.Value;
        else if (field.Column == NumberFieldId)
            Number = SafeStrToInt(field.Value);
    }
}

bool TDictionaryItem::Assign(const TBasicDataObject& source, bool) {
    const auto* other = dynamic_cast<const TDictionaryItem*>(&source);
    if (other == nullptr)
        return false;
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
    Id = 0;
    IsNew = false;
    IsDeleted = false;
    return true;
}

// --- TDictionary ---

TDictionary::TDictionary(TObjectTypeCode elementType) : TBasicDataObject(elementType) {
    Items.SetOwnsItems(false);
}

template <class TCopy>
bool TDictionary::CopyItemsFrom(const TBasicDataObject& source, TCopy copy) {
    const auto* other = dynamic_cast<const TDictionary*>(&source);
    if (other == nullptr)
        return false;
    // A copy from itself would empty the list before reading it.
    if (other == this)
        return true;
    ClearItems();
    for (int32_t i = 0; i < other->GetCount(); ++i) {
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

TDictionaryItem* TDictionary::AddNew() {
    auto* item = new TDictionaryItem(TypeId);
    item->SetParent(this);
    Items.Add(item);
    return item;
}

bool TDictionary::AddItem(TDictionaryItem* item) {
    if (item == nullptr || item->TypeId != TypeId)
        return false;
    item->SetParent(this);
    Items.Add(item);
    return true;
}

bool TDictionary::DeleteItem(TDictionaryItem* item) {
    return Items.Delete(item);
}

bool TDictionary::Remove(TDictionaryItem* item) {
    if (item->IsNew)
        return DeleteItem(item);
    item->IsDeleted = true;
    return true;
}

void TDictionary::ClearItems() {
    Items.Clear();
}

TDictionaryItem* TDictionary::ItemAt(int32_t position) const {
    return Items.Items[static_cast<size_t>(position)];
}

TDictionaryItem* TDictionary::FindById(uint32_t id) const {
    for (TDictionaryItem* item : Items.Items) {
        if (item->Id == id)
            return item;
    }
    return nullptr;
}

WideString TDictionary::TextOf(uint32_t id) const {
    const TDictionaryItem* item = FindById(id);
    return item ? item->Text : WideString();
}

WideString TDictionary::TextsOfMask(uint32_t mask) const {
    WideString result;
    for (uint32_t bit = 0; bit < 32; ++bit) {
        const uint32_t id = uint32_t{1} << bit;
        if ((mask & id) == 0)
            continue;
        const WideString text = TextOf(id);
        if (text.empty())
            continue;
        if (!result.empty())
            result += u';';
        result += text;
    }
    return result;
}

uint32_t TDictionary::CreateWithChildren(const std::optional<TDuplicateCheck>& duplicates,
                                         const std::optional<int32_t>& dictionaryParam) {
    for (TDictionaryItem* item : Items.Items) {
        if (!item->IsNew)
            continue;
        item->CreateWithChildren(duplicates, dictionaryParam);
        item->IsNew = false;
    }
    return 0;
}

void TDictionary::SaveWithChildren(bool dismiss, const std::optional<TDuplicateCheck>& duplicates) {
    for (TDictionaryItem* item : Items.Items) {
        if (item->IsNew) {
            item->CreateWithChildren(duplicates, std::nullopt);
            item->IsNew = false;
        } else if (item->IsDeleted) {
            item->Delete();
        } else if (item->IsModified) {
            item->SaveWithChildren(dismiss, duplicates);
        }
    }
}

// --- Loading and start-up ---

std::unique_ptr<TDictionary> LoadPhraseDictionary(uint32_t kind) {
    const TDictionaryRows rows = RunDictionaryQuery(kPhrasesQueryKind);
    const int32_t idColumn = rows.ColumnOf(MemoDictField::kId);
    const int32_t kindColumn = rows.ColumnOf(MemoDictField::kKind);
    const int32_t phraseColumn = rows.ColumnOf(MemoDictField::kPhrase);
    if (idColumn < 0 || kindColumn < 0 || phraseColumn < 0)
        throw Network::EDatabaseError(std::string(Network::kMalformedReplyText));
    auto dictionary = std::make_unique<TDictionary>(ObjectType::kMemoDictItem);
    for (const std::vector<std::string>& row : rows.Rows) {
        const int32_t rowKind = SafeStrToInt(row[static_cast<size_t>(kindColumn)]);
        if (static_cast<uint32_t>(rowKind) != kind)
            continue;
        TDictionaryItem* item = dictionary->AddNew();
        item->Id = static_cast<uint32_t>(SafeStrToInt(row[static_cast<size_t>(idColumn)]));
        item->Text = UTF8ToUnicode_2(row[static_cast<size_t>(phraseColumn)]);
        item->TextFieldId = MemoDictField::kPhrase;
        item->Number = rowKind;
        item->NumberFieldId = MemoDictField::kKind;
    }
    return dictionary;
}

void RegisterDictionaryClasses() {
    RegisterDataObjectClass(ObjectType::kMemoDictItem,
                            [](bool) { return std::make_unique<TMemoDictItem>(); });
    DatabaseClient()->SetMetaHandlers(&TPublicDictionary::InvalidateAll,
                                      &TPublicList::InvalidateAll);
}
