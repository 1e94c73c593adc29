#pragma once

// Sets of columns (field ids 0..4096): which columns of an object changed,
// which must not be written, which to fetch and which to skip. Column 0 is
// never a property's column; in a changed set it means "every column", and in
// a retrieve set it marks a set that has been written to.

#include <array>
#include <cstdint>
#include <vector>

#include "framework/core/wide_string.h"

inline constexpr uint32_t kMaxColumn = 4096;

// The plain value set: column n is bit (n mod 8) of byte (n div 8), least
// significant bit first; the 7 high bits of the last byte stand for nothing.
struct TColsRange {
    std::array<uint8_t, kMaxColumn / 8 + 1> Bits{};  // 513 bytes, all clear
};

// A set that holds its bitmap on the heap and allocates it on the first write,
// so a set that is never written costs one pointer. Unallocated means empty.
//
// Every object carries four of these, so a set is a single word: the bitmap
// pointer with the kind of the set (plain or retrieve) in its low bit. The
// kind is fixed by the constructor of the most derived class and never moves
// with the bits: assignment copies bits only, a copy constructor gives its own
// kind. There are no move operations: a move copies and leaves the source.
class TSmartColsRange {
  public:
    TSmartColsRange() = default;
    // An exact copy, allocated exactly when the other is.
    TSmartColsRange(const TSmartColsRange& other);
    // Always allocated, even from an all-zero set.
    explicit TSmartColsRange(const TColsRange& raw);
    ~TSmartColsRange();

    // Gives the set a fresh bitmap: all zero for a plain set, column 0 alone
    // for a retrieve set.
    void Allocate();
    // Copies an allocated set byte for byte; from an unallocated set, frees
    // the own bitmap so the set becomes unallocated too.
    void Assign(const TSmartColsRange& other);
    TSmartColsRange& operator=(const TSmartColsRange& other);
    // Copies the raw bits; the set is allocated afterwards.
    void AssignRaw(const TColsRange& raw);
    TSmartColsRange& operator=(const TColsRange& raw);
    // Frees the bitmap: empty and unallocated.
    void Clear();
    // False without a bitmap and for columns above 4096.
    bool Contains(uint32_t column) const;
    // Empties `columns`, then appends every column 1..4096 in the set in
    // ascending order; column 0 is never listed.
    void GetColumns(std::vector<uint32_t>& columns) const;
    // True without a bitmap or when every bit (column 0 included) is clear.
    bool IsEmpty() const;
    // An allocated set gets a fresh bitmap from Allocate; an unallocated one
    // stays as it is.
    void Reset();
    // Both allocate first when unallocated (also for a column above 4096,
    // whose bit they then leave alone) and return the set for chaining.
    TSmartColsRange& Include(uint32_t column);
    TSmartColsRange& Exclude(uint32_t column);
    // ORs an allocated other set into this one (allocating as needed); an
    // unallocated other set changes nothing.
    TSmartColsRange& Union(const TSmartColsRange& other);

    bool IsAllocated() const { return (FWord & ~kRetrieveTag) != 0; }

  protected:
    static constexpr uintptr_t kRetrieveTag = 1;

    // An unallocated set of the given kind (kRetrieveTag or 0).
    explicit TSmartColsRange(uintptr_t kind) : FWord(kind) {}

  private:
    // The heap block of a bitmap: aligned so the low bit of its address is
    // free for the kind.
    struct alignas(2) TBlock {
        TColsRange Raw;
    };
    static_assert(alignof(TBlock) > kRetrieveTag);

    TColsRange* Bits() const;
    void Free();

    uintptr_t FWord = 0;  // TBlock* | kind
};

static_assert(sizeof(TSmartColsRange) == sizeof(void*));

// A retrieve set: a fresh bitmap already holds column 0, so a set that was
// written to is never empty, while an unallocated one means "fetch every
// column". It adds no data, only the kind, so a retrieve set reached through
// a TSmartColsRange reference still behaves as one.
class TRetrieveColsRange : public TSmartColsRange {
  public:
    TRetrieveColsRange() : TSmartColsRange(kRetrieveTag) {}
    TRetrieveColsRange(const TRetrieveColsRange& other) : TSmartColsRange(kRetrieveTag) {
        Assign(other);
    }
    explicit TRetrieveColsRange(const TSmartColsRange& other) : TSmartColsRange(kRetrieveTag) {
        Assign(other);
    }
    explicit TRetrieveColsRange(const TColsRange& raw) : TSmartColsRange(kRetrieveTag) {
        AssignRaw(raw);
    }
    TRetrieveColsRange& operator=(const TSmartColsRange& other);
    TRetrieveColsRange& operator=(const TRetrieveColsRange& other);
    TRetrieveColsRange& operator=(const TColsRange& raw);
};

static_assert(sizeof(TRetrieveColsRange) == sizeof(TSmartColsRange));
