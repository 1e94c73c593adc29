#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "database/legacy_converter.h"
#include "database/store_catalogue.h"
#include "framework/core/clock.h"
#include "framework/core/file_system.h"
#include "framework/core/storage_errors.h"
#include "framework/core/zip_stream.h"
#include "framework/objects/memo_dict_item.h"
#include "model/customer.h"
#include "support/allocation_meter.h"
#include "support/faulty_file_system.h"
#include "support/scoped_class_registrations.h"
#include "support/scratch_folder.h"
#include "support/test_paths.h"

namespace application_data_file_test {

using Dbstorage::ECorruptedStorage;
using Dbstorage::EOldBackupNotConvertible;
using Dbstorage::TArchiveInformation;
using Dbstorage::TDBStorage;

// 2012-03-05 12:00.
constexpr TDateTime kSaveTime = 40975.5;

// A stand-in for the payments class: the store of type 46 needs objects.
class TTestPayment : public TBasicDataObject {
  public:
    TTestPayment() : TBasicDataObject(ObjectType::kPayment) {}
    TUnsignedIntegerProperty Invoice{this, 0, 1192};
};

// Bytes of a hex dump: "#" comments and blanks are skipped.
std::string FromHexDump(const std::string& dump) {
    std::string digits;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        for (char c : line.substr(0, line.find('#'))) {
            if (std::isxdigit(static_cast<unsigned char>(c)))
                digits += c;
        }
    }
    std::string bytes;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    return bytes;
}

std::string ReadFixture(const char* name) {
    std::ifstream in(std::string(ZELMORA_TEST_DATA_DIR) + "/fixtures/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string LittleEndianDouble(double value) {
    const auto bits = std::bit_cast<uint64_t>(value);
    std::string bytes;
    for (int i = 0; i < 8; ++i)
        bytes += static_cast<char>((bits >> (8 * i)) & 0xFF);
    return bytes;
}

// An earlier version's backup: its id at bytes 2 to 14, its save time at 19.
std::string OldBackup(double saveTime) {
    return "\x01\x02" + std::string(Dbstorage::kOldBackupId) + std::string(4, '\0') +
           LittleEndianDouble(saveTime) + "old payload";
}

// Remembers what it was handed and puts one phrase in place of the database.
class TRecordingConverter : public Dbstorage::TLegacyConverter {
  public:
    void RestoreOldBackup(TStream& image, TDBStorage& storage) override {
        Image = ReadWholeStream(image);
        Storage = &storage;
        if (Fail)
            throw ECorruptedStorage("damaged old backup");
        storage.ClearAll();
        TMemoDictItem phrase;
        phrase.Phrase = u"converted";
        storage.Insert(phrase);
    }
    std::string Image;
    TDBStorage* Storage = nullptr;
    bool Fail = false;
};

class ApplicationDataFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        classes.Register(ObjectType::kMemoDictItem, [](bool) { return new TMemoDictItem(); });
        classes.Register(ObjectType::kCustomersDirItem,
                         [](bool) { return new TCustomersDirItem(); });
        classes.Register(ObjectType::kPayment, [](bool) { return new TTestPayment(); });
        classes.Register(ObjectType::kCustomer, [](bool) { return new TCustomer(); });
        for (TDBStorage* s : {&storage, &other}) {
            s->SetStorageVersionId("FV192VRK11");
            s->SetDataFileId("FV191VRK11_BCK");
        }
    }

    std::string Path(const char* name) const { return scratch_.Path(name); }
    static void Put(const std::string& path, const std::string& bytes) {
        TScratchFolder::Put(path, bytes);
    }

    static std::string ImageOf(const TDBStorage& s, bool compress = false) {
        TMemoryStream image;
        s.SaveToStream(image, compress, kSaveTime);
        return image.Bytes();
    }

    static void AddPhrase(TDBStorage& s, const char16_t* text) {
        TMemoDictItem phrase;
        phrase.Kind = 3;
        phrase.Phrase = text;
        s.Insert(phrase);
    }

    static std::vector<std::string> Phrases(const TDBStorage& s) {
        std::vector<std::string> texts;
        for (const TBasicDataObject* object : s.GetStore(ObjectType::kMemoDictItem)->Objects())
            texts.push_back(static_cast<const TMemoDictItem*>(object)->Phrase.GetUTF8Text());
        return texts;
    }

    TScopedClassRegistrations classes;
    TDBStorage storage;
    TDBStorage other;
    TScratchFolder scratch_;
};

TEST_F(ApplicationDataFileTest, EmptyDatabaseImageHasTheReservedBytesAndFortyThreeEmptyBlocks) {
    const std::string image = ImageOf(storage);
    std::string expected = "FV191VRK11_BCK" + LittleEndianDouble(kSaveTime) + std::string(8, '\0');
    for (int i = 0; i < 43; ++i)
        expected += "FV192VRK11" + std::string(8, '\0');
    EXPECT_EQ(image, expected);
}

TEST_F(ApplicationDataFileTest, ReadingTheHeaderStepsOverTheReservedBytesUnread) {
    AddPhrase(storage, u"kept");
    std::string image = ImageOf(storage);
    image.replace(22, 8, "RESERVED");
    TMemoryStream stream(image);
    TArchiveInformation information;
    other.ReadHeader(stream, information);
    EXPECT_EQ(stream.Position(), 30u);
    EXPECT_EQ(information.DataFileId, "FV191VRK11_BCK");
    EXPECT_EQ(information.SaveTime, kSaveTime);

    other.LoadFromStream(stream);
    EXPECT_EQ(Phrases(other), std::vector<std::string>{"kept"});
}

// An automatic backup carries its write sequence in the eight bytes after
// the core's header, plain or packed; every other image keeps zeros there.
// The bytes are no part of what the data are: the comparison passes over
// them, and an image of an earlier version (zeros) reads as sequence 0.
TEST_F(ApplicationDataFileTest, TheWriteSequenceLiesAfterTheHeaderAndIsNoPartOfTheData) {
    AddPhrase(storage, u"kept");
    for (const bool compress : {false, true}) {
        SCOPED_TRACE(compress);
        const std::string backup = Path(compress ? "packed.bck" : "plain.bck");
        storage.SaveToFileInOrder(RealFileSystem(), backup, compress, 0x0102030405060708ULL,
                                  kSaveTime);
        TArchiveInformation information;
        other.ReadHeaderFromFile(RealFileSystem(), backup, information);
        EXPECT_EQ(information.WriteSequence, 0x0102030405060708ULL);
        EXPECT_EQ(information.SaveTime, kSaveTime);
        EXPECT_TRUE(storage.FileHoldsImage(RealFileSystem(), backup));
        other.LoadFromFile(RealFileSystem(), backup);
        EXPECT_EQ(Phrases(other), std::vector<std::string>{"kept"});
    }
    const std::string plain = TScratchFolder::Content(Path("plain.bck"));
    EXPECT_EQ(plain.substr(22, 8), std::string("\x08\x07\x06\x05\x04\x03\x02\x01", 8));
    // The sequence was for that write only.
    const std::string image = ImageOf(storage);
    EXPECT_EQ(image.substr(22, 8), std::string(8, '\0'));
    EXPECT_EQ(plain.substr(30), image.substr(30));
    TMemoryStream stream(image);
    TArchiveInformation information;
    other.ReadHeader(stream, information);
    EXPECT_EQ(information.WriteSequence, 0u);
    // A byte of the data still counts.
    std::string changed = plain;
    changed.back() = static_cast<char>(changed.back() ^ 1);
    Put(Path("changed.bck"), changed);
    EXPECT_FALSE(storage.FileHoldsImage(RealFileSystem(), Path("changed.bck")));
}

TEST_F(ApplicationDataFileTest, AnImageOfThePreviousFormatLoadsWithThePaymentsStoreEmptied) {
    TTestPayment payment;
    payment.Invoice = 4;
    storage.Insert(payment);
    AddPhrase(storage, u"replaced");

    TMemoryStream fixture(FromHexDump(ReadFixture("data_file_fv190vrk11.hex")));
    TArchiveInformation information;
    storage.ReadHeader(fixture, information);
    EXPECT_EQ(information.DataFileId, "FV190VRK11_BCK");
    EXPECT_EQ(information.SaveTime, kSaveTime);
    storage.LoadFromStream(fixture);

    EXPECT_EQ(Phrases(storage), (std::vector<std::string>{"", "Płatne przelewem"}));
    EXPECT_EQ(storage.GetStore(ObjectType::kMemoDictItem)->Get(5)->Id, 5u);
    EXPECT_EQ(
        static_cast<TCustomersDirItem*>(storage.GetStore(ObjectType::kCustomersDirItem)->Get(2))
            ->CustomerId.GetValue(),
        9u);
    EXPECT_EQ(storage.Count(ObjectType::kPayment), 0);

    // Saved again in the current format: a payments block with nothing in it
    // closes the image, and new phrases go on from the highest id read.
    const std::string image = ImageOf(storage);
    EXPECT_EQ(image.substr(0, 14), "FV191VRK11_BCK");
    EXPECT_EQ(image.substr(image.size() - 18), "FV192VRK11" + std::string(8, '\0'));
    AddPhrase(storage, u"next");
    EXPECT_EQ(storage.GetStore(ObjectType::kMemoDictItem)->HighestId(), 6u);
}

TEST_F(ApplicationDataFileTest, SaveAndLoadThroughFilesReproduceTheDatabasePlainOrPacked) {
    AddPhrase(storage, u"Zapłacono gotówką");
    TTestPayment payment;
    payment.Invoice = 12;
    storage.Insert(payment);
    const std::string image = ImageOf(storage);
    for (bool compress : {false, true}) {
        const std::string file = Path(compress ? "backup.bck" : "zm.dat");
        { storage.SaveToFile(RealFileSystem(), file, compress, kSaveTime); }
        TDBStorage loaded;
        loaded.SetStorageVersionId("FV192VRK11");
        loaded.SetDataFileId("FV191VRK11_BCK");
        loaded.LoadFromFile(RealFileSystem(), file);
        EXPECT_EQ(ImageOf(loaded), image) << compress;
    }
}

// A new customer's identity-document date is none, and none comes back from
// the file as none, beside a picked date that comes back as it was.
TEST_F(ApplicationDataFileTest, AnEmptyIdentityDocumentDateStaysEmptyThroughTheFile) {
    TCustomer undated;
    undated.Name = u"Bez daty";
    storage.Insert(undated);
    TCustomer dated;
    dated.Name = u"Z datą";
    dated.IdDate = 40000.0;
    storage.Insert(dated);
    const std::string file = Path("zm.dat");
    storage.SaveToFile(RealFileSystem(), file, false, kSaveTime);
    TDBStorage loaded;
    loaded.SetStorageVersionId("FV192VRK11");
    loaded.SetDataFileId("FV191VRK11_BCK");
    loaded.LoadFromFile(RealFileSystem(), file);
    const auto* customers = loaded.GetStore(ObjectType::kCustomer);
    ASSERT_NE(customers, nullptr);
    const auto* first = dynamic_cast<const TCustomer*>(customers->Get(undated.Id));
    const auto* second = dynamic_cast<const TCustomer*>(customers->Get(dated.Id));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->IdDate.GetValue(), kNullDate);
    EXPECT_EQ(second->IdDate.GetValue(), 40000.0);
}

TEST_F(ApplicationDataFileTest, OldBackupsPlainOrPackedAreRecognisedAndRefusedWithoutAConverter) {
    const std::string backup = OldBackup(kSaveTime);
    TMemoryStream packed(backup);
    ZipStream(packed);
    AddPhrase(storage, u"kept");
    const std::string before = ImageOf(storage);
    for (const std::string& bytes : {backup, packed.Bytes()}) {
        const std::string file = Path("old.bck");
        Put(file, bytes);
        TArchiveInformation information;
        storage.ReadHeaderFromFile(RealFileSystem(), file, information);
        EXPECT_EQ(information.DataFileId, "FV150QPX06BCK");
        EXPECT_EQ(information.SaveTime, kSaveTime);
        try {
            storage.LoadFromFile(RealFileSystem(), file);
            ADD_FAILURE() << "an old backup was loaded without a converter";
        } catch (const EOldBackupNotConvertible& e) {
            EXPECT_NE(std::string(e.what()).find("FV150QPX06BCK"), std::string::npos);
        }
        EXPECT_EQ(ImageOf(storage), before);
    }
}

TEST_F(ApplicationDataFileTest, OldBackupsGoToTheStoragesConverterUnpacked) {
    TRecordingConverter converter;
    const Dbstorage::TLegacyConverter* previous = storage.SetLegacyConverter(&converter);
    const std::string backup = OldBackup(kSaveTime);
    TMemoryStream packed(backup);
    ZipStream(packed);
    Put(Path("old.bck"), packed.Bytes());

    storage.LoadFromFile(RealFileSystem(), Path("old.bck"));
    EXPECT_EQ(converter.Image, backup);
    EXPECT_EQ(converter.Storage, &storage);
    EXPECT_EQ(Phrases(storage), std::vector<std::string>{"converted"});

    converter.Fail = true;
    TMemoryStream plain(backup);
    EXPECT_THROW(storage.LoadFromStream(plain), ECorruptedStorage);
    EXPECT_EQ(Phrases(storage), std::vector<std::string>{"converted"});
    EXPECT_EQ(storage.SetLegacyConverter(nullptr), &converter);
    EXPECT_EQ(previous, nullptr);
}

// A backup is read into a staging storage before it replaces anything: the
// staging converts an earlier version's backup with the converter of the
// storage it stages for, and another storage's converter is never asked.
TEST_F(ApplicationDataFileTest, AStagingStorageConvertsWithTheConverterOfItsStorage) {
    storage.SetDataFileId("the file's own id");
    TRecordingConverter converter;
    TRecordingConverter others;
    storage.SetLegacyConverter(&converter);
    other.SetLegacyConverter(&others);
    const std::unique_ptr<TDBStorage> staging = storage.MakeStaging();
    EXPECT_EQ(staging->GetStorageVersionId(), storage.GetStorageVersionId());
    EXPECT_EQ(staging->GetDataFileId(), "the file's own id");
    EXPECT_EQ(staging->LegacyConverter(), &converter);
    TMemoryStream old(OldBackup(kSaveTime));
    staging->LoadFromStream(old);
    EXPECT_EQ(converter.Storage, staging.get());
    EXPECT_EQ(others.Storage, nullptr);
    EXPECT_EQ(Phrases(*staging), std::vector<std::string>{"converted"});
    // Without a converter the staging refuses such a backup, as its storage does.
    storage.SetLegacyConverter(nullptr);
    TMemoryStream again(OldBackup(kSaveTime));
    EXPECT_THROW(storage.MakeStaging()->LoadFromStream(again), EOldBackupNotConvertible);
}

TEST_F(ApplicationDataFileTest, TheOldBackupTestLooksAtBytesTwoToFourteenOnly) {
    struct Case {
        const char* what;
        std::string bytes;
        bool old;
    };
    const std::string id(Dbstorage::kOldBackupId);
    const Case cases[] = {
        {"id at offset 2", "ab" + id, true},
        {"id at offset 0", id + "ab", false},
        {"one byte short", "ab" + id.substr(0, 12), false},
        {"lower case", "ab" + std::string("fv150qpx06bck"), false},
        {"current image", ImageOf(storage), false},
    };
    for (const Case& c : cases) {
        TMemoryStream stream(c.bytes);
        stream.Seek(5);
        EXPECT_EQ(storage.IsOldBackup(stream), c.old) << c.what;
        EXPECT_EQ(stream.Position(), 5u) << c.what;
    }
    // An old backup that ends before its save time does not check out.
    TMemoryStream cut("ab" + id + "0123456");
    TArchiveInformation information;
    EXPECT_THROW(storage.ReadHeader(cut, information), ECorruptedStorage);
}

TEST_F(ApplicationDataFileTest, DamagedImagesLeaveTheApplicationsStoresAsTheyWere) {
    AddPhrase(storage, u"kept");
    const std::string before = ImageOf(storage);
    std::string truncated = before;
    truncated.resize(before.size() - 3);
    for (const std::string& image : {before.substr(0, 21), before.substr(0, 29), truncated}) {
        TMemoryStream stream(image);
        EXPECT_THROW(storage.LoadFromStream(stream), ECorruptedStorage) << image.size();
        EXPECT_EQ(ImageOf(storage), before);
    }
}

// Holds every write beyond `bytes` from the start of a file back, as a quota
// or a nearly full disk does (the kernel refuses with EFBIG), for a scope.
class TFileSizeLimit {
  public:
    explicit TFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &FOld);
        FOldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = FOld;
        limit.rlim_cur = bytes;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            throw std::runtime_error("cannot limit the file size");
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &FOld);
        signal(SIGXFSZ, FOldHandler);
    }

  private:
    rlimit FOld{};
    sighandler_t FOldHandler;
};

// A disk that fills up in the middle of writing the data file or a backup:
// injected (ENOSPC from the third 64-byte piece on) and real (the kernel
// stops the file at half the new image). The old file stays as it was and
// loads, no half-written file is left behind, and the error that reaches
// the caller names the file and the system's reason.
std::string LittleEndian32(uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// Where the highest id of the n-th block of an image of empty blocks lies.
constexpr size_t HighestIdOfBlock(size_t n) {
    return 30 + 18 * n + 14;
}

// A small file whose first block header claims a highest id of 50,331,648
// used to make the loader allocate 577 MB for its id index and position
// table before it found the file cut short. The tables now follow the
// records present.
TEST_F(ApplicationDataFileTest, AHugeHighestIdInASmallFileIsRefusedForAlmostNothing) {
    std::string image = ImageOf(storage);
    image.replace(HighestIdOfBlock(0), 4, LittleEndian32(50'331'648));
    image.resize(382);
    AddPhrase(storage, u"kept");
    const std::string before = ImageOf(storage);
    Put(Path("zm.dat"), image);
    TAllocationMeter meter;
    EXPECT_THROW(storage.LoadFromFile(RealFileSystem(), Path("zm.dat")), ECorruptedStorage);
    EXPECT_LT(meter.PeakBytes(), 10u << 20);
    EXPECT_EQ(ImageOf(storage), before);
}

// Every block of a real file edited to claim a huge highest id (together
// just within what the loader accepts): the load costs what the records
// cost, and so does the next object given an id beyond all of them.
TEST_F(ApplicationDataFileTest, HugeHighestIdsInEveryBlockCostWhatTheRecordsCost) {
    AddPhrase(storage, u"Zapłacono gotówką");
    AddPhrase(storage, u"Płatne przelewem");
    std::string image = ImageOf(storage);
    constexpr uint32_t kClaimed = 1'500'000;  // 43 of them stay below the limit
    size_t at = 30;
    for (int block = 0; block < 43; ++block) {
        ASSERT_EQ(image.substr(at, 10), "FV192VRK11") << block;
        const uint32_t count = static_cast<uint8_t>(image[at + 10]);
        image.replace(at + 14, 4, LittleEndian32(kClaimed));
        // The records of this test's blocks: the phrases only.
        at += 18;
        if (count > 0) {
            TMemoryStream rest(image.substr(at));
            for (uint32_t i = 0; i < count; ++i) {
                TMemoDictItem record;
                record.ReadRecord(rest, "FV192VRK11");
            }
            at += rest.Position();
        }
    }
    ASSERT_EQ(at, image.size());
    Put(Path("zm.dat"), image);
    TAllocationMeter meter;
    other.LoadFromFile(RealFileSystem(), Path("zm.dat"));
    EXPECT_EQ(Phrases(other), (std::vector<std::string>{"Zapłacono gotówką", "Płatne przelewem"}));
    AddPhrase(other, u"next");
    EXPECT_EQ(other.GetStore(ObjectType::kMemoDictItem)->HighestId(), kClaimed + 1);
    EXPECT_EQ(other.GetStore(ObjectType::kMemoDictItem)->Get(kClaimed + 1)->Id, kClaimed + 1);
    EXPECT_LT(meter.PeakBytes(), 10u << 20);
}

TEST_F(ApplicationDataFileTest, AFullDiskDuringASaveOrABackupKeepsTheOldFile) {
    AddPhrase(storage, u"saved before the disk filled up");
    for (int i = 0; i < 40; ++i)
        AddPhrase(storage, u"a phrase that makes the image long enough to fill the disk");
    for (bool backup : {false, true}) {
        for (bool injected : {true, false}) {
            const std::string what = std::string(backup ? "backup" : "save") +
                                     (injected ? ", injected" : ", kernel limit");
            const std::string file = Path(backup ? "backup.bck" : "zm.dat");
            storage.SaveToFile(RealFileSystem(), file, backup, kSaveTime);
            const std::string old = TScratchFolder::Content(file);
            AddPhrase(storage, u"lost with the full disk");
            const size_t newSize = ImageOf(storage, backup).size();
            try {
                if (injected) {
                    TFaultyFileSystem full;
                    full.FailAt = TFaultyFileSystem::TStep::Write;
                    full.FailOnCall = 3;
                    full.ChunkSize = 64;
                    storage.SaveToFile(full, file, backup, kSaveTime);
                } else {
                    TFileSizeLimit limit(newSize / 2);
                    storage.SaveToFile(RealFileSystem(), file, backup, kSaveTime);
                }
                ADD_FAILURE() << what << ": the save went through";
            } catch (const EFileError& e) {
                const int error = injected ? ENOSPC : EFBIG;
                EXPECT_EQ(e.Error(), error) << what;
                EXPECT_NE(std::string(e.what()).find(std::strerror(error)), std::string::npos)
                    << e.what();
                EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
            }
            EXPECT_EQ(TScratchFolder::Content(file), old) << what;
            EXPECT_EQ(scratch_.Files().size(), backup ? 2u : 1u) << what;
            other.LoadFromFile(RealFileSystem(), file);
            std::vector<std::string> phrases = Phrases(other);
            EXPECT_EQ(phrases.size(), Phrases(storage).size() - 1) << what;
            EXPECT_EQ(phrases.front(), "saved before the disk filled up") << what;
        }
    }
}

}  // namespace application_data_file_test
