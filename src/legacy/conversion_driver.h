#pragma once

// The conversion of the earlier versions' data into the current database:
// at start-up from the four data files beside the data file, and when the
// storage meets an earlier backup archive. The old records are read into
// the earlier containers, mapped onto new objects (legacy_mapping.h,
// legacy_document_mapping.h) and inserted into a staging storage of the same
// catalogue that starts with the built-in currencies; only a conversion that
// went through hands its stores to the program's storage, in one step.
//
// A conversion takes every record it can: a record that cannot be converted
// is left out, the rest of a file damaged part way is read up to the damage,
// and each of them goes into the report (Report()) with the counts of what
// was converted. A record converted with a change goes into the report too:
// a document whose link to a payment document cannot be made (left unmade),
// one without a valid date of issue (given one, so that every list shows
// it), one whose amounts lie beyond the largest the program keeps (shown
// without them until corrected). Only a file that cannot be read at all is put to
// the user, who may go on without it or stop. Stopping, or an error of
// storing, leaves the program's database as it was and writes nothing: the
// converted objects reach the data file with the next save. The old files
// are never changed.

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/legacy_converter.h"
#include "database/store_catalogue.h"
#include "framework/core/clock.h"
#include "framework/objects/basic_data_object.h"
#include "legacy/currency_id_lookup.h"
#include "legacy/legacy_errors.h"
#include "legacy/legacy_files.h"

class TFileSystem;

// Named only by the converter's declarations; the converter's users need
// not parse the document classes.
class TBasicDocument;

namespace Legacy {

// The questions a start-up conversion asks; the shell answers them with its
// windows and message boxes.
class TConversionQuestions {
  public:
    virtual ~TConversionQuestions() = default;
    // The earlier file at `path`, which holds `part` of the database, could
    // not be read at all (`error`: ELegacy_InvalidStreamFormat for a file of
    // another structure, EFileError for one the system does not give, such
    // as a folder in place of the file). True: go on without it; false:
    // abandon the conversion.
    virtual bool SkipUnreadableFile(const std::string& path, TLegacyFilePart part,
                                    const std::exception& error) = 0;
    // The documents file comes from a version that embedded a remittance form
    // in every invoice: true to make a stand-alone form of each.
    virtual bool CreateRemittanceForms() = 0;
};

// What a conversion took and what it left out.
struct TConversionReport {
    // What was converted: customers and products of the lists, and
    // documents (a payment document attached to an invoice counted too).
    int64_t Customers = 0;
    int64_t Products = 0;
    int64_t Documents = 0;
    // Every record left out and why, in the order met; also the unread rest
    // of a file damaged part way. Customers and products are named by their
    // names, documents by their numbers, where the record reads.
    std::vector<ELegacy_RecordError> LeftOut;
    // Every document converted with a change and what it was (problems
    // BrokenLink, DateSet and AmountsBeyond), in the order met; counted in
    // Documents.
    std::vector<ELegacy_RecordError> Changed;
    // The names of the files the user chose to go on without, in order.
    std::vector<std::string> SkippedFiles;
};

enum class TConversionResult { Completed, Abandoned };

// The four earlier files in the order they are looked for.
inline constexpr const char* kEarlierCurrenciesFile = "currencies.dat";
inline constexpr const char* kEarlierProductsFile = "products.dat";
inline constexpr const char* kEarlierInvoicesFile = "invoices.dat";
inline constexpr const char* kEarlierCustomersFile = "customers.dat";

// The path of the file in `folder` whose name equals `name` ignoring letter
// case (an exact match first); none when there is no such regular file.
std::optional<std::string> FindEarlierFile(const std::string& folder, const std::string& name);
// The same for an entry of any kind (a folder, a link, a device): what the
// conversion tries to read, so that one that is no file is told, not passed
// over; a regular file is preferred to an entry of another kind.
std::optional<std::string> FindEarlierEntry(const std::string& folder, const std::string& name);

class TLegacyConverter : public Dbstorage::TLegacyConverter {
  public:
    // Called with (processed, total) after every tenth converted record and
    // after the last one; never with a total of 0.
    using TProgress = std::function<void(uint32_t processed, uint32_t total)>;

    // `clock` gives the day of the conversion, which a document is dated
    // when neither it nor the documents beside it give a date of issue.
    explicit TLegacyConverter(const TClock& clock) : FClock(clock) {}
    TLegacyConverter(const TLegacyConverter&) = delete;
    TLegacyConverter& operator=(const TLegacyConverter&) = delete;

    // Set by the caller before a run and cleared after it.
    TProgress Progress;

    uint32_t Processed() const { return FProcessed; }
    uint32_t Total() const { return FTotal; }
    void ResetCounters() { FProcessed = FTotal = 0; }

    // True when `folder` holds one of the four earlier files and the data
    // file `dataFileName` there is missing or 0 bytes long; a data file that
    // cannot be opened counts as present and non-empty.
    static bool IsConversionNeeded(TFileSystem& fileSystem, const std::string& folder,
                                   const std::string& dataFileName);

    // Converts the earlier files of `folder` into `storage`, replacing its
    // stores with every record that converts; what was left out, and why,
    // is in Report(). A file that cannot be read at all (a damaged header,
    // no record readable, an entry that is no file) is put to `questions`; a
    // No gives Abandoned with the storage untouched. Errors of storing pass
    // on, the storage untouched.
    TConversionResult Convert(TFileSystem& fileSystem, const std::string& folder,
                              TConversionQuestions& questions, Dbstorage::TDBStorage& storage);
    // What the last Convert or RestoreOldBackup took and left out.
    const TConversionReport& Report() const { return FReport; }

    // Replaces the stores of `storage` by the content of the earlier backup
    // archive `image` (read from position 0); a record that cannot be
    // converted is left out and named in Report(). ECorruptedStorage, before
    // anything changed, for an archive that does not read; other errors pass
    // on, the storage untouched.
    void RestoreOldBackup(TStream& image, Dbstorage::TDBStorage& storage) override;

    // Moves `remarks` (the settings' remark lines of an earlier version) into
    // the phrase store as phrases of kind 1 and empties the list; nothing
    // when the list is empty or the phrase store already holds phrases.
    void ImportRemarkPhrases(std::vector<std::string>& remarks, Dbstorage::TDBStorageCore& storage);

    // Inserts `object` into `storage`: its parts first (each part's new id
    // written into the object's link column), then the object, then the
    // elements of its lists (the object's id in each list's link column).
    // Transient parts are passed over.
    virtual void StoreObject(TBasicDataObject& object, Dbstorage::TDBStorageCore& storage);

  protected:
    // Each converts the containers' records in order into `storage`, with a
    // directory entry for every customer and product; documents with their
    // attached payment documents, which are stored only with them. A record
    // that cannot be converted is left out and added to the report (a
    // document with the payment documents attached to it); errors of
    // storing pass on.
    virtual void ConvertCustomers(const TLegacy_CustomerContainer& customers,
                                  Dbstorage::TDBStorage& storage);
    virtual void ConvertProducts(const TLegacy_ProductContainer& products,
                                 Dbstorage::TDBStorage& storage);
    virtual void ConvertDocuments(const TLegacy_InvoiceContainer& documents,
                                  Dbstorage::TDBStorage& storage);
    // Loads `path` into `container`: the currencies whole, any other file
    // as far as it reads (the rest named in the report). A file that cannot
    // be read at all is put to `questions`; going on without it leaves the
    // container empty (the currencies the default list) and names it in the
    // report. False when the answer is No.
    virtual bool LoadLegacyFile(TFileSystem& fileSystem, TLegacy_GlobalContainer& container,
                                const std::string& path, TLegacyFilePart part,
                                TConversionQuestions& questions);
    // Reports the counters when processed is a multiple of ten or the total.
    void StepProgress();

  private:
    using TFileNames = std::array<std::string, 4>;
    static TFileNames DefaultFileNames() {
        return {kEarlierCurrenciesFile, kEarlierProductsFile, kEarlierCustomersFile,
                kEarlierInvoicesFile};
    }
    // The name of the file of `part` in this run, as found in the folder.
    std::string FileName(TLegacyFilePart part) const;
    // One document with the payment documents and the form attached to it.
    std::unique_ptr<TBasicDocument> ConvertWithAttachments(const TLegacy_BasicDocument& old);
    // The currency ids of a storage's currency store by ISO code.
    TCurrencyIdLookup CurrencyLookup(const Dbstorage::TDBStorage& storage);
    // A fresh storage of the same catalogue as `target`, with the built-in
    // currencies.
    static std::unique_ptr<Dbstorage::TDBStorage> MakeStaging(const Dbstorage::TDBStorage& target);
    // Converts the three containers into a staging storage and hands its
    // stores to `target`; then the currency caches are rebuilt.
    void ConvertAll(const TLegacy_CustomerContainer& customers,
                    const TLegacy_ProductContainer& products,
                    const TLegacy_InvoiceContainer& documents, Dbstorage::TDBStorage& target);

    // Adds the error being handled, as the error of record `number` of the
    // file of `part` (a customer or product named `name`), to the report.
    // Running out of memory passes on.
    void LeaveOut(TLegacyFilePart part, const char* kind, int number,
                  const std::string& documentNumber, std::vector<std::string> attached = {},
                  const std::string& name = {});
    // Adds to the report's changes the links of `documents` that its load
    // could not make: the documents are converted without them.
    void NoteBrokenLinks(const TLegacy_InvoiceContainer& documents);
    // Gives `document` (converted from record `index` of `documents`), and
    // each payment document attached to it, a date of issue where it has
    // none, and names each in the report's changes; then names the document
    // when amounts it derives lie beyond the largest kept.
    void NoteChanges(TBasicDocument& document, const TLegacy_InvoiceContainer& documents,
                     int index);

    const TClock& FClock;
    uint32_t FProcessed = 0;
    uint32_t FTotal = 0;
    TConversionReport FReport;
    // The issue date of the last document converted with one, null before.
    double FLastIssueDate = 0;
    TCurrencyIdLookup FCurrencyId;
    TFileNames FFileNames = DefaultFileNames();
};

}  // namespace Legacy
