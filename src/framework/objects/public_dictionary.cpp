/*
 * Loads catalogue data on first use and keeps it until it is invalidated. Get calls Load only
 * while nothing is held; Load builds the new dictionary or list in a local and moves it into the
 * member last, so a load that throws leaves the old one in use. Invalidate drops what is held, so
 * a pointer obtained from Get must not be kept across it or across a new Load. Constructors and
 * destructors keep the registries in step, and InvalidateAll walks them.
 */
#include "framework/objects/public_dictionary.h"

#include <stdexcept>
#include <utility>

#include "framework/network/database_error.h"
#include "framework/network/reply.h"
#include "framework/network/request_server.h"
#include "framework/objects/object_factory.h"

namespace {

// A registry whose members leave it in their destructors: at exit it
// destroys them from the last one, each taking itself out.
template <class T>
struct TSelfLeavingRegistry {
    CommonContainer<T> Members;
    ~TSelfLeavingRegistry() {
        // Ends only because each destructor removes its object from Members. Whatever is still
        // registered at exit must have been made with new.
        while (Members.Count() > 0)
            delete Members.Items.back();
    }
};

}  // namespace

// --- TPublicDictionary ---

TPublicDictionary::TPublicDictionary(Network::TRequestServer& server, int32_t queryKind,
                                     uint32_t idField, uint32_t textField,
                                     TObjectTypeCode elementType)
    : FQueryKind(queryKind),
      FIdField(idField),
      FTextField(textField),
      FElementType(elementType),
      FQuery(std::make_unique<TSelectQuery>()) {
    FQuery->SetQuery(FQueryKind);
    FQuery->SetServer(&server);
    // Joins last: if an earlier step throws, no destructor runs, and the registry would keep a
    // pointer to a dead object.
    Registry().Add(this);
}

TPublicDictionary::~TPublicDictionary() {
    FDictionary.reset();
    Registry().Remove(this);
}

CommonContainer<TPublicDictionary>& TPublicDictionary::Registry() {
    static TSelfLeavingRegistry<TPublicDictionary> registry;
    return registry.Members;
}

void TPublicDictionary::Load() {
    // The query's result stays the table of the dictionary in use: a load
    // that fails puts the previous one back.
    std::unique_ptr<TSelectResult> previous =
        std::exchange(FQuery->Result, std::make_unique<TSelectResult>());
    try {
        FQuery->SetQuery(FQueryKind);
        FQuery->Run();
        const TSelectResult& result = *FQuery->Result;
        const int32_t idColumn = result.IndexOfColumn(FIdField);
        const int32_t textColumn = result.IndexOfColumn(FTextField);
        // Both columns must be present even when the result has no rows.
        if (idColumn < 0 || textColumn < 0)
            throw Network::EDatabaseError(std::string(Network::kMalformedReplyText));
        auto dictionary = std::make_unique<TDictionary>(FElementType);
        for (int32_t row = 0; row < result.GetRecordCount(); ++row) {
            const TSelectRecord& record = *result.GetRecord(row);
            TDictionaryItem* item = dictionary->AddNew();
            item->Id = record.GetField(idColumn).GetAsUnsigned();
            item->Text = record.GetField(textColumn).ValueString();
            item->TextFieldId = static_cast<int32_t>(FTextField);
        }
        // The old dictionary goes here, before the old table it was read from, which `previous`
        // frees on return.
        FDictionary = std::move(dictionary);
    } catch (...) {
        FQuery->Result = std::move(previous);
        throw;
    }
}

TDictionary* TPublicDictionary::Get() {
    if (!FDictionary)
        Load();
    return FDictionary.get();
}

void TPublicDictionary::Invalidate() {
    FDictionary.reset();
}

void TPublicDictionary::InvalidateAll() {
    // Invalidate must not build or destroy a public dictionary, as that would change the container
    // during the walk.
    for (TPublicDictionary* dictionary : Registry().Items)
        dictionary->Invalidate();
}

// --- TPublicList ---

TPublicList::TPublicList(Network::TRequestServer& server, TObjectTypeCode elementType)
    : FServer(server), FElementType(elementType) {
    Registry().Add(this);
}

TPublicList::~TPublicList() {
    Registry().Remove(this);
}

CommonContainer<TPublicList>& TPublicList::Registry() {
    static TSelfLeavingRegistry<TPublicList> registry;
    return registry.Members;
}

TBasicObjectList* TPublicList::Get() {
    // When the factory makes no list, FList stays null and each Get tries Load again.
    if (!FList)
        Load();
    return FList.get();
}

void TPublicList::Load() {
    std::unique_ptr<TBasicObjectList> list = CreateObjectList(FElementType);
    if (list)
        list->LoadFrom(FServer, 0);
    FList = std::move(list);
}

void TPublicList::Invalidate() {
    FList.reset();
}

void TPublicList::InvalidateAll() {
    for (TPublicList* list : Registry().Items)
        list->Invalidate();
}
