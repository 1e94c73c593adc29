#pragma once

// Sets of columns (field ids 0..4096): which columns of an object changed,
// which must not be written, which to fetch and which to skip. Column 0 is
// never a property's column; in a changed set it means "every column", and in
// a retrieve set it marks a set that has been written to.

#include <array>
#include <cstdint>
#include <memory>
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
class TSmartColsRange {
  public:
    TSmartColsRange() = default;
    // An exact copy, allocated exactly when the other is.
    TSmartColsRange(const TSmartColsRange& other);
    // Always allocated, even from an all-zero set.
    explicit TSmartColsRange(const TColsRange& raw);
    virtual ~TSmartColsRange() = default;

    // Gives the set a fresh bitmap: all zero here.
    virtual void Allocate();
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

    bool IsAllocated() const { return FBits != nullptr; }

  protected:
    std::unique_ptr<TColsRange> FBits;
};

// A retrieve set: a fresh bitmap already holds column 0, so a set that was
// written to is never empty, while an unallocated one means "fetch every
// column".
class TRetrieveColsRange : public TSmartColsRange {
  public:
    TRetrieveColsRange() = default;
    TRetrieveColsRange(const TRetrieveColsRange& other) : TSmartColsRange(other) {}
    explicit TRetrieveColsRange(const TSmartColsRange& other) : TSmartColsRange(other) {}
    explicit TRetrieveColsRange(const TColsRange& raw) : TSmartColsRange(raw) {}
    TRetrieveColsRange& operator=(const TSmartColsRange& other);
    TRetrieveColsRange& operator=(const TRetrieveColsRange& other);
    TRetrieveColsRange& operator=(const TColsRange& raw);

    void Allocate() override;
};

// The columns 1..4096 of the set as request text: decimal numbers joined by
// ";" with nothing at the ends ("3;4096"); an empty list gives "".
WideString ColumnsToRequestText(const TSmartColsRange& set);
