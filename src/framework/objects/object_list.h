#pragma once

// A persistent object that stands for the objects of one type code: the
// lines of a document, its payments, the currencies, the phrase lists. It
// loads itself with its own select query (one row per element, the element's
// id in the first column) and then lets each element load itself; it keeps
// additions and removals in memory and replays them when its owner is
// created or saved (new elements created with the owner's id in their link
// column, removed stored ones deleted, the others saved).
//
// Ownership: every element the list takes becomes its child and is owned by
// it. Items, the ordered view the operations work on, owns nothing by
// itself: taking an element out of Items (Remove of a new element,
// DeleteItem) keeps it alive as a child of the list, so a caller may still
// hold it. ClearItems, and so Load,
// Assign and CopyAsNew, destroy the elements they drop, so a list that is
// reloaded again and again does not pile up its old elements.
//
// The list's own type code is its elements' code; its Id is never used.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/objects/basic_data_object.h"
#include "framework/objects/select_query.h"

class TBasicObjectList : public TBasicDataObject {
  public:
    // With an owner and a non-zero link column the list is the owner's child;
    // the link column is the elements' property that holds the owner's id.
    TBasicObjectList(TObjectTypeCode elementType, TBasicDataObject* owner, int32_t linkColumn);
    ~TBasicObjectList() override;

    bool IsObjectList() const override { return true; }

    // A list has no values of its own to send.
    void GetFieldValues(std::vector<TDBField>& fields) const override;

    // From a list of the same type code: the elements are replaced by copies
    // of the source's elements not flagged deleted (Assign keeps their
    // identity; CopyAsNew makes them new, with link column "0" when the
    // source is linked). CopyContent flags the old stored elements deleted
    // (new ones are dropped) and adds new copies of the source's content.
    // Copying stops at the first element the factory cannot build. Any other
    // source: false, nothing changes.
    bool Assign(const TBasicDataObject& source, bool onlyChanged) override;
    bool CopyAsNew(const TBasicDataObject& source, bool onlyChanged) override;
    bool CopyContent(const TBasicDataObject& source, bool onlyChanged) override;
    // The list's own property values only, never the elements.
    bool CopyValues(const TBasicDataObject& source, bool onlyChanged, bool withLinks) override;

    // Discard on every element of Items.
    void Discard(Network::TDatabaseClient& client) override;
    // One delete request (action 8) with the ids of the elements of Items
    // that are not transient (0 for one never stored); none when there are
    // no such elements.
    void Delete(Network::TDatabaseClient& client) override;
    // Runs the query (with the owner's id and type code as conditions when
    // the list has an owner, else with the conditions it has), replaces the
    // elements by one new element per row with the row's id, then loads each
    // element, the query and the elements asking `server`. An error leaves
    // the elements added so far. Throws std::logic_error when the factory
    // builds no element of the type.
    void LoadFrom(Network::TRequestServer& server, int32_t mode) override;
    // The columns of a prototype element and of its parts and lists.
    void CollectRetrieveColumns(std::vector<uint32_t>& columns,
                                std::vector<uint32_t>& types) const override;
    // Creates the elements flagged new (owner's id in their link column) and
    // clears their new flag; answers 0. Called after the owner got its id.
    uint32_t CreateWithChildren(Network::TDatabaseClient& client,
                                const std::optional<TDuplicateCheck>& duplicates,
                                const std::optional<int32_t>& dictionaryParam) override;
    // In element order: creates new elements, deletes those flagged deleted
    // (they stay in Items, flagged), saves the others. No transaction: after
    // a failure the elements handled before keep their new state.
    void SaveWithChildren(Network::TDatabaseClient& client, bool dismiss,
                          const std::optional<TDuplicateCheck>& duplicates) override;

    // Elements in Items, those flagged deleted included.
    virtual int32_t GetCount() const;
    // Elements not flagged deleted.
    virtual int32_t GetActiveCount() const;
    virtual TSelectQuery* GetSelectQuery() const;
    // Sets the select query's query id, also before the query was made.
    void SetSelectQueryId(int32_t queryId);
    // The element at the position in Items; null outside 0..GetCount()-1.
    virtual TBasicDataObject* GetItem(int32_t position) const;
    // The n-th element (from 0) not flagged deleted; null when there are
    // fewer.
    virtual TBasicDataObject* GetActiveItem(int32_t n) const;
    // Whether DeleteItem destroys the element it takes out (false after
    // construction).
    virtual bool ItemsOwned() const;
    virtual void SetItemsOwned(bool owned);

    // A new element of the list's type, appended, with the flags of a fresh
    // object (the caller sets IsNew for an element to be created); null when
    // the factory builds no object of the type.
    virtual TBasicDataObject* AddNew();
    // Takes the object (the list then owns it, also away from a previous
    // parent) and appends it. False, and the caller keeps the object, when
    // it is null or of another type code.
    virtual bool AddItem(TBasicDataObject* object);
    // As AddNew, inserted before the position (appended past the end).
    virtual TBasicDataObject* InsertNew(int32_t position);
    // As AddItem, inserted before the position.
    virtual bool InsertItem(TBasicDataObject* object, int32_t position);
    // Takes the element out of Items; destroys it only when ItemsOwned.
    // False when Items does not hold it.
    virtual bool DeleteItem(TBasicDataObject* element);
    // A new element is taken out of Items (not destroyed: it stays a child);
    // a stored one is flagged deleted and stays. False when Items does not
    // hold the element.
    virtual bool Remove(TBasicDataObject* element);
    // Empties Items, destroying the elements the list owns.
    virtual void ClearItems();
    // New elements taken out of Items, every other one flagged deleted.
    virtual void RemoveAll();
    virtual int32_t IndexOfItem(const TBasicDataObject* element) const;
    // The first element of Items with the id (deleted ones included); null
    // when none.
    virtual TBasicDataObject* FindById(uint32_t id) const;

  protected:
    // The column-set setters pass a set on to the elements of Items.
    const std::vector<TBasicDataObject*>& ColumnSetHeirs() const override;

    CommonContainer<TBasicDataObject> Items;  // never owning; see above

  private:
    // A fresh element of the list's type, already the list's child.
    TBasicDataObject* MakeElement();
    // The owner's id written into the element's link column, when linked.
    void WriteOwnerLink(TBasicDataObject& element) const;

    // Made on first use: a stored invoice part keeps three lists that are
    // never queried, and a database holds hundreds of thousands of them.
    mutable std::unique_ptr<TSelectQuery> FSelectQuery;
    std::optional<int32_t> FQueryId;  // the query id given before it was made
    bool FItemsOwned = false;
};
