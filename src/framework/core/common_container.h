#pragma once

// The ordered, optionally owning collection of object pointers that every
// object collection of the program uses, and its position-based iterator.
// Items are found by pointer identity only; "not found" is -1. A container is
// created owning: Delete, Clear and the destructor then destroy what they take
// out. Nothing here throws or reports errors; positions outside the documented
// ranges are the caller's fault.

#include <cstddef>
#include <cstdint>
#include <vector>

template <class T>
class CommonContainer;

template <class T>
class CommonIterator {
  public:
    CommonIterator(int32_t index, CommonContainer<T>* container)
        : index_(index), container_(container) {}
    CommonIterator(const CommonIterator& other) = default;
    virtual ~CommonIterator() = default;

    // Writes the other iterator's item (null when it stands on nothing) at
    // this iterator's position. Neither position changes; nothing is destroyed.
    virtual CommonIterator& operator=(const CommonIterator& other) {
        Resync();
        T* item = const_cast<CommonIterator&>(other).Get();
        container_->Items[static_cast<size_t>(index_)] = item;
        return *this;
    }
    // Replaces the item at this position without destroying the old one.
    virtual CommonIterator& operator=(T* item) {
        Resync();
        container_->Items[static_cast<size_t>(index_)] = item;
        return *this;
    }
    // The item, or null when the container is empty.
    virtual T* Get() {
        Resync();
        return index_ < 0 ? nullptr : container_->Items[static_cast<size_t>(index_)];
    }
    // The item with no test; only while an item stands at the index.
    virtual T* operator->() {
        Resync();
        return container_->Items[static_cast<size_t>(index_)];
    }
    virtual bool Next() {
        Resync();
        if (index_ < container_->LastIndex()) {
            ++index_;
            return true;
        }
        return false;
    }
    virtual bool Prev() {
        if (index_ > 0) {
            --index_;
            return true;
        }
        return false;
    }
    // Comparisons look at the indexes only, never at the containers.
    virtual bool operator==(const CommonIterator& o) const { return index_ == o.index_; }
    virtual bool operator!=(const CommonIterator& o) const { return index_ != o.index_; }
    virtual bool operator>(const CommonIterator& o) const { return index_ > o.index_; }
    virtual bool operator<(const CommonIterator& o) const { return index_ < o.index_; }
    virtual bool operator>=(const CommonIterator& o) const { return index_ >= o.index_; }
    virtual bool operator<=(const CommonIterator& o) const { return index_ <= o.index_; }
    virtual bool IsFirst() const { return index_ == 0; }
    virtual bool IsLast() const { return index_ == container_->LastIndex(); }
    virtual int32_t Index() const { return index_; }

  protected:
    // An empty container puts the index at -1; a negative index on a non-empty
    // one goes to 0. An index past the end is left alone.
    void Resync() {
        if (container_->Count() == 0) {
            index_ = -1;
        } else if (index_ < 0) {
            index_ = 0;
        }
    }

  private:
    int32_t index_;
    CommonContainer<T>* container_;
};

template <class T>
class CommonContainer {
  public:
    CommonContainer() = default;
    CommonContainer(const CommonContainer&) = delete;
    CommonContainer& operator=(const CommonContainer&) = delete;
    // Runs this class's own Clear, never a derived override.
    virtual ~CommonContainer() { CommonContainer::Clear(); }

    // First position holding exactly this pointer; -1 when none does.
    virtual int32_t IndexOf(const T* item) const {
        for (size_t i = 0; i < Items.size(); ++i) {
            if (Items[i] == item)
                return static_cast<int32_t>(i);
        }
        return -1;
    }
    virtual int32_t Find(const T* item) const { return IndexOf(item); }

    // Rotates the item to the target position (clamped to the last one); the
    // items in between shift towards its old place. False when not held.
    virtual bool Move(const T* item, uint32_t target) {
        const int32_t p = IndexOf(item);
        if (p < 0)
            return false;
        const uint32_t last = static_cast<uint32_t>(Count() - 1);
        uint32_t t = target > last ? last : target;
        const uint32_t from = static_cast<uint32_t>(p);
        if (t == from)
            return true;
        T* kept = Items[from];
        if (t > from) {
            for (uint32_t i = from; i < t; ++i)
                Items[i] = Items[i + 1];
        } else {
            for (uint32_t i = from; i > t; --i)
                Items[i] = Items[i - 1];
        }
        Items[t] = kept;
        return true;
    }

    virtual CommonIterator<T> Begin() { return CommonIterator<T>(0, this); }
    // Positioned on the last item (-1 when empty), not past it.
    virtual CommonIterator<T> End() { return CommonIterator<T>(LastIndex(), this); }

    virtual int32_t Count() const { return static_cast<int32_t>(Items.size()); }
    virtual int32_t LastIndex() const { return Count() - 1; }

    virtual void SetOwnsItems(bool owns) { ownsItems_ = owns; }
    virtual bool OwnsItems() const { return ownsItems_; }

    // Appends (no test for null or duplicates); answers the new position.
    virtual int32_t Add(T* item) {
        Items.push_back(item);
        return LastIndex();
    }

    // Inserts before the item at the position, or appends when the position
    // is not below Count (any negative number too).
    virtual void Insert(T* item, uint32_t position) {
        if (static_cast<int64_t>(position) < static_cast<int64_t>(Count())) {
            Items.insert(Items.begin() + position, item);
        } else {
            Items.push_back(item);
        }
    }

    // Takes out the first position holding the pointer, destroying the item
    // when the container owns its items.
    virtual bool Delete(T* item) {
        for (size_t i = 0; i < Items.size(); ++i) {
            if (Items[i] == item)
                return EraseAt(i, ownsItems_);
        }
        return false;
    }
    virtual bool Delete(uint32_t position) {
        if (position >= Items.size())
            return false;
        return EraseAt(position, ownsItems_);
    }

    // As Delete, but never destroys the item.
    virtual bool Remove(T* item) {
        for (size_t i = 0; i < Items.size(); ++i) {
            if (Items[i] == item)
                return EraseAt(i, false);
        }
        return false;
    }
    virtual bool Remove(uint32_t position) {
        if (position >= Items.size())
            return false;
        return EraseAt(position, false);
    }

    // The item ends immediately before the anchor.
    virtual bool MoveItem(T* item, T* anchor) {
        const int32_t from = IndexOf(item);
        const int32_t to = IndexOf(anchor);
        if (from < 0 || to < 0)
            return false;
        return MoveIndex(static_cast<uint32_t>(from), static_cast<uint32_t>(to));
    }
    virtual bool MoveItem(T* item, uint32_t position) {
        const int32_t from = IndexOf(item);
        if (from < 0)
            return false;
        return MoveIndex(static_cast<uint32_t>(from), position);
    }

    // Insert-then-remove: the item at `from` ends just before the item that
    // stood at `to` (at to - 1 when moving down the list, at to when moving
    // up). Both positions must lie within the container.
    virtual bool MoveIndex(uint32_t from, uint32_t to) {
        if (from == to)
            return false;
        if (from >= Items.size() || to >= Items.size())
            return false;
        if (Items[from] == nullptr || Items[to] == nullptr)
            return false;
        T* item = Items[from];
        Insert(item, to);
        Remove(from < to ? from : from + 1);
        return true;
    }

    virtual bool Swap(T* a, T* b) {
        const int32_t pa = IndexOf(a);
        const int32_t pb = IndexOf(b);
        if (pa < 0 || pb < 0)
            return false;
        T* tmp = Items[static_cast<size_t>(pa)];
        Items[static_cast<size_t>(pa)] = Items[static_cast<size_t>(pb)];
        Items[static_cast<size_t>(pb)] = tmp;
        return true;
    }

    // Appends the other container's items; the pointers are shared and
    // neither ownership flag changes.
    virtual void AddAll(const CommonContainer& other) {
        for (int32_t i = 0; i < other.Count(); ++i)
            Add(other.Items[static_cast<size_t>(i)]);
    }

    // Destroys the items in ascending order when owning, then empties.
    virtual void Clear() {
        if (ownsItems_) {
            for (T* item : Items) {
                if (item != nullptr)
                    DestroyItem(item);
            }
        }
        Items.clear();
        Items.shrink_to_fit();
    }

    // Readers walk the items by position directly, 0 to Count - 1.
    std::vector<T*> Items;

  protected:
    static void DestroyItem(T* item) { delete item; }

  private:
    bool EraseAt(size_t position, bool destroy) {
        T* item = Items[position];
        if (destroy && item != nullptr)
            DestroyItem(item);
        Items.erase(Items.begin() + static_cast<long>(position));
        return true;
    }

    bool ownsItems_ = true;
};
