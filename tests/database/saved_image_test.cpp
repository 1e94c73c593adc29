// The bytes of a saved database: each record exactly as its properties write
// their values one by one, and the whole image exactly as the earlier writer
// wrote it for the same database.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "document_fixture.h"
#include "framework/core/data_format_ids.h"
#include "framework/objects/record_encoding.h"
#include "framework/storage/global_container.h"
#include "model/base_document.h"
#include "model/payment_terms.h"
#include "support/test_clock.h"
#include "support/test_paths.h"

namespace saved_image_test {

// 2024-03-09 12:00.
constexpr TDateTime kSaveTime = 45360.5;

class SavedImageTest : public DocumentFixture {
  protected:
    // Documents of several classes through the client, and two customers
    // stored directly: one with texts of every length class (empty, held in
    // the word, on the heap, multi-byte), one whose short text holds more
    // than its 255 bytes, as only a copy can give it, so that the save cuts
    // it at a whole character.
    void StoreSample() {
        storage->SetStorageVersionId(std::string(kNewestDataFormatId));
        storage->SetDataFileId(std::string(kNewestBackupId));
        StoreInvoice(u"FV 1/2024", "2024-03-05", [](TRegularInvoice& i) {
            i.GetData()->Currency = 1;
            i.GetData()->Remarks = u"Uwagi:\r\nzapłata w terminie";
            Terms(i, kPayTransfer, 14);
            AddPayment(i, "23", "2024-03-06");
            AddNetLine<TRegInvoiceRecord>(i.GetRecords(), {u"Stół dębowy", 8, "50.55", 2.5});
            TPaymentReceipt* kp = i.AddKP(TestClock().Day());
            kp->GetData()->Number = u"KP 1/2024";
            kp->GetData()->IssueDate = ISOTextToDate("2024-03-06");
        });
        StoreReceiptAndRRInvoice(u"PAR 1/2024", "2024-03-06", u"RR 1/2024", "2024-03-01");

        TCustomer texts;
        texts.Name = u"Zakład Usługowy „Żuraw” sp. z o.o.";
        texts.VatId = u"1234567";   // seven bytes: inside the word
        texts.Phone = u"12345678";  // eight: on the heap
        storage->Insert(texts);
        TCustomer overlong;
        std::u16string name(254, u'a');
        name += u"żółw";  // 'ż' would take bytes 255 and 256
        overlong.Name = name;
        overlong.VatId.Assign(overlong.Name);
        storage->Insert(overlong);
        // The sample's customers were written when a new customer's
        // identity-document date was 2000-01-01 rather than none.
        for (TBasicDataObject* object : storage->GetStore(ObjectType::kCustomer)->Objects())
            static_cast<TCustomer*>(object)->IdDate = 36526.0;
    }
};

std::string ImageOf(const Dbstorage::TDBStorage& storage) {
    TMemoryStream image;
    storage.SaveToStream(image, false, kSaveTime);
    return image.Bytes();
}

// The store blocks of the image as the storage writes them.
std::string BlocksOf(const Dbstorage::TDBStorage& storage) {
    TMemoryStream blocks;
    storage.WriteStores(blocks);
    return blocks.Bytes();
}

// The store blocks put together record by record, each property writing its
// own value.
std::string ValueByValue(const Dbstorage::TDBStorage& storage) {
    TMemoryStream image;
    for (int32_t i = 0; i < storage.StoreCount(); ++i) {
        const Dbstorage::TGlobalContainer* store = storage.StoreAt(i);
        if (store->FileName().empty())
            continue;
        store->WriteBlockHeader(image);
        for (const TBasicDataObject* object : store->Objects()) {
            WriteLittleEndian<uint32_t>(image, object->Id);
            for (int32_t p = 0; p < object->GetPropertyCount(); ++p)
                object->GetPropertyAt(p)->WriteValue(image);
        }
    }
    return image.Bytes();
}

// Where two images first differ, "" when they are the same: a whole image
// printed by a failed comparison would bury the difference.
std::string Difference(const std::string& got, const std::string& expected) {
    const size_t common = std::min(got.size(), expected.size());
    for (size_t i = 0; i < common; ++i) {
        if (got[i] != expected[i])
            return "first difference at byte " + std::to_string(i);
    }
    if (got.size() != expected.size())
        return "sizes " + std::to_string(got.size()) + " and " + std::to_string(expected.size());
    return "";
}

std::string FixturePath(const char* name) {
    return std::string(ZELMORA_TEST_DATA_DIR) + "/fixtures/" + name;
}

TEST_F(SavedImageTest, EveryRecordHoldsTheBytesItsPropertiesWrite) {
    const TClockAt now(TestClock(), kSaveTime);
    StoreSample();
    const std::string image = ImageOf(*storage);
    const std::string blocks = BlocksOf(*storage);
    EXPECT_EQ(Difference(blocks, ValueByValue(*storage)), "");
    ASSERT_GT(image.size(), blocks.size());
    EXPECT_EQ(Difference(image.substr(image.size() - blocks.size()), blocks), "");
    // The overlong text went out cut before the 'ż' that would cross byte 255.
    const std::string cut = "\xFE" + std::string(254, 'a');
    EXPECT_NE(image.find(cut), std::string::npos);
    EXPECT_EQ(image.find(cut + "\xC5"), std::string::npos);

    // Loaded again, each store's objects lie together, as after opening the
    // program: the same bytes.
    TMemoryStream stream(image);
    storage->LoadFromStream(stream);
    EXPECT_EQ(Difference(ImageOf(*storage), image), "");
    EXPECT_EQ(Difference(ValueByValue(*storage), blocks), "");
}

// The image of the sample as the writer that put each value through a
// virtual stream call wrote it; ZELMORA_UPDATE_GOLDEN=1 rewrites the file
// when the format changes on purpose.
TEST_F(SavedImageTest, TheImageIsTheOneTheEarlierWriterMade) {
    const TClockAt now(TestClock(), kSaveTime);
    StoreSample();
    const std::string image = ImageOf(*storage);
    const std::string golden = FixturePath("saved_sample.dat");
    if (std::getenv("ZELMORA_UPDATE_GOLDEN") != nullptr) {
        std::ofstream out(golden, std::ios::binary | std::ios::trunc);
        out << image;
    }
    std::ifstream in(golden, std::ios::binary);
    std::ostringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(Difference(image, expected.str()), "");
}

// An image the previous format wrote (before a document kept the form of its
// payment term) loads whole: its documents keep nothing they did not hold,
// so they print as they did, and saved again it is the image this version
// writes of the same documents.
TEST_F(SavedImageTest, AnImageOfThePreviousFormatLoadsAndGainsNothing) {
    const TClockAt now(TestClock(), kSaveTime);
    std::ifstream in(FixturePath("saved_sample_fv192.dat"), std::ios::binary);
    std::ostringstream older;
    older << in.rdbuf();
    ASSERT_NE(older.str().find("FV192VRK11"), std::string::npos);
    ASSERT_EQ(older.str().find("FV193VRK11"), std::string::npos);
    storage->SetStorageVersionId(std::string(kNewestDataFormatId));
    storage->SetDataFileId(std::string(kNewestBackupId));
    TMemoryStream stream(older.str());
    storage->LoadFromStream(stream);
    const Dbstorage::TGlobalContainer* parts = storage->GetStore(ObjectType::kBasicInvoiceData);
    ASSERT_NE(parts, nullptr);
    ASSERT_EQ(parts->Objects().size(), 3u);
    for (const TBasicDataObject* object : parts->Objects())
        EXPECT_EQ(static_cast<const TBasicInvoiceData*>(object)->PaymentTermForm.GetValue(),
                  kTermFormNotKept);
    std::ifstream current(FixturePath("saved_sample.dat"), std::ios::binary);
    std::ostringstream expected;
    expected << current.rdbuf();
    EXPECT_EQ(Difference(ImageOf(*storage), expected.str()), "");
}

}  // namespace saved_image_test
