/*
 * Holds elements of one type code in two structures: the children of the object base, which decide
 * lifetime, and Items, which decides order and what the operations see. Adding enters an element
 * in both, while taking one out may touch Items alone. Loading runs the select query, makes an
 * element per row and then lets each load itself. Pending changes are flags on the elements
 * (IsNew, IsDeleted, IsModified) until CreateWithChildren or SaveWithChildren sends them, and a
 * linked list needs its owner's Id by then.
 */
#include "framework/objects/object_list.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "framework/core/canonical_text.h"
#include "framework/objects/object_factory.h"

TBasicObjectList::TBasicObjectList(TObjectTypeCode elementType, TBasicDataObject* owner,
                                   int32_t linkColumn)
    : TBasicDataObject(elementType, owner, linkColumn, false) {
    // The base already destroys its children, so an owning Items would delete the elements a
    // second time.
    Items.SetOwnsItems(false);
}

// The elements die with the base's children.
TBasicObjectList::~TBasicObjectList() = default;

void TBasicObjectList::GetFieldValues(std::vector<TDBField>&) const {}

const std::vector<TBasicDataObject*>& TBasicObjectList::ColumnSetHeirs() const {
    return Items.Items;
}

// --- Copies ---

namespace {

// A list carries the same type code as its elements, so comparing codes alone would let a single
// element pass for a list; the cast rules that out. Callers ask before they drop anything, which
// keeps the target intact when the source is refused.
const TBasicObjectList* SameTypeList(const TBasicDataObject& source, TObjectTypeCode typeId) {
    const auto* list = dynamic_cast<const TBasicObjectList*>(&source);
    return list != nullptr && list->TypeId == typeId ? list : nullptr;
}

// Adds a copy of each element of `source` not flagged deleted to `target`,
// made by `copy` on a fresh object; stops at the first the factory cannot
// build.
template <class F>
void AddCopies(TBasicObjectList& target, const TBasicObjectList& source, F copy) {
    for (int32_t i = 0; i < source.GetCount(); ++i) {
        const TBasicDataObject* element = source.GetItem(i);
        if (element->IsDeleted)
            continue;
        std::unique_ptr<TBasicDataObject> made = CreateDataObject(target.TypeId, false);
        if (!made)
            return;
        // Filled before it is added: if `copy` throws, the unique_ptr frees the object and no
        // half-filled element stays in the list.
        copy(*made, *element);
        // A list that refuses the factory's class (a dictionary) leaves the
        // copy to be freed here.
        if (target.AddItem(made.get()))
            made.release();
    }
}

}  // namespace

bool TBasicObjectList::Assign(const TBasicDataObject& source, bool onlyChanged) {
    const TBasicObjectList* list = SameTypeList(source, TypeId);
    if (list == nullptr)
        return false;
    ClearItems();
    AddCopies(*this, *list, [&](TBasicDataObject& made, const TBasicDataObject& element) {
        made.Assign(element, onlyChanged);
    });
    return true;
}

bool TBasicObjectList::CopyAsNew(const TBasicDataObject& source, bool onlyChanged) {
    const TBasicObjectList* list = SameTypeList(source, TypeId);
    if (list == nullptr)
        return false;
    ClearItems();
    const uint16_t sourceLink = list->LinkColumn;
    AddCopies(*this, *list, [&](TBasicDataObject& made, const TBasicDataObject& element) {
        made.CopyAsNew(element, onlyChanged);
        // Without this flag CreateWithChildren would skip the copy, and SaveWithChildren would not
        // create it.
        made.IsNew = true;
        // The copy belongs to no stored owner yet; the owner's create fills
        // the link in.
        if (sourceLink != 0) {
            // The source's link column decides, not this list's. If the source is linked through
            // column 12, property 12 of each copy becomes "0"; an element without that property is
            // left as it is.
            if (TObjectProperty* link = made.GetProperty(sourceLink))
                link->SetUTF8Text("0");
        }
    });
    return true;
}

bool TBasicObjectList::CopyContent(const TBasicDataObject& source, bool onlyChanged) {
    const TBasicObjectList* list = SameTypeList(source, TypeId);
    if (list == nullptr)
        return false;
    // RemoveAll rather than ClearItems, because the old stored elements must stay to be deleted by
    // the next save. With stored A and new B here and X, Y in the source, Items ends as A (flagged
    // deleted), X, Y; saving deletes A and creates X and Y.
    RemoveAll();
    AddCopies(*this, *list, [&](TBasicDataObject& made, const TBasicDataObject& element) {
        made.CopyContent(element, onlyChanged);
        made.IsNew = true;
    });
    return true;
}

bool TBasicObjectList::CopyValues(const TBasicDataObject& source, bool onlyChanged,
                                  bool withLinks) {
    if (source.TypeId != TypeId)
        return false;
    CopyOwnValues(source, onlyChanged, withLinks);
    return true;
}

// --- Requests ---

void TBasicObjectList::Discard(Network::TDatabaseClient& client) {
    for (TBasicDataObject* element : Items.Items)
        element->Discard(client);
}

void TBasicObjectList::Delete(Network::TDatabaseClient& client) {
    std::vector<uint32_t> ids;
    // Only Transient is tested, so stored elements already flagged deleted are sent too. The
    // elements and Items stay as they are.
    for (const TBasicDataObject* element : Items.Items) {
        if (!element->Transient)
            ids.push_back(element->Id);
    }
    if (!ids.empty())
        DeleteObjects(client, TypeId, ids);
}

void TBasicObjectList::LoadFrom(Network::TRequestServer& server, int32_t mode) {
    if (const TBasicDataObject* owner = GetParent()) {
        const std::vector<std::string> conditions = {ObjectIdText(owner->Id),
                                                     IntToAnsiText(owner->TypeId)};
        GetSelectQuery()->SetConditions(&conditions);
    }
    // Asks `server` for this load only: a query the list runs later asks
    // the one it was given, if any.
    TSelectQuery& query = *GetSelectQuery();
    Network::TRequestServer* const given = query.SetServer(&server);
    try {
        query.Run();
    } catch (...) {
        // The earlier server goes back on failure too, or the query would keep pointing at one
        // that may be gone by its next run.
        query.SetServer(given);
        throw;
    }
    query.SetServer(given);
    // Cleared only once the query has succeeded: a run that throws leaves the old elements in
    // place.
    ClearItems();
    const TSelectResult& result = *GetSelectQuery()->Result;
    for (int32_t row = 0; row < result.GetRecordCount(); ++row) {
        TBasicDataObject* element = AddNew();
        if (element == nullptr)
            throw std::logic_error("no class is registered for the list's type " +
                                   std::to_string(TypeId));
        element->Id = static_cast<uint32_t>(result.GetRecord(row)->GetField(0).GetAsInteger());
    }
    // A second pass, so the query result is read to its end before an element starts its own load.
    // Indexing stays valid even if a load appends to Items.
    for (size_t i = 0; i < Items.Items.size(); ++i)
        Items.Items[i]->LoadFrom(server, mode);
}

void TBasicObjectList::CollectRetrieveColumns(std::vector<uint32_t>& columns,
                                              std::vector<uint32_t>& types) const {
    // `types` doubles as the record of visited types. The code is entered before the children are
    // walked, so a type that contains a list of its own type ends the recursion here.
    if (std::find(types.begin(), types.end(), TypeId) != types.end())
        return;
    types.push_back(TypeId);
    // The list may be empty, so a fresh object supplies the properties; noParts is false because
    // its parts are walked below as well.
    const std::unique_ptr<TBasicDataObject> prototype = CreateDataObject(TypeId, false);
    if (!prototype)
        throw std::logic_error("no class is registered for the list's type " +
                               std::to_string(TypeId));
    for (int32_t i = 0; i < prototype->GetPropertyCount(); ++i) {
        const uint32_t column = prototype->GetPropertyAt(i)->GetFieldId();
        // An empty set restricts nothing, and skipping wins over retrieving: with RetrieveColumns
        // {5, 6, 7} and SkipColumns {6}, columns 5 and 7 pass.
        if ((RetrieveColumns.IsEmpty() || RetrieveColumns.Contains(column)) &&
            (SkipColumns.IsEmpty() || !SkipColumns.Contains(column)))
            columns.push_back(column);
    }
    if (!RetrieveColumns.IsEmpty())
        prototype->SetRetrieveColumns(RetrieveColumns);
    if (!SkipColumns.IsEmpty())
        prototype->SetSkipColumns(SkipColumns);
    for (int32_t i = 0; i < prototype->GetChildCount(); ++i)
        prototype->GetChildAt(i)->CollectRetrieveColumns(columns, types);
}

// Does nothing for a list without owner or link column. A missing link property throws, since the
// element would otherwise be created without a tie to its owner.
void TBasicObjectList::WriteOwnerLink(TBasicDataObject& element) const {
    if (GetParent() == nullptr || LinkColumn == 0)
        return;
    TObjectProperty* link = element.GetProperty(LinkColumn);
    if (link == nullptr)
        throw std::logic_error("object type " + std::to_string(element.TypeId) +
                               " has no property for the list's link column " +
                               std::to_string(LinkColumn));
    link->SetUTF8Text(ObjectIdText(GetParent()->Id));
}

uint32_t TBasicObjectList::CreateWithChildren(Network::TDatabaseClient& client,
                                              const std::optional<TDuplicateCheck>& duplicates,
                                              const std::optional<int32_t>& dictionaryParam) {
    for (size_t i = 0; i < Items.Items.size(); ++i) {
        TBasicDataObject* element = Items.Items[i];
        if (!element->IsNew)
            continue;
        // The link has to be in place before the element's create runs, and the owner's id is read
        // only now.
        WriteOwnerLink(*element);
        element->CreateWithChildren(client, duplicates, dictionaryParam);
        // Cleared after the create has returned, so a failed element stays new. If B of the new
        // elements A, B, C throws, a second call skips A and starts again at B.
        element->IsNew = false;
    }
    return 0;
}

void TBasicObjectList::SaveWithChildren(Network::TDatabaseClient& client, bool dismiss,
                                        const std::optional<TDuplicateCheck>& duplicates) {
    for (size_t i = 0; i < Items.Items.size(); ++i) {
        TBasicDataObject* element = Items.Items[i];
        // The first matching flag decides, and an element with none of the three sends nothing.
        // Remove takes new elements out instead of flagging them, so it never leaves one both new
        // and deleted.
        if (element->IsNew) {
            WriteOwnerLink(*element);
            element->CreateWithChildren(client, duplicates, std::nullopt);
            element->IsNew = false;
        } else if (element->IsDeleted) {
            element->Delete(client);
        } else if (element->IsModified) {
            element->SaveWithChildren(client, dismiss, duplicates);
        }
    }
}

// --- Counts and access ---

int32_t TBasicObjectList::GetCount() const {
    return Items.Count();
}

int32_t TBasicObjectList::GetActiveCount() const {
    return static_cast<int32_t>(std::count_if(Items.Items.begin(), Items.Items.end(),
                                              [](const auto* e) { return !e->IsDeleted; }));
}

// Later calls answer the same query, still owned by the list, so conditions set through this
// pointer are there when LoadFrom runs it.
TSelectQuery* TBasicObjectList::GetSelectQuery() const {
    if (!FSelectQuery) {
        FSelectQuery = std::make_unique<TSelectQuery>();
        if (FQueryId)
            FSelectQuery->SetQuery(*FQueryId);
    }
    return FSelectQuery.get();
}

// FQueryId is read only when the query is made, so afterwards the id must go to the query itself.
void TBasicObjectList::SetSelectQueryId(int32_t queryId) {
    if (FSelectQuery)
        FSelectQuery->SetQuery(queryId);
    else
        FQueryId = queryId;
}

TBasicDataObject* TBasicObjectList::GetItem(int32_t position) const {
    if (position < 0 || position >= Items.Count())
        return nullptr;
    return Items.Items[static_cast<size_t>(position)];
}

TBasicDataObject* TBasicObjectList::GetActiveItem(int32_t n) const {
    if (n < 0)
        return nullptr;
    for (TBasicDataObject* element : Items.Items) {
        // Deleted elements do not count down n, because the test stops before the decrement. For
        // A, B (deleted), C and n = 1, A lowers n to 0, B is passed over and C is returned.
        if (!element->IsDeleted && n-- == 0)
            return element;
    }
    return nullptr;
}

bool TBasicObjectList::ItemsOwned() const {
    return FItemsOwned;
}

void TBasicObjectList::SetItemsOwned(bool owned) {
    FItemsOwned = owned;
}

// --- Adding ---

TBasicDataObject* TBasicObjectList::MakeElement() {
    std::unique_ptr<TBasicDataObject> element = CreateDataObject(TypeId, false);
    if (!element)
        return nullptr;
    // The list owns the element from here on, so it is still freed with the list if entering it in
    // Items fails.
    element->SetParent(this);
    return element.release();
}

TBasicDataObject* TBasicObjectList::AddNew() {
    TBasicDataObject* element = MakeElement();
    if (element != nullptr)
        Items.Add(element);
    return element;
}

// The object must have been allocated with new, since the list later destroys it with delete.
bool TBasicObjectList::AddItem(TBasicDataObject* object) {
    if (object == nullptr || object->TypeId != TypeId)
        return false;
    object->SetParent(this);
    Items.Add(object);
    return true;
}

TBasicDataObject* TBasicObjectList::InsertNew(int32_t position) {
    TBasicDataObject* element = MakeElement();
    // A negative position becomes a huge unsigned one, -1 turning into 4294967295, and so counts
    // as past the end.
    if (element != nullptr)
        Items.Insert(element, static_cast<uint32_t>(position));
    return element;
}

bool TBasicObjectList::InsertItem(TBasicDataObject* object, int32_t position) {
    if (object == nullptr || object->TypeId != TypeId)
        return false;
    object->SetParent(this);
    Items.Insert(object, static_cast<uint32_t>(position));
    return true;
}

// --- Taking out ---

bool TBasicObjectList::DeleteItem(TBasicDataObject* element) {
    if (!Items.Remove(element))
        return false;
    // Destroyed only when no entry of it is left in Items and no other parent has taken it over.
    // RemoveChild comes before the delete so that the base does not destroy it again.
    if (FItemsOwned && element->GetParent() == this && Items.IndexOf(element) < 0) {
        RemoveChild(element);
        delete element;
    }
    return true;
}

bool TBasicObjectList::Remove(TBasicDataObject* element) {
    if (IndexOfItem(element) < 0)
        return false;
    if (element->IsNew)
        return DeleteItem(element);
    // It must stay in Items, where the next SaveWithChildren finds the flag and sends the delete.
    element->IsDeleted = true;
    return true;
}

void TBasicObjectList::ClearItems() {
    // Items is emptied before the first delete, so it never holds a pointer to a destroyed
    // element. ItemsOwned is not asked here, and elements taken out earlier remain children.
    std::vector<TBasicDataObject*> dropped = Items.Items;
    Items.Clear();
    // An element held twice is destroyed once; one that another parent took
    // over is not the list's to destroy.
    std::sort(dropped.begin(), dropped.end());
    dropped.erase(std::unique(dropped.begin(), dropped.end()), dropped.end());
    for (TBasicDataObject* element : dropped) {
        if (element != nullptr && element->GetParent() == this) {
            RemoveChild(element);
            delete element;
        }
    }
}

void TBasicObjectList::RemoveAll() {
    // Walks a copy, because DeleteItem shrinks Items during the loop.
    const std::vector<TBasicDataObject*> elements = Items.Items;
    for (TBasicDataObject* element : elements) {
        if (element->IsNew) {
            DeleteItem(element);
        } else {
            element->IsDeleted = true;
        }
    }
}

int32_t TBasicObjectList::IndexOfItem(const TBasicDataObject* element) const {
    return Items.IndexOf(element);
}

TBasicDataObject* TBasicObjectList::FindById(uint32_t id) const {
    for (TBasicDataObject* element : Items.Items) {
        if (element->Id == id)
            return element;
    }
    return nullptr;
}
