/*
 * Keeps object pointers in a vector whose slots up to FLastIndex are in use, so the count is
 * FLastIndex + 1 and the vector's size is the capacity. Adding and inserting first make room, then
 * raise FLastIndex and fill the slot. Both forms of deletion end in Remove, which closes the gap.
 */
#include "framework/core/object_array.h"

#include <utility>

TCommonContainer::TCommonContainer() : FItems(kGrowthStep, nullptr) {}

TCommonContainer::~TCommonContainer() {
    TCommonContainer::Clear();
}

TObject* TCommonContainer::getPointer(int32_t position) const {
    if (position < 0 || position >= getCount())
        return nullptr;
    return FItems[static_cast<size_t>(position)];
}

int32_t TCommonContainer::getIndex(const TObject* object) const {
    // The search stops at FLastIndex, so looking for null finds only a null that was added, not an
    // unused slot.
    for (int32_t i = 0; i <= FLastIndex; ++i) {
        if (FItems[static_cast<size_t>(i)] == object)
            return i;
    }
    return -1;
}

int32_t TCommonContainer::getCount() const {
    return FLastIndex + 1;
}

bool TCommonContainer::Remove(TObject* object, bool free) {
    const int32_t position = getIndex(object);
    if (position < 0)
        return false;
    // The object is freed while it still stands in the array.
    if (free)
        delete object;
    for (int32_t i = position; i < FLastIndex; ++i)
        FItems[static_cast<size_t>(i)] = FItems[static_cast<size_t>(i) + 1];
    FItems[static_cast<size_t>(FLastIndex)] = nullptr;
    --FLastIndex;
    return true;
}

void TCommonContainer::MakeRoomForOne() {
    // Also covers the state after ClearPointers: count and capacity are both 0, so the next Add
    // grows the array to 100 slots.
    if (getCount() == getCapacity())
        FItems.resize(FItems.size() + kGrowthStep, nullptr);
}

void TCommonContainer::Add(TObject* object) {
    MakeRoomForOne();
    ++FLastIndex;
    FItems[static_cast<size_t>(FLastIndex)] = object;
}

void TCommonContainer::Insert(TObject* object, int32_t position) {
    if (position < 0 || position >= getCount()) {
        Add(object);
        return;
    }
    MakeRoomForOne();
    ++FLastIndex;
    // Runs from the top down so that no pointer is overwritten before it is moved: inserting at 1
    // into A, B, C moves C to 3, then B to 2.
    for (int32_t i = FLastIndex; i > position; --i)
        FItems[static_cast<size_t>(i)] = FItems[static_cast<size_t>(i) - 1];
    FItems[static_cast<size_t>(position)] = object;
}

bool TCommonContainer::Delete(TObject* object) {
    return Remove(object, FOwnsObjects);
}

bool TCommonContainer::Delete(int32_t position) {
    if (position < 0 || position >= getCount())
        return false;
    return Delete(getPointer(position));
}

void TCommonContainer::Swap(int32_t first, int32_t second) {
    if (first < 0 || second < 0 || first >= getCount() || second >= getCount())
        return;
    std::swap(FItems[static_cast<size_t>(first)], FItems[static_cast<size_t>(second)]);
}

void TCommonContainer::Swap(TObject* first, TObject* second) {
    // An object not held gives -1, which the overload for positions turns away.
    Swap(getIndex(first), getIndex(second));
}

void TCommonContainer::Clear() {
    if (FOwnsObjects) {
        for (int32_t i = 0; i <= FLastIndex; ++i)
            delete FItems[static_cast<size_t>(i)];
    }
    ClearPointers();
}

void TCommonContainer::ClearPointers() {
    FItems.clear();
    FItems.shrink_to_fit();
    FLastIndex = -1;
}
