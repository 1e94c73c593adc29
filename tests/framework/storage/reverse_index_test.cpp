// The reverse index: one object per value over the stores it was built on,
// the later build winning, and its growth and bounds.

#include "framework/storage/reverse_index.h"

#include <gtest/gtest.h>

#include "stored_test_objects.h"

namespace {

using namespace storage_test;
using Dbstorage::TReverseSimpleIndex;

class ReverseIndexTest : public ::testing::Test {
  protected:
    // A line of the lines store, its owner column holding `owner`.
    TBasicDataObject* StoreLine(uint32_t owner) {
        TLine line;
        line.Owner = owner;
        storage->Insert(line);
        return storage->GetStore(ObjectType::kRegInvoiceRecord)->Get(line.Id);
    }
    // A head whose data link holds `data`.
    TBasicDataObject* StoreHead(uint32_t data) {
        THead head(true);
        head.DataLink = data;
        storage->Insert(head);
        return storage->GetStore(ObjectType::kRegularInvoice)->Get(head.Id);
    }

    TStoredClassesRegistered classes;
    std::unique_ptr<Dbstorage::TDBStorageCore> storage = MakeStorage();
};

TEST_F(ReverseIndexTest, AFreshIndexFindsNothingAndReserveGrowsInThousands) {
    TReverseSimpleIndex index(*storage);
    for (uint32_t value : {0u, 1u, 999u, 4000000000u})
        EXPECT_EQ(index.Find(value), nullptr) << value;
    EXPECT_EQ(index.Size(), 0u);
    index.Reserve(0);
    EXPECT_EQ(index.Size(), 1000u);
    index.Reserve(999);
    EXPECT_EQ(index.Size(), 1000u);
    index.Reserve(2500);
    EXPECT_EQ(index.Size(), 3000u);
    EXPECT_EQ(index.Find(0), nullptr);
}

TEST_F(ReverseIndexTest, TheObjectRecordedLastWinsWithinAStoreAndAcrossBuilds) {
    TBasicDataObject* firstLine = StoreLine(7);
    TBasicDataObject* secondLine = StoreLine(7);
    TBasicDataObject* zeroLine = StoreLine(0);
    TBasicDataObject* head = StoreHead(9);
    TBasicDataObject* laterHead = StoreHead(7);

    TReverseSimpleIndex index(*storage);
    index.Build(ObjectType::kRegInvoiceRecord, kLineOwner);
    EXPECT_EQ(index.Find(7), secondLine);
    EXPECT_NE(index.Find(7), firstLine);
    EXPECT_EQ(index.Find(0), zeroLine);
    EXPECT_EQ(index.Find(9), nullptr);

    // A second build records into the same table: 7 goes to the head now.
    index.Build(ObjectType::kRegularInvoice, kHeadDataLink);
    EXPECT_EQ(index.Find(7), laterHead);
    EXPECT_EQ(index.Find(9), head);
    EXPECT_EQ(index.Find(0), zeroLine);
    EXPECT_EQ(index.Find(8), nullptr);
}

TEST_F(ReverseIndexTest, ValuesAboveTheHighestAreNotFoundEvenInsideTheTable) {
    StoreLine(12);
    TReverseSimpleIndex index(*storage);
    index.Reserve(5000);
    index.Build(ObjectType::kRegInvoiceRecord, kLineOwner);
    ASSERT_EQ(index.Size(), 6000u);  // 5000 itself must lie inside
    EXPECT_NE(index.Find(12), nullptr);
    EXPECT_EQ(index.Find(13), nullptr);
    EXPECT_EQ(index.Find(5999), nullptr);
    EXPECT_EQ(index.Find(6000), nullptr);

    index.Clear();
    EXPECT_EQ(index.Size(), 0u);
    EXPECT_EQ(index.Find(12), nullptr);
}

TEST_F(ReverseIndexTest, BuildsOverAMissingStoreOrFieldRecordNothing) {
    StoreLine(3);
    TReverseSimpleIndex index(*storage);
    index.Build(ObjectType::kCurrency, kLineOwner);             // no such store
    index.Build(ObjectType::kRegInvoiceRecord, kHeadDataLink);  // no such field
    index.Build(ObjectType::kRegularInvoice, kHeadDataLink);    // an empty store
    EXPECT_EQ(index.Size(), 0u);
    EXPECT_EQ(index.Find(3), nullptr);
    EXPECT_EQ(index.Find(0), nullptr);
}

}  // namespace
