#pragma once

// An object list of one element class, type code and loading query, with
// typed access: each Typed... operation calls the list operation of the same
// name and answers its result as a T, or null when the list answered null or
// an object that is not a T. The list operation's effects (an element added)
// happen whatever the conversion gives.
//
// The item lists of a document (its payments, remittance forms and cash
// vouchers) are instances; the query kind answers, for the owner's id and
// type code, the ids of the stored elements whose link column holds the
// owner's id.

#include <cstdint>

#include "framework/objects/object_list.h"

template <class T, TObjectTypeCode ElementType, int32_t QueryKind>
class TItemsListBase : public TBasicObjectList {
  public:
    static constexpr TObjectTypeCode kElementType = ElementType;
    static constexpr int32_t kQueryKind = QueryKind;

    TItemsListBase(TBasicDataObject* owner, int32_t linkColumn)
        : TBasicObjectList(ElementType, owner, linkColumn) {
        SetSelectQueryId(QueryKind);
    }

    virtual T* TypedItem(int32_t position) const { return As(GetItem(position)); }
    virtual T* TypedActiveItem(int32_t n) const { return As(GetActiveItem(n)); }
    virtual T* TypedAddNew() { return As(AddNew()); }
    virtual T* TypedInsertNew(int32_t position) { return As(InsertNew(position)); }
    virtual T* TypedFindById(uint32_t id) const { return As(FindById(id)); }

  private:
    static T* As(TBasicDataObject* object) { return dynamic_cast<T*>(object); }
};
