#include "framework/objects/column_sets.h"

#include "framework/core/canonical_text.h"

namespace {

constexpr size_t ByteOf(uint32_t column) {
    return column / 8;
}

constexpr uint8_t BitOf(uint32_t column) {
    return static_cast<uint8_t>(1u << (column % 8));
}

}  // namespace

TSmartColsRange::TSmartColsRange(const TSmartColsRange& other) {
    Assign(other);
}

TSmartColsRange::TSmartColsRange(const TColsRange& raw) {
    AssignRaw(raw);
}

TSmartColsRange::~TSmartColsRange() {
    Free();
}

TColsRange* TSmartColsRange::Bits() const {
    auto* block = reinterpret_cast<TBlock*>(FWord & ~kRetrieveTag);
    return block ? &block->Raw : nullptr;
}

void TSmartColsRange::Free() {
    delete reinterpret_cast<TBlock*>(FWord & ~kRetrieveTag);
    FWord &= kRetrieveTag;
}

void TSmartColsRange::Allocate() {
    auto* block = new TBlock{};
    if (FWord & kRetrieveTag)
        block->Raw.Bits[0] = 1;  // column 0
    Free();
    FWord = reinterpret_cast<uintptr_t>(block) | (FWord & kRetrieveTag);
}

void TSmartColsRange::Assign(const TSmartColsRange& other) {
    if (&other == this)
        return;
    const TColsRange* source = other.Bits();
    if (!source) {
        Free();
        return;
    }
    if (!IsAllocated())
        Allocate();
    *Bits() = *source;
}

TSmartColsRange& TSmartColsRange::operator=(const TSmartColsRange& other) {
    Assign(other);
    return *this;
}

void TSmartColsRange::AssignRaw(const TColsRange& raw) {
    if (!IsAllocated())
        Allocate();
    *Bits() = raw;
}

TSmartColsRange& TSmartColsRange::operator=(const TColsRange& raw) {
    AssignRaw(raw);
    return *this;
}

void TSmartColsRange::Clear() {
    Free();
}

bool TSmartColsRange::Contains(uint32_t column) const {
    const TColsRange* bits = Bits();
    if (!bits || column > kMaxColumn)
        return false;
    return (bits->Bits[ByteOf(column)] & BitOf(column)) != 0;
}

void TSmartColsRange::GetColumns(std::vector<uint32_t>& columns) const {
    columns.clear();
    for (uint32_t column = 1; column <= kMaxColumn; ++column) {
        if (Contains(column))
            columns.push_back(column);
    }
}

bool TSmartColsRange::IsEmpty() const {
    const TColsRange* bits = Bits();
    if (!bits)
        return true;
    for (uint8_t byte : bits->Bits) {
        if (byte != 0)
            return false;
    }
    return true;
}

void TSmartColsRange::Reset() {
    if (!IsAllocated())
        return;
    Free();
    Allocate();
}

TSmartColsRange& TSmartColsRange::Include(uint32_t column) {
    if (!IsAllocated())
        Allocate();
    if (column <= kMaxColumn)
        Bits()->Bits[ByteOf(column)] |= BitOf(column);
    return *this;
}

TSmartColsRange& TSmartColsRange::Exclude(uint32_t column) {
    if (!IsAllocated())
        Allocate();
    if (column <= kMaxColumn)
        Bits()->Bits[ByteOf(column)] &= static_cast<uint8_t>(~BitOf(column));
    return *this;
}

TSmartColsRange& TSmartColsRange::Union(const TSmartColsRange& other) {
    const TColsRange* source = other.Bits();
    if (!source)
        return *this;
    if (!IsAllocated())
        Allocate();
    TColsRange& bits = *Bits();
    for (size_t i = 0; i < bits.Bits.size(); ++i)
        bits.Bits[i] |= source->Bits[i];
    return *this;
}

TRetrieveColsRange& TRetrieveColsRange::operator=(const TSmartColsRange& other) {
    Assign(other);
    return *this;
}

TRetrieveColsRange& TRetrieveColsRange::operator=(const TRetrieveColsRange& other) {
    Assign(other);
    return *this;
}

TRetrieveColsRange& TRetrieveColsRange::operator=(const TColsRange& raw) {
    AssignRaw(raw);
    return *this;
}
