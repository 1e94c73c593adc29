// The data file read on a worker thread while the caller's thread builds
// objects and loads another storage of its own, then handed over: the caller
// gets exactly what a load on its own thread gives, or nothing at all and
// loads the file itself. Run under ThreadSanitizer (preset "tsan"), any
// access the two threads share without order is reported.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "database/data_file_preload.h"
#include "database/legacy_converter.h"
#include "database/store_catalogue.h"
#include "framework/core/clock.h"
#include "framework/core/data_format_ids.h"
#include "framework/core/file_system.h"
#include "framework/core/stream.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/object_type_codes.h"
#include "framework/storage/global_container.h"
#include "model/customer.h"
#include "model/model_registration.h"
#include "platform/textconv/unicode.h"
#include "support/scratch_folder.h"

namespace {

using Dbstorage::TDataFilePreload;
using Dbstorage::TDBStorage;

// 2026-12-14 06:00, the save time of every image here.
constexpr TDateTime kSaved = 46370.25;

// An image holding `customers` customers named "<prefix> n" and as many
// empty regular invoices, packed when asked.
std::string Image(const std::u16string& prefix, int customers, bool compress) {
    TDBStorage storage;
    for (int i = 1; i <= customers; ++i) {
        std::unique_ptr<TBasicDataObject> customer = CreateDataObject(ObjectType::kCustomer, true);
        static_cast<TCustomer&>(*customer).Name =
            prefix + u" " + textconv::Utf8ToUtf16(std::to_string(i));
        storage.Insert(*customer);
        std::unique_ptr<TBasicDataObject> invoice =
            CreateDataObject(ObjectType::kRegularInvoice, true);
        storage.Insert(*invoice);
    }
    TMemoryStream image;
    storage.SaveToStream(image, compress, kSaved);
    return image.Bytes();
}

// What the storage holds, as the unpacked image it saves.
std::string Contents(const TDBStorage& storage) {
    TMemoryStream image;
    storage.SaveToStream(image, false, kSaved);
    return image.Bytes();
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// What the caller's thread does meanwhile: builds objects of every class and
// loads the same file into a storage of its own.
std::string WorkMeanwhile(const std::string& path) {
    for (uint32_t type = ObjectType::kFirst; type <= ObjectType::kLast; ++type) {
        if (std::unique_ptr<TBasicDataObject> object = CreateDataObject(type, true)) {
            TMemoryStream written;
            object->WriteRecord(written);
        }
    }
    TDBStorage own;
    try {
        own.LoadFromFile(RealFileSystem(), path);
    } catch (const std::exception& e) {
        return e.what();
    }
    return Contents(own);
}

class DataFilePreload : public ::testing::TestWithParam<bool> {
  protected:
    static void SetUpTestSuite() { RegisterModelClasses(); }
    TScratchFolder folder_;
};

TEST_P(DataFilePreload, HandsOverWhatALoadOnTheCallersThreadGives) {
    const std::string path = folder_.Path("zm.dat");
    WriteAll(path, Image(u"Kowalski", 300, GetParam()));
    TDataFilePreload preload(RealFileSystem(), path, std::string(kNewestDataFormatId),
                             std::string(kNewestBackupId));
    const std::string loadedHere = WorkMeanwhile(path);

    TDBStorage storage;
    ASSERT_TRUE(preload.HandOverTo(storage));
    EXPECT_EQ(storage.GetStore(ObjectType::kCustomer)->Count(), 300);
    EXPECT_EQ(storage.GetStore(ObjectType::kRegularInvoice)->Count(), 300);
    EXPECT_EQ(Contents(storage), loadedHere);
    // The stores were handed over once.
    TDBStorage again;
    EXPECT_FALSE(preload.HandOverTo(again));
    EXPECT_EQ(again.GetStore(ObjectType::kCustomer)->Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(PlainAndPacked, DataFilePreload, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Packed" : "Plain";
                         });

// Records the thread of every old backup handed to it.
class TRecordingConverter : public Dbstorage::TLegacyConverter {
  public:
    void RestoreOldBackup(TStream&, TDBStorage&) override {
        threads.push_back(std::this_thread::get_id());
        throw Dbstorage::ECorruptedStorage("not converted in this test");
    }
    std::vector<std::thread::id> threads;
};

struct TUnloadable {
    const char* name;
    // The file's bytes; null for no file at all.
    std::string (*bytes)();
};

const TUnloadable kUnloadable[] = {
    {"Missing", nullptr},
    {"Empty", [] { return std::string(); }},
    {"CutInHalf",
     [] {
         const std::string image = Image(u"Lost", 40, false);
         return image.substr(0, image.size() / 2);
     }},
    {"PackedAndCut",
     [] {
         const std::string image = Image(u"Lost", 40, true);
         return image.substr(0, image.size() - 30);
     }},
    {"ForeignBytes", [] { return std::string(4096, '\x5a'); }},
    {"EarlierVersionsBackup",
     [] {
         std::string bytes(64, '\0');
         bytes.replace(2, Dbstorage::kOldBackupId.size(), Dbstorage::kOldBackupId);
         return bytes;
     }},
};

class DataFilePreloadUnloadable : public ::testing::TestWithParam<TUnloadable> {
  protected:
    static void SetUpTestSuite() { RegisterModelClasses(); }
    TScratchFolder folder_;
};

// Nothing is handed over and the caller's storage keeps what it held; an
// earlier version's backup never reaches the converter on the worker.
TEST_P(DataFilePreloadUnloadable, LeavesTheLoadToTheCaller) {
    const std::string path = folder_.Path("zm.dat");
    if (GetParam().bytes != nullptr)
        WriteAll(path, GetParam().bytes());
    TRecordingConverter converter;
    TDBStorage storage;
    storage.SetLegacyConverter(&converter);
    std::unique_ptr<TBasicDataObject> kept = CreateDataObject(ObjectType::kCustomer, true);
    static_cast<TCustomer&>(*kept).Name = u"Kept";
    storage.Insert(*kept);
    const std::string before = Contents(storage);
    {
        TDataFilePreload preload(RealFileSystem(), path, std::string(kNewestDataFormatId),
                                 std::string(kNewestBackupId));
        EXPECT_FALSE(preload.HandOverTo(storage));
    }
    EXPECT_EQ(Contents(storage), before);
    EXPECT_TRUE(converter.threads.empty());

    // The caller's own load meets the file's problem on its own thread.
    if (GetParam().bytes != nullptr && !GetParam().bytes().empty()) {
        EXPECT_THROW(storage.LoadFromFile(RealFileSystem(), path), Dbstorage::ECorruptedStorage);
    }
    if (std::string(GetParam().name) == "EarlierVersionsBackup") {
        ASSERT_EQ(converter.threads.size(), 1u);
        EXPECT_EQ(converter.threads[0], std::this_thread::get_id());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DataFilePreloadUnloadable, ::testing::ValuesIn(kUnloadable),
                         [](const ::testing::TestParamInfo<TUnloadable>& info) {
                             return std::string(info.param.name);
                         });

TEST(DataFilePreloadIds, AStorageOfOtherIdsGetsNothing) {
    RegisterModelClasses();
    TScratchFolder folder;
    const std::string path = folder.Path("zm.dat");
    WriteAll(path, Image(u"Nowak", 5, false));
    TDataFilePreload preload(RealFileSystem(), path, std::string(kNewestDataFormatId),
                             std::string(kNewestBackupId));
    TDBStorage other;
    other.SetDataFileId("FV000XXX00_BCK");
    EXPECT_FALSE(preload.HandOverTo(other));
    EXPECT_EQ(other.GetStore(ObjectType::kCustomer)->Count(), 0);
}

}  // namespace
