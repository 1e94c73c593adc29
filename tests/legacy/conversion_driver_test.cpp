// The conversion driver: the earlier data files (and backup archives) of the
// fixtures converted into a storage of the application's catalogue.

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "database/document_queries.h"
#include "database/legacy_converter.h"
#include "database/payment_queries.h"
#include "database/store_catalogue.h"
#include "framework/core/canonical_text.h"
#include "framework/core/clock.h"
#include "framework/core/file_system.h"
#include "framework/core/storage_errors.h"
#include "framework/core/zip_stream.h"
#include "framework/network/query_request.h"
#include "framework/objects/memo_dict_item.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/object_type_codes.h"
#include "legacy/conversion_driver.h"
#include "legacy/legacy_errors.h"
#include "legacy/legacy_files.h"
#include "legacy/legacy_invoices.h"
#include "legacy/legacy_product.h"
#include "legacy_test_support.h"
#include "model/currency.h"
#include "model/customer.h"
#include "model/document_kind.h"
#include "model/model_registration.h"
#include "model/payment_document.h"
#include "model/product.h"
#include "model/regular_invoice.h"
#include "platform/textconv/unicode.h"
#include "support/scratch_folder.h"
#include "support/test_clock.h"
#include "support/zip_bomb.h"

namespace {

namespace fs = std::filesystem;
using Legacy::TConversionResult;
using Legacy::TLegacyConverter;

constexpr int32_t kCustomerName = 422;

// Copies the fixture into the folder under `name`.
void CopyFixture(const TScratchFolder& folder, const std::string& fixture,
                 const std::string& name) {
    fs::copy_file(FixturePath(fixture), folder.Folder() / name);
}

// Every file name of the folder with its size: what a run must leave as it was.
std::set<std::string> Listing(const TScratchFolder& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Folder()))
        names.insert(entry.path().filename().string() + ":" +
                     std::to_string(entry.is_regular_file() ? entry.file_size() : 0));
    return names;
}

// Answers as told and records what was asked.
class TScriptedQuestions : public Legacy::TConversionQuestions {
  public:
    bool SkipUnreadableFile(const std::string& path, TLegacyFilePart part,
                            const std::exception& error) override {
        skipAsked.push_back(path);
        parts.push_back(part);
        // Of another structure, or not given by the system (and which kind).
        const auto* file = dynamic_cast<const EFileError*>(&error);
        reasons.push_back(
            dynamic_cast<const ELegacy_InvalidStreamFormat*>(&error) != nullptr ? "structure"
            : file != nullptr && file->PathKind() == files::TPathKind::Folder   ? "folder"
                                                                                : "other");
        return skip;
    }
    bool CreateRemittanceForms() override {
        ++remittanceAsked;
        return createForms;
    }

    bool skip = true;
    bool createForms = false;
    std::vector<std::string> skipAsked;
    std::vector<TLegacyFilePart> parts;
    std::vector<std::string> reasons;
    int remittanceAsked = 0;
};

// A converter that fails while storing the n-th document.
class TFailingConverter : public TLegacyConverter {
  public:
    explicit TFailingConverter(int failAt) : TLegacyConverter(TestClock()), FFailAt(failAt) {}
    void StoreObject(TBasicDataObject& object, Dbstorage::TDBStorageCore& storage) override {
        if (object.TypeId == ObjectType::kRegularInvoice && ++FDocuments == FFailAt)
            throw std::runtime_error("the disk of the test is full");
        TLegacyConverter::StoreObject(object, storage);
    }

  private:
    int FFailAt;
    int FDocuments = 0;
};

// The language keys the driver's questions use, a storage of the program's
// catalogue and the clock of the fixtures.
class LegacyConversion : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(GLS_LoadShellMem(
            LegacyTestLanguage("EN", "before") +
            "\n[INIT]\nInvalidLegacyFilePrompt=Damaged %s (%s)\n"
            "InaccessibleLegacyFilePrompt=Unreadable %s (%s): %s\n\n[GENERAL]\n"
            "ProductsDBName=products database\nCurrenciesDBName=currencies database\n"));
        SetNumberConventions(&FNumbers);
        RegisterModelClasses();
        FStorage.SetStorageVersionId("FV192VRK12");
        FStorage.SetDataFileId("FV192VRK12BCK1");
        FStorage.LoadDefaultCurrencies();
    }
    int32_t Count(TObjectTypeCode type) const { return FStorage.Count(type); }

    // The stored invoice with its parts and lists.
    std::unique_ptr<TBasicInvoice> LoadedInvoice(uint32_t id) {
        std::unique_ptr<TBasicDataObject> made =
            CreateDataObject(ObjectType::kRegularInvoice, false);
        auto* invoice = dynamic_cast<TBasicInvoice*>(made.get());
        if (invoice == nullptr)
            return nullptr;
        made.release();
        invoice->Id = id;
        FStorage.LoadTree(*invoice);
        return std::unique_ptr<TBasicInvoice>(invoice);
    }

    // The first stored object of the type whose property `field` reads `text`.
    TBasicDataObject* Find(TObjectTypeCode type, int32_t field, const std::string& text) const {
        for (TBasicDataObject* object : FStorage.GetStore(type)->Objects()) {
            const TObjectProperty* property = object->GetProperty(field);
            if (property != nullptr && property->GetUTF8Text() == text)
                return object;
        }
        return nullptr;
    }

    uint32_t CurrencyId(const std::string& iso) const {
        const TBasicDataObject* currency = Find(ObjectType::kCurrency, 326, iso);
        return currency == nullptr ? 0 : currency->Id;
    }

    // The four files of the fixtures beside a data file that does not exist.
    void WriteFourFiles() {
        CopyFixture(FFolder, "currencies_fv160.dat", "currencies.dat");
        CopyFixture(FFolder, "products_fv161.dat", "products.dat");
        CopyFixture(FFolder, "customers_fv161.dat", "customers.dat");
        CopyFixture(FFolder, "invoices_fv180.dat", "invoices.dat");
    }

    TLegacyTestNumbers FNumbers;
    TScratchFolder FFolder{"legacy_conversion_"};
    Dbstorage::TDBStorage FStorage;
    TScriptedQuestions FQuestions;
};

TEST_F(LegacyConversion, ConversionIsNeededOnlyWithEarlierFilesAndNoData) {
    struct Case {
        const char* name;
        const char* earlierFile;  // null: none
        enum { Missing, Empty, Filled, Unreadable } data;
        bool needed;
    };
    const Case cases[] = {
        {"none of the four", nullptr, Case::Missing, false},
        {"a file and no data file", "products.dat", Case::Missing, true},
        {"a file and an empty data file", "invoices.dat", Case::Empty, true},
        {"a file and a data file", "currencies.dat", Case::Filled, false},
        {"a file and an unreadable data file", "customers.dat", Case::Unreadable, false},
        {"a name in upper case", "CUSTOMERS.DAT", Case::Missing, true},
        {"a name in mixed case", "Invoices.Dat", Case::Empty, true},
        {"a file of another name", "orders.dat", Case::Missing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(FFolder.Folder());
        fs::create_directories(FFolder.Folder());
        if (c.earlierFile != nullptr)
            FFolder.Write(c.earlierFile, "x");
        if (c.data == Case::Empty)
            FFolder.Write("zm.dat", "");
        else if (c.data == Case::Filled)
            FFolder.Write("zm.dat", "data");
        else if (c.data == Case::Unreadable)
            fs::create_directories(FFolder.Path("zm.dat"));  // no file to open
        EXPECT_EQ(
            TLegacyConverter::IsConversionNeeded(RealFileSystem(), FFolder.Folder(), "zm.dat"),
            c.needed);
    }
}

TEST_F(LegacyConversion, FourFilesConvertWithDirectoriesAndAttachmentsStoredOnce) {
    WriteFourFiles();
    const std::set<std::string> before = Listing(FFolder);
    TLegacyConverter converter{TestClock()};
    std::vector<std::pair<uint32_t, uint32_t>> steps;
    converter.Progress = [&](uint32_t done, uint32_t total) { steps.emplace_back(done, total); };
    ASSERT_EQ(converter.Convert(RealFileSystem(), FFolder.Folder(), FQuestions, FStorage),
              TConversionResult::Completed);

    EXPECT_TRUE(FQuestions.skipAsked.empty());
    EXPECT_EQ(FQuestions.remittanceAsked, 0);  // FV180QPX08 embeds no forms
    // 3 customers, 3 products, 3 invoices with 3 payment documents.
    EXPECT_EQ(converter.Total(), 12u);
    EXPECT_EQ(converter.Processed(), 12u);
    // The invoices with attachments step from 6 to 9 and from 9 to 11:
    // ten passes without a report.
    EXPECT_EQ(steps, (std::vector<std::pair<uint32_t, uint32_t>>{{12, 12}}));

    // The customer store also keeps the issuer and recipient snapshots of
    // the six documents, the product store the snapshots of the six lines.
    EXPECT_EQ(Count(ObjectType::kCustomer), 3 + 12);
    EXPECT_EQ(Count(ObjectType::kCustomersDirItem), 3);
    EXPECT_EQ(Count(ObjectType::kProduct), 3 + 6);
    EXPECT_EQ(Count(ObjectType::kProductsDirItem), 3);
    EXPECT_EQ(Count(ObjectType::kRegularInvoice), 3);
    EXPECT_EQ(Count(ObjectType::kRegularInvoiceData), 3);
    EXPECT_EQ(Count(ObjectType::kPaymentReceipt), 2);
    EXPECT_EQ(Count(ObjectType::kRemittanceForm), 1);
    EXPECT_EQ(Count(ObjectType::kCurrency), 150);  // the built-in list only

    // Every directory entry names a stored customer or product, each once.
    std::set<uint32_t> named;
    for (TBasicDataObject* entry : FStorage.GetStore(ObjectType::kCustomersDirItem)->Objects()) {
        const uint32_t id = static_cast<TCustomersDirItem*>(entry)->CustomerId.GetValue();
        EXPECT_TRUE(FStorage.Exists(ObjectType::kCustomer, id));
        named.insert(id);
    }
    EXPECT_EQ(named.size(), 3u);
    named.clear();
    for (TBasicDataObject* entry : FStorage.GetStore(ObjectType::kProductsDirItem)->Objects()) {
        const uint32_t id = static_cast<TProductsDirItem*>(entry)->ProductId.GetValue();
        EXPECT_TRUE(FStorage.Exists(ObjectType::kProduct, id));
        named.insert(id);
    }
    EXPECT_EQ(named.size(), 3u);

    // The invoices by number: the euro of the earlier file is the euro of
    // the built-in list; the payment documents hang on the invoices that
    // held them (the incoming voucher that both name on the later one).
    struct Expected {
        int remittances;
        int kp;
        int kw;
    };
    const std::map<std::string, Expected> expected = {
        {"FV 7/2011", {1, 0, 1}}, {"FV 8/2011", {0, 1, 0}}, {"fv 9/2011", {0, 0, 0}}};
    std::map<std::string, Expected> found;
    for (TBasicDataObject* object : FStorage.GetStore(ObjectType::kRegularInvoice)->Objects()) {
        std::unique_ptr<TBasicInvoice> invoice = LoadedInvoice(object->Id);
        ASSERT_NE(invoice, nullptr);
        const std::string number = invoice->GetData()->Number.GetUTF8Text();
        SCOPED_TRACE(number);
        EXPECT_EQ(invoice->GetData()->Currency.GetValue(), CurrencyId("EUR"));
        EXPECT_NE(CurrencyId("EUR"), 0u);
        found[number] = {invoice->GetRemittanceForms()->GetCount(),
                         invoice->GetFirstKP() != nullptr, invoice->GetFirstKW() != nullptr};
        if (TRemittanceForm* form = invoice->GetFirstRemittanceForm()) {
            EXPECT_EQ(form->GetData()->Kind.GetValue(), 13u);
        }
    }
    ASSERT_EQ(found.size(), 3u);
    for (const auto& [number, row] : expected) {
        SCOPED_TRACE(number);
        EXPECT_EQ(found[number].remittances, row.remittances);
        EXPECT_EQ(found[number].kp, row.kp);
        EXPECT_EQ(found[number].kw, row.kw);
    }
    // Nothing was written: the converted data reach the data file with the
    // next save.
    EXPECT_EQ(Listing(FFolder), before);
}

TEST_F(LegacyConversion, ProgressComesEveryTenthRecordAndAtTheEnd) {
    TLegacy_CustomerContainer customers;
    for (int i = 0; i < 25; ++i) {
        auto* customer = new TLegacy_Entity;
        customer->Name = "Firma " + std::to_string(i + 1);
        customers.Add(customer);
    }
    customers.SaveToFile(RealFileSystem(), FFolder.Path("customers.dat"));
    TLegacyConverter converter{TestClock()};
    std::vector<uint32_t> steps;
    converter.Progress = [&](uint32_t done, uint32_t total) {
        EXPECT_EQ(total, 25u);
        steps.push_back(done);
    };
    ASSERT_EQ(converter.Convert(RealFileSystem(), FFolder.Folder(), FQuestions, FStorage),
              TConversionResult::Completed);
    EXPECT_EQ(steps, (std::vector<uint32_t>{10, 20, 25}));
    EXPECT_EQ(Count(ObjectType::kCustomer), 25);
    EXPECT_NE(Find(ObjectType::kCustomer, kCustomerName, "Firma 25"), nullptr);
}

TEST_F(LegacyConversion, EmbeddedRemittanceFormsAreCreatedOnlyWhenAsked) {
    CopyFixture(FFolder, "currencies_fv160.dat", "currencies.dat");
    CopyFixture(FFolder, "invoices_fv150.dat", "invoices.dat");
    for (bool create : {false, true}) {
        SCOPED_TRACE(create);
        Dbstorage::TDBStorage storage;
        storage.LoadDefaultCurrencies();
        TScriptedQuestions questions;
        questions.createForms = create;
        TLegacyConverter converter{TestClock()};
        ASSERT_EQ(converter.Convert(RealFileSystem(), FFolder.Folder(), questions, storage),
                  TConversionResult::Completed);
        EXPECT_EQ(questions.remittanceAsked, 1);
        EXPECT_EQ(storage.Count(ObjectType::kRegularInvoice), 2);
        EXPECT_EQ(storage.Count(ObjectType::kRemittanceForm), create ? 2 : 0);
        EXPECT_EQ(converter.Total(), create ? 4u : 2u);
        EXPECT_EQ(converter.Processed(), converter.Total());
    }
    // A documents file of a version without embedded forms asks nothing.
    fs::remove(FFolder.Path("invoices.dat"));
    CopyFixture(FFolder, "invoices_fv161.dat", "invoices.dat");
    TLegacyConverter converter{TestClock()};
    ASSERT_EQ(converter.Convert(RealFileSystem(), FFolder.Folder(), FQuestions, FStorage),
              TConversionResult::Completed);
    EXPECT_EQ(FQuestions.remittanceAsked, 1);  // FV161QPX07 embeds forms too
    // An invoice, a daily report and a correction note, each of its class.
    EXPECT_EQ(Count(ObjectType::kRegularInvoice), 1);
    EXPECT_EQ(Count(ObjectType::kDailyReport), 1);
    EXPECT_EQ(Count(ObjectType::kCrtNote), 1);
    fs::remove(FFolder.Path("invoices.dat"));
    CopyFixture(FFolder, "invoices_fv180.dat", "invoices.dat");
    ASSERT_EQ(converter.Convert(RealFileSystem(), FFolder.Folder(), FQuestions, FStorage),
              TConversionResult::Completed);
    EXPECT_EQ(FQuestions.remittanceAsked, 1);
}

TEST_F(LegacyConversion, ADamagedFileIsSkippedOnYesAndAbandonsOnNo) {
    WriteFourFiles();
    fs::remove(FFolder.Path("products.dat"));
    FFolder.Write("products.dat", std::string("\x0a\x00FV999QPX99\x01\x00", 14));
    const std::set<std::string> before = Listing(FFolder);

    FQuestions.skip = false;
    TLegacyConverter converter{TestClock()};
    EXPECT_EQ(converter.Convert(RealFileSystem(), FFolder.Folder(), FQuestions, FStorage),
              TConversionResult::Abandoned);
    ASSERT_EQ(FQuestions.skipAsked, std::vector<std::string>{FFolder.Path("products.dat")});
    EXPECT_EQ(FQuestions.parts.at(0), TLegacyFilePart::Products);
    EXPECT_EQ(FQuestions.reasons.at(0), "structure");
    EXPECT_EQ(Count(ObjectType::kCustomer), 0);
    EXPECT_EQ(Count(ObjectType::kCurrency), 150);
    EXPECT_EQ(Listing(FFolder), before);

    FQuestions.skip = true;
    EXPECT_EQ(converter.Convert(RealFileSystem(), FFolder.Folder(), FQuestions, FStorage),
              TConversionResult::Completed);
    EXPECT_EQ(Count(ObjectType::kProductsDirItem), 0);
    EXPECT_EQ(Count(ObjectType::kProduct), 6);  // the lines' snapshots only
    EXPECT_EQ(Count(ObjectType::kCustomersDirItem), 3);
    EXPECT_EQ(Count(ObjectType::kRegularInvoice), 3);
    EXPECT_EQ(Listing(FFolder), before);
    EXPECT_EQ(converter.Report().SkippedFiles, std::vector<std::string>{"products.dat"});

    // A folder in the place of a file is asked about as a file that cannot
    // be read, never passed over.
    fs::remove(FFolder.Path("currencies.dat"));
    fs::create_directories(FFolder.Path("Currencies.dat"));
    FQuestions.skipAsked.clear();
    FQuestions.reasons.clear();
    EXPECT_EQ(converter.Convert(RealFileSystem(), FFolder.Folder(), FQuestions, FStorage),
              TConversionResult::Completed);
    EXPECT_EQ(FQuestions.skipAsked, (std::vector<std::string>{FFolder.Path("Currencies.dat"),
                                                              FFolder.Path("products.dat")}));
    EXPECT_EQ(FQuestions.reasons, (std::vector<std::string>{"folder", "structure"}));
    EXPECT_EQ(converter.Report().SkippedFiles,
              (std::vector<std::string>{"Currencies.dat", "products.dat"}));
    EXPECT_EQ(Count(ObjectType::kRegularInvoice), 3);
}

TEST_F(LegacyConversion, AnErrorWhileStoringLeavesTheDatabaseAndFilesAsTheyWere) {
    WriteFourFiles();
    FStorage.SetDataFileId("FV192VRK12BCK1");
    TCustomer kept;
    kept.Name.SetUTF8Text("Stays");
    FStorage.Insert(kept);
    const std::set<std::string> before = Listing(FFolder);
    TFailingConverter converter(3);
    EXPECT_THROW(converter.Convert(RealFileSystem(), FFolder.Folder(), FQuestions, FStorage),
                 std::runtime_error);
    EXPECT_EQ(Count(ObjectType::kCustomer), 1);
    EXPECT_EQ(Count(ObjectType::kProduct), 0);
    EXPECT_EQ(Count(ObjectType::kRegularInvoice), 0);
    EXPECT_EQ(Count(ObjectType::kCurrency), 150);
    EXPECT_EQ(Listing(FFolder), before);
}

// A record that cannot be converted, and what its error must tell.
struct TBadRecordCase {
    const char* name;
    TLegacyFilePart part;
    ELegacy_RecordError::TProblem problem;
    TLegacyNumberField field;
    const char* documentNumber;
};

// Earlier files of three products and three documents (the receipts PA 1/2010,
// PA 2/2010 and a margin invoice FM 3/2010) in which the second product or
// the second or third document holds what the case names.
void WriteEarlierFilesWithBadRecord(const std::string& folder, const std::string& bad) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TLegacy_ProductContainer products;
    for (int i = 1; i <= 3; ++i) {
        auto* product = new TLegacy_Product;
        product->Name = "Towar " + std::to_string(i);
        product->TaxRate = i == 2 && bad == "product tax rate" ? nan : 23.0;
        products.Add(product);
    }
    products.SaveToFile(RealFileSystem(), (fs::path(folder) / "Products.DAT").string());
    TLegacy_InvoiceContainer documents;
    for (int i = 1; i <= 2; ++i) {
        auto* receipt = new TLegacy_Receipt;
        receipt->Number = "PA " + std::to_string(i) + "/2010";
        auto* line = new TLegacy_ReceiptRecord(&receipt->Records);
        line->Quantity.Value = i == 2 && bad == "document quantity" ? nan : 1.0;
        receipt->Records.AddRecord(line);
        documents.Add(receipt);
    }
    auto* margin = new TLegacy_MarginInvoice;
    margin->Number = "FM 3/2010";
    auto* line = new TLegacy_MrgInvoiceRecord(&margin->Records);
    line->Price = bad == "document amount" ? std::numeric_limits<Money>::min() : 100;
    line->TaxRate = 23;
    margin->Records.AddRecord(line);
    documents.Add(margin);
    documents.SaveToFile(RealFileSystem(), (fs::path(folder) / "invoices.dat").string());
}

// A record that cannot be converted is left out and named with its file
// and position; every other record is converted, and no file changes.
TEST_F(LegacyConversion, ARecordThatCannotBeConvertedIsLeftOutAndNamed) {
    using TProblem = ELegacy_RecordError::TProblem;
    const TBadRecordCase cases[] = {
        {"product tax rate", TLegacyFilePart::Products, TProblem::NotANumber,
         TLegacyNumberField::TaxRate, ""},
        {"document quantity", TLegacyFilePart::Documents, TProblem::NotANumber,
         TLegacyNumberField::Quantity, "PA 2/2010"},
        {"document amount", TLegacyFilePart::Documents, TProblem::BadAmount,
         TLegacyNumberField::TaxRate, "FM 3/2010"},
    };
    for (const TBadRecordCase& given : cases) {
        SCOPED_TRACE(given.name);
        TScratchFolder folder("legacy_conversion_");
        WriteEarlierFilesWithBadRecord(folder.Folder(), given.name);
        const std::set<std::string> before = Listing(folder);
        TScriptedQuestions questions;
        questions.skip = false;
        Dbstorage::TDBStorage storage;
        storage.LoadDefaultCurrencies();
        TLegacyConverter converter{TestClock()};
        std::vector<uint32_t> totals;
        converter.Progress = [&](uint32_t, uint32_t total) { totals.push_back(total); };
        ASSERT_EQ(converter.Convert(RealFileSystem(), folder.Folder(), questions, storage),
                  TConversionResult::Completed);
        EXPECT_TRUE(questions.skipAsked.empty());
        const Legacy::TConversionReport& report = converter.Report();
        ASSERT_EQ(report.LeftOut.size(), 1u);
        const ELegacy_RecordError& error = report.LeftOut[0];
        const bool documents = given.part == TLegacyFilePart::Documents;
        // The name as it lies in the folder.
        EXPECT_EQ(error.FileName, documents ? "invoices.dat" : "Products.DAT");
        EXPECT_EQ(error.Part, given.part);
        EXPECT_EQ(error.RecordNumber, std::string(given.documentNumber) == "FM 3/2010" ? 3 : 2);
        EXPECT_EQ(error.DocumentNumber, given.documentNumber);
        EXPECT_EQ(error.Problem, given.problem);
        if (given.problem == TProblem::NotANumber) {
            EXPECT_EQ(error.Field, given.field);
        }
        EXPECT_NE(std::string(error.what()).find(error.FileName), std::string::npos)
            << error.what();
        // Every other record is converted: three products and three
        // documents less the one left out.
        EXPECT_EQ(storage.Count(ObjectType::kProductsDirItem), documents ? 3 : 2);
        EXPECT_EQ(report.Products, documents ? 3 : 2);
        EXPECT_EQ(storage.Count(ObjectType::kReceipt) + storage.Count(ObjectType::kMarginInvoice),
                  documents ? 2 : 3);
        EXPECT_EQ(report.Documents, documents ? 2 : 3);
        EXPECT_EQ(converter.Processed(), 6u);
        ASSERT_FALSE(totals.empty());
        EXPECT_EQ(totals.back(), 6u);
        EXPECT_EQ(Listing(folder), before);
    }
}

// The done-when set: an earlier data set with a product that is not a
// number, a customer record that does not read (and the one after it,
// which cannot be found again), a document whose total is beyond money and
// one whose link names no record; then one whose documents file is a
// folder. Every other record is converted, each one left out is named with
// why, and the earlier files stay byte for byte.
TEST_F(LegacyConversion, EveryRecordThatConvertsIsTakenAndEachLeftOutIsNamed) {
    using TProblem = ELegacy_RecordError::TProblem;
    CopyFixture(FFolder, "currencies_fv160.dat", "currencies.dat");
    CopyFixture(FFolder, "products_second_not_a_number.dat", "products.dat");
    CopyFixture(FFolder, "customers_second_damaged.dat", "customers.dat");
    CopyFixture(FFolder, "invoices_second_beyond_money.dat", "invoices.dat");
    const std::map<std::string, std::string> bytes = [&] {
        std::map<std::string, std::string> files;
        for (const char* name : {"currencies.dat", "products.dat", "customers.dat", "invoices.dat"})
            files[name] = ReadBinaryFile(FFolder.Path(name));
        return files;
    }();
    TLegacyConverter converter{TestClock()};
    ASSERT_EQ(converter.Convert(RealFileSystem(), FFolder.Folder(), FQuestions, FStorage),
              TConversionResult::Completed);
    EXPECT_TRUE(FQuestions.skipAsked.empty());
    const Legacy::TConversionReport& report = converter.Report();
    struct TExpected {
        std::string file;
        int record;
        TProblem problem;
        std::string number;
        int last = 0;
        int linked = 0;
    };
    const std::vector<TExpected> expected = {
        {"products.dat", 2, TProblem::NotANumber, ""},
        {"customers.dat", 2, TProblem::Unread, "", 3},
        {"invoices.dat", 2, TProblem::BadAmount, "FM 2/2012"},
    };
    ASSERT_EQ(report.LeftOut.size(), expected.size());
    for (const TExpected& want : expected) {
        SCOPED_TRACE(want.file + " " + std::to_string(want.record));
        const auto found = std::find_if(
            report.LeftOut.begin(), report.LeftOut.end(), [&](const ELegacy_RecordError& error) {
                return error.FileName == want.file && error.RecordNumber == want.record;
            });
        ASSERT_NE(found, report.LeftOut.end());
        EXPECT_EQ(found->Problem, want.problem);
        EXPECT_EQ(found->DocumentNumber, want.number);
        if (want.problem == TProblem::Unread) {
            EXPECT_EQ(found->LastRecordNumber, want.last);
        }
        if (want.problem == TProblem::BrokenLink) {
            EXPECT_EQ(found->LinkedRecord, want.linked);
        }
    }
    // The fourth invoice is converted without its link: a change, not a
    // record left out.
    ASSERT_EQ(report.Changed.size(), 1u);
    EXPECT_EQ(report.Changed[0].Problem, TProblem::BrokenLink);
    EXPECT_EQ(report.Changed[0].RecordNumber, 4);
    EXPECT_EQ(report.Changed[0].DocumentNumber, "FV 4/2012");
    EXPECT_EQ(report.Changed[0].LinkedRecord, 10);
    // The product left out is named by its name; the customers that do
    // not read have none to be named by.
    for (const ELegacy_RecordError& error : report.LeftOut) {
        SCOPED_TRACE(error.what());
        EXPECT_EQ(error.RecordName, error.Part == TLegacyFilePart::Products ? "Bez stawki" : "");
    }
    // Everything else is converted: two products, the first customer, the
    // first, third and fourth invoices (the fourth without its link) and
    // the stand-alone voucher.
    EXPECT_EQ(report.Products, 2);
    EXPECT_EQ(report.Customers, 1);
    EXPECT_EQ(report.Documents, 4);
    EXPECT_EQ(Count(ObjectType::kProductsDirItem), 2);
    EXPECT_EQ(Count(ObjectType::kCustomersDirItem), 1);
    std::set<std::string> numbers;
    for (TBasicDataObject* object : FStorage.GetStore(ObjectType::kRegularInvoice)->Objects()) {
        std::unique_ptr<TBasicInvoice> invoice = LoadedInvoice(object->Id);
        ASSERT_NE(invoice, nullptr);
        numbers.insert(invoice->GetData()->Number.GetUTF8Text());
        EXPECT_EQ(invoice->GetRemittanceForms()->GetCount(), 0);
    }
    EXPECT_EQ(numbers, (std::set<std::string>{"FV 1/2012", "FV 3/2012", "FV 4/2012"}));
    EXPECT_EQ(Count(ObjectType::kPaymentReceipt), 1);
    EXPECT_NE(Find(ObjectType::kCustomer, kCustomerName, "Firma Handlowa"), nullptr);
    for (const auto& [name, content] : bytes)
        EXPECT_EQ(ReadBinaryFile(FFolder.Path(name)), content) << name;

    // The documents file a folder: asked about (Stop abandons with nothing
    // converted), skipped on Yes and named; customers and products convert.
    TScratchFolder other("legacy_conversion_");
    CopyFixture(other, "products_fv161.dat", "products.dat");
    CopyFixture(other, "customers_fv161.dat", "customers.dat");
    fs::create_directories(other.Path("Invoices.dat"));
    const std::set<std::string> before = Listing(other);
    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip);
        Dbstorage::TDBStorage storage;
        storage.LoadDefaultCurrencies();
        TScriptedQuestions questions;
        questions.skip = skip;
        ASSERT_EQ(converter.Convert(RealFileSystem(), other.Folder(), questions, storage),
                  skip ? TConversionResult::Completed : TConversionResult::Abandoned);
        EXPECT_EQ(questions.skipAsked, std::vector<std::string>{other.Path("Invoices.dat")});
        EXPECT_EQ(questions.parts, std::vector<TLegacyFilePart>{TLegacyFilePart::Documents});
        EXPECT_EQ(questions.reasons, std::vector<std::string>{"folder"});
        EXPECT_EQ(storage.Count(ObjectType::kCustomersDirItem), skip ? 3 : 0);
        EXPECT_EQ(storage.Count(ObjectType::kProductsDirItem), skip ? 3 : 0);
        if (skip) {
            EXPECT_EQ(converter.Report().SkippedFiles, std::vector<std::string>{"Invoices.dat"});
            EXPECT_TRUE(converter.Report().LeftOut.empty());
        }
        EXPECT_EQ(Listing(other), before);
    }
}

// The numbers in column 93 of a list's rows, with the period of the first
// and last date of issue among the stored documents, as the register's
// "all" period asks for them (a document without a date would fall outside).
std::multiset<std::string> ListedNumbers(Dbstorage::TDBStorage& storage, int32_t kind,
                                         bool payment) {
    TDateTime first = kNullDate;
    TDateTime last = kNullDate;
    for (TBasicDataObject* object : storage.GetStore(ObjectType::kBasicDocumentData)->Objects()) {
        const auto* data = dynamic_cast<const TBasicDocumentData*>(object);
        const uint32_t stored = data != nullptr ? data->Kind.GetValue() : 0;
        const bool voucher = stored == StoredKind(kDocKP) || stored == StoredKind(kDocKW) ||
                             stored == StoredKind(kDocRemittance);
        if (data == nullptr || voucher != payment || data->IssueDate.GetValue() == kNullDate)
            continue;
        const TDateTime issued = data->IssueDate.GetValue();
        first = first == kNullDate ? issued : std::min(first, issued);
        last = last == kNullDate ? issued : std::max(last, issued);
    }
    TQueryRequest request;
    request.Kind = kind;
    if (!payment)
        request.Params.emplace_back();
    request.Params.push_back(DateToISOText(first));
    request.Params.push_back(DateToISOText(last));
    storage.RunQuery(request);
    const auto column = std::find(request.IdList.begin(), request.IdList.end(), "93");
    std::multiset<std::string> numbers;
    if (column == request.IdList.end() || request.IdList.empty()) {
        ADD_FAILURE() << "no number column in list " << kind;
        return numbers;
    }
    const size_t width = request.IdList.size();
    const size_t at = static_cast<size_t>(column - request.IdList.begin());
    for (size_t row = 0; row + width <= request.ValueList.size(); row += width)
        numbers.insert(std::string(request.ValueList[row + at]));
    return numbers;
}

// The done-when data set: a product without a rate, documents whose dates
// of issue are not numbers (one of an attached voucher), one whose amounts
// lie beyond the largest kept, one whose link names no record. Every stored
// document is listed by the all-documents list (the vouchers by theirs), and
// the report names each record left out or changed by its number or name,
// with what was done to it.
TEST_F(LegacyConversion, EveryConvertedDocumentIsListedAndEachChangeIsNamed) {
    using TProblem = ELegacy_RecordError::TProblem;
    using TSource = ELegacy_RecordError::TDateSource;
    CopyFixture(FFolder, "currencies_fv160.dat", "currencies.dat");
    CopyFixture(FFolder, "products_named_not_a_number.dat", "products.dat");
    CopyFixture(FFolder, "customers_fv161.dat", "customers.dat");
    CopyFixture(FFolder, "invoices_with_changes.dat", "invoices.dat");
    TLegacyConverter converter{TestClock()};
    ASSERT_EQ(converter.Convert(RealFileSystem(), FFolder.Folder(), FQuestions, FStorage),
              TConversionResult::Completed);
    const Legacy::TConversionReport& report = converter.Report();

    // Left out: the product alone, by its name.
    ASSERT_EQ(report.LeftOut.size(), 1u);
    EXPECT_EQ(report.LeftOut[0].Part, TLegacyFilePart::Products);
    EXPECT_EQ(report.LeftOut[0].Problem, TProblem::NotANumber);
    EXPECT_EQ(report.LeftOut[0].RecordName, "Towar bez stawki ŹLE");
    EXPECT_EQ(report.Products, 1);

    // Changed: each converted document, by its number, with what was done.
    struct TExpected {
        int record;
        std::string number;
        TProblem problem;
        std::string date = {};  // DateSet: the date given
        TSource source = TSource::ConversionDay;
        std::string attached = {};
    };
    const std::vector<TExpected> expected = {
        {4, "FV 9003/2012", TProblem::BrokenLink},
        {2, "FV 9001/2012", TProblem::DateSet, "2003-03-19", TSource::SaleDate},
        {3, "FV 9002/2012", TProblem::DateSet, "2003-03-19", TSource::EarlierDocument},
        {5, "FV 9004/2012", TProblem::AmountsBeyond},
        {6, "FV 9005/2012", TProblem::DateSet, "2003-03-20", TSource::ParentDocument,
         "KP 9005/2012"},
    };
    ASSERT_EQ(report.Changed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const TExpected& want = expected[i];
        const ELegacy_RecordError& got = report.Changed[i];
        SCOPED_TRACE(want.number);
        EXPECT_EQ(got.FileName, "invoices.dat");
        EXPECT_EQ(got.RecordNumber, want.record);
        EXPECT_EQ(got.DocumentNumber, want.number);
        EXPECT_EQ(got.Problem, want.problem);
        if (want.problem == TProblem::DateSet) {
            EXPECT_EQ(DateToISOText(got.DateSet), want.date);
            EXPECT_EQ(got.DateSource, want.source);
            EXPECT_EQ(got.AttachedNumber, want.attached);
        }
    }
    // Seven documents: six invoices and the voucher attached to the last.
    EXPECT_EQ(report.Documents, 7);

    // Every stored document is listed, under the period the list asks for.
    std::multiset<std::string> stored;
    std::multiset<std::string> storedVouchers;
    for (TBasicDataObject* object : FStorage.GetStore(ObjectType::kBasicDocumentData)->Objects()) {
        const auto& data = dynamic_cast<const TBasicDocumentData&>(*object);
        SCOPED_TRACE(data.Number.GetUTF8Text());
        EXPECT_NE(data.IssueDate.GetValue(), kNullDate);
        (data.Kind.GetValue() == StoredKind(kDocKP) ? storedVouchers : stored)
            .insert(std::string(data.Number.GetUTF8Text()));
    }
    EXPECT_EQ(stored.size(), 6u);
    EXPECT_EQ(ListedNumbers(FStorage, Dbstorage::QueryKind::kAllDocuments, false), stored);
    EXPECT_EQ(storedVouchers, std::multiset<std::string>{"KP 9005/2012"});
    EXPECT_EQ(ListedNumbers(FStorage, Dbstorage::QueryKind::kIncomingVouchers, true),
              storedVouchers);
}

// A document that no date of its own nor any beside it can date is dated
// the day of the conversion, by the clock the converter was handed, and the
// report names it with that day.
TEST_F(LegacyConversion, ADocumentNothingDatesIsDatedTheDayOfTheConversion) {
    using TProblem = ELegacy_RecordError::TProblem;
    using TSource = ELegacy_RecordError::TDateSource;
    CopyFixture(FFolder, "currencies_fv160.dat", "currencies.dat");
    CopyFixture(FFolder, "invoices_no_date_anywhere.dat", "invoices.dat");
    const TFixedClock clock(46374.75);  // 2026-12-18 18:00
    TLegacyConverter converter{clock};
    ASSERT_EQ(converter.Convert(RealFileSystem(), FFolder.Folder(), FQuestions, FStorage),
              TConversionResult::Completed);
    const Legacy::TConversionReport& report = converter.Report();
    ASSERT_EQ(report.Changed.size(), 1u);
    EXPECT_EQ(report.Changed[0].DocumentNumber, "FV 9002/2012");
    EXPECT_EQ(report.Changed[0].Problem, TProblem::DateSet);
    EXPECT_EQ(report.Changed[0].DateSource, TSource::ConversionDay);
    EXPECT_EQ(DateToISOText(report.Changed[0].DateSet), "2026-12-18");
    const auto& stored = FStorage.GetStore(ObjectType::kBasicDocumentData)->Objects();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(
        DateToISOText(dynamic_cast<const TBasicDocumentData&>(*stored[0]).IssueDate.GetValue()),
        "2026-12-18");
}

class LegacyBackupRestore : public LegacyConversion {
  protected:
    void SetUp() override {
        LegacyConversion::SetUp();
        FStorage.SetLegacyConverter(&FConverter);
        TCustomer kept;
        kept.Name.SetUTF8Text("Before");
        FStorage.Insert(kept);
    }
    TLegacyConverter FConverter{TestClock()};
};

TEST_F(LegacyBackupRestore, AnArchiveReplacesEveryStore) {
    FStorage.LoadFromFile(RealFileSystem(), FixturePath("archive_all.bak"));
    EXPECT_EQ(Count(ObjectType::kCustomer), 3 + 12);
    EXPECT_EQ(Find(ObjectType::kCustomer, kCustomerName, "Before"), nullptr);
    EXPECT_EQ(Count(ObjectType::kCustomersDirItem), 3);
    EXPECT_EQ(Count(ObjectType::kProduct), 3 + 6);
    EXPECT_EQ(Count(ObjectType::kRegularInvoice), 3);
    EXPECT_EQ(Count(ObjectType::kPaymentReceipt), 2);
    EXPECT_EQ(Count(ObjectType::kRemittanceForm), 1);
    EXPECT_EQ(Count(ObjectType::kCurrency), 150);
}

TEST_F(LegacyBackupRestore, AnArchiveOfCustomersOnlyLeavesNoOtherData) {
    FStorage.LoadFromFile(RealFileSystem(), FixturePath("archive_all.bak"));
    TLegacy_BackupArchive archive;
    archive.Customers = std::make_unique<TLegacy_CustomerContainer>();
    archive.Customers->LoadFromFile(RealFileSystem(), FixturePath("customers_fv161.dat"));
    archive.SaveToFile(RealFileSystem(), FFolder.Path("customers.bak"));

    FStorage.LoadFromFile(RealFileSystem(), FFolder.Path("customers.bak"));
    EXPECT_EQ(Count(ObjectType::kCustomer), 3);
    EXPECT_EQ(Count(ObjectType::kProduct), 0);
    EXPECT_EQ(Count(ObjectType::kProductsDirItem), 0);
    EXPECT_EQ(Count(ObjectType::kRegularInvoice), 0);
    EXPECT_EQ(Count(ObjectType::kPaymentReceipt), 0);
}

TEST_F(LegacyBackupRestore, ADamagedArchiveIsRefusedWithNothingChanged) {
    std::string bytes = ReadBinaryFile(FixturePath("archive_all.bak"));
    bytes.resize(bytes.size() / 2);
    FFolder.Write("cut.bak", bytes);
    for (const std::string& path : {FFolder.Path("cut.bak"), FixturePath("archive_wrong_id.bak")}) {
        SCOPED_TRACE(path);
        try {
            FStorage.LoadFromFile(RealFileSystem(), path);
            ADD_FAILURE() << "no error";
        } catch (const Dbstorage::ECorruptedStorage& e) {
            EXPECT_NE(std::string(e.what()), "");
        }
        EXPECT_EQ(Count(ObjectType::kCustomer), 1);
        EXPECT_EQ(Count(ObjectType::kCurrency), 150);
    }
}

// Every cut and every flipped byte of a real archive either still reads as
// an archive or is refused as a damaged one (the restore window names the
// file then), never with another error, and a refused one changes nothing.
TEST_F(LegacyBackupRestore, EveryCutAndFlippedByteOfAnArchiveIsRefusedAsDamaged) {
    const std::string good = ReadBinaryFile(FixturePath("archive_all.bak"));
    std::vector<std::pair<std::string, std::string>> damaged;
    // Every 7th cut (an empty stream changes nothing), and a flip of every 3rd byte by a mask that
    // goes round (a whole byte, its top bit, its bottom bit): every field is hit.
    for (size_t length = 1; length < good.size(); length += 7)
        damaged.emplace_back("cut to " + std::to_string(length), good.substr(0, length));
    const int cuts = static_cast<int>(damaged.size());
    const unsigned char masks[] = {0xFF, 0x80, 0x01};
    for (size_t at = 0; at < good.size(); at += 3) {
        const unsigned char mask = masks[(at / 3) % 3];
        std::string bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ mask);
        damaged.emplace_back("byte " + std::to_string(at) + " ^ " + std::to_string(mask),
                             std::move(bytes));
    }
    const auto counts = [this] {
        return std::vector<int32_t>{Count(ObjectType::kCustomer), Count(ObjectType::kCurrency),
                                    Count(ObjectType::kProduct),
                                    Count(ObjectType::kRegularInvoice)};
    };
    int other = 0;
    std::map<bool, int> refusedCuts;
    for (const auto& [what, bytes] : damaged) {
        TMemoryStream stream(bytes);
        const std::vector<int32_t> before = counts();
        try {
            FStorage.LoadFromStream(stream);
        } catch (const Dbstorage::ECorruptedStorage&) {
            ++refusedCuts[what.starts_with("cut")];
            if (counts() != before) {
                ADD_FAILURE() << what << ": refused but the stores changed";
                break;
            }
            continue;
        } catch (const std::exception& e) {
            if (++other <= 10)
                ADD_FAILURE() << what << ": " << typeid(e).name() << ": " << e.what();
            continue;
        }
        // Still an archive (a flipped bit of a text or an amount): it
        // replaced the stores.
    }
    EXPECT_EQ(other, 0);
    // Every cut is refused, and so are many of the flips (most of them
    // change a letter or an amount).
    EXPECT_EQ(refusedCuts[true], cuts);
    EXPECT_GT(refusedCuts[false], (static_cast<int>(damaged.size()) - cuts) / 8);
}

// What converting an archive's records raises (here from the storing of the
// second document: an amount beyond the range of money, a record of a kind
// no document takes) reaches the caller as a damaged archive with its reason,
// the stores unchanged.
TEST_F(LegacyBackupRestore, AnErrorWhileConvertingAnArchiveIsADamagedArchive) {
    const std::string good = ReadBinaryFile(FixturePath("archive_all.bak"));
    const std::vector<std::exception_ptr> errors = {
        std::make_exception_ptr(ELegacy_InvalidStreamFormat("The rate of an earlier record")),
        std::make_exception_ptr(ELegacy_ConvertError("\"-\" is not a valid number.")),
        std::make_exception_ptr(std::logic_error("the document takes no payment receipt")),
        std::make_exception_ptr(std::bad_alloc()),
    };
    for (const std::exception_ptr& error : errors) {
        struct TThrowingConverter : TLegacyConverter {
            TThrowingConverter() : TLegacyConverter(TestClock()) {}
            std::exception_ptr error;
            int documents = 0;
            void StoreObject(TBasicDataObject& object,
                             Dbstorage::TDBStorageCore& storage) override {
                if (object.TypeId == ObjectType::kRegularInvoice && ++documents == 2)
                    std::rethrow_exception(error);
                TLegacyConverter::StoreObject(object, storage);
            }
        } converter;
        converter.error = error;
        FStorage.SetLegacyConverter(&converter);
        TMemoryStream stream(good);
        try {
            FStorage.LoadFromStream(stream);
            ADD_FAILURE() << "no error";
        } catch (const Dbstorage::ECorruptedStorage& e) {
            EXPECT_TRUE(
                std::string(e.what()).starts_with("the backup of the earlier version is damaged"))
                << e.what();
        }
        FStorage.SetLegacyConverter(&FConverter);
        EXPECT_EQ(Count(ObjectType::kCustomer), 1);
        EXPECT_EQ(Count(ObjectType::kRegularInvoice), 0);
        EXPECT_EQ(Count(ObjectType::kCurrency), 150);
    }
}

// A packed archive ends where its last list does: one followed by zeros is
// refused after a piece of them, one that ends there restores.
TEST_F(LegacyBackupRestore, APackedArchiveFollowedByZerosIsRefusedAfterAPieceOfThem) {
    constexpr uint64_t kZeros = uint64_t{64} << 20;
    const std::string good = ReadBinaryFile(FixturePath("archive_all.bak"));
    TMemoryStream bomb(zip_bomb::ZipOfZeros(kZeros, good.size() + kZeros, good));
    TUnzippedStream unzipped(bomb);
    try {
        FStorage.LoadFromStream(unzipped);
        ADD_FAILURE() << "the zeros after the archive were accepted";
    } catch (const Dbstorage::ECorruptedStorage& e) {
        EXPECT_NE(std::string(e.what()).find("more bytes than its data declares"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_LE(unzipped.Unpacked(), good.size() + 2 * 64 * 1024);
    EXPECT_EQ(Count(ObjectType::kCustomer), 1);

    FFolder.Write("packed.bak", zip_bomb::ZipOfZeros(0, good.size(), good));
    FStorage.LoadFromFile(RealFileSystem(), FFolder.Path("packed.bak"));
    EXPECT_EQ(Count(ObjectType::kCustomer), 3 + 12);
}

TEST_F(LegacyConversion, RemarksMoveOnceIntoAnEmptyPhraseStore) {
    TLegacyConverter converter{TestClock()};
    std::vector<std::string> remarks = {"Zapłacono gotówką", "Dziękujemy"};
    converter.ImportRemarkPhrases(remarks, FStorage);
    EXPECT_TRUE(remarks.empty());
    ASSERT_EQ(Count(ObjectType::kMemoDictItem), 2);
    const auto phrases = FStorage.GetStore(ObjectType::kMemoDictItem)->Objects();
    EXPECT_EQ(static_cast<TMemoDictItem*>(phrases[0])->Phrase.GetUTF8Text(), "Zapłacono gotówką");
    EXPECT_EQ(static_cast<TMemoDictItem*>(phrases[1])->Phrase.GetUTF8Text(), "Dziękujemy");
    EXPECT_EQ(static_cast<TMemoDictItem*>(phrases[0])->Kind.GetValue(), 1u);

    remarks = {"Nowa"};
    converter.ImportRemarkPhrases(remarks, FStorage);
    EXPECT_EQ(remarks, std::vector<std::string>{"Nowa"});
    EXPECT_EQ(Count(ObjectType::kMemoDictItem), 2);
}

}  // namespace
