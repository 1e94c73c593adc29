/*
 * Exercises an object store through its whole life: inserting, deleting, refiling, writing a
 * block, reading one back and loading default rows. Blocks are mostly built byte by byte, so that
 * damaged or unusual ones can be fed to the reader through a memory stream. After a change the
 * tests compare three views that must agree: the object list in its order, the lookup by id, and
 * the secondary indexes that list objects under a field's value. Deletions may leave holes that
 * close up later, so several tests mix deletions with access by position.
 */
#include "framework/storage/global_container.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/storage_errors.h"
#include "framework/storage/coded_error.h"
#include "stored_test_objects.h"

namespace {

using Dbstorage::ECorruptedStorage;
using Dbstorage::TContainerInformation;
using Dbstorage::TGlobalContainer;
using namespace storage_test;

// Lowest byte first, so 5 becomes 05 00 00 00. The braces build the string from a list of four
// characters, which keeps zero bytes that a C string would end at.
std::string U32(uint32_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
}

// A block of the entries' store: header, then (id, party) records.
std::string EntryBlock(const std::string& version, uint32_t count, uint32_t highest,
                       const std::vector<std::pair<uint32_t, uint32_t>>& records) {
    // The header takes 18 bytes, 10 for the version id and 4 for each number, and every record 8.
    // The count and highest id are written as given, even if they contradict the records, which
    // the damage tests depend on.
    std::string bytes = version + U32(count) + U32(highest);
    for (const auto& [id, party] : records)
        bytes += U32(id) + U32(party);
    return bytes;
}

// Gives the ids in list order, unsorted, so comparing the result also checks the order of the
// objects.
std::vector<uint32_t> Ids(const TGlobalContainer& store) {
    std::vector<uint32_t> ids;
    for (const TBasicDataObject* object : store.Objects())
        ids.push_back(object->Id);
    return ids;
}

// The id is left unset here, because the store assigns it on Insert.
std::unique_ptr<TPartyEntry> Entry(uint32_t party) {
    auto entry = std::make_unique<TPartyEntry>();
    entry->Party = party;
    return entry;
}

class StoreTest : public ::testing::Test {
  protected:
    // Declared first so that it is constructed before the storage and destroyed after it. The two
    // references below point into the storage and are valid only as long as it lives.
    TStoredClassesRegistered classes;
    std::unique_ptr<Dbstorage::TDBStorageCore> storage = MakeStorage();
    TGlobalContainer& entries = *storage->GetStore(ObjectType::kCustomersDirItem);
    TGlobalContainer& lines = *storage->GetStore(ObjectType::kRegInvoiceRecord);
};

TEST_F(StoreTest, IdsAreConsecutiveAndNotReusedUntilTheStoreIsCleared) {
    for (uint32_t party : {7u, 8u, 9u})
        entries.Insert(Entry(party));
    EXPECT_EQ(Ids(entries), (std::vector<uint32_t>{1, 2, 3}));
    // Id 3 is the highest given out, yet the next insert gets 4: the counter does not step back
    // when the last object goes. Only Clear takes it back to 1.
    entries.Delete(entries.Get(3));
    EXPECT_EQ(entries.Insert(Entry(10))->Id, 4u);
    EXPECT_EQ(entries.HighestId(), 4u);
    entries.Clear();
    EXPECT_EQ(entries.Count(), 0);
    EXPECT_EQ(entries.Get(1), nullptr);
    EXPECT_EQ(entries.Insert(Entry(11))->Id, 1u);
}

// A refused insert returns null and uses up no id, so the next object still gets id 1.
TEST_F(StoreTest, AnObjectOfAnotherTypeIsNotStored) {
    EXPECT_EQ(entries.Insert(std::make_unique<TLine>()), nullptr);
    EXPECT_EQ(entries.Count(), 0);
    EXPECT_EQ(entries.NextId(), 1u);
}

TEST_F(StoreTest, DeletionsKeepTheOrderOfTheRestAndTheirPositions) {
    for (uint32_t party = 1; party <= 6; ++party)
        entries.Insert(Entry(party));
    entries.Delete(entries.Get(2));
    // Positions count the list as it stands after the first deletion: 1, 3, 4, 5, 6, where
    // position 3 holds id 5.
    entries.DeletePositions({3});    // the object with id 5
    // Get returns null for an id that is gone, so Delete has to accept a null pointer.
    entries.Delete(entries.Get(2));  // already gone: nothing
    TPartyEntry stranger;
    entries.Delete(&stranger);  // not held: nothing
    EXPECT_EQ(entries.Count(), 4);
    EXPECT_EQ(Ids(entries), (std::vector<uint32_t>{1, 3, 4, 6}));
    EXPECT_EQ(entries.GetItem(2)->Id, 4u);
    EXPECT_EQ(entries.Get(5), nullptr);
    EXPECT_EQ(entries.Get(6)->Id, 6u);
}

TEST_F(StoreTest, DeletingAfterTheListClosedUpStillFindsEachObjectAndItsIndexEntries) {
    std::vector<TBasicDataObject*> stored;
    // Ids 1 to 5 get the owners 5, 5, 7, 5, 7. After ids 1 and 3 go, the remaining objects sit at
    // other positions than they were inserted at, and the later deletions must still find them.
    for (uint32_t owner : {5u, 5u, 7u, 5u, 7u}) {
        auto line = std::make_unique<TLine>();
        line->Owner = owner;
        stored.push_back(lines.Insert(std::move(line)));
    }
    lines.Delete(stored[0]);
    lines.Delete(stored[2]);
    ASSERT_EQ(lines.GetItem(0), stored[1]);  // the list closes up here
    // A stranger carrying a stored id is not the stored object.
    TLine stranger;
    // The stranger takes id 4, which a stored line holds. Delete must therefore compare the object
    // itself and not its id alone, or the stored line would be lost here.
    stranger.Id = stored[3]->Id;
    lines.Delete(&stranger);
    EXPECT_EQ(lines.Count(), 3);

    lines.Delete(stored[3]);
    lines.Delete(stored[1]);
    EXPECT_EQ(Ids(lines), (std::vector<uint32_t>{5}));
    const Dbstorage::TObjectIndex& index = *lines.FindIndex(kLineOwner);
    EXPECT_EQ(index.Count(5), 0u);
    ASSERT_EQ(index.Count(7), 1u);
    EXPECT_EQ(index.Get(7, 0), stored[4]);
    lines.Delete(stored[4]);
    EXPECT_EQ(lines.Count(), 0);
    EXPECT_EQ(index.Count(7), 0u);
}

TEST_F(StoreTest, SecondaryIndexListsObjectsUnderTheirOwnerInFilingOrder) {
    // The fixture's store already has an index on this field, so the count stays at 1.
    lines.AddIndex(kLineOwner);  // a second index on one field is not added
    EXPECT_EQ(lines.IndexCount(), 1);
    ASSERT_NE(lines.FindIndex(kLineOwner), nullptr);
    EXPECT_EQ(lines.FindIndex(3722), nullptr);

    std::vector<TBasicDataObject*> stored;
    // Ids 1, 3 and 4 land under owner 5 and id 2 under owner 9. Taking out id 3 moves id 4 from
    // place 2 to place 1 of the list, with no gap left between.
    for (uint32_t owner : {5u, 9u, 5u, 5u}) {
        auto line = std::make_unique<TLine>();
        line->Owner = owner;
        stored.push_back(lines.Insert(std::move(line)));
    }
    const Dbstorage::TObjectIndex& index = *lines.FindIndex(kLineOwner);
    ASSERT_EQ(index.Count(5), 3u);
    EXPECT_EQ(index.Get(5, 0)->Id, 1u);
    EXPECT_EQ(index.Get(5, 2)->Id, 4u);
    EXPECT_EQ(index.Count(9), 1u);

    lines.Delete(stored[2]);
    ASSERT_EQ(index.Count(5), 2u);
    EXPECT_EQ(index.Get(5, 1)->Id, 4u);
}

TEST_F(StoreTest, RefilingMovesAnObjectOnlyWhenItsIndexedValueChanged) {
    std::vector<TLine*> stored;
    for (int i = 0; i < 3; ++i) {
        auto line = std::make_unique<TLine>();
        line->Owner = 5;
        stored.push_back(static_cast<TLine*>(lines.Insert(std::move(line))));
    }
    const Dbstorage::TObjectIndex& index = *lines.FindIndex(kLineOwner);
    // The product is not an indexed field here. The line must keep place 0 among the three of
    // owner 5, whereas taking it out and filing it again would put it last.
    stored[0]->Product = u"renamed";
    ASSERT_TRUE(lines.UpdateStored(stored[0]->Id, *stored[0], false));
    EXPECT_EQ(index.Get(5, 0), stored[0]);

    // Now the indexed value differs, so the update moves the line from the list of 5, which drops
    // to two, to the list of 8.
    stored[0]->Owner = 8;
    ASSERT_TRUE(lines.UpdateStored(stored[0]->Id, *stored[0], false));
    EXPECT_EQ(index.Count(5), 2u);
    EXPECT_EQ(index.Get(8, 0), stored[0]);

    // Deleting finds the object where it is filed even when its value was
    // changed behind the store's back.
    stored[0]->Owner = 3;
    // The field says 3 but the line is still filed under 8. Deletion has to go by where the object
    // was filed; going by the current field would leave a dangling pointer under 8.
    lines.Delete(stored[0]);
    EXPECT_EQ(index.Count(8), 0u);
    EXPECT_EQ(index.Count(3), 0u);
}

// An object filed under two indexes keeps both pairs, also when the list
// closes up around deleted objects, and leaves both when it goes.
TEST_F(StoreTest, AnObjectFiledUnderTwoIndexesLeavesBothWhereverItMoved) {
    constexpr uint32_t kProductField = 3722;  // a text read as a number
    // The index is added while the store is still empty, so each line below is filed under both
    // fields as it is inserted.
    lines.AddIndex(kProductField);
    std::vector<TLine*> stored;
    for (int i = 0; i < 4; ++i) {
        auto line = std::make_unique<TLine>();
        line->Owner = 5;
        line->Product = i % 2 == 0 ? u"70" : u"71";
        stored.push_back(static_cast<TLine*>(lines.Insert(std::move(line))));
    }
    const Dbstorage::TObjectIndex& owners = *lines.FindIndex(kLineOwner);
    const Dbstorage::TObjectIndex& products = *lines.FindIndex(kProductField);
    EXPECT_EQ(owners.Count(5), 4u);
    EXPECT_EQ(products.Count(70), 2u);

    lines.Delete(stored[0]);  // a hole before the others
    stored[2]->Product = u"72";
    ASSERT_TRUE(lines.UpdateStored(stored[2]->Id, *stored[2], false));
    EXPECT_EQ(products.Count(70), 0u);
    ASSERT_EQ(products.Count(72), 1u);
    EXPECT_EQ(products.Get(72, 0), stored[2]);
    EXPECT_EQ(lines.GetItem(1), stored[2]);  // the list closed up

    lines.Delete(stored[2]);
    lines.Delete(stored[3]);
    EXPECT_EQ(owners.Count(5), 1u);
    EXPECT_EQ(owners.Get(5, 0), stored[1]);
    EXPECT_EQ(products.Count(72), 0u);
    EXPECT_EQ(products.Count(71), 1u);
    lines.Delete(stored[1]);
    EXPECT_EQ(owners.Count(5), 0u);
    EXPECT_EQ(products.Count(71), 0u);
}

// The header carries the highest id given out, 3, apart from the count, 2. A reader needs both,
// because ids may have gaps.
TEST_F(StoreTest, BlockLayoutIsVersionIdCountHighestIdThenRecords) {
    entries.Insert(Entry(7));
    entries.Insert(Entry(8));
    entries.Insert(Entry(9));
    entries.Delete(entries.Get(2));
    TMemoryStream stream;
    entries.WriteBlock(stream);
    EXPECT_EQ(stream.Bytes(), EntryBlock("FV192VRK11", 2, 3, {{1, 7}, {3, 9}}));
}

TEST_F(StoreTest, BlockWithoutAStorageOrWithABadVersionIdIsNotWritten) {
    // This store belongs to no storage, so it has nowhere to take a version id from.
    TGlobalContainer loose(ObjectType::kCustomersDirItem, nullptr, "");
    TMemoryStream stream;
    EXPECT_THROW(loose.WriteBlock(stream), std::logic_error);
    // Five characters instead of ten would shift the count and the highest id to the wrong
    // offsets, so the store refuses to write the block.
    storage->SetStorageVersionId("FV192");
    EXPECT_THROW(entries.WriteBlock(stream), std::logic_error);
}

TEST_F(StoreTest, BlockWithGapsInItsIdsLoadsAndSizesTheIdIndex) {
    // The read replaces the contents, so this object must not appear among the ids afterwards.
    entries.Insert(Entry(99));  // emptied by the read
    TMemoryStream stream(EntryBlock("FV191VRK11", 3, 5, {{1, 10}, {3, 30}, {5, 50}}) + "tail");
    entries.ReadBlock(stream, "FV191VRK11_BCK");
    EXPECT_EQ(Ids(entries), (std::vector<uint32_t>{1, 3, 5}));
    EXPECT_EQ(static_cast<TPartyEntry*>(entries.Get(3))->Party.GetValue(), 30u);
    EXPECT_EQ(entries.HighestId(), 5u);
    // Ids 0 to 5 need six slots, although only three objects are held.
    EXPECT_EQ(entries.IdIndexSize(), 6u);
    // The read stops right behind the third record and leaves the four bytes of "tail" for whoever
    // reads next.
    EXPECT_EQ(stream.Position(), stream.Size() - 4);
    EXPECT_EQ(entries.Insert(Entry(60))->Id, 6u);
}

// The id index keeps no table while a store holds ids 1..n in list order
// (a file this program saved, inserts alone); it must answer what the table
// answers for any order a block brings, and go on doing so once a change
// lays the table out.
TEST_F(StoreTest, TheIdIndexAnswersTheSameWithAndWithoutItsTable) {
    struct TCase {
        const char* Name;
        std::vector<uint32_t> Ids;  // in the block's order
        uint32_t Highest;
        bool InOrder;  // no table after the read
    };
    const TCase cases[] = {
        {"in order", {1, 2, 3, 4}, 4, true},
        {"in order, highest beyond", {1, 2, 3}, 9, true},
        {"one record", {1}, 1, true},
        {"first id missing", {2, 3, 4}, 4, false},
        {"a gap", {1, 2, 4, 5}, 5, false},
        {"swapped", {2, 1, 3}, 3, false},
        {"an id twice", {1, 2, 2, 3}, 3, false},
        {"the last out of order", {1, 2, 3, 1}, 3, false},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        std::vector<std::pair<uint32_t, uint32_t>> records;
        // Parties start at 100 and follow the record's place in the block, so two records with the
        // same id can be told apart and 0 is free to mean "not found".
        for (uint32_t id : test.Ids)
            records.emplace_back(id, 100 + static_cast<uint32_t>(records.size()));
        TMemoryStream stream(EntryBlock("FV191VRK11", static_cast<uint32_t>(test.Ids.size()),
                                        test.Highest, records));
        entries.ReadBlock(stream, "FV191VRK11_BCK");
        EXPECT_EQ(entries.IdIndexInOrder(), test.InOrder);
        // The size follows the highest id in the header, but is capped by the number of records.
        // With three records and highest id 9 that is the smaller of 10 and 1048, so 10; the cap
        // is not reached in any of these cases.
        EXPECT_EQ(entries.IdIndexSize(),
                  std::min<size_t>(test.Highest + 1, 16 * test.Ids.size() + 1000));
        // The id's last record in the block is the one found.
        // An id taken out finds nothing, also where an earlier record of a
        // damaged block held it too.
        const auto expect = [&](const char* when, uint32_t gone = 0) {
            SCOPED_TRACE(when);
            // Covers ids 0 to highest + 2: the invalid id 0, the id the later insert gets, and one
            // beyond that was never given out.
            std::vector<uint32_t> want(test.Highest + 3, 0);
            for (int32_t i = 0; i < entries.Count(); ++i) {
                const auto* entry = static_cast<const TPartyEntry*>(entries.GetItem(i));
                // The list is walked in order, so a later record overwrites an earlier one with
                // the same id. The default 0 for the id taken out skips nothing, since no object
                // has id 0.
                if (entry->Id != gone)
                    want[entry->Id] = entry->Party.GetValue();
            }
            for (uint32_t id = 0; id < want.size(); ++id) {
                const auto* found = static_cast<const TPartyEntry*>(entries.Get(id));
                EXPECT_EQ(found != nullptr ? found->Party.GetValue() : 0u, want[id]) << id;
                EXPECT_EQ(entries.Contains(id), want[id] != 0) << id;
            }
        };
        expect("read");
        const uint32_t next = entries.Insert(Entry(500))->Id;
        EXPECT_EQ(next, test.Highest + 1);
        // With ids 1 to 3 and highest 9, the new object gets id 10 at place 3. The ids no longer
        // match the places, so the table has to be laid out.
        EXPECT_EQ(entries.IdIndexInOrder(), test.InOrder && test.Ids.size() == test.Highest);
        expect("inserted");
        // The first id goes while the object just inserted stays, so the rest can no longer be
        // 1..n. In the last case id 1 occurs twice, and it must not be found even though its
        // earlier record is still listed.
        entries.DeleteId(test.Ids.front());
        EXPECT_FALSE(entries.IdIndexInOrder());
        EXPECT_EQ(entries.Get(test.Ids.front()), nullptr);
        expect("deleted", test.Ids.front());
        EXPECT_EQ(static_cast<TPartyEntry*>(entries.Get(next))->Party.GetValue(), 500u);
        entries.Clear();
        EXPECT_TRUE(entries.IdIndexInOrder());
    }
}

// A store beyond the table's dense reach (65,536 ids) read in order, then
// changed in its middle: every id still finds its object, and the index
// takes the size the table would have.
TEST_F(StoreTest, ALargeStoreInOrderFindsEveryIdBeforeAndAfterAChange) {
    constexpr uint32_t kCount = 70'000;
    std::vector<std::pair<uint32_t, uint32_t>> records;
    for (uint32_t id = 1; id <= kCount; ++id)
        records.emplace_back(id, id * 3);
    TMemoryStream stream(EntryBlock("FV191VRK11", kCount, kCount, records));
    entries.ReadBlock(stream, "FV191VRK11_BCK");
    ASSERT_TRUE(entries.IdIndexInOrder());
    EXPECT_EQ(entries.IdIndexSize(), kCount + 1u);
    // The ids around 65,536 check both sides of the border between the dense reach and what lies
    // beyond it.
    for (uint32_t id : {1u, 2u, 65'535u, 65'536u, 65'537u, kCount})
        EXPECT_EQ(static_cast<TPartyEntry*>(entries.Get(id))->Party.GetValue(), id * 3) << id;
    EXPECT_EQ(entries.Get(kCount + 1), nullptr);
    // Inserts in order keep it so, and grow the size in the table's steps.
    for (uint32_t party : {1u, 2u})
        entries.Insert(Entry(party));
    EXPECT_TRUE(entries.IdIndexInOrder());
    // The 70,001 slots end at id 70,000. Inserting 70,001 adds one step of 1000, and 70,002 fits
    // into it.
    EXPECT_EQ(entries.IdIndexSize(), kCount + 1u + 1000u);
    entries.DeleteId(40'000);
    EXPECT_FALSE(entries.IdIndexInOrder());
    EXPECT_EQ(entries.IdIndexSize(), kCount + 1u + 1000u);
    EXPECT_EQ(entries.Get(40'000), nullptr);
    for (uint32_t id : {39'999u, 40'001u, kCount})
        EXPECT_EQ(static_cast<TPartyEntry*>(entries.Get(id))->Party.GetValue(), id * 3) << id;
    // 70,002 objects less one leave 70,001, so position 70,000 is the last and holds the second
    // inserted party.
    EXPECT_EQ(static_cast<TPartyEntry*>(entries.GetItem(kCount))->Party.GetValue(), 2u);
    EXPECT_EQ(entries.Count(), static_cast<int32_t>(kCount + 1));
}

TEST_F(StoreTest, ReadingABlockFilesItsObjectsInTheSecondaryIndexes) {
    for (uint32_t owner : {4u, 4u, 2u}) {
        auto line = std::make_unique<TLine>();
        line->Owner = owner;
        lines.Insert(std::move(line));
    }
    TMemoryStream stream;
    lines.WriteBlock(stream);
    // A store without a storage can read a block, though it cannot write one. Its index is added
    // before the read, so that the records are filed as they come in.
    TGlobalContainer copy(ObjectType::kRegInvoiceRecord, nullptr, "");
    copy.AddIndex(kLineOwner);
    // Writing leaves the stream at its end, so it has to be rewound before the read.
    stream.Seek(0);
    copy.ReadBlock(stream, "FV191VRK11_BCK");
    EXPECT_EQ(copy.FindIndex(kLineOwner)->Count(4), 2u);
    EXPECT_EQ(copy.FindIndex(kLineOwner)->Get(2, 0)->Id, 3u);
}

// The ids each value of the index lists, for the values 0..last.
std::vector<std::vector<uint32_t>> IndexLists(const Dbstorage::TObjectIndex& index, uint32_t last) {
    std::vector<std::vector<uint32_t>> lists;
    for (uint32_t value = 0; value <= last; ++value) {
        std::vector<uint32_t> ids;
        // Asking for the ids rather than the objects makes lists from two stores comparable, since
        // each store holds objects of its own.
        for (uint32_t i = 0; i < index.Count(value); ++i)
            ids.push_back(index.IdAt(value, i));
        lists.push_back(ids);
    }
    return lists;
}

// A read files its records in the secondary indexes all at once: the lists
// are those the objects' inserts made, in their order (also through two
// indexes, one on a text), and stay so through later inserts, changes and
// deletions made the same way on both stores.
TEST_F(StoreTest, AReadBlockIsIndexedAsItsObjectsWereInserted) {
    constexpr uint32_t kProductField = 3722;
    lines.AddIndex(kProductField);
    for (uint32_t i = 0; i < 600; ++i) {
        auto line = std::make_unique<TLine>();
        // Owners fall into 0 to 96 or 1500 to 1510: i = 1 gives 37 and i = 3 gives 1503. Many
        // lines share an owner without being neighbours, which puts the order within each list to
        // the test.
        line->Owner = i % 7 == 3 ? 1500 + i % 11 : (i * 37) % 97;
        const std::string product = std::to_string(i % 13);
        // Copying character by character is enough here because the text holds only digits.
        line->Product = std::u16string(product.begin(), product.end());
        lines.Insert(std::move(line));
    }
    TMemoryStream stream;
    lines.WriteBlock(stream);
    TGlobalContainer copy(ObjectType::kRegInvoiceRecord, nullptr, "");
    copy.AddIndex(kLineOwner);
    copy.AddIndex(kProductField);
    stream.Seek(0);
    copy.ReadBlock(stream, "FV191VRK11_BCK");
    const auto same = [&](const char* when) {
        SCOPED_TRACE(when);
        // The bounds 1600 and 20 lie above every value filed, 1510 and 12, so the values beyond
        // must come out as empty lists in both stores.
        EXPECT_EQ(IndexLists(*copy.FindIndex(kLineOwner), 1600),
                  IndexLists(*lines.FindIndex(kLineOwner), 1600));
        EXPECT_EQ(IndexLists(*copy.FindIndex(kProductField), 20),
                  IndexLists(*lines.FindIndex(kProductField), 20));
    };
    same("read");
    for (TGlobalContainer* store : {&lines, &copy}) {
        auto line = std::make_unique<TLine>();
        line->Owner = 3;
        line->Product = u"5";
        store->Insert(std::move(line));
        store->DeleteId(10);
        // Id 4 is i = 3 and so filed under owner 1503, the same owner the change below names.
        store->DeleteId(4);
        TLine changed;
        changed.Owner = 1503;
        changed.Product = u"12";
        // Id 200 is i = 199, filed under owner 1501 and product 4. The changed line names 1503 and
        // 12, so both indexed values differ.
        store->UpdateStored(200, changed, false);
    }
    same("changed");
}

// A block refused part way keeps the records read before it, filed.
TEST_F(StoreTest, ARefusedBlockKeepsTheRecordsReadBeforeFiled) {
    std::string bytes = "FV192VRK11" + U32(3) + U32(3);
    // The third id, 9, lies above the highest id 3 in the header. The read fails there, after two
    // good records that must still be found under owner 8.
    for (const auto& [id, owner] : {std::pair{1u, 8u}, {2u, 8u}, {9u, 8u}}) {
        TLine line;
        line.Id = id;
        line.Owner = owner;
        TMemoryStream record;
        line.WriteRecord(record);
        bytes += record.Bytes();
    }
    TMemoryStream stream(bytes);
    EXPECT_THROW(lines.ReadBlock(stream, "FV191VRK11_BCK"), ECorruptedStorage);
    const Dbstorage::TObjectIndex& index = *lines.FindIndex(kLineOwner);
    ASSERT_EQ(index.Count(8), 2u);
    EXPECT_EQ(index.IdAt(8, 0), 1u);
    EXPECT_EQ(index.IdAt(8, 1), 2u);
}

TEST_F(StoreTest, DamagedBlocksRaiseCorruptedStorage) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::string tooFew = EntryBlock("FV192VRK11", 3, 5, {{1, 10}, {3, 30}});
    // Apart from the value each case names, the blocks follow the normal layout. The one with the
    // unknown version id announces no records, so nothing but the version can cause the error.
    const Case cases[] = {
        {"record id 0", EntryBlock("FV192VRK11", 2, 5, {{1, 10}, {0, 30}})},
        {"record id above the highest", EntryBlock("FV192VRK11", 2, 5, {{1, 10}, {6, 30}})},
        {"fewer records than announced", tooFew},
        {"record cut short", EntryBlock("FV192VRK11", 1, 5, {{1, 10}}).substr(0, 24)},
        {"count the bytes cannot hold", EntryBlock("FV192VRK11", 0xFFFFFFFF, 5, {{1, 10}})},
        {"highest id beyond any store", EntryBlock("FV192VRK11", 0, 0xFFFFFFFF, {})},
        {"objects under highest id 0", EntryBlock("FV192VRK11", 1, 0, {{1, 10}})},
        {"unknown version id", EntryBlock("FV999VRK11", 0, 0, {})},
        {"header cut short", EntryBlock("FV192VRK11", 0, 0, {}).substr(0, 17)},
    };
    for (const Case& c : cases) {
        TMemoryStream stream(c.bytes);
        EXPECT_THROW(entries.ReadBlock(stream, "FV191VRK11_BCK"), ECorruptedStorage) << c.what;
    }
}

TEST_F(StoreTest, BlockHeaderCutShortInsideALongerImageFails) {
    // 18 bytes remain nowhere after the first block: the next store's header
    // is missing although the whole image is longer than a header.
    const std::string first = EntryBlock("FV192VRK11", 1, 1, {{1, 10}});
    // The image has 26 + 6 = 32 bytes. Comparing its whole size with the 18 of a header would
    // pass, so the check has to use the six bytes left.
    TMemoryStream stream(first + "FV192V");
    entries.ReadBlock(stream, "FV191VRK11_BCK");
    TGlobalContainer next(ObjectType::kCustomersDirItem, nullptr, "");
    EXPECT_THROW(next.ReadBlock(stream, "FV191VRK11_BCK"), ECorruptedStorage);
}

TEST_F(StoreTest, AFileOlderThanTheStoreOrAnEmptyStreamReadsNothing) {
    // The third argument is the oldest file id that carries this store. For an older file the read
    // must leave both the stream and the contents alone, because no block of this store is there
    // to be consumed.
    TGlobalContainer payments(ObjectType::kCustomersDirItem, nullptr, "FV191VRK11_BCK");
    payments.Insert(Entry(1));
    const std::string block = EntryBlock("FV192VRK11", 1, 4, {{4, 40}});
    for (const char* fileId : {"FV190VRK11_BCK", "FV190VRK10_BCK", "TMP"}) {
        TMemoryStream stream(block);
        payments.ReadBlock(stream, fileId);
        EXPECT_EQ(stream.Position(), 0u) << fileId;
        EXPECT_EQ(Ids(payments), (std::vector<uint32_t>{1})) << fileId;
    }
    // With nothing to read, the store keeps its object even though the file id is recent enough.
    TMemoryStream empty;
    payments.ReadBlock(empty, "FV191VRK11_BCK");
    EXPECT_EQ(Ids(payments), (std::vector<uint32_t>{1}));

    TMemoryStream current(block);
    payments.ReadBlock(current, "FV191VRK11_BCK");
    EXPECT_EQ(Ids(payments), (std::vector<uint32_t>{4}));
}

TEST_F(StoreTest, TwoRecordsOfOneIdBothStayAndDeletingTheEarlierKeepsTheLater) {
    TMemoryStream stream(EntryBlock("FV192VRK11", 2, 2, {{2, 10}, {2, 20}}));
    entries.ReadBlock(stream, "FV191VRK11_BCK");
    ASSERT_EQ(entries.Count(), 2);
    TBasicDataObject* earlier = entries.GetItem(0);
    EXPECT_EQ(static_cast<TPartyEntry*>(entries.Get(2))->Party.GetValue(), 20u);
    // Id 2 leads to the later record. Deleting the earlier one must not clear that entry, so the
    // id may be released only by the object it points to.
    entries.Delete(earlier);
    ASSERT_NE(entries.Get(2), nullptr);
    EXPECT_EQ(static_cast<TPartyEntry*>(entries.Get(2))->Party.GetValue(), 20u);
}

TEST_F(StoreTest, TwoRecordsOfOneIdDeletedLaterFirstLeaveAnEmptyStore) {
    TMemoryStream stream(EntryBlock("FV192VRK11", 3, 3, {{2, 10}, {2, 20}, {3, 30}}));
    entries.ReadBlock(stream, "FV191VRK11_BCK");
    ASSERT_EQ(entries.Count(), 3);
    TBasicDataObject* earlier = entries.GetItem(0);
    // This deletes the later record. The lookup does not fall back to the earlier one, which stays
    // in the list and can be removed only through its pointer.
    entries.Delete(entries.Get(2));
    EXPECT_EQ(entries.Get(2), nullptr);
    EXPECT_EQ(entries.Count(), 2);
    entries.Delete(earlier);
    EXPECT_EQ(Ids(entries), (std::vector<uint32_t>{3}));
}

// --- Default rows ---

class DefaultRowsTest : public StoreTest {
  protected:
    TGlobalContainer& parties = *storage->GetStore(ObjectType::kCustomer);

    // Joins id and name into one string, so a single comparison covers the id, both texts and the
    // order of the rows.
    std::vector<std::pair<std::string, std::string>> Rows() {
        std::vector<std::pair<std::string, std::string>> rows;
        for (const TBasicDataObject* object : parties.Objects()) {
            const auto* party = static_cast<const TParty*>(object);
            rows.emplace_back(std::to_string(party->Id) + ":" + party->Name.GetUTF8Text(),
                              party->City.GetUTF8Text());
        }
        return rows;
    }
};

TEST_F(DefaultRowsTest, RowsFeedThePropertiesInOrderUnderFreshIds) {
    // Loading replaces this party: the rows start again at id 1. The blank line takes no id, the
    // surplus values of the third row are dropped, and a missing second value leaves the city
    // empty.
    parties.Insert(std::make_unique<TParty>());
    const std::string csv =
        "\xEF\xBB\xBF"
        "\"Łódź Sp. z o.o.\",\"Łódź\"\r\n"
        "\"only a name\"\r\n"
        "\r\n"
        "\"extra\",\"city\",\"ignored\",7\r\n"
        "\"two\r\nlines\",\"a, b\"\r\n";
    parties.LoadDefaults(csv, true);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"1:Łódź Sp. z o.o.", "Łódź"},
        {"2:only a name", ""},
        {"3:extra", "city"},
        // A varchar makes the CR LF of a value that spans lines one space.
        {"4:two lines", "a, b"},
    };
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(parties.NextId(), 5u);
}

TEST_F(DefaultRowsTest, WithoutFreshIdsTheFirstValueIsTheId) {
    // The first three bytes are skipped whatever they are, here the letters BOM. The rows keep
    // their order 7, 3, and the next id follows the highest one, giving 8 and not 4.
    parties.LoadDefaults("BOM7,\"seven\",\"x\"\r\n3,\"three\"\r\n", false);
    const std::vector<std::pair<std::string, std::string>> expected = {{"7:seven", "x"},
                                                                       {"3:three", ""}};
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(parties.NextId(), 8u);
}

TEST_F(DefaultRowsTest, MissingOrTooShortTextChangesNothing) {
    parties.Insert(std::make_unique<TParty>());
    parties.LoadDefaults(std::nullopt, true);
    // Two bytes are too short for the leading mark, so the store is left as it was. Three bytes
    // are a valid text without rows, which empties it.
    parties.LoadDefaults("\xEF\xBB", true);
    EXPECT_EQ(parties.Count(), 1);
    parties.LoadDefaults("\xEF\xBB\xBF", true);
    EXPECT_EQ(parties.Count(), 0);
}

TEST_F(DefaultRowsTest, AStoreWhoseTypeHasNoClassRefusesDefaultRows) {
    TGlobalContainer& abstract = *storage->GetStore(ObjectType::kBasicDocument);
    try {
        abstract.LoadDefaults("BOM\"a\"\r\n", true);
        // FAIL returns from the test when no error was raised. The exception is caught by hand
        // because its code has to be compared too.
        FAIL() << "no error";
    } catch (const Dbstorage::ECodedError& e) {
        EXPECT_EQ(e.Code(), 12u);
    }
}

}  // namespace

namespace {

TEST_F(StoreTest, RecordsInAStoreWhoseTypeHasNoObjectsAreDamage) {
    Dbstorage::TGlobalContainer& abstract = *storage->GetStore(ObjectType::kBasicDocument);
    // A block without records is accepted for such a type, and its highest id 3 still counts, so
    // the next id is 4. A single record is damage, since no object can be made for it.
    TMemoryStream empty(EntryBlock("FV192VRK11", 0, 3, {}));
    abstract.ReadBlock(empty, "FV191VRK11_BCK");
    EXPECT_EQ(abstract.NextId(), 4u);
    TMemoryStream stream(EntryBlock("FV192VRK11", 1, 1, {{1, 10}}));
    EXPECT_THROW(abstract.ReadBlock(stream, "FV191VRK11_BCK"), ECorruptedStorage);
}

}  // namespace
