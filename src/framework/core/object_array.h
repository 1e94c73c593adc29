#pragma once

// The growable array of object pointers behind the list-view collections
// (rows, columns, the cells of a row bar) and the small application lists
// (languages, numbering and message templates). It keeps objects in the order
// they were placed, finds them by pointer identity only, and frees the objects
// it deletes and clears. The array grows in fixed steps of 100 slots. Nothing
// here throws; an absent object gives -1, null or false, a bad position gives
// null or false.

#include <cstdint>
#include <vector>

#include "framework/core/stream.h"

// The root of every object a TCommonContainer can hold and free.
class TObject {
  public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject() = default;
};

class TCommonContainer : public TObject {
  public:
    // The number of slots the array grows by whenever an append finds it full.
    static constexpr int32_t kGrowthStep = 100;

    // Empty, owning, with 100 empty slots.
    TCommonContainer();
    // Runs this class's Clear: a descendant that overrides Clear and must have
    // its override run on destruction calls it from its own destructor.
    ~TCommonContainer() override;
    TCommonContainer(const TCommonContainer&) = delete;
    TCommonContainer& operator=(const TCommonContainer&) = delete;

    // Null when the position is negative or not below the count.
    virtual TObject* getPointer(int32_t position) const;
    // The first position holding exactly this pointer; -1 when none does.
    virtual int32_t getIndex(const TObject* object) const;
    virtual int32_t getCount() const;

    // Takes out the first occurrence of the object, freeing it first when
    // `free` is set; the later objects move down one position. False, and
    // nothing freed, when the object is not held.
    virtual bool Remove(TObject* object, bool free);
    // Appends; neither null nor duplicates are refused.
    virtual void Add(TObject* object);
    // Inserts before the object at the position; a negative position or one
    // not below the count appends.
    virtual void Insert(TObject* object, int32_t position);
    // Remove, freeing the object when the container owns its objects.
    virtual bool Delete(TObject* object);
    // Deletes the object standing at the position: false when the position is
    // negative or not below the count. When the same object stands at several
    // positions, its first occurrence is the one taken out.
    virtual bool Delete(int32_t position);
    // Exchanges the objects at the two positions; nothing when either is
    // negative or not below the count.
    virtual void Swap(int32_t first, int32_t second);
    // Exchanges the positions of the two objects; nothing when either is not
    // held.
    virtual void Swap(TObject* first, TObject* second);
    // Frees every object in ascending position order when owning (null
    // entries skipped), then releases the array: capacity 0, count 0.
    virtual void Clear();
    // Releases the array without freeing any object.
    virtual void ClearPointers();

    // The length of the array: always a multiple of 100.
    int32_t getCapacity() const { return static_cast<int32_t>(FItems.size()); }
    bool OwnsObjects() const { return FOwnsObjects; }

  private:
    void MakeRoomForOne();

    std::vector<TObject*> FItems;  // slots above FLastIndex are empty
    int32_t FLastIndex = -1;
    const bool FOwnsObjects = true;
};

// A container that can read and write its collection from and to a stream.
// Nothing derives from it yet; a descendant supplies both operations.
class StreamedContainer : public TCommonContainer {
  public:
    virtual void LoadFromStream(TStream& stream) = 0;
    virtual void SaveToStream(TStream& stream) = 0;
};
