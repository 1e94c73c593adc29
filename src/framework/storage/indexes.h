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
#include <utility>
#include <vector>

#include "framework/storage/record_heap.h"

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
//
// A load files every record it reads, one value's objects spread across the
// block (the lines of one document among those of the others). Between
// BeginBulk and EndBulk, Add only notes the pair; EndBulk then lays every
// value's list out in one shared block (a counting sort by value, which
// keeps the filing order), so that a load costs a few allocations per index
// instead of one or more per distinct value. A list of that block is taken
// onto the heap of its own when something is added to it later; removals
// close it up in place. Every question asked during a bulk filing first ends
// it, so what the index answers never depends on whether it was filled in
// bulk: the lists, their order, the table's size and the values kept apart
// are those that adding the pairs one by one gives.
template <class T>
class TMultiIndex final {
    // The (value, object) pairs a bulk filing notes, on huge pages as the
    // tables below.
    using TPairs =
        std::vector<std::pair<uint32_t, T*>, THugePageAllocator<std::pair<uint32_t, T*>>>;

  public:
    explicit TMultiIndex(uint32_t fieldId) : fieldId_(fieldId) {}
    TMultiIndex(const TMultiIndex&) = delete;
    TMultiIndex& operator=(const TMultiIndex&) = delete;

    uint32_t FieldId() const { return fieldId_; }

    // The object at the position of the value's list; null when the value lies
    // beyond the table, has no list, or the list is shorter.
    T* Get(uint32_t value, uint32_t position) const {
        SettleBulk();
        const TView list = ListOf(value);
        return position < list.Size ? list.Items[position] : nullptr;
    }

    // Length of the value's list; 0 when it has none.
    uint32_t Count(uint32_t value) const {
        SettleBulk();
        return ListOf(value).Size;
    }

    // Appends the object to the value's list, growing the table first when
    // needed. Filing one object twice lists it twice.
    void Add(uint32_t value, T* item) {
        if (bulk_) {
            pending_.emplace_back(value, item);
            return;
        }
        ++filed_;
        if (value >= table_.size()) {
            if (!WithinDenseReach(value, filed_, kDenseAlways)) {
                sparse_[value].push_back(item);
                return;
            }
            Grow(GrownIndexSize(table_.size(), value));
        }
        TSlot& slot = table_[value];
        if (slot.IsRun()) {
            // The list leaves the shared block for a heap list of its own.
            auto list = std::make_unique<List>();
            list->reserve(slot.RunSize() + 1);
            const auto first = block_.begin() + slot.RunStart();
            list->assign(first, first + slot.RunSize());
            slot.SetHeap(std::move(list));
        } else if (slot.Heap() == nullptr) {
            slot.SetHeap(std::make_unique<List>());
        }
        slot.Heap()->push_back(item);
    }

    // From here on, Add only notes its pairs (about `expected` of them) until
    // EndBulk or any other call files them all at once. Only an index that
    // nothing was filed in since it was last emptied starts a bulk filing;
    // any other goes on filing one by one, which answers the same.
    void BeginBulk(size_t expected) {
        if (bulk_ || filed_ != 0)
            return;
        bulk_ = true;
        pending_.reserve(expected);
    }

    // Files the pairs noted since BeginBulk, as adding them one by one in
    // the order noted would.
    void EndBulk() {
        if (!bulk_)
            return;
        bulk_ = false;
        TPairs pending;
        pending.swap(pending_);
        FileAtOnce(pending);
    }

    // Frees the value's list.
    void Drop(uint32_t value) {
        EndBulk();
        if (value < table_.size())
            table_[value].Reset();
        else
            sparse_.erase(value);
    }

    // Takes out the entry at the position of the value's list, when it exists.
    void RemoveAt(uint32_t value, uint32_t position) {
        EndBulk();
        if (value < table_.size() && table_[value].IsRun()) {
            TSlot& slot = table_[value];
            const uint32_t size = slot.RunSize();
            if (position >= size)
                return;
            const auto first = block_.begin() + slot.RunStart();
            std::move(first + position + 1, first + size, first + position);
            slot.SetRun(slot.RunStart(), size - 1);
            return;
        }
        List* list = HeapListOf(value);
        if (list != nullptr && position < list->size())
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(position));
    }

    // Takes every entry of the object out of the value's list; the others keep
    // their order.
    void Remove(uint32_t value, const T* item) {
        EndBulk();
        if (value < table_.size() && table_[value].IsRun()) {
            TSlot& slot = table_[value];
            const auto first = block_.begin() + slot.RunStart();
            const auto last = std::remove(first, first + slot.RunSize(), item);
            slot.SetRun(slot.RunStart(), static_cast<uint32_t>(last - first));
            return;
        }
        List* list = HeapListOf(value);
        if (list != nullptr)
            std::erase(*list, item);
    }

    // Frees every list and the table; a bulk filing ends with nothing filed.
    void Clear() {
        bulk_ = false;
        pending_.clear();
        pending_.shrink_to_fit();
        table_.clear();
        table_.shrink_to_fit();
        block_.clear();
        block_.shrink_to_fit();
        sparse_.clear();
        filed_ = 0;
    }

    // New slots are empty; slots at and beyond the new size are dropped with
    // their lists.
    void Resize(uint32_t size) {
        EndBulk();
        for (auto it = sparse_.begin(); it != sparse_.end();) {
            it = it->first >= size ? sparse_.erase(it) : std::next(it);
        }
        Grow(size);
    }

    // Slots of the table (values beyond it are kept apart).
    size_t Size() const {
        SettleBulk();
        return table_.size();
    }

  private:
    // A vector, not a deque: most lists hold a handful of objects (the lines
    // of one document), and an empty deque alone takes over 500 bytes.
    using List = std::vector<T*>;

    // A value's list in one word: none (0), a run of the shared block (bit 0
    // set, the length in bits 1..31, the start in bits 32..63), or a heap
    // list the slot owns (its pointer).
    class TSlot {
      public:
        TSlot() = default;
        ~TSlot() { Reset(); }
        TSlot(TSlot&& other) noexcept : word_(std::exchange(other.word_, 0)) {}
        TSlot& operator=(TSlot&& other) noexcept {
            if (this != &other) {
                Reset();
                word_ = std::exchange(other.word_, 0);
            }
            return *this;
        }
        TSlot(const TSlot&) = delete;
        TSlot& operator=(const TSlot&) = delete;

        bool IsRun() const { return (word_ & 1) != 0; }
        uint32_t RunStart() const { return static_cast<uint32_t>(word_ >> 32); }
        uint32_t RunSize() const { return static_cast<uint32_t>(word_ >> 1) & kMaxRun; }
        List* Heap() const {
            return IsRun() ? nullptr : reinterpret_cast<List*>(static_cast<uintptr_t>(word_));
        }
        void SetRun(uint32_t start, uint32_t size) {
            Reset();
            word_ = (uint64_t{start} << 32) | (uint64_t{size} << 1) | 1;
        }
        void SetHeap(std::unique_ptr<List> list) {
            Reset();
            word_ = reinterpret_cast<uintptr_t>(list.release());
        }
        void Reset() {
            delete Heap();
            word_ = 0;
        }

      private:
        uint64_t word_ = 0;
    };
    static_assert(sizeof(TSlot) == 8 && sizeof(uintptr_t) <= 8, "a slot per value: one word");

    // The longest run and the largest block a slot can address.
    static constexpr uint32_t kMaxRun = 0x7FFFFFFF;
    static constexpr uint64_t kMaxBlock = uint64_t{1} << 31;

    // Values below this always have a slot of the table (8 MB at most).
    static constexpr uint64_t kDenseAlways = uint64_t{1} << 20;

    struct TView {
        T* const* Items = nullptr;
        uint32_t Size = 0;
    };

    // A question asked during a bulk filing files the pairs noted first.
    void SettleBulk() const {
        if (bulk_)
            const_cast<TMultiIndex*>(this)->EndBulk();
    }

    TView ListOf(uint32_t value) const {
        if (value < table_.size()) {
            const TSlot& slot = table_[value];
            if (slot.IsRun())
                return {block_.data() + slot.RunStart(), slot.RunSize()};
            const List* list = slot.Heap();
            return list != nullptr ? TView{list->data(), static_cast<uint32_t>(list->size())}
                                   : TView{};
        }
        if (sparse_.empty())
            return {};
        const auto found = sparse_.find(value);
        return found != sparse_.end()
                   ? TView{found->second.data(), static_cast<uint32_t>(found->second.size())}
                   : TView{};
    }

    // The value's heap list (in the table or kept apart); null for a run or
    // no list.
    List* HeapListOf(uint32_t value) {
        if (value < table_.size())
            return table_[value].Heap();
        const auto found = sparse_.find(value);
        return found != sparse_.end() ? &found->second : nullptr;
    }

    // Files the pairs, which nothing filed before: the table takes the size
    // adding them one by one gives it (values then beyond it are kept apart,
    // in their filing order), and every value's list within it becomes a run
    // of one block, the pairs placed by a counting sort on the value.
    void FileAtOnce(const TPairs& pairs) {
        if (pairs.empty())
            return;
        if (pairs.size() >= kMaxBlock) {
            for (const auto& [value, item] : pairs)
                Add(value, item);
            return;
        }
        size_t size = table_.size();
        uint64_t filed = filed_;
        for (const auto& pair : pairs) {
            ++filed;
            if (pair.first >= size && WithinDenseReach(pair.first, filed, kDenseAlways))
                size = GrownIndexSize(size, pair.first);
        }
        filed_ = filed;
        Grow(size);
        std::vector<uint32_t> starts(size + 1, 0);
        for (const auto& [value, item] : pairs) {
            if (value < size)
                ++starts[value + 1];
        }
        for (size_t v = 0; v < size; ++v)
            starts[v + 1] += starts[v];
        block_.assign(starts[size], nullptr);
        for (size_t v = 0; v < size; ++v) {
            if (starts[v + 1] > starts[v])
                table_[v].SetRun(starts[v], starts[v + 1] - starts[v]);
        }
        for (const auto& [value, item] : pairs) {
            if (value < size)
                block_[starts[value]++] = item;
            else
                sparse_[value].push_back(item);
        }
    }

    // Sets the table's size; the values of the map that now have a slot move
    // into it, so that every value of the map lies beyond the table.
    void Grow(size_t size) {
        table_.resize(size);
        for (auto it = sparse_.begin(); it != sparse_.end();) {
            if (it->first < size) {
                table_[it->first].SetHeap(std::make_unique<List>(std::move(it->second)));
                it = sparse_.erase(it);
            } else {
                ++it;
            }
        }
    }

    uint32_t fieldId_;
    // The tables a load fills at once lie on huge pages (record_heap.h): a
    // store of lines files a pair per record, and a fault per 4 KB of them
    // cost more than filing them.
    std::vector<TSlot, THugePageAllocator<TSlot>> table_;
    // The runs of the lists filed at once.
    std::vector<T*, THugePageAllocator<T*>> block_;
    std::unordered_map<uint32_t, List> sparse_;
    uint64_t filed_ = 0;  // objects filed since the last Clear
    bool bulk_ = false;
    TPairs pending_;
};

}  // namespace Dbstorage
