// Stores keep what they read and what the storage inserts as records: the
// values a request reads from a record, the values an update writes into it,
// and the block a save writes must be what stored objects gave. An object
// handed out for changing is kept whole, and its changes are saved.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/storage_errors.h"
#include "framework/core/stream.h"
#include "framework/storage/global_container.h"
#include "stored_test_objects.h"
#include "support/scoped_class_registrations.h"

namespace {

using Dbstorage::TGlobalContainer;
using namespace storage_test;

std::string BlockOf(const TGlobalContainer& store) {
    TMemoryStream stream;
    store.WriteBlock(stream);
    return stream.Bytes();
}

std::vector<uint32_t> IdsUnder(const TGlobalContainer& store, uint32_t owner) {
    std::vector<uint32_t> ids;
    const Dbstorage::TObjectIndex& index = *store.FindIndex(kLineOwner);
    for (uint32_t k = 0; k < index.Count(owner); ++k)
        ids.push_back(index.IdAt(owner, k));
    return ids;
}

class StoredRecordsTest : public ::testing::Test {
  protected:
    // Lines 1..6 of owners 1, 2, 1, 2, 1, 2 with products "p1".."p6", stored
    // through the storage (as records) and read back from their block.
    void SetUp() override {
        for (uint32_t n = 1; n <= 6; ++n) {
            TLine line;
            line.Owner = 2 - n % 2;
            line.Product = u"p" + std::u16string(1, static_cast<char16_t>(u'0' + n));
            storage->Insert(line);
            ASSERT_EQ(line.Id, n);
        }
    }

    TStoredClassesRegistered classes;
    std::unique_ptr<Dbstorage::TDBStorageCore> storage = MakeStorage();
    TGlobalContainer& lines = *storage->GetStore(ObjectType::kRegInvoiceRecord);
};

TEST_F(StoredRecordsTest, RecordsGiveTheirValuesWithoutObjectsBeingKept) {
    ASSERT_NE(lines.Layout(), nullptr);
    std::unique_ptr<TBasicDataObject> scratch;
    const TBasicDataObject* peeked = lines.Peek(4, scratch);
    ASSERT_NE(peeked, nullptr);
    EXPECT_EQ(peeked, scratch.get()) << "a record is read into the caller's object";
    EXPECT_EQ(static_cast<const TLine*>(peeked)->Product.GetUTF8Text(), "p4");
    EXPECT_EQ(lines.Peek(99, scratch), nullptr);

    TLine loaded;
    EXPECT_TRUE(lines.FillFromRecord(5, loaded));
    EXPECT_EQ(loaded.Id, 5u);
    EXPECT_EQ(loaded.Owner.GetValue(), 1u);
    EXPECT_EQ(loaded.Product.GetUTF8Text(), "p5");
    TNote other;
    EXPECT_FALSE(lines.FillFromRecord(5, other)) << "another class reads no record";
    EXPECT_EQ(IdsUnder(lines, 1), (std::vector<uint32_t>{1, 3, 5}));
}

TEST_F(StoredRecordsTest, ValuesReadInPlaceAreTheSameFromRecordsAndObjectsKeptWhole) {
    const Dbstorage::TRecordLayout& layout = *lines.Layout();
    const size_t owner = static_cast<size_t>(layout.PositionOf(kLineOwner));
    const size_t product = static_cast<size_t>(layout.PositionOf(3722));
    std::string buffer;
    std::vector<std::pair<uint32_t, std::string>> fromRecords;
    for (int32_t i = 0; i < lines.Count(); ++i)
        fromRecords.emplace_back(
            Dbstorage::StoredFixed<uint32_t>(lines.ValueAt(i, owner, buffer)).value(),
            std::string(lines.ValueAt(i, product, buffer).value()));
    lines.Objects();
    for (int32_t i = 0; i < lines.Count(); ++i) {
        EXPECT_EQ(Dbstorage::StoredFixed<uint32_t>(lines.ValueAt(i, owner, buffer)),
                  fromRecords[static_cast<size_t>(i)].first);
        EXPECT_EQ(lines.ValueAt(i, product, buffer), fromRecords[static_cast<size_t>(i)].second);
    }
    EXPECT_EQ(fromRecords[3], (std::pair<uint32_t, std::string>{2, "p4"}));
    EXPECT_EQ(lines.ValueOf(5, product, buffer), "p5");
    EXPECT_EQ(lines.ValueOf(99, product, buffer), std::nullopt);
    EXPECT_EQ(lines.ValueOf(5, layout.FieldCount(), buffer), std::nullopt);
    EXPECT_EQ(Dbstorage::StoredFixed<uint64_t>(lines.ValueOf(5, owner, buffer)), std::nullopt);
}

TEST_F(StoredRecordsTest, TheRecordOfAnIdIsTheRecordAtItsPosition) {
    for (int32_t i = 0; i < lines.Count(); ++i) {
        EXPECT_FALSE(lines.RecordAt(i).empty());
        EXPECT_EQ(lines.RecordOfId(lines.IdAt(i)), lines.RecordAt(i));
    }
    EXPECT_EQ(Dbstorage::TRecordLayout::IdOf(lines.RecordOfId(4)), 4u);
    // None for an id never stored, one deleted, and an object kept whole;
    // the others stay where they are found.
    EXPECT_TRUE(lines.RecordOfId(99).empty());
    EXPECT_TRUE(lines.RecordOfId(0).empty());
    lines.DeleteId(2);
    EXPECT_TRUE(lines.RecordOfId(2).empty());
    ASSERT_NE(lines.Get(5), nullptr);
    EXPECT_TRUE(lines.RecordOfId(5).empty());
    for (uint32_t id : {1u, 3u, 4u, 6u})
        EXPECT_EQ(Dbstorage::TRecordLayout::IdOf(lines.RecordOfId(id)), id);
}

TEST_F(StoredRecordsTest, PrefetchingARecordPassesOverWhatIsNotStoredAndChangesNothing) {
    // Ids stored as records, deleted (a hole before and after compaction),
    // kept whole, never stored, and far beyond the id table: every stage
    // only hints, so the records and the block read the same afterwards.
    lines.DeleteId(2);
    ASSERT_NE(lines.Get(5), nullptr);
    const std::string before = BlockOf(lines);
    const auto prefetchAll = [&] {
        for (uint32_t id : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 99u, 0x03FFFFFFu, UINT32_MAX}) {
            for (int stage = -1; stage <= 3; ++stage)
                lines.PrefetchRecordOfId(id, stage);
        }
    };
    prefetchAll();
    EXPECT_TRUE(lines.RecordOfId(2).empty());
    EXPECT_TRUE(lines.RecordOfId(5).empty());
    for (uint32_t id : {1u, 3u, 4u, 6u})
        EXPECT_EQ(Dbstorage::TRecordLayout::IdOf(lines.RecordOfId(id)), id);
    EXPECT_EQ(lines.Count(), 5);
    prefetchAll();
    EXPECT_EQ(BlockOf(lines), before);
}

TEST_F(StoredRecordsTest, AnObjectHandedOutIsKeptWholeAndItsChangesAreSaved) {
    const std::string before = BlockOf(lines);
    auto* line = static_cast<TLine*>(lines.Get(3));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(lines.Get(3), line) << "the same object each time";
    std::unique_ptr<TBasicDataObject> scratch;
    EXPECT_EQ(lines.Peek(3, scratch), line);
    EXPECT_EQ(BlockOf(lines), before) << "an object kept whole writes its record";

    line->Product = u"changed";
    line->Owner = 2;
    ASSERT_TRUE(lines.UpdateStored(line->Id, *line, false));
    EXPECT_EQ(IdsUnder(lines, 2), (std::vector<uint32_t>{2, 4, 6, 3}));
    TLine loaded;
    loaded.Id = 3;
    storage->Load(loaded);
    EXPECT_EQ(loaded.Product.GetUTF8Text(), "changed");

    // The saved block read into a fresh store gives the change back.
    TMemoryStream saved(BlockOf(lines));
    TGlobalContainer copy(ObjectType::kRegInvoiceRecord, storage.get(), "");
    copy.AddIndex(kLineOwner);
    copy.ReadBlock(saved, "FV191VRK11_BCK");
    EXPECT_EQ(BlockOf(copy), BlockOf(lines));
    EXPECT_EQ(IdsUnder(copy, 2), (std::vector<uint32_t>{2, 3, 4, 6}));
}

TEST_F(StoredRecordsTest, UpdatesAndDeletionsOfRecordsKeepTheIndexAndTheBlockTrue) {
    TLine change;
    change.Id = 2;
    change.Owner = 1;
    change.Product = u"a longer product name than before";
    change.ChangedColumns.Include(3722);
    storage->Update(change);
    TLine loaded;
    loaded.Id = 2;
    storage->Load(loaded);
    EXPECT_EQ(loaded.Product.GetUTF8Text(), "a longer product name than before");
    EXPECT_EQ(loaded.Owner.GetValue(), 2u) << "only the changed column is copied";

    change.ChangedColumns.Include(0);
    storage->Update(change);
    EXPECT_EQ(IdsUnder(lines, 1), (std::vector<uint32_t>{1, 3, 5, 2}));

    storage->Delete(ObjectType::kRegInvoiceRecord, 3);
    EXPECT_FALSE(storage->Exists(ObjectType::kRegInvoiceRecord, 3));
    EXPECT_EQ(IdsUnder(lines, 1), (std::vector<uint32_t>{1, 5, 2}));
    EXPECT_EQ(lines.Count(), 5);

    // Records and objects built from them write the same block.
    const std::string records = BlockOf(lines);
    lines.Objects();  // every record turned into an object
    EXPECT_EQ(BlockOf(lines), records);
}

// A record is filed under the values it holds and an object kept whole
// under what it was filed with; a record turned whole, updated or deleted
// must leave exactly the lists it was in.
TEST_F(StoredRecordsTest, RecordsTurnedWholeUpdatedOrDeletedLeaveExactlyTheListsTheyWereIn) {
    TLine change;
    change.Id = 2;
    change.Product = u"renamed";
    change.ChangedColumns.Include(3722);
    storage->Update(change);
    EXPECT_EQ(IdsUnder(lines, 2), (std::vector<uint32_t>{2, 4, 6})) << "an unchanged owner";

    change.Id = 4;
    change.Owner = 1;
    change.ChangedColumns.Include(0);
    storage->Update(change);
    EXPECT_EQ(IdsUnder(lines, 1), (std::vector<uint32_t>{1, 3, 5, 4}));
    EXPECT_EQ(IdsUnder(lines, 2), (std::vector<uint32_t>{2, 6}));

    TBasicDataObject* moved = lines.Get(4);
    ASSERT_NE(moved, nullptr);
    ASSERT_TRUE(lines.UpdateStored(moved->Id, *moved, false));
    EXPECT_EQ(IdsUnder(lines, 1), (std::vector<uint32_t>{1, 3, 5, 4})) << "nothing changed";
    storage->Delete(ObjectType::kRegInvoiceRecord, 4);
    EXPECT_EQ(IdsUnder(lines, 1), (std::vector<uint32_t>{1, 3, 5}));

    auto* line = static_cast<TLine*>(lines.Get(5));
    ASSERT_NE(line, nullptr);
    line->Owner = 2;
    ASSERT_TRUE(lines.UpdateStored(line->Id, *line, false));
    EXPECT_EQ(IdsUnder(lines, 1), (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(IdsUnder(lines, 2), (std::vector<uint32_t>{2, 6, 5}));

    storage->Delete(ObjectType::kRegInvoiceRecord, 5);
    storage->Delete(ObjectType::kRegInvoiceRecord, 1);
    EXPECT_EQ(IdsUnder(lines, 1), (std::vector<uint32_t>{3}));
    EXPECT_EQ(IdsUnder(lines, 2), (std::vector<uint32_t>{2, 6}));

    // A place freed by a deleted object kept whole serves the next one with
    // nothing filed from before.
    auto* reused = static_cast<TLine*>(lines.Get(6));
    ASSERT_NE(reused, nullptr);
    reused->Owner = 1;
    ASSERT_TRUE(lines.UpdateStored(reused->Id, *reused, false));
    EXPECT_EQ(IdsUnder(lines, 1), (std::vector<uint32_t>{3, 6}));
    EXPECT_EQ(IdsUnder(lines, 2), (std::vector<uint32_t>{2}));
}

// The places of objects kept whole go on past what 16 bits count, records
// lying between them: each id finds its own object, before and after a
// deletion closes up the list, and the block reads back as written.
TEST_F(StoredRecordsTest, ObjectsKeptWholeBeyondSixteenBitsOfPlacesAreEachFoundAsTheirOwn) {
    TGlobalContainer notes(ObjectType::kProductQuantity, storage.get(), "");
    constexpr uint32_t kCount = 70001;
    std::vector<TBasicDataObject*> kept(kCount + 1, nullptr);
    for (uint32_t n = 1; n <= kCount; ++n) {
        auto note = std::make_unique<TNote>();
        note->Text.SetUTF8Text(std::to_string(n));
        note->Owner = n;
        if (n % 1000 == 0) {
            ASSERT_EQ(notes.InsertRecord(std::move(note)), n);
        } else {
            kept[n] = notes.Insert(std::move(note));
        }
    }
    const auto checkFound = [&](const char* stage) {
        SCOPED_TRACE(stage);
        for (const uint32_t id : {1u, 999u, 65535u, 65537u, 66001u, 68123u, 69999u, kCount}) {
            auto* note = dynamic_cast<TNote*>(notes.Get(id));
            ASSERT_NE(note, nullptr) << id;
            EXPECT_EQ(note, kept[id]) << id;
            EXPECT_EQ(note->Id, id);
            EXPECT_EQ(note->Text.GetUTF8Text(), std::to_string(id));
        }
        EXPECT_EQ(notes.IdAt(notes.Count() - 1), kCount);
        EXPECT_EQ(notes.RecordAt(notes.Count() - 1), std::string_view());  // kept whole
        for (const uint32_t id : {1000u, 66000u, 70000u})
            EXPECT_EQ(Dbstorage::TRecordLayout::IdOf(notes.RecordOfId(id)), id);
    };
    checkFound("inserted");
    notes.DeleteId(2);
    notes.DeleteId(65536);
    EXPECT_EQ(notes.Count(), static_cast<int32_t>(kCount - 2));
    checkFound("deleted");
    EXPECT_EQ(notes.Get(65536), nullptr);

    const std::string saved = BlockOf(notes);
    TMemoryStream stream(saved);
    TGlobalContainer loaded(ObjectType::kProductQuantity, storage.get(), "");
    loaded.ReadBlock(stream, "FV191VRK11_BCK");
    EXPECT_EQ(loaded.Count(), notes.Count());
    EXPECT_TRUE(BlockOf(loaded) == saved);
}

TEST_F(StoredRecordsTest, ManyGrowingUpdatesCompactTheHeapWithoutLosingARecord) {
    TLine change;
    change.ChangedColumns.Include(0);
    std::string product;
    // More bytes freed than a heap block: the next closing up compacts.
    for (int round = 0; round < 6000; ++round) {
        product.assign(static_cast<size_t>(200 + round % 50), static_cast<char>('a' + round % 26));
        change.Id = static_cast<uint32_t>(1 + round % 6);
        change.Owner = 7;
        change.Product.SetUTF8Text(product);
        storage->Update(change);
    }
    storage->Delete(ObjectType::kRegInvoiceRecord, 6);
    const std::string block = BlockOf(lines);  // closes up the list and compacts
    EXPECT_EQ(lines.Count(), 5);
    EXPECT_EQ(BlockOf(lines), block);
    for (uint32_t id = 1; id <= 5; ++id) {
        TLine loaded;
        loaded.Id = id;
        storage->Load(loaded);
        const int last = 6000 - 6 + static_cast<int>(id) - 1;
        EXPECT_EQ(loaded.Product.GetUTF8Text(), std::string(static_cast<size_t>(200 + last % 50),
                                                            static_cast<char>('a' + last % 26)))
            << id;
    }
    EXPECT_EQ(IdsUnder(lines, 7), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
}

}  // namespace

namespace {

// Dates and long texts: records of any length, dates that a load cuts.
class TLongRecord : public TBasicDataObject {
  public:
    TLongRecord() : TBasicDataObject(ObjectType::kProduct) {}
    TDateProperty Issued{this, 0.0, 3921};
    TTextProperty First{this, u"", 3922};
    TTextProperty Second{this, u"", 3923};
    TTextProperty Third{this, u"", 3924};
    TTextProperty Fourth{this, u"", 3925};
    TTextProperty Fifth{this, u"", 3926};
    TCurrencyProperty Amount{this, 0, 3927};
};

std::string U32Bytes(uint32_t v) {
    return std::string(reinterpret_cast<const char*>(&v), 4);
}

// A block of `count` records of the current format: record n holds texts of
// n * 37 % 300 bytes (one record far longer than a read piece), the day n
// at 18:00, and the amount n.
std::string LongBlock(uint32_t count, bool withHugeRecord) {
    std::string block = "FV192VRK11" + U32Bytes(count) + U32Bytes(count);
    for (uint32_t n = 1; n <= count; ++n) {
        TLongRecord record;
        record.Id = n;
        const double day = 40000.0 + n + 0.75;
        block += U32Bytes(n) + std::string(reinterpret_cast<const char*>(&day), 8);
        for (int text = 0; text < 5; ++text) {
            const size_t length = withHugeRecord && n == count / 2 ? 65535 : n * 37 % 300;
            const uint16_t prefix = static_cast<uint16_t>(length);
            block += std::string(reinterpret_cast<const char*>(&prefix), 2) +
                     std::string(length, static_cast<char>('a' + (n + text) % 26));
        }
        const int64_t amount = n;
        block += std::string(reinterpret_cast<const char*>(&amount), 8);
    }
    return block;
}

class LongRecordsTest : public ::testing::Test {
  protected:
    LongRecordsTest() {
        classes.Register(ObjectType::kProduct,
                         [](bool) { return std::make_unique<TLongRecord>(); });
        storage->SetStorageVersionId("FV192VRK11");
    }
    TScopedClassRegistrations classes;
    std::unique_ptr<Dbstorage::TDBStorageCore> storage =
        std::make_unique<Dbstorage::TDBStorageCore>();
};

// The bytes as a stream: read piece by piece (a memory stream), or a file
// read whole whose records the stores keep where they lie.
std::unique_ptr<TStream> StreamOver(const std::string& bytes, bool image) {
    if (!image)
        return std::make_unique<TMemoryStream>(bytes);
    auto loaded = std::make_shared<Dbstorage::TLoadedImage>(bytes.size());
    std::memcpy(loaded->Data(), bytes.data(), bytes.size());
    return std::make_unique<Dbstorage::TImageStream>(std::move(loaded));
}

TEST_F(LongRecordsTest, BlocksOfAnyRecordLengthReadAsTheirObjectsWouldAndGiveBackWhatFollows) {
    for (const auto& [huge, image] : {std::pair{false, false}, std::pair{true, false},
                                      std::pair{false, true}, std::pair{true, true}}) {
        SCOPED_TRACE(huge ? "with a record longer than a read piece" : "records of up to 1.5 KB");
        SCOPED_TRACE(image ? "kept in the image" : "copied from a stream");
        const uint32_t count = 3000;
        const std::string block = LongBlock(count, huge);
        const std::unique_ptr<TStream> read = StreamOver(block + "what follows", image);
        TStream& stream = *read;
        TGlobalContainer store(ObjectType::kProduct, storage.get(), "");
        store.ReadBlock(stream, "FV191VRK11_BCK");
        ASSERT_EQ(store.Count(), static_cast<int32_t>(count));
        std::string rest(12, '\0');
        ASSERT_EQ(stream.Read(rest.data(), rest.size()), 12u);
        EXPECT_EQ(rest, "what follows") << "the stream stands right after the block";

        // What objects reading the records write: each date cut to its day.
        std::string expected = block.substr(0, Dbstorage::kBlockHeaderSize);
        TMemoryStream records(block.substr(Dbstorage::kBlockHeaderSize));
        for (uint32_t n = 1; n <= count; ++n) {
            TLongRecord object;
            object.ReadRecord(records, "FV192VRK11");
            TMemoryStream written;
            object.WriteRecord(written);
            expected += written.Bytes();
        }
        EXPECT_EQ(BlockOf(store), expected);
        TLongRecord loaded;
        ASSERT_TRUE(store.FillFromRecord(count / 2, loaded));
        EXPECT_EQ(loaded.Issued.GetValue(), 40000.0 + count / 2);
        EXPECT_EQ(loaded.Amount.GetValue(), static_cast<int64_t>(count / 2));
    }
}

TEST_F(LongRecordsTest, ABlockCutShortIsRefusedWhereverItEnds) {
    const std::string block = LongBlock(40, false);
    for (const bool image : {false, true}) {
        for (size_t cut = Dbstorage::kBlockHeaderSize + 4 * 40; cut < block.size(); cut += 97) {
            const std::unique_ptr<TStream> stream = StreamOver(block.substr(0, cut), image);
            TGlobalContainer store(ObjectType::kProduct, storage.get(), "");
            EXPECT_THROW(store.ReadBlock(*stream, "FV191VRK11_BCK"), Dbstorage::ECorruptedStorage)
                << "cut at " << cut << (image ? " in an image" : "");
        }
    }
}

// A record class with a value that files of FV1910VR11 on carry.
class TLaterValue : public TBasicDataObject {
  public:
    TLaterValue() : TBasicDataObject(ObjectType::kCustomer) {}
    TVarcharProperty Name{this, u"", 3931};
    TCurrencyProperty Added{this, 55, 3932, "FV1910VR11"};
};

// An older block of `count` records without the later value, its header
// under FV191VRK11: each record is brought to the current form as read.
std::string OlderBlock(uint32_t count) {
    std::string block = "FV191VRK11" + U32Bytes(count) + U32Bytes(count);
    for (uint32_t n = 1; n <= count; ++n) {
        const std::string name(n % 40, static_cast<char>('A' + n % 26));
        block += U32Bytes(n) + static_cast<char>(name.size()) + name;
    }
    return block;
}

// A file read whole: the current block after a converted one is kept where it
// lies, exactly as read from a stream; the converted block's whole pages go
// back to the system (they read as zeros), the pages shared with the blocks
// around it stay; what follows the last block is left to the reader. A
// compaction of the kept store then gives its part back too, and the store
// reads and writes the same records from its fresh blocks.
TEST_F(LongRecordsTest, AnImageKeepsCurrentRecordsInPlaceAndGivesBackTheBlocksItConverts) {
    classes.Register(ObjectType::kCustomer, [](bool) { return std::make_unique<TLaterValue>(); });
    const std::string older = OlderBlock(4000);
    const std::string current = LongBlock(300, false);
    const std::string bytes = older + current + "tail";
    auto image = std::make_shared<Dbstorage::TLoadedImage>(bytes.size());
    std::memcpy(image->Data(), bytes.data(), bytes.size());
    Dbstorage::TImageStream stream(image);
    TGlobalContainer converted(ObjectType::kCustomer, storage.get(), "");
    TGlobalContainer kept(ObjectType::kProduct, storage.get(), "");
    converted.ReadBlock(stream, "FV191VRK11_BCK");
    kept.ReadBlock(stream, "FV191VRK11_BCK");
    EXPECT_EQ(stream.Position(), older.size() + current.size());

    // What reading each block from a stream of its own gives.
    TMemoryStream olderStream(older);
    TGlobalContainer convertedAlone(ObjectType::kCustomer, storage.get(), "");
    convertedAlone.ReadBlock(olderStream, "FV191VRK11_BCK");
    TMemoryStream currentStream(current);
    TGlobalContainer keptAlone(ObjectType::kProduct, storage.get(), "");
    keptAlone.ReadBlock(currentStream, "FV191VRK11_BCK");
    EXPECT_EQ(BlockOf(converted), BlockOf(convertedAlone));
    ASSERT_EQ(BlockOf(kept), BlockOf(keptAlone));
    TLaterValue later;
    ASSERT_TRUE(converted.FillFromRecord(7, later));
    EXPECT_EQ(later.Added.GetValue(), 55) << "the value the older file lacks is the model's";

    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    ASSERT_GT(older.size(), 3 * page);
    ASSERT_GT(current.size(), 3 * page);
    EXPECT_EQ(std::string(image->Data() + 2 * page, 16), std::string(16, '\0'))
        << "a page within the converted block is given back";

    // Many growing updates of the kept records: the heap compacts, its part
    // of the image is given back, and every record is still what it was.
    const std::string before = BlockOf(kept);
    for (int round = 0; round < 150; ++round) {
        TLongRecord change;
        ASSERT_TRUE(kept.FillFromRecord(static_cast<uint32_t>(1 + round % 300), change));
        const std::string first = change.First.GetUTF8Text();
        change.First.SetUTF8Text(first + std::string(3000, 'z'));
        ASSERT_TRUE(kept.UpdateStored(change.Id, change, false));
        change.First.SetUTF8Text(first);
        ASSERT_TRUE(kept.UpdateStored(change.Id, change, false));
    }
    EXPECT_EQ(BlockOf(kept), before);
    EXPECT_EQ(BlockOf(converted), BlockOf(convertedAlone));
    const auto middle =
        reinterpret_cast<uintptr_t>(image->Data() + older.size() + current.size() / 2);
    const auto* within = reinterpret_cast<const char*>(middle / page * page);
    EXPECT_EQ(std::string(within, 16), std::string(16, '\0'))
        << "the compacted store's part is given back";
}

// A record of exactly `length` bytes (30 to 327,705): its texts, of `fill`,
// take all but the 30 bytes of the id, the date, the texts' lengths and
// the amount, which holds the length.
std::unique_ptr<TLongRecord> RecordOfLength(size_t length, char fill) {
    auto record = std::make_unique<TLongRecord>();
    size_t rest = length - 30;
    for (TTextProperty* text :
         {&record->First, &record->Second, &record->Third, &record->Fourth, &record->Fifth}) {
        const size_t part = std::min<size_t>(rest, TTextProperty::kMaxBytes);
        text->SetUTF8Text(std::string(part, fill));
        rest -= part;
    }
    record->Amount = static_cast<int64_t>(length);
    return record;
}

std::string Encoded(const TBasicDataObject& object) {
    std::string record;
    Dbstorage::TRecordLayout::Encode(object, record);
    return record;
}

// A record's length around the 16 bits its slot gives it: from 65,535 bytes
// on the store keeps the length beside the slot. Each record is inserted at
// one length and updated to the next: grown past the edge, shrunk below it,
// rewritten in place at one long length, moved between long lengths, made
// long from short and short from long.
struct TLengthCase {
    size_t Inserted;
    size_t Updated;
};
constexpr TLengthCase kLengthCases[] = {
    {65533, 65536}, {65534, 65535},  {65535, 65534}, {65536, 65536},   {65537, 100},
    {100, 70000},   {200000, 65533}, {65535, 65535}, {327705, 327705},
};

class LongLengthsTest : public LongRecordsTest {
  protected:
    // The record of length `length` and fill `fill` under the id, at the end
    // of the expected list or in place of the id's.
    void Expect(uint32_t id, size_t length, char fill) {
        std::unique_ptr<TLongRecord> object = RecordOfLength(length, fill);
        object->Id = id;
        std::string record = Encoded(*object);
        ASSERT_EQ(record.size(), length);
        for (auto& [known, bytes] : expected) {
            if (known == id) {
                bytes = std::move(record);
                return;
            }
        }
        expected.emplace_back(id, std::move(record));
    }

    // The store holds the expected records in list order, each found by its
    // id and by its position, and writes them as its block.
    void CheckHolds(const TGlobalContainer& store) const {
        ASSERT_EQ(store.Count(), static_cast<int32_t>(expected.size()));
        std::string block = "FV192VRK11" + U32Bytes(static_cast<uint32_t>(expected.size())) +
                            U32Bytes(store.HighestId());
        for (size_t i = 0; i < expected.size(); ++i) {
            const auto& [id, record] = expected[i];
            EXPECT_EQ(store.IdAt(static_cast<int32_t>(i)), id);
            const std::string_view byId = store.RecordOfId(id);
            const std::string_view byPosition = store.RecordAt(static_cast<int32_t>(i));
            ASSERT_EQ(byId.size(), record.size()) << "id " << id;
            EXPECT_TRUE(byId == record) << "id " << id;
            EXPECT_TRUE(byPosition == record) << "id " << id;
            block += record;
        }
        const std::string written = BlockOf(store);
        EXPECT_EQ(written.size(), block.size());
        EXPECT_TRUE(written == block);
    }

    // Updates the stored record of the id to the length and fill.
    void Update(TGlobalContainer& store, uint32_t id, size_t length, char fill) {
        std::unique_ptr<TLongRecord> change = RecordOfLength(length, fill);
        change->Id = id;
        ASSERT_TRUE(store.UpdateStored(id, *change, false));
        Expect(id, length, fill);
    }

    std::vector<std::pair<uint32_t, std::string>> expected;
};

TEST_F(LongLengthsTest, RecordsAroundTheLengthASlotHoldsKeepTheirBytesThroughChangesAndLoads) {
    TGlobalContainer store(ObjectType::kProduct, storage.get(), "");
    // A short record between long ones, each of its own length.
    std::vector<uint32_t> longIds;
    std::vector<uint32_t> shortIds;
    for (size_t k = 0; k < std::size(kLengthCases); ++k) {
        const char fill = static_cast<char>('a' + k);
        shortIds.push_back(store.InsertRecord(RecordOfLength(31 + k, fill)));
        Expect(shortIds.back(), 31 + k, fill);
        longIds.push_back(store.InsertRecord(RecordOfLength(kLengthCases[k].Inserted, fill)));
        Expect(longIds.back(), kLengthCases[k].Inserted, fill);
    }
    {
        SCOPED_TRACE("inserted");
        CheckHolds(store);
    }

    for (size_t k = 0; k < std::size(kLengthCases); ++k) {
        const TLengthCase& lengths = kLengthCases[k];
        const char* before = store.RecordOfId(longIds[k]).data();
        Update(store, longIds[k], lengths.Updated, static_cast<char>('A' + k));
        if (lengths.Updated == lengths.Inserted) {
            EXPECT_EQ(store.RecordOfId(longIds[k]).data(), before) << "rewritten in place";
        }
    }
    {
        SCOPED_TRACE("updated");
        CheckHolds(store);
    }

    // Deleted: long records of both kinds of length and a short one.
    for (const uint32_t id : {longIds[1], longIds[3], longIds[6], shortIds[2]}) {
        store.DeleteId(id);
        std::erase_if(expected, [id](const auto& entry) { return entry.first == id; });
    }
    {
        SCOPED_TRACE("deleted");
        CheckHolds(store);
    }

    // Growing and shrinking the longest record frees far more than the live
    // bytes: the next closing up compacts the heap, every record moving to
    // a fresh block.
    const char* untouched = store.RecordOfId(longIds[0]).data();
    for (int round = 0; round < 20; ++round)
        Update(store, longIds[8], round % 2 == 0 ? 327704 : 327705, round % 2 == 0 ? 'x' : 'y');
    {
        SCOPED_TRACE("compacted");
        CheckHolds(store);
    }
    EXPECT_NE(store.RecordOfId(longIds[0]).data(), untouched) << "the heap was compacted";

    // Saved and read back, piece by piece and kept in place in an image.
    const std::string saved = BlockOf(store);
    for (const bool image : {false, true}) {
        SCOPED_TRACE(image ? "read back from an image" : "read back from a stream");
        const std::unique_ptr<TStream> stream = StreamOver(saved + "tail", image);
        TGlobalContainer loaded(ObjectType::kProduct, storage.get(), "");
        loaded.ReadBlock(*stream, "FV191VRK11_BCK");
        const std::vector<std::pair<uint32_t, std::string>> savedRecords = expected;
        CheckHolds(loaded);
        EXPECT_TRUE(BlockOf(loaded) == saved);

        // The loaded records change as the inserted ones did; one turned
        // into an object kept whole gives its values and writes its record.
        Update(loaded, longIds[0], 65534, 'p');
        Update(loaded, shortIds[0], 65535, 'q');
        Update(loaded, longIds[5], 131072, 'r');
        {
            SCOPED_TRACE("changed after the load");
            CheckHolds(loaded);
        }
        const std::string changed = BlockOf(loaded);
        auto* whole = dynamic_cast<TLongRecord*>(loaded.Get(longIds[8]));
        ASSERT_NE(whole, nullptr);
        EXPECT_EQ(whole->Amount.GetValue(), 327705);
        EXPECT_EQ(whole->Fifth.GetUTF8Text().size(), 327705u - 30 - 4 * 65535);
        EXPECT_TRUE(loaded.RecordOfId(longIds[8]).empty()) << "kept whole";
        EXPECT_TRUE(BlockOf(loaded) == changed) << "an object kept whole writes its record";
        expected = savedRecords;
    }
}

// A class whose later value files of FV1910VR11 on carry, with long texts:
// an older block's records grow by the value as they are read.
class TLaterLongTexts : public TBasicDataObject {
  public:
    TLaterLongTexts() : TBasicDataObject(ObjectType::kCustomer) {}
    TTextProperty First{this, u"", 3941};
    TTextProperty Second{this, u"", 3942};
    TCurrencyProperty Added{this, 55, 3943, "FV1910VR11"};
};

TEST_F(LongRecordsTest, OlderLongRecordsBroughtToTheCurrentFormKeepTheirLengthsAndReadBack) {
    classes.Register(ObjectType::kCustomer,
                     [](bool) { return std::make_unique<TLaterLongTexts>(); });
    // Lengths of the current form: the id, two texts and the later amount.
    const std::vector<size_t> lengths = {65533, 65534, 65535, 65536, 131086};
    std::string block = "FV191VRK11" + U32Bytes(static_cast<uint32_t>(lengths.size())) +
                        U32Bytes(static_cast<uint32_t>(lengths.size()));
    std::vector<std::string> expected;
    for (uint32_t n = 1; n <= lengths.size(); ++n) {
        const size_t texts = lengths[n - 1] - 16;
        const std::string first(std::min<size_t>(texts, 65535), static_cast<char>('a' + n));
        const std::string second(texts - first.size(), static_cast<char>('A' + n));
        std::string older = U32Bytes(n);
        for (const std::string* text : {&first, &second}) {
            const auto prefix = static_cast<uint16_t>(text->size());
            older += std::string(reinterpret_cast<const char*>(&prefix), 2) + *text;
        }
        block += older;
        TLaterLongTexts object;
        object.Id = n;
        object.First.SetUTF8Text(first);
        object.Second.SetUTF8Text(second);
        expected.push_back(Encoded(object));
        ASSERT_EQ(expected.back().size(), lengths[n - 1]);
    }
    for (const bool image : {false, true}) {
        SCOPED_TRACE(image ? "from an image" : "from a stream");
        const std::unique_ptr<TStream> stream = StreamOver(block, image);
        TGlobalContainer store(ObjectType::kCustomer, storage.get(), "");
        store.ReadBlock(*stream, "FV191VRK11_BCK");
        ASSERT_EQ(store.Count(), static_cast<int32_t>(lengths.size()));
        std::string current = "FV192VRK11" + block.substr(10, 8);
        for (uint32_t n = 1; n <= lengths.size(); ++n) {
            ASSERT_EQ(store.RecordOfId(n).size(), lengths[n - 1]);
            EXPECT_TRUE(store.RecordOfId(n) == expected[n - 1]) << n;
            current += expected[n - 1];
        }
        const std::string saved = BlockOf(store);
        EXPECT_TRUE(saved == current);
        TMemoryStream again(saved);
        TGlobalContainer reloaded(ObjectType::kCustomer, storage.get(), "");
        reloaded.ReadBlock(again, "FV191VRK11_BCK");
        EXPECT_TRUE(BlockOf(reloaded) == saved);
    }
}

// An object kept whole among records holds no record: a compaction of the
// heap (which rewrites every record's place) leaves it whole, where it was,
// and a deleted one's place is a hole, not an object.
TEST_F(StoredRecordsTest, ACompactionLeavesObjectsKeptWholeAndHolesAsTheyWere) {
    auto* whole = static_cast<TLine*>(lines.Get(3));
    ASSERT_NE(whole, nullptr);
    whole->Product = u"kept";
    TLine change;
    change.ChangedColumns.Include(0);
    std::string product;
    for (int round = 0; round < 6000; ++round) {
        product.assign(static_cast<size_t>(200 + round % 50), static_cast<char>('a' + round % 26));
        change.Id = round % 2 == 0 ? 1 : 5;
        change.Owner = 7;
        change.Product.SetUTF8Text(product);
        storage->Update(change);
    }
    lines.DeleteId(2);
    const std::string block = BlockOf(lines);  // closes up the list and compacts
    EXPECT_EQ(lines.Count(), 5);
    EXPECT_EQ(lines.Get(3), whole);
    EXPECT_EQ(lines.IdAt(1), 3u);
    EXPECT_EQ(lines.RecordAt(1), std::string_view());
    EXPECT_EQ(lines.Get(2), nullptr);
    EXPECT_EQ(BlockOf(lines), block);
    const std::vector<std::pair<uint32_t, std::string>> expected = {
        {1, std::string(200 + 5998 % 50, static_cast<char>('a' + 5998 % 26))},
        {3, "kept"},
        {4, "p4"},
        {5, std::string(200 + 5999 % 50, static_cast<char>('a' + 5999 % 26))},
        {6, "p6"}};
    for (const auto& [id, text] : expected) {
        TLine loaded;
        loaded.Id = id;
        storage->Load(loaded);
        EXPECT_EQ(loaded.Product.GetUTF8Text(), text) << id;
    }
}

}  // namespace
