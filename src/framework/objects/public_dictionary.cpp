#include "framework/objects/public_dictionary.h"

#include <stdexcept>

#include "framework/core/canonical_text.h"
#include "framework/core/text_conversion.h"
#include "framework/network/database_error.h"
#include "framework/network/reply.h"
#include "framework/objects/object_factory.h"

namespace {

// A registry whose members leave it in their destructors: at exit it
// destroys them from the last one, each taking itself out.
template <class T>
struct TSelfLeavingRegistry {
    CommonContainer<T> Members;
    ~TSelfLeavingRegistry() {
        while (Members.Count() > 0)
            delete Members.Items.back();
    }
};

}  // namespace

// --- TPublicDictionary ---

TPublicDictionary::TPublicDictionary(int32_t queryKind, uint32_t idField, uint32_t textField,
                                     TObjectTypeCode elementType)
    : FQueryKind(queryKind), FIdField(idField), FTextField(textField), FElementType(elementType) {
    Registry().Add(this);
}

TPublicDictionary::~TPublicDictionary() {
    Registry().Remove(this);
}

CommonContainer<TPublicDictionary>& TPublicDictionary::Registry() {
    static TSelfLeavingRegistry<TPublicDictionary> registry;
    return registry.Members;
}

CommonContainer<TPublicDictionary::TLanguage>& TPublicDictionary::Languages() {
    static CommonContainer<TLanguage> languages;
    return languages;
}

void TPublicDictionary::Load() {
    TDictionaryRows result = RunDictionaryQuery(FQueryKind);
    const int32_t idColumn = result.ColumnOf(FIdField);
    const int32_t textColumn = result.ColumnOf(FTextField);
    if (idColumn < 0 || textColumn < 0)
        throw Network::EDatabaseError(std::string(Network::kMalformedReplyText));
    auto dictionary = std::make_unique<TDictionary>(FElementType);
    for (const std::vector<std::string>& row : result.Rows) {
        TDictionaryItem* item = dictionary->AddNew();
        item->Id = static_cast<uint32_t>(SafeStrToInt(row[static_cast<size_t>(idColumn)]));
        item->Text = UTF8ToUnicode_2(row[static_cast<size_t>(textColumn)]);
        item->TextFieldId = static_cast<int32_t>(FTextField);
    }
    FDictionary = std::move(dictionary);
    FResult = std::move(result);
}

TDictionary* TPublicDictionary::Get() {
    if (!FDictionary)
        Load();
    return FDictionary.get();
}

void TPublicDictionary::ApplyLanguage(const std::string& code) {
    if (!FDictionary)
        return;
    const TLanguage* language = nullptr;
    for (const TLanguage* entry : Languages().Items) {
        if (entry->Code == code) {
            language = entry;
            break;
        }
    }
    if (language == nullptr || language->Column < 0)
        return;
    const size_t column = static_cast<size_t>(language->Column);
    const size_t columns = FResult.Columns.size();
    if (columns < 3 || columns <= column)
        return;
    if (FResult.Rows.size() != static_cast<size_t>(FDictionary->GetCount()))
        return;
    for (int32_t i = 0; i < FDictionary->GetCount(); ++i)
        FDictionary->ItemAt(i)->Text =
            UTF8ToUnicode_2(FResult.Rows[static_cast<size_t>(i)][column]);
}

bool TPublicDictionary::HasAllLanguages() const {
    const int32_t languages = Languages().Count();
    if (languages == 0)
        return false;
    return FResult.Columns.size() == static_cast<size_t>(languages) + 2;
}

void TPublicDictionary::Reload() {
    Invalidate();
    Load();
}

void TPublicDictionary::Invalidate() {
    FDictionary.reset();
}

void TPublicDictionary::InvalidateAll() {
    for (TPublicDictionary* dictionary : Registry().Items)
        dictionary->Invalidate();
}

// --- TPublicList ---

TPublicList::TPublicList(TObjectTypeCode elementType) : FElementType(elementType) {
    Registry().Add(this);
}

TPublicList::~TPublicList() {
    Registry().Remove(this);
}

CommonContainer<TPublicList>& TPublicList::Registry() {
    static TSelfLeavingRegistry<TPublicList> registry;
    return registry.Members;
}

TBasicDataObject* TPublicList::Get() {
    if (!FList)
        Load();
    return FList.get();
}

void TPublicList::Load() {
    std::unique_ptr<TBasicDataObject> list = CreateObjectList(FElementType);
    if (list)
        list->Load(0);
    FList = std::move(list);
}

void TPublicList::Reload() {
    Invalidate();
    Load();
}

void TPublicList::Invalidate() {
    FList.reset();
}

void TPublicList::InvalidateAll() {
    for (TPublicList* list : Registry().Items)
        list->Invalidate();
}
