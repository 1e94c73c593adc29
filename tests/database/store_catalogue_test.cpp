/*
 * Pins down the fixed set of stores that a TDBStorage creates and the rules attached to them:
 * order, file names, directories, key fields, indexes and the oldest file format a store reads.
 * The first two tests walk all stores by position and compare them with tables keyed by store
 * type. The others put data through the storage, reading blocks from memory streams and clearing
 * directories. Since blocks follow this order in the data file, a change to the tables here means
 * a change to the file format.
 */
#include "database/store_catalogue.h"
#include "database/run_database.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/objects/object_factory.h"
#include "framework/objects/typed_properties.h"
#include "framework/storage/coded_error.h"
#include "model/currency.h"
#include "support/test_database.h"

namespace store_catalogue_test {

using Dbstorage::TDBStorage;
using Dbstorage::TGlobalContainer;

TEST(StoreCatalogue, FortyThreeStoresInTheOrderOfTheDataFileBlocks) {
    TDBStorage storage;
    // Not in numeric order: 4 comes before 3, and 18 follows 5. The types run from 2 to 46 without
    // 40 and 41, which makes 43.
    const std::vector<int32_t> expected = {
        2,  4,  3,  5,  18, 11, 6,  7,  8,  9,  10, 12, 13, 14, 15, 16, 17, 21, 19, 20, 24, 22,
        23, 26, 25, 27, 28, 29, 31, 30, 32, 33, 34, 35, 36, 37, 38, 39, 42, 43, 44, 45, 46};
    std::vector<int32_t> types;
    std::set<std::string> fileNames;
    for (int32_t i = 0; i < storage.StoreCount(); ++i) {
        const TGlobalContainer& store = *storage.StoreAt(i);
        types.push_back(store.Type());
        EXPECT_EQ(storage.GetStore(store.Type()), &store);
        EXPECT_EQ(store.Owner(), &storage);
        const std::string& name = store.FileName();
        EXPECT_TRUE(name.starts_with("Data\\") && name.ends_with(".dat")) << name;
        // The search starts just after "Data\", which has 5 characters, so a further subfolder
        // would be found.
        EXPECT_EQ(name.find('\\', 5), std::string::npos) << name;
        fileNames.insert(name);
    }
    EXPECT_EQ(types, expected);
    // The set drops duplicates, so 43 entries mean that no two stores share a file.
    EXPECT_EQ(fileNames.size(), 43u);
    EXPECT_EQ(storage.GetStore(2)->FileName(), "Data\\customers.dat");
    EXPECT_EQ(storage.GetStore(46)->FileName(), "Data\\payments.dat");
    EXPECT_EQ(storage.GetStore(40), nullptr);
    EXPECT_EQ(storage.GetStore(41), nullptr);
    // Built of this version: it writes this version's ids.
    EXPECT_EQ(storage.GetStorageVersionId(), "FV193VRK11");
    EXPECT_EQ(storage.GetDataFileId(), "FV191VRK11_BCK");
}

TEST(StoreCatalogue, DirectoriesKeyFieldsAndSecondaryIndexes) {
    TDBStorage storage;
    // Store type to the store of its directory. Type 26 is flagged as having a directory but names
    // no store for it, hence the 0.
    const std::map<int32_t, int32_t> directories = {{2, 4}, {3, 5}, {26, 0}};
    const std::map<int32_t, uint32_t> keyFields = {{2, 422}, {3, 462}};
    const std::map<int32_t, uint32_t> indexes = {{14, 212}, {21, 452},  {24, 562},
                                                 {27, 582}, {34, 752},  {38, 823},
                                                 {39, 842}, {43, 1126}, {46, 1192}};
    for (int32_t i = 0; i < storage.StoreCount(); ++i) {
        const TGlobalContainer& store = *storage.StoreAt(i);
        const int32_t type = store.Type();
        const auto directory = directories.find(type);
        EXPECT_EQ(store.HasDirectory(), directory != directories.end()) << type;
        EXPECT_EQ(store.DirectoryStore(), directory != directories.end() ? directory->second : 0)
            << type;

        std::vector<uint32_t> keys;
        for (uint32_t field = 0; field <= kMaxColumn; ++field) {
            // The key fields are a bit set, eight to a byte: field 422 is bit 6 of byte 52, as 52
            // * 8 + 6 = 422.
            if (store.KeyFields().Bits[field / 8] & (1u << (field % 8)))
                keys.push_back(field);
        }
        const auto key = keyFields.find(type);
        EXPECT_EQ(keys, key != keyFields.end() ? std::vector<uint32_t>{key->second}
                                               : std::vector<uint32_t>{})
            << type;

        const auto index = indexes.find(type);
        // This one must stop the test, since IndexAt(0) below relies on the index being there.
        ASSERT_EQ(store.IndexCount(), index != indexes.end() ? 1 : 0) << type;
        if (index != indexes.end()) {
            EXPECT_EQ(store.IndexAt(0)->FieldId(), index->second) << type;
        }
        EXPECT_EQ(store.SinceId(), type == 46 ? "FV191VRK11_BCK" : "") << type;
    }
}

TEST(StoreCatalogue, PaymentsAreReadOnlyFromFilesOfTheCurrentFormat) {
    TDBStorage storage;
    storage.SetStorageVersionId("FV192VRK11");
    // The 10 characters of the version id and 8 zero bytes make 18 bytes, so position 18 below
    // means the block was read to its end and 0 that it was not touched.
    const std::string block = std::string("FV192VRK11") + std::string(8, '\0');
    for (const char* fileId : {"FV190VRK10_BCK", "FV190VRK11_BCK"}) {
        TMemoryStream old(block);
        storage.GetStore(46)->ReadBlock(old, fileId);
        EXPECT_EQ(old.Position(), 0u) << fileId;
        TMemoryStream any(block);
        storage.GetStore(39)->ReadBlock(any, fileId);
        EXPECT_EQ(any.Position(), 18u) << fileId;
    }
    TMemoryStream current(block);
    // The first accepted id is the store's own SinceId, so the limit is inclusive.
    storage.GetStore(46)->ReadBlock(current, "FV191VRK11_BCK");
    EXPECT_EQ(current.Position(), 18u);
}

// Stands in for the daily report's data part.
class TReportData : public TBasicDataObject {
  public:
    TReportData() : TBasicDataObject(ObjectType::kDailyReportData) {}
    TUnsignedIntegerProperty Day{this, 0, 3801};
};

TEST(StoreCatalogue, TheFlaggedStoreWithoutDirectoryStoreClearsWhole) {
    RegisterCurrencyClasses();
    // The registration applies to the whole process; the creator it replaces is kept and put back
    // at the end, so that later tests find it again.
    const TDataObjectCreator previous = RegisterDataObjectClass(
        ObjectType::kDailyReportData, [](bool) { return std::make_unique<TReportData>(); });
    TDBStorage storage;
    storage.LoadDefaultCurrencies();
    TReportData data;
    storage.Insert(data);
    // Inserting the same object again adds a second one, so the clearing below has more than one
    // to remove.
    storage.Insert(data);
    storage.AddToDirectory(data, 1);  // no directory store: no entry anywhere
    ASSERT_EQ(storage.Count(26), 2);
    // Only the customers, products and store 26 keep directories.
    try {
        // A store without a directory must refuse with error 15 and keep its 150 currencies.
        storage.ClearDirectoryObjects(18);
        ADD_FAILURE() << "no error";
    } catch (const Dbstorage::ECodedError& e) {
        EXPECT_EQ(e.Code(), 15u);
    }
    EXPECT_EQ(storage.Count(18), 150);
    // With no directory store to say which objects are entries, everything in store 26 goes, and
    // other stores stay as they were.
    storage.ClearDirectoryObjects(26);
    EXPECT_EQ(storage.Count(26), 0);
    EXPECT_EQ(storage.Count(18), 150);
    RegisterDataObjectClass(ObjectType::kDailyReportData, previous);
}

TEST(StoreCatalogue, TheProgramHasOneStorage) {
    // Compares addresses: both calls must lead to the same object, not to equal copies.
    EXPECT_EQ(&TestDatabase().Storage(), &TestDatabase().Storage());
    EXPECT_EQ(TestDatabase().Storage().StoreCount(), 43);
}

}  // namespace store_catalogue_test
