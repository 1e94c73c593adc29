#include "framework/objects/column_sets.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint32_t> ColumnsIn(const TSmartColsRange& set) {
    std::vector<uint32_t> columns{999};  // GetColumns must empty it first
    set.GetColumns(columns);
    return columns;
}

TEST(ColumnSets, BitLayoutOfTheRawSet) {
    TSmartColsRange set;
    set.Include(0).Include(9).Include(4096);
    TColsRange raw{};
    raw.Bits[1] = 0x02;    // column 9: byte 1, bit 1
    raw.Bits[512] = 0x01;  // column 4096: byte 512, bit 0
    raw.Bits[0] = 0x01;    // column 0
    TSmartColsRange expected(raw);
    EXPECT_EQ(sizeof(TColsRange), 513u);
    EXPECT_TRUE(set.Contains(0));
    EXPECT_EQ(ColumnsIn(set), ColumnsIn(expected));
    // The high bits of the last byte stand for no column.
    raw = TColsRange{};
    raw.Bits[512] = 0xFE;
    TSmartColsRange high(raw);
    EXPECT_TRUE(ColumnsIn(high).empty());
    EXPECT_FALSE(high.IsEmpty());
}

TEST(ColumnSets, GetColumnsSkipsColumnZeroAndSorts) {
    TSmartColsRange set;
    set.Include(4096).Include(3).Include(0);
    EXPECT_EQ(ColumnsIn(set), (std::vector<uint32_t>{3, 4096}));

    TSmartColsRange zeroOnly;
    zeroOnly.Include(0);
    EXPECT_TRUE(ColumnsIn(zeroOnly).empty());
    EXPECT_FALSE(zeroOnly.IsEmpty());
}

TEST(ColumnSets, ContainsAtTheUpperBound) {
    TSmartColsRange set;
    EXPECT_FALSE(set.Contains(0));
    set.Include(4096).Include(4097);
    EXPECT_TRUE(set.Contains(4096));
    EXPECT_FALSE(set.Contains(4097));
    set.Exclude(4096);
    EXPECT_FALSE(set.Contains(4096));
    EXPECT_TRUE(set.IsEmpty());
}

TEST(ColumnSets, WritesAboveTheRangeAllocateButSetNothing) {
    TSmartColsRange smart;
    smart.Include(5000);
    EXPECT_TRUE(smart.IsAllocated());
    EXPECT_TRUE(smart.IsEmpty());

    TRetrieveColsRange retrieve;
    retrieve.Include(5000);
    EXPECT_TRUE(retrieve.IsAllocated());
    EXPECT_FALSE(retrieve.IsEmpty());
    EXPECT_TRUE(retrieve.Contains(0));

    TSmartColsRange excluded;
    excluded.Exclude(7000);
    EXPECT_TRUE(excluded.IsAllocated());
    EXPECT_TRUE(excluded.IsEmpty());
}

TEST(ColumnSets, AssignFollowsTheAllocationOfTheSource) {
    TSmartColsRange target;
    target.Include(5);
    target.Assign(TSmartColsRange());
    EXPECT_FALSE(target.IsAllocated());

    TSmartColsRange allocatedEmpty;
    allocatedEmpty.Include(5).Exclude(5);
    target = allocatedEmpty;
    EXPECT_TRUE(target.IsAllocated());
    EXPECT_TRUE(target.IsEmpty());

    // A retrieve set copied into a plain set keeps its column 0, and a copy
    // made by the copy constructor is exact.
    TRetrieveColsRange retrieve;
    retrieve.Include(12);
    TSmartColsRange plain(retrieve);
    EXPECT_TRUE(plain.Contains(0));
    EXPECT_TRUE(plain.Contains(12));
    TRetrieveColsRange fresh;
    TRetrieveColsRange copy(fresh);
    EXPECT_FALSE(copy.IsAllocated());
}

TEST(ColumnSets, AssignRawAlwaysAllocates) {
    TSmartColsRange set;
    set = TColsRange{};
    EXPECT_TRUE(set.IsAllocated());
    EXPECT_TRUE(set.IsEmpty());
    // A retrieve set takes the raw bits as they are: no column 0 is added.
    TRetrieveColsRange retrieve;
    retrieve = TColsRange{};
    EXPECT_TRUE(retrieve.IsAllocated());
    EXPECT_TRUE(retrieve.IsEmpty());
}

TEST(ColumnSets, ResetAndClear) {
    TRetrieveColsRange neverWritten;
    neverWritten.Reset();
    EXPECT_FALSE(neverWritten.IsAllocated());
    EXPECT_TRUE(neverWritten.IsEmpty());

    TRetrieveColsRange written;
    written.Include(7).Include(300);
    written.Reset();
    EXPECT_TRUE(written.IsAllocated());
    EXPECT_TRUE(written.Contains(0));
    EXPECT_FALSE(written.Contains(7));
    EXPECT_FALSE(written.Contains(300));
    EXPECT_FALSE(written.IsEmpty());

    TSmartColsRange smart;
    smart.Include(7).Reset();
    EXPECT_TRUE(smart.IsAllocated());
    EXPECT_TRUE(smart.IsEmpty());

    written.Clear();
    EXPECT_FALSE(written.IsAllocated());
    EXPECT_TRUE(written.IsEmpty());
}

TEST(ColumnSets, UnionWithAnUnallocatedSetAllocatesNothing) {
    TSmartColsRange target;
    target.Union(TSmartColsRange());
    EXPECT_FALSE(target.IsAllocated());

    TSmartColsRange a, b;
    a.Include(1).Include(100);
    b.Include(100).Include(4000);
    target.Union(a).Union(b);
    EXPECT_EQ(ColumnsIn(target), (std::vector<uint32_t>{1, 100, 4000}));
    // The operands are left as they were.
    EXPECT_EQ(ColumnsIn(b), (std::vector<uint32_t>{100, 4000}));
}

TEST(ColumnSets, ChangedColumnsOfATreePlusColumnZeroInOneExpression) {
    TSmartColsRange head, part;
    head.Include(92);
    part.Include(132);
    TSmartColsRange all = TSmartColsRange(head).Union(part).Include(0);
    EXPECT_TRUE(all.Contains(0));
    EXPECT_FALSE(head.Contains(0));
}

// The kind of a set (plain or retrieve) belongs to the set itself: it decides
// what a fresh bitmap holds, and assignment between kinds copies bits only.
bool FreshBitmapHoldsColumnZero(TSmartColsRange& set) {
    set.Clear();
    set.Include(5);
    return set.Contains(0);
}

TEST(ColumnSets, AssignmentKeepsTheKindOfTheTarget) {
    TSmartColsRange smart;
    smart.Include(3);
    TRetrieveColsRange retrieve;
    retrieve.Include(4);

    TRetrieveColsRange retrieveTarget;
    retrieveTarget = smart;  // bits only: no column 0 comes with them
    EXPECT_EQ(ColumnsIn(retrieveTarget), (std::vector<uint32_t>{3}));
    EXPECT_FALSE(retrieveTarget.Contains(0));
    retrieveTarget.Reset();
    EXPECT_TRUE(retrieveTarget.Contains(0));
    EXPECT_FALSE(retrieveTarget.Contains(3));

    TSmartColsRange smartTarget;
    smartTarget = retrieve;
    EXPECT_TRUE(smartTarget.Contains(0));
    smartTarget.Reset();
    EXPECT_TRUE(smartTarget.IsAllocated());
    EXPECT_TRUE(smartTarget.IsEmpty());

    // From an unallocated set of the other kind: unallocated, kind kept.
    retrieveTarget = TSmartColsRange();
    EXPECT_FALSE(retrieveTarget.IsAllocated());
    EXPECT_TRUE(FreshBitmapHoldsColumnZero(retrieveTarget));
    smartTarget = TRetrieveColsRange();
    EXPECT_FALSE(smartTarget.IsAllocated());
    EXPECT_FALSE(FreshBitmapHoldsColumnZero(smartTarget));

    // Self-assignment leaves bits and kind alone.
    retrieve = static_cast<const TSmartColsRange&>(retrieve);
    EXPECT_EQ(ColumnsIn(retrieve), (std::vector<uint32_t>{4}));
    EXPECT_TRUE(FreshBitmapHoldsColumnZero(retrieve));
}

TEST(ColumnSets, CopiesAndMovesTakeTheKindOfTheNewSet) {
    TRetrieveColsRange retrieve;
    retrieve.Include(8);
    TSmartColsRange smart;
    smart.Include(9);

    TSmartColsRange plainCopy(retrieve);  // sliced: a plain set
    EXPECT_FALSE(FreshBitmapHoldsColumnZero(plainCopy));
    TRetrieveColsRange retrieveCopy(smart);
    EXPECT_EQ(ColumnsIn(retrieveCopy), (std::vector<uint32_t>{9}));
    EXPECT_FALSE(retrieveCopy.Contains(0));
    EXPECT_TRUE(FreshBitmapHoldsColumnZero(retrieveCopy));
    TRetrieveColsRange fromRaw{TColsRange{}};
    EXPECT_TRUE(FreshBitmapHoldsColumnZero(fromRaw));

    TRetrieveColsRange moved(std::move(retrieve));
    EXPECT_EQ(ColumnsIn(moved), (std::vector<uint32_t>{8}));
    EXPECT_TRUE(FreshBitmapHoldsColumnZero(moved));
    TSmartColsRange movedInto;
    movedInto = std::move(moved);
    EXPECT_TRUE(movedInto.Contains(0));
    EXPECT_FALSE(FreshBitmapHoldsColumnZero(movedInto));

    // Sets kept in a vector keep their kind when it grows.
    std::vector<TRetrieveColsRange> sets(1);
    sets.resize(64);
    EXPECT_TRUE(FreshBitmapHoldsColumnZero(sets.front()));
}

}  // namespace
