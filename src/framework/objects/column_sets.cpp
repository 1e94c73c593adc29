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

void TSmartColsRange::Allocate() {
    FBits = std::make_unique<TColsRange>();
}

void TSmartColsRange::Assign(const TSmartColsRange& other) {
    if (&other == this)
        return;
    if (!other.FBits) {
        FBits.reset();
        return;
    }
    if (!FBits)
        Allocate();
    *FBits = *other.FBits;
}

TSmartColsRange& TSmartColsRange::operator=(const TSmartColsRange& other) {
    Assign(other);
    return *this;
}

void TSmartColsRange::AssignRaw(const TColsRange& raw) {
    if (!FBits)
        Allocate();
    *FBits = raw;
}

TSmartColsRange& TSmartColsRange::operator=(const TColsRange& raw) {
    AssignRaw(raw);
    return *this;
}

void TSmartColsRange::Clear() {
    FBits.reset();
}

bool TSmartColsRange::Contains(uint32_t column) const {
    if (!FBits || column > kMaxColumn)
        return false;
    return (FBits->Bits[ByteOf(column)] & BitOf(column)) != 0;
}

void TSmartColsRange::GetColumns(std::vector<uint32_t>& columns) const {
    columns.clear();
    for (uint32_t column = 1; column <= kMaxColumn; ++column) {
        if (Contains(column))
            columns.push_back(column);
    }
}

bool TSmartColsRange::IsEmpty() const {
    if (!FBits)
        return true;
    for (uint8_t byte : FBits->Bits) {
        if (byte != 0)
            return false;
    }
    return true;
}

void TSmartColsRange::Reset() {
    if (!FBits)
        return;
    FBits.reset();
    Allocate();
}

TSmartColsRange& TSmartColsRange::Include(uint32_t column) {
    if (!FBits)
        Allocate();
    if (column <= kMaxColumn)
        FBits->Bits[ByteOf(column)] |= BitOf(column);
    return *this;
}

TSmartColsRange& TSmartColsRange::Exclude(uint32_t column) {
    if (!FBits)
        Allocate();
    if (column <= kMaxColumn)
        FBits->Bits[ByteOf(column)] &= static_cast<uint8_t>(~BitOf(column));
    return *this;
}

TSmartColsRange& TSmartColsRange::Union(const TSmartColsRange& other) {
    if (!other.FBits)
        return *this;
    if (!FBits)
        Allocate();
    for (size_t i = 0; i < FBits->Bits.size(); ++i)
        FBits->Bits[i] |= other.FBits->Bits[i];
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

void TRetrieveColsRange::Allocate() {
    TSmartColsRange::Allocate();
    FBits->Bits[0] = 1;  // column 0
}

WideString ColumnsToRequestText(const TSmartColsRange& set) {
    std::vector<uint32_t> columns;
    set.GetColumns(columns);
    return JoinUIntVector(columns, u';');
}
