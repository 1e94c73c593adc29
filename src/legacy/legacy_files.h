#pragma once

// The four data files of the earlier versions (currencies.dat, products.dat,
// customers.dat, invoices.dat) as record containers, and the earlier backup
// archive that holds them.
//
// A container file: the version id (text), the record count (16 bits), 8
// reserved bytes in files of FV160QPX07 or newer, then the records in the
// layout of that version; in invoices.dat each record starts with its kind
// byte (1 to 13). currencies.dat leaves out the built-in złoty, which is
// always the first record of the currency container.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/canonical_text.h"
#include "legacy/legacy_containers.h"
#include "legacy/legacy_currency.h"
#include "legacy/legacy_document.h"
#include "legacy/legacy_entity.h"
#include "legacy/legacy_product.h"
#include "legacy/legacy_versions.h"

class TFileSystem;

// Where a file that LoadReadableFromFile read stopped being readable.
struct TLegacyReadDamage {
    // The first record (from 1) that could not be read; 0 when every record
    // the header announces was read.
    int FirstUnread = 0;
    // The records the header announces.
    int Announced = 0;
    // What the reader said of the first unread record (English, for logs).
    std::string Detail;
};

// A container stored as one file.
class TLegacy_GlobalContainer : public TLegacy_BasicContainer {
  public:
    // The version id of the data held: the header's id while loading,
    // FV182VRK09 after a completed load and after a save.
    const std::string& Version() const { return FVersion; }
    // Bytes per record reserved up front when writing.
    virtual int RecordSizeHint() const { return 250; }

    // Reads the whole file from `fileSystem` and loads it; a 0-byte file
    // changes nothing here (the currency container takes the default list).
    // Errors of the file system pass unchanged; format errors raise
    // ELegacy_InvalidStreamFormat.
    void LoadFromFile(TFileSystem& fileSystem, const std::string& fileName);
    // Loads the file as LoadFromFile does, except that a record that does
    // not read ends the reading there: the records before it stay, the
    // container is finished with them (AfterReadableLoad) and the result says
    // where the damage began. The header must read: ELegacy_InvalidStreamFormat
    // otherwise, the container then as after a failed load. Errors of the
    // file system pass unchanged.
    TLegacyReadDamage LoadReadableFromFile(TFileSystem& fileSystem, const std::string& fileName);
    // Loads one container from the position; `version` is not used (the
    // header names it). A non-empty stream first removes every record. A
    // failed load keeps the records read so far.
    void LoadFromStream(TStream& stream, const std::string& version) override;
    void LoadFromStream(TStream& stream) { LoadFromStream(stream, {}); }
    // Reads the header: the version id (ELegacy_InvalidStreamFormat when it
    // is not a known one; stored as Version), the count, and the 8 reserved
    // bytes of FV160QPX07 and newer, whose position (else -1) is returned in
    // `reservedPosition`.
    void LoadHeader(TStream& stream, int& count, int64_t& reservedPosition);
    // Writes the newest layout: FV182VRK09, the count, 8 zero bytes and the
    // records. std::length_error, writing nothing, for more than 65535 records.
    void SaveToStream(TStream& stream) const override;
    // The same into `fileName` through `fileSystem`, replaced atomically: a
    // failed write leaves the old file as it was.
    void SaveToFile(TFileSystem& fileSystem, const std::string& fileName) const;

  protected:
    // Called when a 0-byte file is loaded.
    virtual void LoadEmptyFile() {}
    // The records the file holds (the currency container leaves out its first).
    virtual int FirstStoredRecord() const { return 0; }
    // Reads the next record of the file's version from the stream.
    virtual std::unique_ptr<TLegacy_BasicDataObject> ReadRecord(TStream& stream) = 0;
    // Before the records are read (after the records were removed).
    virtual void BeforeLoad() {}
    // A load could not read the header or met the end of the stream early.
    virtual void LoadFailed() {}
    // After the last record was read.
    virtual void AfterLoad() {}
    // After LoadReadableFromFile read what it could; AfterLoad here.
    virtual void AfterReadableLoad() { AfterLoad(); }
    // Before the records are written.
    virtual void BeforeSave() const {}

    mutable std::string FVersion{kLegacyNewestVersion};
};

// currencies.dat. Record 0 is the built-in złoty, never written.
class TLegacy_CurrencyContainer
    : public TLegacy_Copyable<TLegacy_CurrencyContainer, TLegacy_GlobalContainer> {
  public:
    // Replaces every record by the default list of fifteen currencies
    // (złoty first).
    void SetDefault();
    // The records copied from `source`.
    void Copy(const TLegacy_CurrencyContainer& source) { TLegacy_BasicContainer::Copy(source); }

  protected:
    void LoadEmptyFile() override { SetDefault(); }
    int FirstStoredRecord() const override { return 1; }
    std::unique_ptr<TLegacy_BasicDataObject> ReadRecord(TStream& stream) override;
    void BeforeLoad() override;
    void LoadFailed() override { SetDefault(); }
};

// products.dat.
class TLegacy_ProductContainer
    : public TLegacy_Copyable<TLegacy_ProductContainer, TLegacy_GlobalContainer> {
  public:
    void Copy(const TLegacy_ProductContainer& source) { TLegacy_BasicContainer::Copy(source); }

  protected:
    std::unique_ptr<TLegacy_BasicDataObject> ReadRecord(TStream& stream) override;
};

// customers.dat.
class TLegacy_CustomerContainer
    : public TLegacy_Copyable<TLegacy_CustomerContainer, TLegacy_GlobalContainer> {
  public:
    void Copy(const TLegacy_CustomerContainer& source) { TLegacy_BasicContainer::Copy(source); }

  protected:
    std::unique_ptr<TLegacy_BasicDataObject> ReadRecord(TStream& stream) override;
};

// A link of an invoice to a payment document that could not be made: the
// invoice's position and the position it names (both from 0).
struct TLegacyBrokenLink {
    int Invoice = 0;
    int Target = 0;
};

// invoices.dat: every document, with the links between invoices and their
// payment documents kept as record positions in the file.
class TLegacy_InvoiceContainer
    : public TLegacy_Copyable<TLegacy_InvoiceContainer, TLegacy_GlobalContainer> {
  public:
    // `currencies` (not owned; may be null) is the list the documents read
    // here resolve their currency codes against: the currencies of the same
    // earlier data. Without one, reading a document that names a currency
    // fails with std::logic_error.
    explicit TLegacy_InvoiceContainer(TLegacy_BasicContainer* currencies = nullptr)
        : FCurrencies(currencies) {}

    int RecordSizeHint() const override { return 750; }

    TLegacy_BasicContainer* Currencies() const { return FCurrencies; }
    // The list for the documents read from now on.
    void SetCurrencies(TLegacy_BasicContainer* currencies) { FCurrencies = currencies; }

    // The numbers of invoice-like documents and of payment documents held.
    int InvoiceCount() const { return FInvoiceCount; }
    int PaymentDocumentCount() const { return FPaymentCount; }

    void Add(TLegacy_BasicDataObject* object) override;
    bool Remove(TLegacy_BasicDataObject* object, bool free) override;
    void Clear() override;
    void ClearPointers() override;

    // Stores in each invoice the positions of its linked payment documents
    // (-1 for none).
    void SaveRelationIndices() const;
    // Links each invoice's stored positions, in the order cash in, cash out,
    // remittance form (a negative position: none). A position past the last
    // record, or naming a record of another class than the slot holds,
    // raises ELegacy_InvalidStreamFormat.
    void RestoreRelationsFromIndices();
    // The same, except that a link that cannot be made (a position past the
    // last record or naming a record of another class than the slot holds,
    // or a payment document whose values cannot be computed when it moves:
    // EMathError) is left unmade and named in the result, in the order met;
    // the invoice's other links are made.
    std::vector<TLegacyBrokenLink> RestoreRelationsKeepingWhatHolds();
    // The links the last LoadReadableFromFile could not make.
    const std::vector<TLegacyBrokenLink>& BrokenLinks() const { return FBrokenLinks; }

    // Turns the remittance form that files before FV180QPX08 embed in each
    // invoice into a stand-alone form: for each invoice held before the call
    // that has a payer and a payee and no linked form, a new form linked to
    // it and appended, taking mode, purpose, printing and title (as its
    // Agreement) from the embedded form, the embedded amount (or, when that
    // is negative, the invoice's amount), the invoice's currency and issue
    // date, and the remitter and recipient from the invoice.
    void TranslateRemittances();

    // Copies of `source`'s documents, linked as the originals are.
    void Copy(const TLegacy_InvoiceContainer& source);

  protected:
    std::unique_ptr<TLegacy_BasicDataObject> ReadRecord(TStream& stream) override;
    void AfterLoad() override;
    void AfterReadableLoad() override;
    void BeforeSave() const override { SaveRelationIndices(); }

  private:
    void Recount();
    // Links `invoice` to the record at `index` in `slot` (0 cash in, 1 cash
    // out, 2 remittance form); false, nothing linked, when the position or
    // the record's class does not fit. EMathError passes on.
    bool LinkAt(TLegacy_BasicInvoice& invoice, int slot, int32_t index);

    TLegacy_BasicContainer* FCurrencies = nullptr;
    int FInvoiceCount = 0;
    int FPaymentCount = 0;
    std::vector<TLegacyBrokenLink> FBrokenLinks;
};

// The containers an archive is made from or restored into (owned).
struct TLegacy_BackupTable {
    // Frees the documents before the currencies they refer to.
    ~TLegacy_BackupTable() { Documents.reset(); }
    std::unique_ptr<TLegacy_InvoiceContainer> Documents;
    std::unique_ptr<TLegacy_CustomerContainer> Customers;
    std::unique_ptr<TLegacy_ProductContainer> Products;
    std::unique_ptr<TLegacy_CurrencyContainer> Currencies;
};

// An earlier backup: the id FV150QPX06BCK (text), four flag bytes (documents,
// products, customers, currencies; set only when 1), the backup time (date),
// then the present containers in the container file format: currencies and
// documents (only both together), products, customers.
class TLegacy_BackupArchive {
  public:
    static constexpr const char* kArchiveId = "FV150QPX06BCK";

    TLegacy_BackupArchive() = default;
    ~TLegacy_BackupArchive() { Clear(); }
    TLegacy_BackupArchive(const TLegacy_BackupArchive&) = delete;
    TLegacy_BackupArchive& operator=(const TLegacy_BackupArchive&) = delete;

    std::unique_ptr<TLegacy_InvoiceContainer> Documents;
    std::unique_ptr<TLegacy_CustomerContainer> Customers;
    std::unique_ptr<TLegacy_ProductContainer> Products;
    std::unique_ptr<TLegacy_CurrencyContainer> Currencies;
    TDateTime BackupTime = 0.0;

    // Frees the four containers.
    void Clear();
    // Frees the containers, then reads an archive at the position; the
    // documents resolve their currencies against the archive's currency
    // container while they are read. ELegacy_InvalidStreamFormat for a
    // wrong id and any format error of a container.
    void LoadFromStream(TStream& stream);
    // Reads the whole file from `fileSystem`, then LoadFromStream.
    void LoadFromFile(TFileSystem& fileSystem, const std::string& fileName);
    // Writes the id, the flags of the present containers, BackupTime (as
    // read, or as the maker of a new archive set it), and the containers.
    void SaveToStream(TStream& stream) const;
    // The same into `fileName` through `fileSystem`, replaced atomically.
    void SaveToFile(TFileSystem& fileSystem, const std::string& fileName) const;
    // Hands containers over to `table`, freeing the table's previous ones:
    // documents and currencies when both hold both, customers when both
    // hold customers, products when both hold products. `mode` is not used.
    void Restore(TLegacy_BackupTable& table, int mode = 0);
};
