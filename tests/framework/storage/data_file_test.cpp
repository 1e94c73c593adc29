#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/clock.h"
#include "framework/core/data_format_ids.h"
#include "framework/core/file_system.h"
#include "framework/core/storage_errors.h"
#include "framework/core/text_conversion.h"
#include "framework/core/zip_stream.h"
#include "framework/storage/storage_core.h"
#include "stored_test_objects.h"
#include "support/allocation_meter.h"
#include "support/faulty_file_system.h"
#include "support/scratch_folder.h"
#include "support/zip_bomb.h"

namespace {

namespace fs = std::filesystem;
using Dbstorage::ECorruptedStorage;
using Dbstorage::TArchiveInformation;
using Dbstorage::TDBStorageCore;
using Dbstorage::TGlobalContainer;
using Dbstorage::TStoreList;
using namespace storage_test;

// 2012-03-05 12:00.
constexpr TDateTime kSaveTime = 40975.5;

// Bytes from hexadecimal digits; blanks are skipped.
std::string Bytes(std::string_view hex) {
    std::string digits;
    for (char c : hex) {
        if (c != ' ')
            digits += c;
    }
    std::string out;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    return out;
}

// A storage of stores in an order of its own: parties, an abstract store (no
// class, always empty), notes without a file name (never in an image), the
// party entries (carried only since FV191VRK11_BCK) and indexed lines. Of
// this version unless `version` is given; its blocks written as FV192VRK11
// unless then.
std::unique_ptr<TDBStorageCore> MakeImageStorage(std::optional<TDataFormatIds> version = {}) {
    auto storage = std::make_unique<TDBStorageCore>(version.value_or(TDataFormatIds{}));
    if (!version)
        storage->SetStorageVersionId("FV192VRK11");
    const TColsRange none;
    storage->AddStore(ObjectType::kCustomer, "", "Data\\parties.dat", true,
                      ObjectType::kCustomersDirItem, none);
    storage->AddStore(ObjectType::kBasicDocument, "", "Data\\abstract.dat", false, 0, none);
    storage->AddStore(ObjectType::kProductQuantity, "", "", false, 0, none);
    storage->AddStore(ObjectType::kCustomersDirItem, "FV191VRK11_BCK", "Data\\partiesdir.dat",
                      false, 0, none);
    storage->AddStore(ObjectType::kRegInvoiceRecord, "", "Data\\lines.dat", false, 0, none)
        ->AddIndex(kLineOwner);
    return storage;
}

void AddParty(TDBStorageCore& storage, const char16_t* name) {
    TParty party;
    party.Name = name;
    storage.Insert(party);
}

void AddEntry(TDBStorageCore& storage, uint32_t party) {
    TPartyEntry entry;
    entry.Party = party;
    storage.Insert(entry);
}

void AddLine(TDBStorageCore& storage, uint32_t owner, const char16_t* product) {
    TLine line;
    line.Owner = owner;
    line.Product = product;
    storage.Insert(line);
}

void AddNote(TDBStorageCore& storage, const char16_t* text) {
    TNote note;
    note.Text = text;
    storage.Insert(note);
}

// Parties "A" (deleted) and "Łódź", an entry naming Łódź, two lines of owner
// 7 and a note.
void FillSmallDatabase(TDBStorageCore& storage) {
    AddParty(storage, u"A");
    AddParty(storage, u"Łódź");
    storage.Delete(ObjectType::kCustomer, 1);
    AddEntry(storage, 2);
    AddLine(storage, 7, u"x");
    AddLine(storage, 7, u"yz");
    AddNote(storage, u"not saved");
}

std::string ImageOf(const TDBStorageCore& storage, bool compress = false) {
    TMemoryStream image;
    storage.SaveToStream(image, compress, kSaveTime);
    return image.Bytes();
}

std::vector<std::string> Names(const TDBStorageCore& storage) {
    std::vector<std::string> names;
    for (const TBasicDataObject* object : storage.GetStore(ObjectType::kCustomer)->Objects())
        names.push_back(static_cast<const TParty*>(object)->Name.GetUTF8Text());
    return names;
}

class DataFileTest : public ::testing::Test {
  protected:
    void SetUp() override { FillSmallDatabase(*storage); }

    static void Put(const std::string& path, const std::string& bytes) {
        TScratchFolder::Put(path, bytes);
    }
    static std::string Content(const std::string& path) { return TScratchFolder::Content(path); }

    TStoredClassesRegistered classes;
    std::unique_ptr<TDBStorageCore> storage = MakeImageStorage();
    TScratchFolder scratch_;
    const fs::path& folder_ = scratch_.Folder();
    const std::string file_ = scratch_.Path("zm.dat");
};

TEST_F(DataFileTest, ImageIsTheHeaderThenTheBlockOfEveryFiledStoreInRegistrationOrder) {
    const std::string expected =
        "FV191VRK11_BCK" + Bytes("00000000 F001E440") +  // save time, little-endian double
        // parties: count 1, highest id 2; id 2, "Łódź", ""
        "FV192VRK11" + Bytes("01000000 02000000  02000000 07 C581C3B364C5BA 00") +
        // the abstract store, empty
        "FV192VRK11" + Bytes("00000000 00000000") +
        // entries: id 1 names party 2
        "FV192VRK11" + Bytes("01000000 01000000  01000000 02000000") +
        // lines: ids 1 and 2, owner 7
        "FV192VRK11" +
        Bytes("02000000 02000000  01000000 07000000 01 78  02000000 07000000 02 797A");
    EXPECT_EQ(ImageOf(*storage), expected);
}

// A storage is built with the ids of its version: one of a later version
// heads what it writes with them and reads its own image back, and this
// version's storage refuses that image as a later version's, naming the id,
// whatever application object is installed.
TEST_F(DataFileTest, AStorageWritesAndReadsTheIdsItWasBuiltWith) {
    const TDataFormatIds next{"FV194VRK11", "FV194VRK11_BCK"};
    auto later = MakeImageStorage(next);
    FillSmallDatabase(*later);
    const std::string image = ImageOf(*later);
    EXPECT_EQ(image.substr(0, 14), "FV194VRK11_BCK");
    EXPECT_EQ(image.substr(22, 10), "FV194VRK11");
    auto again = MakeImageStorage(next);
    TMemoryStream stream(image);
    again->LoadFromStream(stream);
    EXPECT_EQ(ImageOf(*again), image);
    EXPECT_EQ(Names(*again), Names(*later));

    TMemoryStream refused(image);
    const std::string before = ImageOf(*storage);
    try {
        storage->LoadFromStream(refused);
        ADD_FAILURE() << "loaded";
    } catch (const Dbstorage::ENewerDataFormat& error) {
        EXPECT_EQ(error.Id(), "FV194VRK11_BCK");
    }
    EXPECT_EQ(ImageOf(*storage), before);
    // And a storage of this version writes this version's data-file id.
    EXPECT_EQ(ImageOf(*MakeImageStorage()).substr(0, 14), kNewestBackupId);
}

TEST_F(DataFileTest, UnsetOrMalformedIdsRefuseTheSave) {
    TMemoryStream image;
    storage->SetDataFileId("FV191VRK11");
    EXPECT_THROW(storage->SaveToStream(image, false, kSaveTime), std::logic_error);
    storage->SetDataFileId("FV191VRK11_BCK");
    storage->SetStorageVersionId("");
    EXPECT_THROW(storage->SaveToStream(image, false, kSaveTime), std::logic_error);
}

TEST_F(DataFileTest, SaveThenLoadReproducesTheDatabase) {
    const std::string image = ImageOf(*storage);
    auto loaded = MakeImageStorage();
    AddParty(*loaded, u"replaced");
    AddNote(*loaded, u"kept: its store has no file name");
    TMemoryStream stream(image);
    loaded->LoadFromStream(stream);

    EXPECT_EQ(ImageOf(*loaded), image);
    EXPECT_EQ(Names(*loaded), std::vector<std::string>{"Łódź"});
    EXPECT_EQ(loaded->Count(ObjectType::kProductQuantity), 1);
    // Stores belong to the loading storage, and the indexes work again.
    const TGlobalContainer* lines = loaded->GetStore(ObjectType::kRegInvoiceRecord);
    EXPECT_EQ(lines->Owner(), loaded.get());
    EXPECT_EQ(lines->FindIndex(kLineOwner)->Count(7), 2u);
    // The deleted party's id is not handed out again.
    AddParty(*loaded, u"new");
    EXPECT_EQ(loaded->GetStore(ObjectType::kCustomer)->HighestId(), 3u);
}

TEST_F(DataFileTest, TreesComeBackWholeThroughAnImage) {
    auto trees = MakeStorage();
    trees->SetDataFileId("FV191VRK11_BCK");
    THead head;
    head.Number = u"FV/1/2012";
    head.Data->Text = u"data";
    head.Data->Terms->Days = 14;
    for (const char16_t* product : {u"p1", u"p2", u"p3"})
        static_cast<TLine*>(head.Lines->AddNew())->Product = product;
    InsertTree(*trees, head);
    TMemoryStream image;
    trees->SaveToStream(image, false, kSaveTime);

    auto loaded = MakeStorage();
    loaded->LoadFromStream(image);
    THead back;
    back.Id = head.Id;
    loaded->LoadTree(back);
    EXPECT_EQ(back.Number.GetUTF8Text(), "FV/1/2012");
    EXPECT_EQ(back.Data->Text.GetUTF8Text(), "data");
    EXPECT_EQ(back.Data->Terms->Days.GetValue(), 14);
    ASSERT_EQ(back.Lines->GetCount(), 3);
    EXPECT_EQ(static_cast<TLine*>(back.Lines->GetItem(2))->Product.GetUTF8Text(), "p3");
}

TEST_F(DataFileTest, CompressedAndPlainFilesLoadToTheSameDatabase) {
    const std::string plain = ImageOf(*storage);
    for (bool compress : {false, true}) {
        { storage->SaveToFile(RealFileSystem(), file_, compress, kSaveTime); }
        TMemoryStream written(Content(file_));
        EXPECT_EQ(IsZipStream(written), compress);
        if (!compress) {
            EXPECT_EQ(written.Bytes(), plain);
        }
        auto loaded = MakeImageStorage();
        loaded->LoadFromFile(RealFileSystem(), file_);
        EXPECT_EQ(ImageOf(*loaded), plain) << compress;

        TArchiveInformation information;
        loaded->ReadHeaderFromFile(RealFileSystem(), file_, information);
        EXPECT_EQ(information.DataFileId, "FV191VRK11_BCK");
        EXPECT_EQ(information.SaveTime, kSaveTime);
    }
    EXPECT_EQ(Content(file_).substr(0, 4), "PK\x03\x04");
}

TEST_F(DataFileTest, AnImageOfAnOlderFormatLeavesTheNewerStoresEmpty) {
    std::string image = ImageOf(*storage);
    // The same image under the previous data-file id, without the entries
    // block (it follows the parties and abstract blocks).
    image.replace(0, 14, "FV190VRK11_BCK");
    const size_t entries = 22 + 18 + 4 + 1 + 7 + 1 + 18;
    ASSERT_EQ(image.substr(entries, 10), "FV192VRK11");
    image.erase(entries, 18 + 8);
    auto loaded = MakeImageStorage();
    AddEntry(*loaded, 5);
    TMemoryStream stream(image);
    loaded->LoadFromStream(stream);
    EXPECT_EQ(loaded->Count(ObjectType::kCustomersDirItem), 0);
    EXPECT_EQ(loaded->Count(ObjectType::kRegInvoiceRecord), 2);
    EXPECT_EQ(Names(*loaded), std::vector<std::string>{"Łódź"});
}

TEST_F(DataFileTest, EmptyImageChangesNothing) {
    const std::string before = ImageOf(*storage);
    TMemoryStream empty;
    storage->LoadFromStream(empty);
    EXPECT_EQ(ImageOf(*storage), before);
    Put(file_, "");
    storage->LoadFromFile(RealFileSystem(), file_);
    EXPECT_EQ(ImageOf(*storage), before);
}

struct TDamagedImage {
    const char* what;
    std::string image;
};

// Images of the small database, each damaged in one way that a load must
// refuse whole.
std::vector<TDamagedImage> DamagedImages(const std::string& good) {
    const size_t lastBlock = good.rfind("FV192VRK11");
    auto patched = [&](size_t at, const std::string& bytes) {
        std::string image = good;
        image.replace(at, bytes.size(), bytes);
        return image;
    };
    return {
        {"21 bytes", good.substr(0, 21)},
        {"header only, first block missing", good.substr(0, 22)},
        {"unknown data-file id", patched(0, "FV192VRK11_BCK")},
        {"data-file id in lower case", patched(0, "fv191vrk11_bck")},
        {"unknown store version id in the second block", patched(22 + 31, "FV194VRK11")},
        {"last block announces 3 records and holds 2", patched(lastBlock + 10, Bytes("03000000"))},
        {"last record cut short", good.substr(0, good.size() - 1)},
        {"last record id above the block's highest id", patched(lastBlock + 14, Bytes("01000000"))},
        // Each highest id alone is possible, together they would size id
        // indexes beyond any database.
        {"highest ids adding up beyond the limit",
         patched(good.find("FV192VRK11", 22 + 31 + 18) + 14, Bytes("FFFFFF03"))},
    };
}

TEST_F(DataFileTest, DamagedImagesFailAndLeaveTheDatabaseExactlyAsItWas) {
    const std::string good = ImageOf(*storage);
    const std::string before = ImageOf(*storage);
    const TGlobalContainer* parties = storage->GetStore(ObjectType::kCustomer);
    for (const TDamagedImage& c : DamagedImages(good)) {
        TMemoryStream stream(c.image);
        EXPECT_THROW(storage->LoadFromStream(stream), ECorruptedStorage) << c.what;
        EXPECT_EQ(ImageOf(*storage), before) << c.what;
        EXPECT_EQ(storage->GetStore(ObjectType::kCustomer), parties) << c.what;
    }
}

// An id that a later version of the program writes, in the header or in a
// store's block, is told apart from damage: the load refuses it as
// ENewerDataFormat naming the id, from a stream, a plain file and a packed
// one, and the database stays as it was. Ids of another form, and the ids
// this version reads, are no later format.
TEST_F(DataFileTest, AnImageOfALaterFormatIsToldApartFromADamagedOne) {
    const std::string good = ImageOf(*storage);
    const std::string before = good;
    const size_t secondBlock = 22 + 31;
    struct TCase {
        size_t at;
        const char* id;
        bool later;
    };
    const TCase cases[] = {
        {0, "FV192VRK11_BCK", true},   // the next version
        {0, "FV191VRK12_BCK", true},   // the next layout of this version
        {0, "FV1911VR11_BCK", true},   // a longer version: after 191
        {0, "FV300AB11__BCK", false},  // another tail
        {0, "FV190VRK12_BCK", false},  // an earlier version, whatever its layout
        {0, "fv192vrk11_bck", false},  // another case
        {0, "XV192VRK11_BCK", false},  // another prefix
        {0, "FV19xVRK11_BCK", false},  // no letters after the digits
        {secondBlock, "FV194VRK11", true},  {secondBlock, "FV1930VR11", true},   // after 193
        {secondBlock, "FV193VRK12", true},  {secondBlock, "FV1920VR12", false},  // before 193
        {secondBlock, "FV193VRK1x", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string id = c.id;
        std::string image = good;
        image.replace(c.at, id.size(), id);
        for (const bool packed : {false, true}) {
            if (packed) {
                TMemoryStream zipped(image);
                ZipStream(zipped);
                Put(file_, zipped.Bytes());
            } else {
                Put(file_, image);
            }
            TMemoryStream stream(image);
            for (const bool fromFile : {false, true}) {
                try {
                    if (fromFile)
                        storage->LoadFromFile(RealFileSystem(), file_);
                    else
                        storage->LoadFromStream(stream);
                    ADD_FAILURE() << "loaded";
                } catch (const Dbstorage::ENewerDataFormat& error) {
                    EXPECT_TRUE(c.later);
                    EXPECT_EQ(error.Id(), id);
                } catch (const ECorruptedStorage&) {
                    EXPECT_FALSE(c.later);
                }
                EXPECT_EQ(ImageOf(*storage), before);
            }
        }
    }
    // The ids this version reads are none of them later than the newest.
    for (std::string_view listed : kBackupIds)
        EXPECT_FALSE(IsLaterFormatId(listed, kNewestBackupId)) << listed;
    for (std::string_view listed : kDataFormatIds)
        EXPECT_FALSE(IsLaterFormatId(listed, kNewestDataFormatId)) << listed;
    EXPECT_FALSE(IsLaterFormatId("FV192VRK11_BCK", "TMP"));
}

// A plain file is read whole and its records kept where they lie: a damaged
// one is still refused whole, the database left as it was.
TEST_F(DataFileTest, DamagedFilesFailAndLeaveTheDatabaseExactlyAsItWas) {
    const std::string before = ImageOf(*storage);
    const TGlobalContainer* parties = storage->GetStore(ObjectType::kCustomer);
    for (const TDamagedImage& c : DamagedImages(before)) {
        Put(file_, c.image);
        EXPECT_THROW(storage->LoadFromFile(RealFileSystem(), file_), ECorruptedStorage) << c.what;
        EXPECT_EQ(ImageOf(*storage), before) << c.what;
        EXPECT_EQ(storage->GetStore(ObjectType::kCustomer), parties) << c.what;
    }
}

// Records kept in the file's image take changes as records copied from a
// stream do: updates of the same and of another length, inserts, deletions,
// objects handed out; the saves of both are the same bytes, and saving a
// file loaded unchanged writes the file again.
TEST_F(DataFileTest, ChangesAfterLoadingAFileSaveAsAfterLoadingAStream) {
    for (int n = 0; n < 300; ++n) {
        AddParty(*storage, n % 2 == 0 ? u"Kowalski i Syn" : u"Nowak");
        AddLine(*storage, static_cast<uint32_t>(n % 17), n % 3 == 0 ? u"chleb" : u"masło");
    }
    { storage->SaveToFile(RealFileSystem(), file_, false, kSaveTime); }
    const std::string saved = Content(file_);
    auto fromFile = MakeImageStorage();
    fromFile->LoadFromFile(RealFileSystem(), file_);
    EXPECT_EQ(ImageOf(*fromFile), saved);
    auto fromStream = MakeImageStorage();
    TMemoryStream stream(saved);
    fromStream->LoadFromStream(stream);

    for (TDBStorageCore* loaded : {fromFile.get(), fromStream.get()}) {
        TLine same;
        same.Id = 5;
        loaded->Load(same);
        // The same number of bytes: the record is rewritten where it lies.
        same.Product = same.Product.GetText() == u"chleb" ? u"chlew" : u"mleko!";
        same.ChangedColumns.Include(0);
        loaded->Update(same);
        TLine longer;
        longer.Id = 6;
        loaded->Load(longer);
        longer.Product = u"a longer product than before";
        longer.Owner = 99;
        longer.ChangedColumns.Include(0);
        loaded->Update(longer);
        loaded->Delete(ObjectType::kRegInvoiceRecord, 7);
        loaded->Delete(ObjectType::kCustomer, 100);
        AddLine(*loaded, 99, u"new");
        AddParty(*loaded, u"new");
        static_cast<TParty*>(loaded->GetStore(ObjectType::kCustomer)->Get(50))->Name = u"whole";
    }
    EXPECT_EQ(ImageOf(*fromFile), ImageOf(*fromStream));
    EXPECT_EQ(fromFile->GetStore(ObjectType::kRegInvoiceRecord)->FindIndex(kLineOwner)->Count(99),
              2u);
}

TEST_F(DataFileTest, UnreadableFilesFailAndChangeNothing) {
    const std::string before = ImageOf(*storage);
    TArchiveInformation information;
    EXPECT_THROW(storage->LoadFromFile(RealFileSystem(), file_), EFileError);
    EXPECT_THROW(storage->ReadHeaderFromFile(RealFileSystem(), file_, information), EFileError);

    std::string zipped = ImageOf(*storage, true);
    Put(file_, zipped.substr(0, zipped.size() / 2));
    EXPECT_THROW(storage->LoadFromFile(RealFileSystem(), file_), ECorruptedStorage);
    EXPECT_THROW(storage->ReadHeaderFromFile(RealFileSystem(), file_, information),
                 ECorruptedStorage);
    EXPECT_EQ(information.DataFileId, "");
    EXPECT_EQ(ImageOf(*storage), before);

    // A plain file cut anywhere, read from the file as the stores take it.
    const std::string plain = ImageOf(*storage);
    for (size_t length : {size_t{3}, size_t{21}, size_t{40}, plain.size() - 1}) {
        Put(file_, plain.substr(0, length));
        EXPECT_THROW(storage->LoadFromFile(RealFileSystem(), file_), ECorruptedStorage) << length;
        EXPECT_EQ(ImageOf(*storage), before) << length;
    }
}

// Backups that unpack to 1 GiB of zeros, or claim 2 GiB: their header is
// checked as soon as its bytes are out, so they are refused at once, for a
// few kilobytes, as damaged files; the database stays as it was.
TEST_F(DataFileTest, ZipBombsAreRefusedAtOnceForAlmostNothing) {
    constexpr uint64_t kMiB = uint64_t{1} << 20;
    const struct {
        const char* what;
        uint64_t size;
        uint64_t claimed;
    } bombs[] = {{"1 GiB of zeros", 1024 * kMiB, 1024 * kMiB},
                 {"claims 2 GiB", 2032 * kMiB, 2048 * kMiB}};
    const std::string before = ImageOf(*storage);
    for (const auto& bomb : bombs) {
        Put(file_, zip_bomb::ZipOfZeros(bomb.size, bomb.claimed));
        TArchiveInformation information;
        TAllocationMeter meter;
        EXPECT_THROW(storage->LoadFromFile(RealFileSystem(), file_), ECorruptedStorage)
            << bomb.what;
        EXPECT_THROW(storage->ReadHeaderFromFile(RealFileSystem(), file_, information),
                     ECorruptedStorage)
            << bomb.what;
        // A reader that unpacked the gibibyte would hold it. That the ZIP
        // reader stops after the head without unpacking the rest is held by
        // its own tests (the bytes of the archive it reads), and the time a
        // refusal takes is measured by bench_storage (BM_RefuseZipBombBackup).
        EXPECT_LT(meter.PeakBytes(), 50 * kMiB) << bomb.what;
        EXPECT_EQ(ImageOf(*storage), before) << bomb.what;
    }
}

// Backups whose content starts as a real image does and then claims close to
// a gibibyte of zeros: the image's header and blocks say where it ends, or
// its first record is no record, so the load is refused after unpacking a
// piece of the zeros, and the memory it takes stays that of the image.
TEST_F(DataFileTest, AValidStartFollowedByABombOfZerosIsRefusedAfterAPieceOfIt) {
    constexpr uint64_t kMiB = uint64_t{1} << 20;
    constexpr uint64_t kZeros = 944 * kMiB;
    const std::string image = ImageOf(*storage);
    const std::string before = image;
    std::string blockHeader = image.substr(22, 10);
    blockHeader += Bytes("00C2EB0B");  // 200,000,000 records
    blockHeader += Bytes("FFFFFF03");  // the highest id allowed
    const struct {
        const char* what;
        std::string prefix;
        const char* message;
    } cases[] = {
        {"a whole image, then the zeros", image, "more bytes than its data declares"},
        {"a block that announces 200 million records of zeros", image.substr(0, 22) + blockHeader,
         "object id 0"},
    };
    for (const auto& c : cases) {
        const std::string archive =
            zip_bomb::ZipOfZeros(kZeros, c.prefix.size() + kZeros, c.prefix);
        ASSERT_LT(archive.size(), 1 * kMiB) << c.what;
        Put(file_, archive);
        TAllocationMeter meter;
        try {
            storage->LoadFromFile(RealFileSystem(), file_);
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const ECorruptedStorage& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.what << ": " << e.what();
        }
        EXPECT_LT(meter.PeakBytes(), 8 * kMiB) << c.what;
        EXPECT_EQ(ImageOf(*storage), before) << c.what;

        // What was unpacked: the prefix and a piece or two of the zeros.
        TMemoryStream packed(archive);
        TUnzippedStream unzipped(packed);
        EXPECT_THROW(storage->LoadFromStream(unzipped), ECorruptedStorage) << c.what;
        EXPECT_LE(unzipped.Unpacked(), c.prefix.size() + 512 * 1024) << c.what;
    }
    // The image alone, packed the same way, loads.
    Put(file_, zip_bomb::ZipOfZeros(0, image.size(), image));
    auto loaded = MakeImageStorage();
    loaded->LoadFromFile(RealFileSystem(), file_);
    EXPECT_EQ(ImageOf(*loaded), before);
}

// Reading a backup's header unpacks only its first bytes: a backup damaged
// further on still shows its header, and is refused when loaded.
TEST_F(DataFileTest, ReadingTheHeaderOfABackupUnpacksOnlyItsHead) {
    for (int i = 0; i < 2000; ++i)
        AddLine(*storage, 7, u"a line to give the image some length");
    std::string zipped = ImageOf(*storage, true);
    const size_t data = 30 + 32;  // local header and entry name
    zipped[zipped.size() / 2] = static_cast<char>(zipped[zipped.size() / 2] ^ 0x55);
    ASSERT_GT(zipped.size() / 2, data + 1000);
    Put(file_, zipped);
    TArchiveInformation information;
    storage->ReadHeaderFromFile(RealFileSystem(), file_, information);
    EXPECT_EQ(information.DataFileId, "FV191VRK11_BCK");
    EXPECT_EQ(information.SaveTime, kSaveTime);
    auto loaded = MakeImageStorage();
    EXPECT_THROW(loaded->LoadFromFile(RealFileSystem(), file_), ECorruptedStorage);
}

// A header is read only from a file of this program: the backups offered
// after a damaged start and the order of the automatic backups are taken
// from headers alone, and a foreign file's bytes are no time of saving.
TEST_F(DataFileTest, AHeaderIsReadOnlyUnderAKnownDataFileId) {
    const std::string good = ImageOf(*storage);
    for (const TDamagedImage& c : DamagedImages(good)) {
        if (std::string_view(c.what).find("data-file id") == std::string_view::npos)
            continue;
        Put(file_, c.image);
        TArchiveInformation information;
        EXPECT_THROW(storage->ReadHeaderFromFile(RealFileSystem(), file_, information),
                     ECorruptedStorage)
            << c.what;
        EXPECT_EQ(information.DataFileId, "") << c.what;
    }
    Put(file_, good);
    TArchiveInformation information;
    storage->ReadHeaderFromFile(RealFileSystem(), file_, information);
    EXPECT_EQ(information.DataFileId, good.substr(0, 14));
}

TEST_F(DataFileTest, AFailedSaveKeepsTheOldFile) {
    storage->SaveToFile(RealFileSystem(), file_, false, kSaveTime);
    const std::string old = Content(file_);
    AddParty(*storage, u"only in memory");
    TFaultyFileSystem full;
    full.FailAt = TFaultyFileSystem::TStep::Write;
    EXPECT_THROW(storage->SaveToFile(full, file_, false, kSaveTime), EFileError);
    EXPECT_EQ(Content(file_), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
    auto loaded = MakeImageStorage();
    loaded->LoadFromFile(RealFileSystem(), file_);
    EXPECT_EQ(Names(*loaded), std::vector<std::string>{"Łódź"});
}

// The data file holds customers' tax and personal ids: a new one is private,
// and a save over one keeps what its owner allowed, plain or packed.
TEST_F(DataFileTest, ASaveKeepsTheModeOfTheFileItReplacesAndANewFileIsPrivate) {
    const mode_t old = ::umask(022);
    for (bool compress : {false, true}) {
        fs::remove(file_);
        storage->SaveToFile(RealFileSystem(), file_, compress, kSaveTime);
        EXPECT_EQ(fs::status(file_).permissions(), fs::perms(0600)) << compress;
        for (unsigned mode : {0600u, 0640u, 0644u}) {
            fs::permissions(file_, fs::perms(mode));
            storage->SaveToFile(RealFileSystem(), file_, compress, kSaveTime);
            EXPECT_EQ(fs::status(file_).permissions(), fs::perms(mode)) << compress;
        }
    }
    ::umask(old);
}

// Fails the n-th write, sync or rename of a save for n = 1, 2, ... until a
// save goes through, plain and packed. Writes go out in 16-byte chunks, so
// the early failures leave a half-written temporary file behind them. Each
// failure must reach the caller with the old file unchanged and loadable and
// nothing else in the folder. Once the fault has passed, the next save goes
// through; while it persists, every later save fails the same way.
TEST_F(DataFileTest, AFailingWriteSyncOrRenameAtAnyCallKeepsTheOldFile) {
    using TStep = TFaultyFileSystem::TStep;
    struct Case {
        TStep step;
        int error;
    };
    const Case cases[] = {{TStep::Write, ENOSPC}, {TStep::Sync, EIO}, {TStep::Rename, EIO}};
    for (bool compress : {false, true}) {
        storage->SaveToFile(RealFileSystem(), file_, compress, kSaveTime);
        const std::string old = Content(file_);
        AddParty(*storage, u"only in memory");
        // The archive's entry name and time come from the clock, so packed
        // files are compared unpacked.
        const std::string next = ImageOf(*storage);
        const size_t fileSize = ImageOf(*storage, compress).size();
        auto newImage = [&] {
            TMemoryStream written(Content(file_));
            if (compress)
                UnzipStream(written);
            return written.Bytes();
        };
        for (const Case& c : cases) {
            for (bool persistent : {false, true}) {
                const std::string what = "step " + std::to_string(static_cast<int>(c.step)) +
                                         (persistent ? " persistent" : " one-off") +
                                         (compress ? " packed" : " plain");
                int failures = 0;
                for (int n = 1;; ++n) {
                    ASSERT_LT(n, 1000) << what << ": the save never went through";
                    TFaultyFileSystem faulty;
                    faulty.FailAt = c.step;
                    faulty.FailOnCall = n;
                    faulty.Persistent = persistent;
                    faulty.ChunkSize = 16;
                    try {
                        storage->SaveToFile(faulty, file_, compress, kSaveTime);
                    } catch (const EFileError& e) {
                        ++failures;
                        EXPECT_EQ(e.Error(), c.error) << what << " n=" << n;
                        EXPECT_NE(std::string(e.what()).find(folder_.string()), std::string::npos)
                            << e.what();
                        EXPECT_EQ(Content(file_), old) << what << " n=" << n;
                        EXPECT_EQ(scratch_.Files(), std::vector<std::string>{"zm.dat"}) << what;
                        auto loaded = MakeImageStorage();
                        EXPECT_NO_THROW(loaded->LoadFromFile(faulty, file_)) << what << " n=" << n;
                        EXPECT_EQ(Names(*loaded), std::vector<std::string>{"Łódź"}) << what;
                        // A passing fault is over for the next save, a lasting
                        // one fails it again.
                        if (persistent) {
                            EXPECT_THROW(storage->SaveToFile(faulty, file_, compress, kSaveTime),
                                         EFileError)
                                << what;
                            EXPECT_EQ(Content(file_), old) << what << " n=" << n;
                            continue;
                        }
                        EXPECT_NO_THROW(storage->SaveToFile(faulty, file_, compress, kSaveTime))
                            << what;
                        EXPECT_EQ(newImage(), next) << what << " n=" << n;
                        WriteFileAtomically(RealFileSystem(), file_, old);
                        continue;
                    }
                    EXPECT_EQ(newImage(), next) << what << " n=" << n;
                    WriteFileAtomically(RealFileSystem(), file_, old);
                    break;
                }
                // Each call of the step in a save failed once: every 16-byte
                // chunk of the image, the one sync and the one rename.
                const size_t calls = c.step == TStep::Write ? (fileSize + 15) / 16 : 1;
                EXPECT_EQ(static_cast<size_t>(failures), calls) << what;
                EXPECT_GT(calls, c.step == TStep::Write ? 4u : 0u) << what;
            }
        }
        storage->Delete(ObjectType::kCustomer,
                        storage->GetStore(ObjectType::kCustomer)->HighestId());
    }
}

TEST_F(DataFileTest, EmptyCopiesCarryEverySettingAndAdoptingIsAllOrNothing) {
    TStoreList copies;
    storage->CreateEmptyStores(copies);
    ASSERT_EQ(copies.size(), 4u);  // the notes store has no file name
    const TGlobalContainer& parties = *copies[0];
    EXPECT_EQ(parties.Type(), ObjectType::kCustomer);
    EXPECT_EQ(parties.Owner(), nullptr);
    EXPECT_EQ(parties.FileName(), "Data\\parties.dat");
    EXPECT_TRUE(parties.HasDirectory());
    EXPECT_EQ(parties.DirectoryStore(), ObjectType::kCustomersDirItem);
    EXPECT_EQ(parties.Count(), 0);
    EXPECT_EQ(copies[2]->SinceId(), "FV191VRK11_BCK");
    ASSERT_EQ(copies[3]->IndexCount(), 1);
    EXPECT_EQ(copies[3]->IndexAt(0)->FieldId(), static_cast<uint32_t>(kLineOwner));

    const std::string before = ImageOf(*storage);
    TStoreList tooFew;
    tooFew.push_back(std::move(copies[0]));
    EXPECT_THROW(storage->AdoptStores(tooFew), std::invalid_argument);
    copies[0] = std::move(tooFew[0]);
    std::swap(copies[1], copies[2]);
    EXPECT_THROW(storage->AdoptStores(copies), std::invalid_argument);
    EXPECT_EQ(ImageOf(*storage), before);

    std::swap(copies[1], copies[2]);
    storage->AdoptStores(copies);
    EXPECT_TRUE(copies.empty());
    EXPECT_EQ(storage->Count(ObjectType::kCustomer), 0);
    EXPECT_EQ(storage->Count(ObjectType::kProductQuantity), 1);
    EXPECT_EQ(storage->GetStore(ObjectType::kCustomer)->Owner(), storage.get());
    EXPECT_EQ(storage->StoreAt(0), storage->GetStore(ObjectType::kCustomer));
}

TEST_F(DataFileTest, TakingStoresMovesThemAllOrNothing) {
    auto source = MakeImageStorage();
    AddParty(*source, u"Moved");
    AddEntry(*source, 1);
    const std::string moved = ImageOf(*source);

    // A storage of other stores refuses, both storages unchanged.
    TDBStorageCore other;
    other.AddStore(ObjectType::kCustomer, "", "Data\\parties.dat", false, 0, TColsRange{});
    const std::string before = ImageOf(*storage);
    EXPECT_THROW(other.TakeStoresFrom(*source), std::invalid_argument);
    EXPECT_THROW(storage->TakeStoresFrom(other), std::invalid_argument);
    EXPECT_EQ(ImageOf(*source), moved);
    EXPECT_EQ(ImageOf(*storage), before);

    storage->TakeStoresFrom(*source);
    EXPECT_EQ(storage->Count(ObjectType::kCustomer), 1);
    EXPECT_EQ(storage->GetStore(ObjectType::kCustomer)->Owner(), storage.get());
    // The store without a file name stays where it was.
    EXPECT_EQ(storage->Count(ObjectType::kProductQuantity), 1);
    EXPECT_EQ(source->Count(ObjectType::kCustomer), 0);
    EXPECT_EQ(source->GetStore(ObjectType::kCustomer)->Owner(), source.get());
    EXPECT_EQ(source->GetStore(ObjectType::kCustomer)->FileName(), "Data\\parties.dat");
    ASSERT_EQ(source->GetStore(ObjectType::kRegInvoiceRecord)->IndexCount(), 1);
    // The source goes on as an empty storage.
    AddParty(*source, u"Next");
    EXPECT_EQ(source->GetStore(ObjectType::kCustomer)->HighestId(), 1u);
}

// --- Killed while saving ---

// Parties with long names, the first one's city and the only entry carrying
// the generation: the two ends of the image.
std::unique_ptr<TDBStorageCore> MakeLargeDatabase(int parties) {
    auto storage = MakeImageStorage();
    const std::u16string filler(60, u'ż');
    for (int i = 0; i < parties; ++i)
        AddParty(*storage,
                 (filler + std::u16string(1, static_cast<char16_t>(u'a' + i % 26))).c_str());
    AddEntry(*storage, 0);
    return storage;
}

void SetGeneration(TDBStorageCore& storage, uint32_t generation) {
    static_cast<TParty*>(storage.GetStore(ObjectType::kCustomer)->Get(1))->City =
        std::u16string(u"generation ") + UTF8ToUnicode_2(std::to_string(generation));
    static_cast<TPartyEntry*>(storage.GetStore(ObjectType::kCustomersDirItem)->Get(1))->Party =
        generation;
}

// The generation the file holds; fails the test when the file does not load
// whole or its two ends disagree.
uint32_t GenerationOnDisk(const std::string& file, int parties) {
    auto loaded = MakeImageStorage();
    loaded->LoadFromFile(RealFileSystem(), file);
    EXPECT_EQ(loaded->Count(ObjectType::kCustomer), parties);
    const uint32_t generation =
        static_cast<TPartyEntry*>(loaded->GetStore(ObjectType::kCustomersDirItem)->Get(1))
            ->Party.GetValue();
    EXPECT_EQ(
        static_cast<TParty*>(loaded->GetStore(ObjectType::kCustomer)->Get(1))->City.GetUTF8Text(),
        "generation " + std::to_string(generation));
    return generation;
}

// A plain save goes to the file in pieces as the image is written: the file
// must hold exactly the image, and a write failing after the first pieces
// went out must leave the old file whole.
TEST_F(DataFileTest, AStreamedSaveWritesTheImageAndFailsWholeBetweenPieces) {
    auto large = MakeLargeDatabase(20000);  // an image of about 2.6 MB: three pieces
    SetGeneration(*large, 1);
    large->SaveToFile(RealFileSystem(), file_, false, kSaveTime);
    const std::string first = Content(file_);
    EXPECT_EQ(first, ImageOf(*large));
    ASSERT_GT(first.size(), size_t{2} << 20);

    SetGeneration(*large, 2);
    for (const int failing : {1, 2, 3}) {
        TFaultyFileSystem faulty;
        faulty.FailAt = TFaultyFileSystem::TStep::Write;
        faulty.FailOnCall = failing;
        EXPECT_THROW(large->SaveToFile(faulty, file_, false, kSaveTime), EFileError) << failing;
        EXPECT_EQ(Content(file_), first) << failing;
        EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
    }
    large->SaveToFile(RealFileSystem(), file_, false, kSaveTime);
    EXPECT_EQ(Content(file_), ImageOf(*large));

    // Read back a window at a time, the file gives the same database.
    auto loaded = MakeImageStorage();
    loaded->LoadFromFile(RealFileSystem(), file_);
    EXPECT_EQ(ImageOf(*loaded), ImageOf(*large));
}

TEST_F(DataFileTest, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewDatabase) {
    constexpr int kParties = 20000;  // an image of about 2.6 MB
    constexpr int kKills = 24;
    auto large = MakeLargeDatabase(kParties);
    SetGeneration(*large, 1);
    large->SaveToFile(RealFileSystem(), file_, false, kSaveTime);
    // Each save writes at least this many whole 64 KB pieces.
    const int wholePieces = static_cast<int>(fs::file_size(file_) / 65536);
    ASSERT_GT(wholePieces, 1);

    // A child process saves generation after generation. It stops at a
    // point chosen at random, a moment of one of its first three saves:
    // after a piece of the new image, or just before the file is flushed,
    // closed, renamed over the data file or its folder flushed. There it
    // waits to be killed, so what the kill interrupts does not depend on
    // how the machine schedules the two processes.
    using TStep = TFaultyFileSystem::TStep;
    struct TStop {
        int Save = 1;                // counted from 1
        TStep Before = TStep::None;  // None: after piece Piece of that save
        int Piece = 0;
    };
    const TStep steps[] = {TStep::None, TStep::Sync, TStep::Close, TStep::Rename,
                           TStep::SyncFolder};
    std::mt19937 random(20120305);
    std::uniform_int_distribution<int> saveOf(1, 3);
    std::uniform_int_distribution<int> stepOf(0, static_cast<int>(std::size(steps)) - 1);
    std::uniform_int_distribution<int> pieceOf(1, wholePieces);

    uint32_t lastSeen = 1;
    uint32_t nextGeneration = 2;
    int halfWritten = 0;
    int renamed = 0;
    for (int round = 0; round < kKills; ++round) {
        const uint32_t first = nextGeneration;
        nextGeneration += 1000;
        TStop stop;
        stop.Save = saveOf(random);
        // The first rounds go through every kind of point once.
        stop.Before = steps[round < static_cast<int>(std::size(steps)) ? round : stepOf(random)];
        stop.Piece = stop.Before == TStep::None ? pieceOf(random) : 0;
        SCOPED_TRACE("kill " + std::to_string(round) + " in save " + std::to_string(stop.Save) +
                     " at step " + std::to_string(static_cast<int>(stop.Before)) + ", piece " +
                     std::to_string(stop.Piece));

        // The data file as the round finds it, held open so that its inode
        // stays its own: a file renamed over it has another.
        const int held = open(file_.c_str(), O_RDONLY);
        ASSERT_GE(held, 0);
        struct stat heldStat {};
        ASSERT_EQ(fstat(held, &heldStat), 0);

        int stopped[2];
        ASSERT_EQ(pipe(stopped), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(stopped[0]);
            const auto waitForTheKill = [&] {
                const char signal = 2;
                if (write(stopped[1], &signal, 1) != 1)
                    _exit(4);
                for (;;)
                    ::pause();
            };
            TFaultyFileSystem pinned;
            pinned.ChunkSize = 65536;
            int save = 0;
            int chunksBefore = 0;
            int chunks = 0;
            pinned.BeforeStep = [&](TStep step) {
                if (step == TStep::Create) {
                    ++save;
                    chunksBefore = chunks;
                } else if (save == stop.Save && step == stop.Before) {
                    waitForTheKill();
                }
            };
            pinned.AfterChunk = [&](int written) {
                chunks = written;
                if (save == stop.Save && stop.Before == TStep::None &&
                    written - chunksBefore == stop.Piece)
                    waitForTheKill();
            };
            for (uint32_t generation = first;; ++generation) {
                SetGeneration(*large, generation);
                try {
                    large->SaveToFile(pinned, file_, false, kSaveTime);
                } catch (...) {
                    _exit(2);
                }
            }
        }
        close(stopped[1]);
        char signal = 0;
        ASSERT_EQ(read(stopped[0], &signal, 1), 1) << "the saving child did not stop";
        ASSERT_EQ(signal, 2);
        close(stopped[0]);
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself";

        // Until the rename, the data file is the one before the interrupted
        // save and the new image lies half done beside it; after it, the data
        // file is the new one and nothing is left beside it.
        const bool afterRename = stop.Before == TStep::SyncFolder;
        const uint32_t before = stop.Save == 1 ? lastSeen : first + stop.Save - 2;
        const uint32_t expected = afterRename ? first + stop.Save - 1 : before;
        // What the disk shows, apart from what the round planned: a new
        // image begun beside the data file (some of its pieces out), and
        // the data file replaced by another file rather than written over.
        uintmax_t besideBytes = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_))
            if (entry.path().filename() != "zm.dat")
                besideBytes += entry.file_size();
        halfWritten += besideBytes > 0 ? 1 : 0;
        struct stat nowStat {};
        ASSERT_EQ(stat(file_.c_str(), &nowStat), 0);
        renamed += nowStat.st_ino != heldStat.st_ino ? 1 : 0;
        close(held);

        const int removed = RemoveWriteLeftovers(RealFileSystem(), file_);
        EXPECT_EQ(removed, afterRename ? 0 : 1);
        EXPECT_EQ(scratch_.Files(), std::vector<std::string>{"zm.dat"});
        const uint32_t onDisk = GenerationOnDisk(file_, kParties);
        EXPECT_EQ(onDisk, expected);
        lastSeen = onDisk;
    }
    // Both sides of the rename were seen on the disk: a save streams its
    // image into a file of its own beside the data file, and a finished
    // save puts that file in the data file's place instead of writing the
    // data file over.
    EXPECT_GT(halfWritten, 0);
    EXPECT_GT(renamed, 0);
}

}  // namespace
