/*
 * Carries out the object operations on the in-memory stores: FStores owns the containers, and
 * FStoreIndex finds one by its type code. Insert, Load and Update move the values of a single
 * object, while LoadTree follows link columns from an object down to its parts and list elements.
 * Delete relies on that walk: it builds an empty tree, fills it with LoadTree and hands it to
 * DeleteTree. Operations that change stored data renew the change stamp before their first test,
 * and those that empty stores raise the generation as well. A directory is replaced by one
 * BeginDirectoryReplacement, followed by InsertDirectoryRows over consecutive ranges.
 */
#include "framework/storage/storage_core.h"
#include "framework/core/class_cast.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <typeinfo>

#include "framework/core/canonical_text.h"
#include "framework/core/class_cast.h"
#include "framework/core/data_format_ids.h"
#include "framework/core/text_conversion.h"
#include "framework/network/query_request.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/object_list.h"
#include "framework/objects/typed_properties.h"
#include "framework/storage/coded_error.h"

namespace Dbstorage {

namespace {

// A child that calls itself an object list.
TBasicObjectList& ListItems(TBasicDataObject& list) {
    auto* items = RepeatedClassCast<TBasicObjectList>(&list);
    if (items == nullptr)
        throw std::logic_error("object list of type " + std::to_string(list.TypeId) +
                               " is no TBasicObjectList");
    return *items;
}

// A new object of the type; ECodedError 12 when the factory builds none.
std::unique_ptr<TBasicDataObject> BuildObject(int32_t type, bool noParts) {
    // The sign is tested before the cast: -1 would otherwise reach the factory as 4294967295.
    std::unique_ptr<TBasicDataObject> object =
        type < 0 ? nullptr : CreateDataObject(static_cast<uint32_t>(type), noParts);
    if (object == nullptr)
        throw ECodedError(DbError::kUnknownObjectType);
    return object;
}

// The id a part's link column in its parent holds; 0 without that column.
uint32_t PartId(const TBasicDataObject& parent, const TBasicDataObject& part) {
    const TObjectProperty* link = parent.GetProperty(part.LinkColumn);
    if (link == nullptr)
        return 0;
    // Links are unsigned integers: read them without the cast that any kind
    // of property needs.
    if (typeid(*link) == typeid(TUnsignedIntegerProperty))
        return static_cast<const TUnsignedIntegerProperty&>(*link).GetValue();
    // Reached for any other property class, one derived from TUnsignedIntegerProperty included,
    // because typeid matches the exact class and not its bases.
    return PropertyIdValue(*link);
}

// Calls `each` with the id of every stored element of `list` that belongs
// to `ownerId`: through the element store's index on the link column in
// filing order, else by a scan of the store in list order.
template <class F>
void ForEachElementId(const TGlobalContainer& elements, const TBasicDataObject& list,
                      uint32_t ownerId, F each) {
    // The list's own TypeId is the type code of its elements, so `elements` is the store of that
    // code and LinkColumn is a column of the elements, not of the list's owner.
    if (const TObjectIndex* index = elements.FindIndex(list.LinkColumn)) {
        for (uint32_t k = 0; k < index->Count(ownerId); ++k)
            each(index->IdAt(ownerId, k));
        return;
    }
    // A throwaway element tells at which position the link column stands. The scan then reads that
    // position in every stored element instead of searching by column each time. When the factory
    // builds none, or the type lacks the column, the list counts as empty.
    const std::unique_ptr<TBasicDataObject> probe =
        CreateDataObject(static_cast<uint32_t>(list.TypeId), true);
    const int32_t position = probe != nullptr ? probe->IndexOf(list.LinkColumn) : -1;
    if (position < 0)
        return;
    std::unique_ptr<TBasicDataObject> scratch;
    std::vector<uint32_t> ids;
    for (int32_t k = 0; k < elements.Count(); ++k) {
        const TBasicDataObject* element = elements.PeekAt(k, scratch);
        if (PropertyIdValue(*element->GetPropertyAt(position)) == ownerId)
            ids.push_back(element->Id);
    }
    // Loading an element may reuse the scratch: the ids are collected first.
    for (uint32_t id : ids)
        each(id);
}

// Both trees built by the same class: the same type and children, and with
// `properties` the same properties too.
void RequireSameShape(const TBasicDataObject& object, const TBasicDataObject& pristine,
                      bool properties) {
    // The callers walk both trees with one index, so equal child counts are what makes
    // GetChildAt(i) valid on the model too. Property counts matter just where values are taken
    // from the model by position.
    if (object.TypeId != pristine.TypeId || object.GetChildCount() != pristine.GetChildCount() ||
        (properties && object.GetPropertyCount() != pristine.GetPropertyCount()))
        throw std::logic_error("object of type " + std::to_string(object.TypeId) +
                               " is not shaped as its unloaded model");
}

// What a fresh tree holds before any load: the model's values, its parts'
// ids (never set before a load) and empty lists.
void ResetToPristine(TBasicDataObject& object, const TBasicDataObject& pristine) {
    RequireSameShape(object, pristine, true);
    // The object's own Id is not set here: the caller of the outermost call keeps the id it asked
    // for, and the loop below sets the ids of parts from the model before it descends.
    object.AssignValuesByPosition(pristine);
    for (int32_t i = 0; i < object.GetChildCount(); ++i) {
        TBasicDataObject& child = *object.GetChildAt(i);
        if (child.IsObjectList()) {
            ListItems(child).ClearItems();
            continue;
        }
        const TBasicDataObject& model = *pristine.GetChildAt(i);
        child.Id = model.Id;
        ResetToPristine(child, model);
    }
}

// The list's elements from position `count` on, destroyed.
void DropItemsFrom(TBasicObjectList& items, int32_t count) {
    if (items.GetCount() <= count)
        return;
    // The list must own its elements while they are deleted, or they would be taken out without
    // being destroyed. The former setting is put back afterwards. Deleting from the end leaves the
    // kept positions alone: with 5 elements and `count` 3, element 4 goes first, then element 3.
    const bool owned = items.ItemsOwned();
    items.SetItemsOwned(true);
    while (items.GetCount() > count)
        items.DeleteItem(items.GetItem(items.GetCount() - 1));
    items.SetItemsOwned(owned);
}

// The unloaded element that reused elements of the list are reset from: the
// model list's first element, added the first time it is asked for.
TBasicDataObject& ElementModel(TBasicObjectList& models) {
    // One model serves all elements of a list, because ReloadTree takes just unloaded values from
    // it. It stays in the pristine tree, so later reloads with the same tree find it ready.
    if (models.GetCount() == 0 && models.AddNew() == nullptr)
        throw ECodedError(DbError::kUnknownObjectType);
    return *models.GetItem(0);
}

}  // namespace

TDBStorageCore::TDBStorageCore(TDataFormatIds ids)
    : FVersionDataFormatId(ids.DataFormat),
      FVersionDataFileId(ids.Backup),
      FStorageVersionId(ids.DataFormat),
      FDataFileId(ids.Backup) {}
TDBStorageCore::~TDBStorageCore() = default;

// --- The stores ---

int32_t TDBStorageCore::StoreCount() const {
    return static_cast<int32_t>(FStores.size());
}

// The position is not tested here; the caller keeps it below StoreCount().
TGlobalContainer* TDBStorageCore::StoreAt(int32_t position) const {
    return FStores[static_cast<size_t>(position)].get();
}

TGlobalContainer* TDBStorageCore::AddStore(int32_t type, const std::string& sinceId,
                                           const std::string& fileName, bool hasDirectory,
                                           int32_t directoryStore, const TColsRange& keyFields) {
    // The range is tested before the lookup, since GetStore answers null for a negative type and
    // the code would then go on to register it.
    if (type < 0 || type > std::numeric_limits<TObjectTypeCode>::max())
        throw std::invalid_argument("store type " + std::to_string(type) + " is no type code");
    if (TGlobalContainer* existing = GetStore(type))
        return existing;
    auto store = std::make_unique<TGlobalContainer>(type, this, sinceId);
    store->SetFileName(fileName);
    store->SetHasDirectory(hasDirectory);
    store->SetDirectoryStore(directoryStore);
    store->SetKeyFields(keyFields);
    // The plain pointer is taken before the move empties `store`. It stays valid when FStores
    // grows, because the vector moves the owning pointers and not the containers. FStoreIndex
    // holds these plain pointers, so whatever replaces an entry of FStores must set the index
    // anew.
    TGlobalContainer* raw = store.get();
    FStores.push_back(std::move(store));
    FStoreIndex.Set(static_cast<uint32_t>(type), raw);
    return raw;
}

TGlobalContainer* TDBStorageCore::GetStore(int32_t type) const {
    return type < 0 ? nullptr : FStoreIndex.Get(static_cast<uint32_t>(type));
}

TGlobalContainer& TDBStorageCore::RequireStore(int32_t type) const {
    TGlobalContainer* store = GetStore(type);
    // For operations that cannot go on without a store. LoadTree, FindDuplicates and others that
    // treat a missing store as nothing to do call GetStore instead.
    if (store == nullptr)
        throw ECodedError(DbError::kQueryFailed);
    return *store;
}

// --- Objects ---

void TDBStorageCore::Insert(TBasicDataObject& object) {
    // The stamp is renewed first, so that it is also new when a later step throws after part of
    // the work was done.
    NoteChange();
    TGlobalContainer& store = RequireStore(object.TypeId);
    // The store receives a copy of its own, built without parts, and the caller keeps its object.
    // The caller's Id is set last, so a refused insert leaves it as it was.
    std::unique_ptr<TBasicDataObject> copy = BuildObject(object.TypeId, true);
    copy->CopyValues(object, false, true);
    const uint32_t id = store.InsertRecord(std::move(copy));
    if (id == 0)
        throw ECodedError(DbError::kUnknownObjectType);
    object.Id = id;
}

void TDBStorageCore::Load(TBasicDataObject& object) {
    const TGlobalContainer& store = RequireStore(object.TypeId);
    // A false answer does not yet mean that the object is missing: Peek decides that. The object
    // it returns may live in `scratch`, which therefore has to outlast the copy.
    if (store.FillFromRecord(object.Id, object))
        return;
    std::unique_ptr<TBasicDataObject> scratch;
    const TBasicDataObject* stored = store.Peek(object.Id, scratch);
    if (stored == nullptr)
        throw ECodedError(DbError::kObjectDoesntExist);
    object.CopyValues(*stored, false, true);
}

void TDBStorageCore::Update(TBasicDataObject& object) {
    NoteChange();
    TGlobalContainer& store = RequireStore(object.TypeId);
    // No stored object has this id. Unlike Delete, which passes over a missing id, an update
    // reports it.
    if (!store.UpdateStored(object.Id, object, true))
        throw ECodedError(DbError::kObjectDoesntExist);
}

void TDBStorageCore::Delete(int32_t type, uint32_t id) {
    const TGlobalContainer& store = RequireStore(type);
    std::unique_ptr<TBasicDataObject> scratch;
    const TBasicDataObject* stored = store.Peek(id, scratch);
    if (stored == nullptr || stored->Transient)
        return;
    // The stored copy has no parts, so a full tree is built to learn what hangs below it. LoadTree
    // has to run before anything is deleted, because the ids of the parts and the owners of the
    // elements are read from the stored link columns.
    std::unique_ptr<TBasicDataObject> tree = BuildObject(stored->TypeId, false);
    tree->Id = id;
    LoadTree(*tree);
    DeleteTree(*tree);
}

// Works on the tree as given and does not load it: parts and elements are found by the ids the
// objects carry, so a caller must have filled the tree first.
void TDBStorageCore::DeleteTree(TBasicDataObject& object) {
    NoteChange();
    if (object.Transient)
        return;
    for (int32_t i = 0; i < object.GetChildCount(); ++i) {
        TBasicDataObject& child = *object.GetChildAt(i);
        if (child.IsObjectList()) {
            TBasicObjectList& items = ListItems(child);
            for (int32_t k = 0; k < items.GetCount(); ++k)
                DeleteTree(*items.GetItem(k));
        } else {
            DeleteTree(child);
        }
    }
    // Runs after the children. A type without a store throws 5 here, and what was deleted deeper
    // in the tree by then stays deleted.
    RequireStore(object.TypeId).DeleteId(object.Id);
}

void TDBStorageCore::LoadTree(TBasicDataObject& object) {
    const TGlobalContainer* store = GetStore(object.TypeId);
    if (store == nullptr)
        return;
    // The object's own values come first: the link columns read in the loop below give the ids of
    // its parts. When it is not stored the walk ends here, and its children are not touched.
    if (!store->FillFromRecord(object.Id, object)) {
        std::unique_ptr<TBasicDataObject> scratch;
        const TBasicDataObject* stored = store->Peek(object.Id, scratch);
        if (stored == nullptr)
            return;
        object.AssignValuesByPosition(*stored);
    }

    for (int32_t i = 0; i < object.GetChildCount(); ++i) {
        TBasicDataObject& child = *object.GetChildAt(i);
        if (!child.IsObjectList()) {
            // Without a link column the part gets id 0. LoadTree then looks that id up like any
            // other and leaves the part's values alone when nothing is stored under it.
            child.Id = PartId(object, child);
            LoadTree(child);
            continue;
        }
        TBasicObjectList& items = ListItems(child);
        // Cleared before the element store is looked up, so a list whose elements have no store
        // ends empty instead of keeping old elements.
        items.ClearItems();
        const TGlobalContainer* elements = GetStore(child.TypeId);
        if (elements == nullptr)
            continue;
        // The new element belongs to `items` at once and is then loaded as a tree of its own, with
        // its parts and lists. An exception thrown halfway leaves the elements added so far in the
        // list.
        ForEachElementId(*elements, child, object.Id, [&](uint32_t id) {
            TBasicDataObject* element = items.AddNew();
            if (element == nullptr)
                throw ECodedError(DbError::kUnknownObjectType);
            element->Id = id;
            LoadTree(*element);
        });
    }
}

void TDBStorageCore::ReloadTree(TBasicDataObject& object, TBasicDataObject& pristine) {
    // Just type and child count are compared on this path, which runs for every object of the
    // tree. Property counts are compared later, in the cases that take values from the model by
    // position.
    RequireSameShape(object, pristine, false);
    const TGlobalContainer* store = GetStore(object.TypeId);
    // This test also covers the code below: once the id is known to be stored, the Peek that
    // follows is used without a null test. An object that is no longer stored must be reset, or it
    // would still show what the earlier load put there.
    if (store == nullptr || !store->Contains(object.Id)) {
        ResetToPristine(object, pristine);
        return;
    }
    if (!store->FillFromRecord(object.Id, object)) {
        std::unique_ptr<TBasicDataObject> scratch;
        const TBasicDataObject* stored = store->Peek(object.Id, scratch);
        object.AssignValuesByPosition(*stored);
        // Properties a shorter stored copy lacks keep, as in a fresh tree,
        // the value they are built with.
        if (stored->GetPropertyCount() < object.GetPropertyCount()) {
            // With 8 stored properties and 10 in the object, AssignValuesByPosition leaves
            // positions 8 and 9 as the previous load had them, so these two are taken from the
            // model.
            RequireSameShape(object, pristine, true);
            for (int32_t i = stored->GetPropertyCount(); i < object.GetPropertyCount(); ++i)
                object.GetPropertyAt(i)->Assign(*pristine.GetPropertyAt(i));
        }
    }

    for (int32_t i = 0; i < object.GetChildCount(); ++i) {
        TBasicDataObject& child = *object.GetChildAt(i);
        TBasicDataObject& model = *pristine.GetChildAt(i);
        if (!child.IsObjectList()) {
            // The id must be renewed from the parent just filled, since the parent may now link to
            // another part than at the last load.
            child.Id = PartId(object, child);
            ReloadTree(child, model);
            continue;
        }
        // A list with no stored elements that holds none (its elements are
        // its children) is passed over without the cast: most lists of a
        // document are such.
        TBasicObjectList* items = nullptr;
        // Both pointers are set when the first element id arrives. `used` counts the elements
        // filled so far and is also the position of the next one to reuse.
        TBasicDataObject* elementModel = nullptr;
        int32_t used = 0;
        if (const TGlobalContainer* elements = GetStore(child.TypeId)) {
            ForEachElementId(*elements, child, object.Id, [&](uint32_t id) {
                if (items == nullptr) {
                    items = &ListItems(child);
                    elementModel = &ElementModel(ListItems(model));
                }
                // Elements are reused by position, whatever id they had before. If the list held 2
                // and the store yields 3, elements 0 and 1 are refilled and a third is added.
                TBasicDataObject* element =
                    used < items->GetCount() ? items->GetItem(used) : items->AddNew();
                if (element == nullptr)
                    throw ECodedError(DbError::kUnknownObjectType);
                ++used;
                element->Id = id;
                ReloadTree(*element, *elementModel);
            });
        }
        if (items == nullptr && child.GetChildCount() != 0)
            items = &ListItems(child);
        // Elements left from the earlier load are cut off: a list that held 5 and now has 3 loses
        // positions 3 and 4. With no element store `used` is 0, and all of them go.
        if (items != nullptr)
            DropItemsFrom(*items, used);
    }
}

void TDBStorageCore::ClearAll() {
    NoteChange();
    // Tells readers that keep ids to read them again. The stores stay registered with their
    // settings; their contents go.
    ++FStoresGeneration;
    for (auto& store : FStores)
        store->Clear();
}

// A type without a store throws 5 here; it is not answered with false. Count does the same and
// does not return 0.
bool TDBStorageCore::Exists(int32_t type, uint32_t id) const {
    return RequireStore(type).Contains(id);
}

int32_t TDBStorageCore::Count(int32_t type) const {
    return RequireStore(type).Count();
}

int32_t TDBStorageCore::CountObjects(int32_t type, std::optional<int32_t>) const {
    return Count(type);
}

// --- Duplicates ---

void TDBStorageCore::FindDuplicates(const TBasicDataObject& object, const TDuplicateCheck& check,
                                    std::vector<uint32_t>& ids) {
    const TGlobalContainer* store = GetStore(object.TypeId);
    if (store == nullptr)
        return;
    // Candidates are read one at a time into objects of this search's own;
    // none is kept by its store.
    std::unique_ptr<TBasicDataObject> scratch;
    // Shared by both walks. In mode 1 the exception leaves at the first match, before anything is
    // appended, so a normal return in that mode means that there was no duplicate.
    const auto test = [&](const TBasicDataObject& candidate) {
        if (candidate.Id == object.Id || !object.IsSame(candidate))
            return;
        if (check.Mode == 1)
            throw ECodedError(DbError::kDuplicatedObject);
        ids.push_back(candidate.Id);
    };
    // Both conditions are needed: with Param 1 but no directory store, the whole store is scanned
    // in list order.
    if (check.Param == 1 && store->DirectoryStore() != 0) {
        const TGlobalContainer* directory = GetStore(store->DirectoryStore());
        if (directory == nullptr)
            return;
        std::unique_ptr<TBasicDataObject> entryScratch;
        for (int32_t i = 0; i < directory->Count(); ++i) {
            const TBasicDataObject* entry = directory->PeekAt(i, entryScratch);
            if (entry->GetPropertyCount() == 0)
                continue;
            // The first property of a directory entry holds the listed object's id as text, as
            // AddToDirectory and InsertDirectoryRows write it.
            const auto id =
                static_cast<uint32_t>(SafeStrToInt(entry->GetPropertyAt(0)->GetUTF8Text()));
            // An entry may name an object that was deleted since; Peek then gives null and the
            // entry is passed over.
            if (const TBasicDataObject* listed = store->Peek(id, scratch))
                test(*listed);
        }
    } else {
        for (int32_t i = 0; i < store->Count(); ++i)
            test(*store->PeekAt(i, scratch));
    }
}

uint32_t TDBStorageCore::ResolveDuplicates(const TBasicDataObject& object,
                                           const std::optional<TDuplicateCheck>& check) {
    NoteChange();
    if (!check || check->Mode == 0)
        return 0;
    TGlobalContainer* store = GetStore(object.TypeId);
    if (store == nullptr)
        return 0;
    // All ids are collected before the first deletion, because FindDuplicates walks the store by
    // position and a deletion during the walk would shift the objects after it.
    std::vector<uint32_t> ids;
    FindDuplicates(object, *check, ids);
    if (check->Mode == 2) {
        for (uint32_t id : ids)
            store->DeleteId(id);
        return 0;
    }
    // With duplicates 7 and 12, both receive the values and 7 is returned. The order of
    // FindDuplicates thus decides which id the caller gets.
    if (check->Mode == 3) {
        for (uint32_t id : ids)
            store->UpdateStored(id, object, true);
        return ids.empty() ? 0 : ids.front();
    }
    // Mode 1 ends here when nothing matched, as a match has already thrown. The caller may insert.
    return 0;
}

// --- Directories ---

void TDBStorageCore::AddToDirectory(const TBasicDataObject& object,
                                    std::optional<int32_t> dictionaryValue) {
    NoteChange();
    // Only the presence of the value counts; its number is not read.
    if (!dictionaryValue)
        return;
    const TGlobalContainer* store = GetStore(object.TypeId);
    if (store == nullptr || !store->HasDirectory() || store->DirectoryStore() == 0)
        return;
    TGlobalContainer* directory = GetStore(store->DirectoryStore());
    if (directory == nullptr)
        return;
    std::unique_ptr<TBasicDataObject> entry = BuildObject(directory->Type(), true);
    if (entry->GetPropertyCount() == 0)
        throw ECodedError(DbError::kUnknownObjectType);
    // The object's Id must already be the stored one, so this call belongs after Insert, which
    // sets it.
    entry->GetPropertyAt(0)->SetUTF8Text(ObjectIdText(object.Id));
    directory->Insert(std::move(entry));
}

void TDBStorageCore::ClearDirectoryObjects(int32_t type) {
    NoteChange();
    ++FStoresGeneration;
    TGlobalContainer& store = RequireStore(type);
    if (!store.HasDirectory())
        throw ECodedError(DbError::kOperationForbidden);
    // A store flagged as having a directory but naming no directory store has no entries to go by,
    // so everything in it goes.
    if (store.DirectoryStore() == 0) {
        store.Clear();
        return;
    }
    TGlobalContainer& directory = RequireStore(store.DirectoryStore());
    if (&directory == &store) {
        // A store listing itself: deleting a listed object moves the
        // entries' positions, so the entries are taken as objects.
        for (TBasicDataObject* entry : directory.Objects()) {
            if (entry->GetPropertyCount() == 0)
                continue;
            const auto id =
                static_cast<uint32_t>(SafeStrToInt(entry->GetPropertyAt(0)->GetUTF8Text()));
            if (TBasicDataObject* listed = store.Get(id)) {
                store.Delete(listed);
                directory.Delete(entry);
            }
        }
        return;
    }
    // The entries are read in their order, each into an object of this
    // walk's own; those whose object went are deleted afterwards.
    std::unique_ptr<TBasicDataObject> scratch;
    // Positions are noted in ascending order and stay valid during the walk, since the directory
    // itself is left alone until the end. With entries for 5, 9 and 5 again and a store holding
    // just 5, position 0 is served; the second 5 finds its object gone, so positions 1 and 2 stay.
    std::vector<int32_t> served;
    for (int32_t i = 0; i < directory.Count(); ++i) {
        const TBasicDataObject* entry = directory.PeekAt(i, scratch);
        if (entry->GetPropertyCount() == 0)
            continue;
        const auto id = static_cast<uint32_t>(SafeStrToInt(entry->GetPropertyAt(0)->GetUTF8Text()));
        if (store.Contains(id)) {
            store.DeleteId(id);
            served.push_back(i);
        }
    }
    directory.DeletePositions(served);
}

void TDBStorageCore::BeginDirectoryReplacement(int32_t type, const TGlobalContainer& rows) {
    NoteChange();
    TGlobalContainer& store = RequireStore(type);
    if (!store.HasDirectory() || store.DirectoryStore() == 0)
        throw ECodedError(DbError::kOperationForbidden);
    const TGlobalContainer& directory = RequireStore(store.DirectoryStore());
    // The store cannot be its own source, because ClearDirectoryObjects would delete rows before
    // they are copied.
    if (rows.Type() != type || &rows == &store)
        throw std::invalid_argument("the rows for the store of type " + std::to_string(type) +
                                    " are of another store");
    // How many new ids a container can still give out, as they continue from its highest. Taking
    // the minimum keeps the unsigned subtraction from wrapping when the highest id is above the
    // limit. With a highest id of kMaxObjectId - 2 the result is 2, so three rows are refused.
    const auto capacityLeft = [](const TGlobalContainer& container) {
        return static_cast<size_t>(kMaxObjectId - std::min(container.HighestId(), kMaxObjectId));
    };
    const auto count = static_cast<size_t>(rows.Count());
    // Each row needs one id in the store and one in the directory, so both are tested against the
    // row count.
    if (count > capacityLeft(store) || count > capacityLeft(directory))
        throw ECodedError(DbError::kQueryFailed);
    // Entries are built one at a time later; one built here shows that they
    // can be.
    if (BuildObject(directory.Type(), true)->GetPropertyCount() == 0)
        throw ECodedError(DbError::kUnknownObjectType);
    // From here on nothing refuses but a failing allocation.
    ClearDirectoryObjects(type);
}

// Does not repeat the checks of BeginDirectoryReplacement, which must have succeeded for the same
// type and rows. `to` is exclusive, so steps such as 0 to 100 and 100 to 200 join without a gap or
// a repeat.
void TDBStorageCore::InsertDirectoryRows(int32_t type, const TGlobalContainer& rows, int32_t from,
                                         int32_t to) {
    NoteChange();
    TGlobalContainer& store = RequireStore(type);
    TGlobalContainer& directory = RequireStore(store.DirectoryStore());
    std::unique_ptr<TBasicDataObject> scratch;
    for (int32_t i = from; i < to; ++i) {
        std::unique_ptr<TBasicDataObject> object = BuildObject(type, true);
        // The id in `rows` serves just to find the row there; the object gets a new one from
        // InsertRecord below.
        if (!rows.FillFromRecord(rows.IdAt(i), *object))
            object->CopyValues(*rows.PeekAt(i, scratch), false, true);
        // The object goes in before its entry, since the entry's text is the id given out here.
        // Taking the rows in order makes the directory list them in the order of `rows`.
        const uint32_t id = store.InsertRecord(std::move(object));
        std::unique_ptr<TBasicDataObject> entry = BuildObject(directory.Type(), true);
        entry->GetPropertyAt(0)->SetUTF8Text(ObjectIdText(id));
        directory.InsertRecord(std::move(entry));
    }
}

// --- Hooks ---

void TDBStorageCore::RunQuery(TQueryRequest&) {}

// The three lists grow together, so the same position in each describes one column. An override
// must append to all three or to none.
void TDBStorageCore::AddColumn(TQueryRequest& request, int32_t fieldId, int32_t typeCode,
                               const std::u16string& caption) const {
    request.IdList.push_back(IntToAnsiText(fieldId));
    request.TypeList.push_back(IntToAnsiText(typeCode));
    request.CaptionList.push_back(UnicodeToUTF8_2(caption));
}

std::u16string TDBStorageCore::QueryCaption(int32_t) const {
    return {};
}

std::u16string TDBStorageCore::FieldCaption(int32_t) const {
    return {};
}

}  // namespace Dbstorage
