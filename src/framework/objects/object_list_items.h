#pragma once

// What the storage needs of an object list to fill it from the stores and to
// walk it when a tree is deleted. An object list (a TBasicDataObject whose
// IsObjectList answers true) implements this beside its object base; the
// storage reaches it with dynamic_cast.

#include <cstdint>

class TBasicDataObject;

class TObjectListItems {
  public:
    // Number of elements, those flagged deleted included.
    virtual int32_t GetCount() const = 0;
    // The element at the position; 0 <= index < GetCount().
    virtual TBasicDataObject* GetItem(int32_t index) const = 0;
    // A new full element of the list's type, appended and parented to the
    // list; the list owns it.
    virtual TBasicDataObject* AddNew() = 0;
    // Empties the list.
    virtual void ClearItems() = 0;

  protected:
    ~TObjectListItems() = default;
};
