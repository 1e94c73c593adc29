/*
 * Carries the lists of the earlier program version, read from its separate files or from one
 * backup archive, into the stores of the present database. Convert and RestoreOldBackup each fill
 * a TWorkingSet and hand it to ConvertAll, which converts customers, products and documents into a
 * staging storage that replaces the target's stores as its last step. StoreObject writes each
 * converted object together with its children and lists. A customer, product or document that
 * fails to convert is left out and noted in FReport, while a failure to store ends the run.
 * FFileNames must be set before anything is loaded or reported, and FCurrencyId holds a lookup
 * only while ConvertAll runs.
 */
#include "legacy/conversion_driver.h"

#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/core/canonical_text.h"
#include "framework/core/clock.h"
#include "framework/core/file_system.h"
#include "framework/core/storage_errors.h"
#include "framework/core/zip_stream.h"
#include "framework/objects/memo_dict_item.h"
#include "framework/objects/object_list.h"
#include "framework/objects/object_type_codes.h"
#include "framework/objects/typed_properties.h"
#include "legacy/legacy_document.h"
#include "legacy/legacy_document_mapping.h"
#include "legacy/legacy_errors.h"
#include "legacy/legacy_files.h"
#include "legacy/legacy_payment_documents.h"
#include "legacy/legacy_versions.h"
#include "model/currency.h"
#include "model/customer.h"
#include "model/daily_report.h"
#include "model/derived_amounts.h"
#include "model/product.h"
#include "model/sale_document.h"
#include "platform/files/file_bounds.h"

namespace Legacy {

namespace {

namespace fs = std::filesystem;

// Changes only the ASCII capitals, whatever the locale. Bytes of multi-byte characters stay as
// they are, so two names that differ in the case of an accented letter do not match.
std::string AsciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Joined through std::filesystem, so the separator is the platform's and a folder that already
// ends in one gets no second.
std::string JoinPath(const std::string& folder, const std::string& name) {
    return (fs::path(folder) / name).string();
}

// The working set of a run: the documents read resolve their currencies
// against this run's currency container, and are freed first (they refer to
// the currencies).
struct TWorkingSet {
    // Documents is given the bare pointer of Currencies. Members are initialised in the order of
    // their declaration, so Currencies must stay declared before Documents, or the container would
    // be built on a null pointer.
    TWorkingSet()
        : Currencies(std::make_unique<TLegacy_CurrencyContainer>()),
          Products(std::make_unique<TLegacy_ProductContainer>()),
          Customers(std::make_unique<TLegacy_CustomerContainer>()),
          Documents(std::make_unique<TLegacy_InvoiceContainer>(Currencies.get())) {}
    // The explicit reset keeps the documents first to go even if the members below are put in
    // another order.
    ~TWorkingSet() { Documents.reset(); }
    TWorkingSet(const TWorkingSet&) = delete;
    TWorkingSet& operator=(const TWorkingSet&) = delete;

    std::unique_ptr<TLegacy_CurrencyContainer> Currencies;
    std::unique_ptr<TLegacy_ProductContainer> Products;
    std::unique_ptr<TLegacy_CustomerContainer> Customers;
    std::unique_ptr<TLegacy_InvoiceContainer> Documents;
};

// Whether a documents file of the version embedded a remittance form in each
// invoice that the user may want as stand-alone forms.
bool AsksAboutRemittances(const std::string& version) {
    // The newest version is turned down by plain comparison first. Any other must pass the check
    // for the first signature and fail the checks for both later ones.
    return version != kLegacyNewestVersion && Legacy_RequireFileVersion("FV140QPX06", version) &&
           !Legacy_RequireFileVersion("FV180QPX08", version) &&
           !Legacy_RequireFileVersion("FV181VRK09", version);
}

// Called inside a handler: the error being handled as the error of one
// record of an earlier file, with what the user's message needs. Running
// out of memory is no fault of the record and passes on as it is.
ELegacy_RecordError RecordErrorOfCurrent(const std::string& fileName, TLegacyFilePart part,
                                         const char* kind, int number,
                                         const std::string& documentNumber,
                                         const std::string& name) {
    using TProblem = ELegacy_RecordError::TProblem;
    // What stays when no handler below says better: Other is the answer for a plain
    // std::exception. The field has a meaning only together with NotANumber; for the other
    // problems it is just a filler.
    TProblem problem = TProblem::Other;
    TLegacyNumberField field = TLegacyNumberField::TaxRate;
    std::string detail;
    try {
        // Throws the current exception again so that the handlers below can sort it by type.
        // Outside a handler there is nothing to throw again and the program would be terminated.
        // Handlers are tried in the order written, so the general std::logic_error and
        // std::exception must stay at the end.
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
    } catch (const ELegacy_ConvertError& error) {
        // A number text that stays malformed: a damaged field.
        problem = TProblem::Damaged;
        detail = error.what();
    } catch (const std::logic_error& error) {
        // No object of the current model is made of it.
        problem = TProblem::Unsupported;
        // The std::logic_error that ConvertWithAttachments throws when no document is made, or
        // when an invoice takes no attachment, arrives here.
        detail = error.what();
    } catch (const std::exception& error) {
        detail = error.what();
    }
    // Built up piece by piece, leaving out what is empty: document 3 with number 7/2001 in file F
    // gives "F, document 3 (7/2001): " and then the detail.
    std::string what = fileName + ", " + kind + " " + std::to_string(number);
    if (!documentNumber.empty())
        what += " (" + documentNumber + ")";
    if (!name.empty())
        what += " \"" + name + "\"";
    // The stock sentence goes only into the message; the error's own detail stays empty, so a
    // reader of that field can tell that nothing more was known.
    what += ": " + (detail.empty() ? std::string("the record is damaged.") : detail);
    ELegacy_RecordError error(what, fileName, part, number, documentNumber, problem, field, detail);
    error.RecordName = name;
    return error;
}

// A date of issue the lists can show: one within the calendar, not the null date.
bool IsIssueDate(TDateTime value) {
    // The value is a copy, so cutting off the time of day here leaves the caller's date as it was.
    TDateProperty::TruncateToDate(value);
    return value != kNullDate;
}

// The date of sale of the document's sale data or daily report part, when
// it is a date; null otherwise.
TDateTime OwnSaleDate(const TBasicDataObject& document) {
    // The first child with a usable date wins. The date starts as null again for each child, so a
    // child of another type is passed over and cannot hand on the date of the one before it.
    for (int32_t i = 0; i < document.GetChildCount(); ++i) {
        const TBasicDataObject* child = document.GetChildAt(i);
        TDateTime date = kNullDate;
        if (const auto* sale = dynamic_cast<const TSaleDocumentData*>(child))
            date = sale->SaleDate.GetValue();
        else if (const auto* daily = dynamic_cast<const TDailyReportData*>(child))
            date = daily->SaleDate.GetValue();
        if (IsIssueDate(date))
            return date;
    }
    return kNullDate;
}

// The payment documents and forms stored with a document.
std::vector<TBasicDocument*> AttachedDocuments(const TBasicDocument& document) {
    // The pointers still belong to the invoice's lists and are good only as long as the document
    // lives. They are not const although the document is: NoteChanges sets missing dates of issue
    // through them. Anything but an invoice gives an empty result.
    std::vector<TBasicDocument*> attached;
    const auto* invoice = dynamic_cast<const TBasicInvoice*>(&document);
    if (invoice == nullptr)
        return attached;
    for (const TBasicObjectList* list :
         {static_cast<const TBasicObjectList*>(invoice->GetPaymentReceipts()),
          static_cast<const TBasicObjectList*>(invoice->GetRemittanceForms())}) {
        if (list == nullptr)
            continue;
        for (int32_t i = 0; i < list->GetCount(); ++i) {
            if (auto* item = dynamic_cast<TBasicDocument*>(list->GetItem(i)))
                attached.push_back(item);
        }
    }
    return attached;
}

// The numbers of the payment documents attached to an earlier invoice.
std::vector<std::string> AttachedNumbers(const TLegacy_BasicDocument& document) {
    // Besides naming what was lost with an invoice, the size of this result tells ConvertDocuments
    // how far to move the progress count when the invoice fails.
    std::vector<std::string> numbers;
    if (const auto* invoice = dynamic_cast<const TLegacy_BasicInvoice*>(&document)) {
        for (const TLegacy_AttachableDocument* attached :
             {invoice->Remittance, invoice->CashIn, invoice->CashOut}) {
            if (attached != nullptr)
                numbers.push_back(attached->Number);
        }
    }
    return numbers;
}

}  // namespace

// Tries the name as given, then looks through the folder for one that differs only in ASCII case,
// which matters where the file system tells the cases apart. The path returned has the spelling
// found on disk. Only regular files count, so a folder of that name is passed over. A folder that
// cannot be opened gives no result, the same as a missing file. Of several names that differ only
// in case, the first one listed is taken, and the listing has no fixed order.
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

// Prefers a regular file, then accepts an entry of any other kind under the name. Convert uses it
// so that, say, a folder standing in a file's place reaches the loading step and its question to
// the user, and does not pass for a missing list.
std::optional<std::string> FindEarlierEntry(const std::string& folder, const std::string& name) {
    if (std::optional<std::string> file = FindEarlierFile(folder, name))
        return file;
    std::error_code error;
    const fs::path exact = fs::path(folder) / name;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // present. A status that cannot be read falls through to the search by name.
    if (fs::symlink_status(exact, error).type() != fs::file_type::not_found && !error)
        return exact.string();
    const std::string wanted = AsciiLower(name);
    fs::directory_iterator it(folder, error);
    if (error)
        return std::nullopt;
    for (const fs::directory_entry& entry : it) {
        if (AsciiLower(entry.path().filename().string()) == wanted)
            return entry.path().string();
    }
    return std::nullopt;
}

// True only when at least one earlier file exists and the data file is missing or has zero bytes;
// a data file of one byte already means no. It looks for regular files only, so a mere folder with
// an earlier file's name does not bring up the offer.
bool TLegacyConverter::IsConversionNeeded(TFileSystem& fileSystem, const std::string& folder,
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
    // Missing counts only when the check itself worked. If it failed, the attempt to open the file
    // decides, and a failure there answers no.
    if (!fs::exists(dataFile, error) && !error)
        return true;
    try {
        return fileSystem.OpenForReading(dataFile, files::kDataFileMaxBytes)->Size() == 0;
    } catch (const std::exception&) {
        // A data file we cannot open is somebody's data: never offer to
        // replace it.
        return false;
    }
}

// With a total of 25 and steps of one, the callback gets 10, 20 and 25. A document with
// attachments moves the count by more than one, so a multiple of ten can be jumped over: from 9,
// an invoice with one form goes to 11 and nothing is reported. Nothing is reported either without
// a callback or with a total of zero.
void TLegacyConverter::StepProgress() {
    if (FTotal == 0 || !Progress)
        return;
    if (FProcessed % 10 == 0 || FProcessed == FTotal)
        Progress(FProcessed, FTotal);
}

// Stores a whole tree in the order the links need. Single children go first, because the object's
// own row holds their Ids; then the object; then the elements of its lists, because their rows
// hold the object's Id. An Id is read only after its object has been through Insert, so changing
// this order would write links to Ids not yet given.
void TLegacyConverter::StoreObject(TBasicDataObject& object, Dbstorage::TDBStorageCore& storage) {
    for (int32_t i = 0; i < object.GetChildCount(); ++i) {
        TBasicDataObject* child = object.GetChildAt(i);
        // Lists wait for the second pass below, after the object has its row. Transient children
        // are not stored at all, and their link column is not touched.
        if (child->IsObjectList() || child->Transient)
            continue;
        StoreObject(*child, storage);
        TObjectProperty* link = object.GetProperty(child->LinkColumn);
        // A missing link column is a mismatch between the object types, not bad data. The callers
        // in this file store outside their own try blocks, so it ends the run and is not noted as
        // one damaged record.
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
            // A deleted element gets no row, and neither does anything below it.
            if (element->IsDeleted)
                continue;
            // A list with link column 0 has elements without a reference to their owner; they are
            // stored as they are.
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

// Each customer is stored with a directory entry that points to it. Entries of the container that
// are not TLegacy_Entity are passed over without being counted or reported. Record numbers in the
// report start at 1, hence i + 1.
void TLegacyConverter::ConvertCustomers(const TLegacy_CustomerContainer& customers,
                                        Dbstorage::TDBStorage& storage) {
    for (int i = 0; i < customers.GetCount(); ++i) {
        const auto* old = dynamic_cast<const TLegacy_Entity*>(customers.GetPointer(i));
        if (old == nullptr)
            continue;
        TCustomer customer;
        ++FProcessed;
        // Only the conversion is guarded: a record that cannot be converted costs that record
        // alone, but an error while storing passes on and ends the run before the target is
        // changed.
        try {
            ConvertCustomer(customer, *old);
        } catch (const std::exception&) {
            // Must be called inside the handler, because LeaveOut looks at the exception being
            // handled. The record was counted before the try, so the progress stays right for a
            // record left out.
            LeaveOut(TLegacyFilePart::Customers, "customer", i + 1, {}, {}, old->Name);
            StepProgress();
            continue;
        }
        StoreObject(customer, storage);
        // The entry takes the customer's Id, so it can be made only after the customer has been
        // stored.
        TCustomersDirItem entry;
        entry.CustomerId = customer.Id;
        StoreObject(entry, storage);
        ++FReport.Customers;
        StepProgress();
    }
}

// Keeps to the same pattern as ConvertCustomers: count first, guard only the conversion, then
// store the product and after it the directory entry that holds its Id.
void TLegacyConverter::ConvertProducts(const TLegacy_ProductContainer& products,
                                       Dbstorage::TDBStorage& storage) {
    for (int i = 0; i < products.GetCount(); ++i) {
        const auto* old = dynamic_cast<const TLegacy_Product*>(products.GetPointer(i));
        if (old == nullptr)
            continue;
        TProduct product;
        ++FProcessed;
        try {
            ConvertProduct(product, *old);
        } catch (const std::exception&) {
            LeaveOut(TLegacyFilePart::Products, "product", i + 1, {}, {}, old->Name);
            StepProgress();
            continue;
        }
        StoreObject(product, storage);
        TProductsDirItem entry;
        entry.ProductId = product.Id;
        StoreObject(entry, storage);
        ++FReport.Products;
        StepProgress();
    }
}

// Makes the new document and, for an invoice, the remittance form and payment receipts that hang
// on it. FProcessed grows by one for the document and by one for each attachment finished, which
// ConvertDocuments uses as its count. A failure anywhere throws, so an invoice never goes on with
// only part of its attachments.
std::unique_ptr<TBasicDocument> TLegacyConverter::ConvertWithAttachments(
    const TLegacy_BasicDocument& oldDocument) {
    const TLegacy_BasicDocument* old = &oldDocument;
    const auto* payment = dynamic_cast<const TLegacy_AttachableDocument*>(old);
    std::unique_ptr<TBasicDocument> document = ConvertDocument(*old, FCurrencyId);
    if (!document)
        throw std::logic_error("no document of the current model is made for document " +
                               old->Number + " of kind " + std::to_string(old->DocumentType));
    ++FProcessed;
    // A payment document that stands alone has nothing attached to it, so the work ends here.
    if (payment != nullptr)
        return document;
    const auto* oldInvoice = dynamic_cast<const TLegacy_BasicInvoice*>(old);
    auto* invoice = dynamic_cast<TBasicInvoice*>(document.get());
    if (oldInvoice != nullptr && invoice != nullptr) {
        // A dynamic_cast of a null pointer gives null, so an invoice without a remittance form
        // skips this block; the two receipts below work the same way.
        if (const auto* form =
                dynamic_cast<const TLegacy_RemittanceForm*>(oldInvoice->Remittance)) {
            TRemittanceForm* added = invoice->AddRemittanceForm(form->IssueDate);
            // Throwing leaves out the whole invoice with a report that names its attachments,
            // where going on would drop the form without a word.
            if (added == nullptr)
                throw std::logic_error("the document takes no remittance form");
            ConvertRemittanceForm(*added, *form, FCurrencyId);
            ++FProcessed;
        }
        // Both receipts have the same type. Only the member they hang from decides the call:
        // CashIn goes to AddKP, CashOut to AddKW.
        if (const auto* cashIn = dynamic_cast<const TLegacy_PaymentReceipt*>(oldInvoice->CashIn)) {
            TPaymentReceipt* added = invoice->AddKP(cashIn->IssueDate);
            if (added == nullptr)
                throw std::logic_error("the document takes no payment receipt");
            ConvertPaymentReceipt(*added, *cashIn, FCurrencyId);
            ++FProcessed;
        }
        if (const auto* cashOut =
                dynamic_cast<const TLegacy_PaymentReceipt*>(oldInvoice->CashOut)) {
            TPaymentReceipt* added = invoice->AddKW(cashOut->IssueDate);
            if (added == nullptr)
                throw std::logic_error("the document takes no payment receipt");
            ConvertPaymentReceipt(*added, *cashOut, FCurrencyId);
            ++FProcessed;
        }
    }
    return document;
}

// Converts the documents in the order of the container, which NoteChanges relies on when it
// borrows a date from an earlier one. A payment document without a parent is converted as a
// document of its own.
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
        // The count before this document, kept because a failure can come halfway. From 40, an
        // invoice with a form and a receipt that fails on the receipt has reached 42; the handler
        // sets 40 + 1 + 2 = 43, the same as after success.
        const uint32_t processed = FProcessed;
        try {
            document = ConvertWithAttachments(*old);
        } catch (const std::exception&) {
            LeaveOut(TLegacyFilePart::Documents, "document", i + 1, old->Number,
                     payment != nullptr ? std::vector<std::string>{} : AttachedNumbers(*old));
            // Counted as the document and what hangs on it would have been.
            FProcessed = processed + 1 + static_cast<uint32_t>(AttachedNumbers(*old).size());
            if (payment == nullptr)
                StepProgress();
            continue;
        }
        // Must come before the storing, since it may fill in dates of issue that have to be in the
        // rows.
        NoteChanges(*document, documents, i);
        StoreObject(*document, storage);
        // Attachments count as documents in the report too: an invoice with a form and one receipt
        // adds 3.
        FReport.Documents += FProcessed - processed;
        if (payment == nullptr)
            StepProgress();
    }
}

// True means the run may go on, with the list loaded, loaded in part or skipped; false means that
// the user chose to stop. The user is asked only when nothing of the file can be used, while a
// file damaged further on is taken as far as it reads and noted in the report.
bool TLegacyConverter::LoadLegacyFile(TFileSystem& fileSystem, TLegacy_GlobalContainer& container,
                                      const std::string& path, TLegacyFilePart part,
                                      TConversionQuestions& questions) {
    bool skip = false;
    try {
        if (part == TLegacyFilePart::Currencies) {
            // The earlier currencies are not converted, only looked up by
            // the documents: the list is taken whole or not at all.
            container.LoadFromFile(fileSystem, path);
            return true;
        }
        const TLegacyReadDamage damage = container.LoadReadableFromFile(fileSystem, path);
        // Thrown inside this try on purpose: the general handler below catches it and asks the
        // user, just as for a file that cannot be opened.
        if (damage.FirstUnread == 1) {
            // Not one record reads: the file is as good as unreadable.
            throw ELegacy_InvalidStreamFormat(damage.Detail);
        }
        // The records before the first unread one are kept. With FirstUnread 8 and Announced 20,
        // records 1 to 7 are converted and one report entry stands for records 8 to 20.
        if (damage.FirstUnread > 1) {
            ELegacy_RecordError unread(
                FileName(part) + ", records " + std::to_string(damage.FirstUnread) + " to " +
                    std::to_string(damage.Announced) + ": " + damage.Detail,
                FileName(part), part, damage.FirstUnread, {}, ELegacy_RecordError::TProblem::Unread,
                TLegacyNumberField::TaxRate, damage.Detail);
            unread.LastRecordNumber = damage.Announced;
            FReport.LeftOut.push_back(std::move(unread));
        }
        return true;
    } catch (const std::bad_alloc&) {
        // Running out of memory says nothing about the file, so the user is not asked to skip it.
        throw;
    } catch (const std::exception& error) {
        skip = questions.SkipUnreadableFile(path, part, error);
    }
    if (!skip)
        return false;
    FReport.SkippedFiles.push_back(FileName(part));
    // The failed reading may have left some records behind, so the container is emptied. The
    // currencies are set to their defaults instead, because the documents still look their
    // currencies up there.
    if (auto* currencies = dynamic_cast<TLegacy_CurrencyContainer*>(&container))
        currencies->SetDefault();
    else
        container.Clear();
    return true;
}

// Works only inside a handler, where it turns the current exception into a report entry. When that
// exception is std::bad_alloc it is thrown again from here, so the caller's loop does not go on to
// the next record.
void TLegacyConverter::LeaveOut(TLegacyFilePart part, const char* kind, int number,
                                const std::string& documentNumber,
                                std::vector<std::string> attached, const std::string& name) {
    ELegacy_RecordError error =
        RecordErrorOfCurrent(FileName(part), part, kind, number, documentNumber, name);
    error.Attached = std::move(attached);
    FReport.LeftOut.push_back(std::move(error));
}

// Runs on the converted document before it is stored. It fills in missing dates of issue, on the
// document and then on its attachments, and records every change; amounts beyond the limit are
// only recorded. The index counts from 0 in the earlier container and is reported plus one. One
// document may add several entries to FReport.Changed.
void TLegacyConverter::NoteChanges(TBasicDocument& document,
                                   const TLegacy_InvoiceContainer& documents, int index) {
    using TSource = ELegacy_RecordError::TDateSource;
    const std::string fileName = FileName(TLegacyFilePart::Documents);
    TBasicDocumentData* data = document.GetData();
    const std::string number = data != nullptr ? data->Number.GetUTF8Text() : std::string();
    const auto noteDate = [&](TDateTime date, TSource source, const std::string& attached) {
        ELegacy_RecordError changed(
            fileName + ", document " + std::to_string(index + 1) + " (" + number +
                "): no valid date of issue" +
                (attached.empty() ? std::string() : " on the attached " + attached) + "; given " +
                DateToISOText(date),
            fileName, TLegacyFilePart::Documents, index + 1, number,
            ELegacy_RecordError::TProblem::DateSet, TLegacyNumberField::TaxRate, {});
        changed.DateSet = date;
        changed.DateSource = source;
        changed.AttachedNumber = attached;
        FReport.Changed.push_back(std::move(changed));
    };
    // A document without a date of issue would be in no list, no month and
    // no search: it gets the nearest date its own record or the file gives.
    if (data != nullptr && !IsIssueDate(data->IssueDate.GetValue())) {
        // Sources are tried in turn: the document's own sale date, the document converted before
        // it, the next dated record after it, and last the day of the conversion. If documents 1
        // and 2 have no dates and document 3 is dated 5 March, document 1 takes 5 March from the
        // later document, and document 2 then takes it from document 1 as the earlier one.
        TDateTime date = OwnSaleDate(document);
        TSource source = TSource::SaleDate;
        if (date == kNullDate && FLastIssueDate != kNullDate) {
            date = FLastIssueDate;
            source = TSource::EarlierDocument;
        }
        // Looks ahead in the earlier records, since the later ones are not converted yet. Linked
        // payment documents are not skipped, so their dates count as well.
        for (int i = index + 1; date == kNullDate && i < documents.GetCount(); ++i) {
            const auto* later = dynamic_cast<const TLegacy_BasicDocument*>(documents.GetPointer(i));
            if (later != nullptr && IsIssueDate(later->IssueDate)) {
                date = later->IssueDate;
                TDateProperty::TruncateToDate(date);
                source = TSource::LaterDocument;
            }
        }
        if (date == kNullDate) {
            date = FClock.Day();
            source = TSource::ConversionDay;
        }
        data->IssueDate = date;
        noteDate(date, source, {});
    }
    // Remembered after the repair, so the next undated document can take a date that was itself
    // filled in. Documents that were left out never get here and do not change it.
    if (data != nullptr)
        FLastIssueDate = data->IssueDate.GetValue();
    // Comes after the document's own date has been settled, because an undated attachment takes
    // over that date. Without document data there is no date to pass on, and the attachments stay
    // as they are.
    for (TBasicDocument* attached : AttachedDocuments(document)) {
        TBasicDocumentData* own = attached->GetData();
        if (own == nullptr || IsIssueDate(own->IssueDate.GetValue()) || data == nullptr)
            continue;
        own->IssueDate = data->IssueDate.GetValue();
        noteDate(own->IssueDate.GetValue(), TSource::ParentDocument, own->Number.GetUTF8Text());
    }
    // Such a document is converted as it stands: its lists show it without
    // the amounts, and its editor refuses to save it until they are within.
    if (const auto* invoice = dynamic_cast<const TBasicInvoice*>(&document);
        invoice != nullptr && DocumentAmountsBeyond(*invoice) != TAmountsBeyond::None) {
        FReport.Changed.emplace_back(fileName + ", document " + std::to_string(index + 1) + " (" +
                                         number + "): amounts beyond the largest kept",
                                     fileName, TLegacyFilePart::Documents, index + 1, number,
                                     ELegacy_RecordError::TProblem::AmountsBeyond,
                                     TLegacyNumberField::TaxRate, std::string());
    }
}

// Both positions in a broken link count from 0, and the report counts from 1: Invoice 4 and Target
// 9 read "document 5" and "record 10". The number stays empty when the entry is not a document.
void TLegacyConverter::NoteBrokenLinks(const TLegacy_InvoiceContainer& documents) {
    for (const TLegacyBrokenLink& link : documents.BrokenLinks()) {
        const auto* invoice =
            dynamic_cast<const TLegacy_BasicDocument*>(documents.GetPointer(link.Invoice));
        const std::string number = invoice != nullptr ? invoice->Number : std::string();
        ELegacy_RecordError broken(
            FileName(TLegacyFilePart::Documents) + ", document " +
                std::to_string(link.Invoice + 1) + ": the link to record " +
                std::to_string(link.Target + 1) + " cannot be made",
            FileName(TLegacyFilePart::Documents), TLegacyFilePart::Documents, link.Invoice + 1,
            number, ELegacy_RecordError::TProblem::BrokenLink, TLegacyNumberField::TaxRate, {});
        broken.LinkedRecord = link.Target + 1;
        FReport.Changed.push_back(std::move(broken));
    }
}

// Copies the codes and Ids into a map of its own, so the function returned does not refer to the
// storage. The map is shared, which lets copies of the function use the same one. Without a
// currency store it is empty, and every lookup gives 0.
TCurrencyIdLookup TLegacyConverter::CurrencyLookup(const Dbstorage::TDBStorage& storage) {
    auto ids = std::make_shared<std::unordered_map<std::string, int32_t>>();
    if (const Dbstorage::TGlobalContainer* store = storage.GetStore(ObjectType::kCurrency)) {
        for (const TBasicDataObject* object : store->Objects()) {
            // emplace keeps what is already there, so of two currencies with the same code the
            // first one in the store is used.
            if (const auto* currency = dynamic_cast<const TCurrency*>(object))
                ids->emplace(currency->IsoCode.GetUTF8Text(), static_cast<int32_t>(currency->Id));
        }
    }
    // An unknown code gives 0 and no error.
    return [ids](const std::string& isoCode) -> int32_t {
        const auto found = ids->find(isoCode);
        return found == ids->end() ? 0 : found->second;
    };
}

// The default currencies must be in place before ConvertAll builds its lookup, or no document
// would find the Id of its currency. The target is only read.
std::unique_ptr<Dbstorage::TDBStorage> TLegacyConverter::MakeStaging(
    const Dbstorage::TDBStorage& target) {
    std::unique_ptr<Dbstorage::TDBStorage> staging = target.MakeStaging();
    staging->LoadDefaultCurrencies();
    return staging;
}

// Either everything arrives or nothing does: all the work goes into the staging storage, and an
// exception on the way leaves the target's stores as they were.
void TLegacyConverter::ConvertAll(const TLegacy_CustomerContainer& customers,
                                  const TLegacy_ProductContainer& products,
                                  const TLegacy_InvoiceContainer& documents,
                                  Dbstorage::TDBStorage& target) {
    std::unique_ptr<Dbstorage::TDBStorage> staging = MakeStaging(target);
    // Built from the staging storage and not from the target, because the Ids written into the
    // documents must be those of the currencies that move over with them.
    FCurrencyId = CurrencyLookup(*staging);
    // Clears the lookup on every way out, exceptions included, so that no later call works with
    // the Ids of a finished run.
    struct TLookupReset {
        TCurrencyIdLookup& lookup;
        ~TLookupReset() { lookup = {}; }
    } reset{FCurrencyId};
    // A converter may be used again, and the first undated document must not take its date from
    // the run before.
    FLastIssueDate = kNullDate;
    ConvertCustomers(customers, *staging);
    ConvertProducts(products, *staging);
    ConvertDocuments(documents, *staging);
    // The currency list and dictionary kept with the target's server were
    // read from the stores that go now; taking the stores renews the
    // storage's change stamp, so their next reader loads them again.
    target.TakeStoresFrom(*staging);
}

// Loads the currencies, products, customers and documents, asks the user where needed, and then
// converts. Both returns of Abandoned come before ConvertAll, so the storage is unchanged when the
// user stops. Only the report of the latest run is kept.
TConversionResult TLegacyConverter::Convert(TFileSystem& fileSystem, const std::string& folder,
                                            TConversionQuestions& questions,
                                            Dbstorage::TDBStorage& storage) {
    TWorkingSet set;
    FReport = {};
    FFileNames = DefaultFileNames();
    // The default names are replaced by the spelling found on disk, so that messages name the
    // files as the user sees them.
    for (auto [part, name] : {std::pair{TLegacyFilePart::Products, kEarlierProductsFile},
                              std::pair{TLegacyFilePart::Customers, kEarlierCustomersFile},
                              std::pair{TLegacyFilePart::Documents, kEarlierInvoicesFile}}) {
        if (auto path = FindEarlierEntry(folder, name))
            FFileNames[static_cast<size_t>(part)] = fs::path(*path).filename().string();
    }
    if (auto path = FindEarlierEntry(folder, kEarlierCurrenciesFile)) {
        FFileNames[static_cast<size_t>(TLegacyFilePart::Currencies)] =
            fs::path(*path).filename().string();
        if (!LoadLegacyFile(fileSystem, *set.Currencies, *path, TLegacyFilePart::Currencies,
                            questions))
            return TConversionResult::Abandoned;
    } else {
        // Having no currencies file is no error and brings no question: the documents are then
        // resolved against the default list.
        set.Currencies->SetDefault();
    }
    // These are loaded after the currencies, against which the documents are resolved. A file that
    // is not there leaves its container empty, without a question.
    const struct {
        TLegacy_GlobalContainer* container;
        const char* name;
        TLegacyFilePart part;
    } parts[] = {{set.Products.get(), kEarlierProductsFile, TLegacyFilePart::Products},
                 {set.Customers.get(), kEarlierCustomersFile, TLegacyFilePart::Customers},
                 {set.Documents.get(), kEarlierInvoicesFile, TLegacyFilePart::Documents}};
    for (const auto& part : parts) {
        if (auto path = FindEarlierEntry(folder, part.name)) {
            if (!LoadLegacyFile(fileSystem, *part.container, *path, part.part, questions))
                return TConversionResult::Abandoned;
        }
    }
    NoteBrokenLinks(*set.Documents);

    FProcessed = 0;
    // Taken after the loading, so records that could not be read are not part of the total.
    // Attached payment documents have entries of their own in the container, which is why they are
    // also counted when converted with their invoice.
    FTotal = static_cast<uint32_t>(set.Documents->GetCount() + set.Customers->GetCount() +
                                   set.Products->GetCount());
    const std::string invoices = FindEarlierFile(folder, kEarlierInvoicesFile)
                                     .value_or(JoinPath(folder, kEarlierInvoicesFile));
    // The tests run from left to right and stop at the first that fails: with no documents the
    // version is not read, and the user is asked only about a version the question applies to.
    if (set.Documents->GetCount() > 0 &&
        AsksAboutRemittances(ReadVersionSignature(fileSystem, invoices, 10)) &&
        questions.CreateRemittanceForms()) {
        const int before = set.Documents->GetCount();
        // This can add records to the container, so the total grows with it: from 12 to 15 entries
        // adds 3. The comparison below keeps a negative difference from wrapping round in the
        // unsigned total.
        set.Documents->TranslateRemittances();
        const int after = set.Documents->GetCount();
        if (after > before)
            FTotal += static_cast<uint32_t>(after - before);
    }
    ConvertAll(*set.Customers, *set.Products, *set.Documents, storage);
    return TConversionResult::Completed;
}

// The value of the enumerator is the index, so a new part also needs a place in FFileNames.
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
    // The lists of an archive have no file names: what is left out is named
    // by the part of the database it belongs to.
    FFileNames = {};
    FReport = {};
    try {
        TWorkingSet set;
        TLegacy_BackupTable table;
        // The archive restores into a table, so the empty containers are lent to it and taken back
        // afterwards. Only the pointers move; the containers stay where they are in memory, so
        // what the documents refer to remains valid.
        table.Currencies = std::move(set.Currencies);
        table.Products = std::move(set.Products);
        table.Customers = std::move(set.Customers);
        table.Documents = std::move(set.Documents);
        {
            // The inner block frees the archive before the conversion starts, so the two do not
            // hold memory at the same time.
            TLegacy_BackupArchive archive;
            // The caller may have left the stream at any position; the archive is read from its
            // start.
            image.Seek(0);
            archive.LoadFromStream(image);
            // A packed archive ends where its last list does.
            CheckUnzippedEndsHere(image);
            archive.Restore(table);
        }
        // The documents refer to the archive's currencies, now the table's.
        set.Currencies = std::move(table.Currencies);
        set.Documents = std::move(table.Documents);
        set.Customers = std::move(table.Customers);
        set.Products = std::move(table.Products);
        ConvertAll(*set.Customers, *set.Products, *set.Documents, storage);
    } catch (const Dbstorage::ECorruptedStorage&) {
        // Passed on as it is, since the general handler below would put the same opening words
        // before the message a second time.
        throw;
    } catch (const std::bad_alloc&) {
        // Unlike in Convert, a lack of memory is reported here as a fault of the archive. This
        // handler must stand before the one for std::exception, from which std::bad_alloc derives.
        throw damaged("it needs more memory than is available");
    } catch (const std::exception& error) {
        throw damaged(error.what());
    }
}

// Fills the phrase dictionary only while it is empty, so phrases already there are never mixed
// with the imported ones, and a second call adds nothing. In that case the caller's list is left
// as it was. It writes straight into the given storage, without staging.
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
    // Emptied only after every phrase has been stored: if storing throws, the caller still has the
    // whole list.
    remarks.clear();
}

}  // namespace Legacy
