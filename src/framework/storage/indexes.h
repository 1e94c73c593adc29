#pragma once

// Lookup tables addressed directly by a 32-bit value (an object id or a type
// code): one slot per value from 0 up to the highest value filed, so every
// lookup, insertion and removal is a plain array access. Neither table owns
// what it points to. Ids stay dense because stores hand them out one after
// another and never reuse them, which keeps the tables small.
//
// A table grows in steps of kIndexGrowthStep slots: filing value v in a table
// of size s makes it s + the smallest multiple of the step that exceeds v - s.
// Nothing shrinks a table but Clear and Resize. A table grows only as far as
// what was filed in it justifies; values beyond are kept in a map beside it.
// Running out of memory throws std::bad_alloc.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Dbstorage {

inline constexpr size_t kIndexGrowthStep = 1000;

// The size a table of `size` slots grows to so that slot `value` exists.
inline size_t GrownIndexSize(size_t size, uint32_t value) {
    if (value < size)
        return size;
    const size_t missing = static_cast<size_t>(value) - size + 1;
    const size_t steps = (missing + kIndexGrowthStep - 1) / kIndexGrowthStep;
    return size + steps * kIndexGrowthStep;
}

// Whether a table that `filed` items were filed in since it was last
// emptied may grow to give `value` a slot: values below `denseAlways` always
// may, others only while the items filed could justify the table (a quarter
// of its slots used). A damaged file can put any number in an id or a link
// field, and a table up to it would take gigabytes; such values are kept in
// a map beside the table instead.
inline bool WithinDenseReach(uint32_t value, uint64_t filed, uint64_t denseAlways) {
    return value < std::max<uint64_t>(denseAlways, uint64_t{4} * filed);
}

// Value -> one pointer (the id index of a store, the store index of the
// storage). Values beyond the dense reach live in a map (see
// WithinDenseReach); lookups stay correct, only slower.
template <class T>
class TSimpleIndex final {
  public:
    // The pointer filed under the value; null when none is.
    T* Get(uint32_t value) const {
        if (value < table_.size())
            return table_[value];
        if (sparse_.empty())
            return nullptr;
        const auto found = sparse_.find(value);
        return found != sparse_.end() ? found->second : nullptr;
    }

    // Files the pointer under the value, growing the table first when the
    // value lies within its reach.
    void Set(uint32_t value, T* item) {
        ++filed_;
        if (value >= table_.size()) {
            if (!WithinDenseReach(value, filed_, kDenseAlways)) {
                sparse_[value] = item;
                return;
            }
            Grow(GrownIndexSize(table_.size(), value));
        }
        table_[value] = item;
    }

    // Empties the value's slot; a value never filed changes nothing.
    void Remove(uint32_t value) {
        if (value < table_.size())
            table_[value] = nullptr;
        else
            sparse_.erase(value);
    }

    // Frees the table and the map; the size becomes 0.
    void Clear() {
        table_.clear();
        table_.shrink_to_fit();
        sparse_.clear();
        filed_ = 0;
    }

    // Sets the table's size: new slots are empty, values at and beyond the
    // new size are dropped (from the map too). Allocates what it is given: a
    // caller that takes a size from a file checks it against what the file
    // can hold first.
    void Resize(uint32_t size) {
        std::erase_if(sparse_, [size](const auto& entry) { return entry.first >= size; });
        Grow(size);
    }

    // Slots of the table (values beyond it are kept apart).
    size_t Size() const { return table_.size(); }

  private:
    // Values below this always have a slot of the table (512 KB at most).
    static constexpr uint64_t kDenseAlways = uint64_t{1} << 16;

    // Sets the table's size; the values of the map that now have a slot move
    // into it, so that every value of the map lies beyond the table.
    void Grow(size_t size) {
        table_.resize(size, nullptr);
        for (auto it = sparse_.begin(); it != sparse_.end();) {
            if (it->first < size) {
                table_[it->first] = it->second;
                it = sparse_.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::vector<T*> table_;
    std::unordered_map<uint32_t, T*> sparse_;
    uint64_t filed_ = 0;  // items filed since the last Clear
};

// Value -> the objects whose indexed field holds it, in filing order (a
// store's secondary index on the field that holds an owner's id). The lists
// belong to the index; the objects do not.
template <class T>
class TMultiIndex final {
  public:
    explicit TMultiIndex(uint32_t fieldId) : fieldId_(fieldId) {}
    TMultiIndex(const TMultiIndex&) = delete;
    TMultiIndex& operator=(const TMultiIndex&) = delete;

    uint32_t FieldId() const { return fieldId_; }

    // The object at the position of the value's list; null when the value lies
    // beyond the table, has no list, or the list is shorter.
    T* Get(uint32_t value, uint32_t position) const {
        const List* list = ListOf(value);
        return list != nullptr && position < list->size() ? (*list)[position] : nullptr;
    }

    // Length of the value's list; 0 when it has none.
    uint32_t Count(uint32_t value) const {
        const List* list = ListOf(value);
        return list != nullptr ? static_cast<uint32_t>(list->size()) : 0;
    }

    // Appends the object to the value's list, growing the table first when
    // needed. Filing one object twice lists it twice.
    void Add(uint32_t value, T* item) {
        ++filed_;
        if (value >= table_.size()) {
            if (!WithinDenseReach(value, filed_, kDenseAlways)) {
                sparse_[value].push_back(item);
                return;
            }
            Grow(GrownIndexSize(table_.size(), value));
        }
        if (table_[value] == nullptr)
            table_[value] = std::make_unique<List>();
        table_[value]->push_back(item);
    }

    // Frees the value's list.
    void Drop(uint32_t value) {
        if (value < table_.size())
            table_[value].reset();
        else
            sparse_.erase(value);
    }

    // Takes out the entry at the position of the value's list, when it exists.
    void RemoveAt(uint32_t value, uint32_t position) {
        List* list = ListOf(value);
        if (list != nullptr && position < list->size())
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(position));
    }

    // Takes every entry of the object out of the value's list; the others keep
    // their order.
    void Remove(uint32_t value, const T* item) {
        List* list = ListOf(value);
        if (list == nullptr)
            return;
        for (auto it = list->begin(); it != list->end();) {
            if (*it == item) {
                it = list->erase(it);
            } else {
                ++it;
            }
        }
    }

    // Frees every list and the table.
    void Clear() {
        table_.clear();
        table_.shrink_to_fit();
        sparse_.clear();
        filed_ = 0;
    }

    // New slots are empty; slots at and beyond the new size are dropped with
    // their lists.
    void Resize(uint32_t size) {
        for (auto it = sparse_.begin(); it != sparse_.end();) {
            it = it->first >= size ? sparse_.erase(it) : std::next(it);
        }
        Grow(size);
    }

    // Slots of the table (values beyond it are kept apart).
    size_t Size() const { return table_.size(); }

  private:
    // A vector, not a deque: most lists hold a handful of objects (the lines
    // of one document), and an empty deque alone takes over 500 bytes.
    using List = std::vector<T*>;

    // Values below this always have a slot of the table (8 MB at most).
    static constexpr uint64_t kDenseAlways = uint64_t{1} << 20;

    List* ListOf(uint32_t value) const {
        if (value < table_.size())
            return table_[value].get();
        if (sparse_.empty())
            return nullptr;
        const auto found = sparse_.find(value);
        return found != sparse_.end() ? const_cast<List*>(&found->second) : nullptr;
    }

    // Sets the table's size; the values of the map that now have a slot move
    // into it, so that every value of the map lies beyond the table.
    void Grow(size_t size) {
        table_.resize(size);
        for (auto it = sparse_.begin(); it != sparse_.end();) {
            if (it->first < size) {
                table_[it->first] = std::make_unique<List>(std::move(it->second));
                it = sparse_.erase(it);
            } else {
                ++it;
            }
        }
    }

    uint32_t fieldId_;
    std::vector<std::unique_ptr<List>> table_;
    std::unordered_map<uint32_t, List> sparse_;
    uint64_t filed_ = 0;  // objects filed since the last Clear
};

}  // namespace Dbstorage
