#include "legacy/conversion_driver.h"

#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>
#include <unordered_map>

#include "framework/core/file_system.h"
#include "framework/core/storage_errors.h"
#include "framework/core/zip_stream.h"
#include "framework/objects/memo_dict_item.h"
#include "framework/objects/object_list.h"
#include "framework/objects/object_type_codes.h"
#include "legacy/legacy_document_mapping.h"
#include "legacy/legacy_errors.h"
#include "legacy/legacy_payment_documents.h"
#include "legacy/legacy_versions.h"
#include "model/amount_text.h"
#include "model/currency.h"
#include "model/customer.h"
#include "model/product.h"
#include "platform/files/file_bounds.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/file_reasons.h"
#include "platform/translation/lookup.h"

namespace Legacy {

namespace {

namespace fs = std::filesystem;

std::string AsciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    return (fs::path(folder) / name).string();
}

// The working set of a run: the current earlier currency list is this run's
// currency container while the run lasts, and the documents (which refer to
// the currencies) are freed first.
struct TWorkingSet {
    TWorkingSet()
        : Currencies(std::make_unique<TLegacy_CurrencyContainer>()),
          Products(std::make_unique<TLegacy_ProductContainer>()),
          Customers(std::make_unique<TLegacy_CustomerContainer>()),
          Documents(std::make_unique<TLegacy_InvoiceContainer>()),
          FPreviousCurrencies(Legacy_SetCurrentCurrencies(Currencies.get())) {}
    ~TWorkingSet() {
        Documents.reset();
        Legacy_SetCurrentCurrencies(FPreviousCurrencies);
    }
    TWorkingSet(const TWorkingSet&) = delete;
    TWorkingSet& operator=(const TWorkingSet&) = delete;

    // Makes the current list follow a currency container that was replaced.
    void CurrenciesReplaced() { Legacy_SetCurrentCurrencies(Currencies.get()); }

    std::unique_ptr<TLegacy_CurrencyContainer> Currencies;
    std::unique_ptr<TLegacy_ProductContainer> Products;
    std::unique_ptr<TLegacy_CustomerContainer> Customers;
    std::unique_ptr<TLegacy_InvoiceContainer> Documents;

  private:
    TLegacy_BasicContainer* FPreviousCurrencies;
};

// Whether a documents file of the version embedded a remittance form in each
// invoice that the user may want as stand-alone forms.
bool AsksAboutRemittances(const std::string& version) {
    return version != kLegacyNewestVersion && Legacy_RequireFileVersion("FV140QPX06", version) &&
           !Legacy_RequireFileVersion("FV180QPX08", version) &&
           !Legacy_RequireFileVersion("FV181VRK09", version);
}

// Called inside a handler: raises the error being handled again as the error
// of one record of an earlier file, with what the user's message needs.
// Running out of memory is no fault of the record and passes on as it is.
[[noreturn]] void RaiseRecordError(const std::string& fileName, TLegacyFilePart part,
                                   const char* kind, int number,
                                   const std::string& documentNumber) {
    using TProblem = ELegacy_RecordError::TProblem;
    TProblem problem = TProblem::Other;
    TLegacyNumberField field = TLegacyNumberField::TaxRate;
    std::string detail;
    try {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const ELegacy_NotANumber& error) {
        problem = TProblem::NotANumber;
        field = error.Field;
        detail = error.what();
    } catch (const ELegacy_BadAmount& error) {
        problem = TProblem::BadAmount;
        detail = error.what();
    } catch (const EMathError& error) {
        problem = TProblem::BadAmount;
        detail = error.what();
    } catch (const ELegacy_InvalidStreamFormat& error) {
        problem = TProblem::Damaged;
        detail = error.what();
    } catch (const std::exception& error) {
        detail = error.what();
    }
    std::string what = fileName + ", " + kind + " " + std::to_string(number);
    if (!documentNumber.empty())
        what += " (" + documentNumber + ")";
    what += ": " + (detail.empty() ? std::string("the record is damaged.") : detail);
    throw ELegacy_RecordError(what, fileName, part, number, documentNumber, problem, field, detail);
}

}  // namespace

std::optional<std::string> FindEarlierFile(const std::string& folder, const std::string& name) {
    std::error_code error;
    const fs::path exact = fs::path(folder) / name;
    if (fs::is_regular_file(exact, error))
        return exact.string();
    const std::string wanted = AsciiLower(name);
    fs::directory_iterator it(folder, error);
    if (error)
        return std::nullopt;
    for (const fs::directory_entry& entry : it) {
        if (AsciiLower(entry.path().filename().string()) == wanted && entry.is_regular_file(error))
            return entry.path().string();
    }
    return std::nullopt;
}

bool TLegacyConverter::IsConversionNeeded(const std::string& folder,
                                          const std::string& dataFileName) {
    bool earlierFiles = false;
    for (const char* name : {kEarlierCurrenciesFile, kEarlierProductsFile, kEarlierInvoicesFile,
                             kEarlierCustomersFile}) {
        if (FindEarlierFile(folder, name)) {
            earlierFiles = true;
            break;
        }
    }
    if (!earlierFiles)
        return false;
    const std::string dataFile = JoinPath(folder, dataFileName);
    std::error_code error;
    if (!fs::exists(dataFile, error) && !error)
        return true;
    try {
        return FileSystem().OpenForReading(dataFile, files::kDataFileMaxBytes)->Size() == 0;
    } catch (const std::exception&) {
        // A data file we cannot open is somebody's data: never offer to
        // replace it.
        return false;
    }
}

void TLegacyConverter::StepProgress() {
    if (FTotal == 0 || !Progress)
        return;
    if (FProcessed % 10 == 0 || FProcessed == FTotal)
        Progress(FProcessed, FTotal);
}

void TLegacyConverter::StoreObject(TBasicDataObject& object, Dbstorage::TDBStorageCore& storage) {
    for (int32_t i = 0; i < object.GetChildCount(); ++i) {
        TBasicDataObject* child = object.GetChildAt(i);
        if (child->IsObjectList() || child->Transient)
            continue;
        StoreObject(*child, storage);
        TObjectProperty* link = object.GetProperty(child->LinkColumn);
        if (link == nullptr)
            throw std::logic_error("object type " + std::to_string(object.TypeId) +
                                   " has no property for the link column " +
                                   std::to_string(child->LinkColumn));
        link->SetUTF8Text(std::to_string(child->Id));
    }
    storage.Insert(object);
    for (int32_t i = 0; i < object.GetChildCount(); ++i) {
        auto* list = dynamic_cast<TBasicObjectList*>(object.GetChildAt(i));
        if (list == nullptr)
            continue;
        for (int32_t n = 0; n < list->GetCount(); ++n) {
            TBasicDataObject* element = list->GetItem(n);
            if (element->IsDeleted)
                continue;
            if (list->LinkColumn != 0) {
                TObjectProperty* link = element->GetProperty(list->LinkColumn);
                if (link == nullptr)
                    throw std::logic_error("object type " + std::to_string(element->TypeId) +
                                           " has no property for the list's link column " +
                                           std::to_string(list->LinkColumn));
                link->SetUTF8Text(std::to_string(object.Id));
            }
            StoreObject(*element, storage);
            element->IsNew = false;
        }
    }
}

void TLegacyConverter::ConvertCustomers(const TLegacy_CustomerContainer& customers,
                                        Dbstorage::TDBStorage& storage) {
    for (int i = 0; i < customers.GetCount(); ++i) {
        const auto* old = dynamic_cast<const TLegacy_Entity*>(customers.GetPointer(i));
        if (old == nullptr)
            continue;
        TCustomer customer;
        try {
            ConvertCustomer(customer, *old);
        } catch (const std::exception&) {
            RaiseRecordError(FileName(TLegacyFilePart::Customers), TLegacyFilePart::Customers,
                             "customer", i + 1, {});
        }
        StoreObject(customer, storage);
        TCustomersDirItem entry;
        entry.CustomerId = customer.Id;
        StoreObject(entry, storage);
        ++FProcessed;
        StepProgress();
    }
}

void TLegacyConverter::ConvertProducts(const TLegacy_ProductContainer& products,
                                       Dbstorage::TDBStorage& storage) {
    for (int i = 0; i < products.GetCount(); ++i) {
        const auto* old = dynamic_cast<const TLegacy_Product*>(products.GetPointer(i));
        if (old == nullptr)
            continue;
        TProduct product;
        try {
            ConvertProduct(product, *old);
        } catch (const std::exception&) {
            RaiseRecordError(FileName(TLegacyFilePart::Products), TLegacyFilePart::Products,
                             "product", i + 1, {});
        }
        StoreObject(product, storage);
        TProductsDirItem entry;
        entry.ProductId = product.Id;
        StoreObject(entry, storage);
        ++FProcessed;
        StepProgress();
    }
}

std::unique_ptr<TBasicDocument> TLegacyConverter::ConvertWithAttachments(
    const TLegacy_BasicDocument& oldDocument) {
    const TLegacy_BasicDocument* old = &oldDocument;
    const auto* payment = dynamic_cast<const TLegacy_AttachableDocument*>(old);
    std::unique_ptr<TBasicDocument> document = ConvertDocument(*old, FCurrencyId);
    if (!document)
        throw std::logic_error("no document of the current model is made for document " +
                               old->Number + " of kind " + std::to_string(old->DocumentType));
    ++FProcessed;
    if (payment != nullptr)
        return document;
    const auto* oldInvoice = dynamic_cast<const TLegacy_BasicInvoice*>(old);
    auto* invoice = dynamic_cast<TBasicInvoice*>(document.get());
    if (oldInvoice != nullptr && invoice != nullptr) {
        if (const auto* form =
                dynamic_cast<const TLegacy_RemittanceForm*>(oldInvoice->Remittance)) {
            TRemittanceForm* added = invoice->AddRemittanceForm();
            if (added == nullptr)
                throw std::logic_error("the document takes no remittance form");
            ConvertRemittanceForm(*added, *form, FCurrencyId);
            ++FProcessed;
        }
        if (const auto* cashIn = dynamic_cast<const TLegacy_PaymentReceipt*>(oldInvoice->CashIn)) {
            TPaymentReceipt* added = invoice->AddKP();
            if (added == nullptr)
                throw std::logic_error("the document takes no payment receipt");
            ConvertPaymentReceipt(*added, *cashIn, FCurrencyId);
            ++FProcessed;
        }
        if (const auto* cashOut =
                dynamic_cast<const TLegacy_PaymentReceipt*>(oldInvoice->CashOut)) {
            TPaymentReceipt* added = invoice->AddKW();
            if (added == nullptr)
                throw std::logic_error("the document takes no payment receipt");
            ConvertPaymentReceipt(*added, *cashOut, FCurrencyId);
            ++FProcessed;
        }
    }
    return document;
}

void TLegacyConverter::ConvertDocuments(const TLegacy_InvoiceContainer& documents,
                                        Dbstorage::TDBStorage& storage) {
    for (int i = 0; i < documents.GetCount(); ++i) {
        const auto* old = dynamic_cast<const TLegacy_BasicDocument*>(documents.GetPointer(i));
        if (old == nullptr)
            continue;
        const auto* payment = dynamic_cast<const TLegacy_AttachableDocument*>(old);
        // A payment document linked to a document is converted with it.
        if (payment != nullptr && payment->Parent != nullptr)
            continue;
        std::unique_ptr<TBasicDocument> document;
        try {
            document = ConvertWithAttachments(*old);
        } catch (const std::exception&) {
            RaiseRecordError(FileName(TLegacyFilePart::Documents), TLegacyFilePart::Documents,
                             "document", i + 1, old->Number);
        }
        if (payment != nullptr) {
            StoreObject(*document, storage);
            continue;
        }
        StoreObject(*document, storage);
        StepProgress();
    }
}

bool TLegacyConverter::LoadLegacyFile(TLegacy_GlobalContainer& container, const std::string& path,
                                      const char* partKey, TConversionQuestions& questions) {
    std::string text;
    try {
        container.LoadFromFile(path);
        return true;
    } catch (const ELegacy_InvalidStreamFormat&) {
        const std::string part = GLS_LngStr("GENERAL", partKey);
        text = GLS_LngStr("INIT", "InvalidLegacyFilePrompt", GLS_StrArgsA(path, part), 2);
    } catch (const std::exception& e) {
        const std::string part = GLS_LngStr("GENERAL", partKey);
        // A file past the bound of earlier data files is told as such, in
        // the interface's language.
        const auto* fileError = dynamic_cast<const EFileError*>(&e);
        const std::string reason = fileError != nullptr && fileError->MaxBytes() != 0
                                       ? translation::TooLargeFileText(path, fileError->MaxBytes())
                                       : std::string(e.what());
        text =
            GLS_LngStr("INIT", "InaccessibleLegacyFilePrompt", GLS_StrArgsA(path, part, reason), 3);
    }
    if (!questions.SkipUnreadableFile(path, textconv::Utf8ToUtf16(text)))
        return false;
    if (auto* currencies = dynamic_cast<TLegacy_CurrencyContainer*>(&container))
        currencies->SetDefault();
    else
        container.Clear();
    return true;
}

TCurrencyIdLookup TLegacyConverter::CurrencyLookup(const Dbstorage::TDBStorage& storage) {
    auto ids = std::make_shared<std::unordered_map<std::string, int32_t>>();
    if (const Dbstorage::TGlobalContainer* store = storage.GetStore(ObjectType::kCurrency)) {
        for (const TBasicDataObject* object : store->Objects()) {
            if (const auto* currency = dynamic_cast<const TCurrency*>(object))
                ids->emplace(currency->IsoCode.GetUTF8Text(), static_cast<int32_t>(currency->Id));
        }
    }
    return [ids](const std::string& isoCode) -> int32_t {
        const auto found = ids->find(isoCode);
        return found == ids->end() ? 0 : found->second;
    };
}

std::unique_ptr<Dbstorage::TDBStorage> TLegacyConverter::MakeStaging(
    const Dbstorage::TDBStorage& target) {
    auto staging = std::make_unique<Dbstorage::TDBStorage>();
    staging->SetStorageVersionId(target.GetStorageVersionId());
    staging->SetDataFileId(target.GetDataFileId());
    staging->LoadDefaultCurrencies();
    return staging;
}

void TLegacyConverter::ConvertAll(const TLegacy_CustomerContainer& customers,
                                  const TLegacy_ProductContainer& products,
                                  const TLegacy_InvoiceContainer& documents,
                                  Dbstorage::TDBStorage& target) {
    std::unique_ptr<Dbstorage::TDBStorage> staging = MakeStaging(target);
    FCurrencyId = CurrencyLookup(*staging);
    struct TLookupReset {
        TCurrencyIdLookup& lookup;
        ~TLookupReset() { lookup = {}; }
    } reset{FCurrencyId};
    ConvertCustomers(customers, *staging);
    ConvertProducts(products, *staging);
    ConvertDocuments(documents, *staging);
    target.TakeStoresFrom(*staging);
    // The cached currency list and dictionary were read from the stores
    // that are gone.
    ReloadCurrencies();
    ReloadCurrencyDictionary();
}

TConversionResult TLegacyConverter::Convert(const std::string& folder,
                                            TConversionQuestions& questions,
                                            Dbstorage::TDBStorage& storage) {
    TWorkingSet set;
    FFileNames = DefaultFileNames();
    for (auto [part, name] : {std::pair{TLegacyFilePart::Products, kEarlierProductsFile},
                              std::pair{TLegacyFilePart::Customers, kEarlierCustomersFile},
                              std::pair{TLegacyFilePart::Documents, kEarlierInvoicesFile}}) {
        if (auto path = FindEarlierFile(folder, name))
            FFileNames[static_cast<size_t>(part)] = fs::path(*path).filename().string();
    }
    if (auto path = FindEarlierFile(folder, kEarlierCurrenciesFile)) {
        if (!LoadLegacyFile(*set.Currencies, *path, "CurrenciesDBName", questions))
            return TConversionResult::Abandoned;
    } else {
        set.Currencies->SetDefault();
    }
    const struct {
        TLegacy_GlobalContainer* container;
        const char* name;
        const char* partKey;
    } parts[] = {{set.Products.get(), kEarlierProductsFile, "ProductsDBName"},
                 {set.Customers.get(), kEarlierCustomersFile, "CustomersDBName"},
                 {set.Documents.get(), kEarlierInvoicesFile, "InvoicesDBName"}};
    for (const auto& part : parts) {
        if (auto path = FindEarlierFile(folder, part.name)) {
            if (!LoadLegacyFile(*part.container, *path, part.partKey, questions))
                return TConversionResult::Abandoned;
        }
    }

    FProcessed = 0;
    FTotal = static_cast<uint32_t>(set.Documents->GetCount() + set.Customers->GetCount() +
                                   set.Products->GetCount());
    const std::string invoices = FindEarlierFile(folder, kEarlierInvoicesFile)
                                     .value_or(JoinPath(folder, kEarlierInvoicesFile));
    if (AsksAboutRemittances(ReadVersionSignature(invoices, 10)) &&
        questions.CreateRemittanceForms()) {
        const int before = set.Documents->GetCount();
        set.Documents->TranslateRemittances();
        const int after = set.Documents->GetCount();
        if (after > before)
            FTotal += static_cast<uint32_t>(after - before);
    }
    // A record that cannot be converted ends the run with nothing stored; the
    // run starts again without its file where the file can be left out.
    for (;;) {
        try {
            ConvertAll(*set.Customers, *set.Products, *set.Documents, storage);
            return TConversionResult::Completed;
        } catch (const ELegacy_RecordError& error) {
            // Only a products or customers file can be left out: anything
            // else passes on rather than running the same records again.
            const bool leftOut =
                error.Part == TLegacyFilePart::Products || error.Part == TLegacyFilePart::Customers;
            if (!error.Skippable() || !leftOut)
                throw;
            if (!questions.SkipDamagedFile(error))
                return TConversionResult::Abandoned;
            TLegacy_BasicContainer& left = error.Part == TLegacyFilePart::Products
                                               ? static_cast<TLegacy_BasicContainer&>(*set.Products)
                                               : *set.Customers;
            FTotal -= static_cast<uint32_t>(left.GetCount());
            left.Clear();
            FProcessed = 0;
        }
    }
}

std::string TLegacyConverter::FileName(TLegacyFilePart part) const {
    return FFileNames[static_cast<size_t>(part)];
}

void TLegacyConverter::RestoreOldBackup(TStream& image, Dbstorage::TDBStorage& storage) {
    // Whatever a damaged archive makes its reading or its conversion raise (a
    // field cut short, an amount beyond the range of money, a record of a
    // kind the documents do not take) is reported as a damaged archive: the
    // stores are replaced only at the end, so nothing changed.
    const auto damaged = [](const std::string& message) {
        return Dbstorage::ECorruptedStorage(
            message.empty() ? "the backup of the earlier version is damaged"
                            : "the backup of the earlier version is damaged: " + message);
    };
    FFileNames = DefaultFileNames();
    try {
        TWorkingSet set;
        TLegacy_BackupTable table;
        table.Currencies = std::move(set.Currencies);
        table.Products = std::move(set.Products);
        table.Customers = std::move(set.Customers);
        table.Documents = std::move(set.Documents);
        {
            TLegacy_BackupArchive archive;
            image.Seek(0);
            archive.LoadFromStream(image);
            // A packed archive ends where its last list does.
            CheckUnzippedEndsHere(image);
            archive.Restore(table);
        }
        // The documents refer to the archive's currencies, now the table's.
        set.Currencies = std::move(table.Currencies);
        set.CurrenciesReplaced();
        set.Documents = std::move(table.Documents);
        set.Customers = std::move(table.Customers);
        set.Products = std::move(table.Products);
        ConvertAll(*set.Customers, *set.Products, *set.Documents, storage);
    } catch (const Dbstorage::ECorruptedStorage&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw damaged("it needs more memory than is available");
    } catch (const std::exception& error) {
        throw damaged(error.what());
    }
}

void TLegacyConverter::ImportRemarkPhrases(std::vector<std::string>& remarks,
                                           Dbstorage::TDBStorageCore& storage) {
    if (remarks.empty() || storage.Count(ObjectType::kMemoDictItem) > 0)
        return;
    for (const std::string& line : remarks) {
        TMemoDictItem phrase;
        phrase.Kind = 1;
        phrase.Phrase.SetUTF8Text(line);
        StoreObject(phrase, storage);
    }
    remarks.clear();
}

}  // namespace Legacy
