/*
 * Loads and saves the earlier data files as record containers, and the backup archive that strings
 * such containers together in one stream. A load reads the header, then has ReadRecord make one
 * record at a time for the header's version, then calls a closing hook, which for documents turns
 * stored positions into links. LoadFromStream throws at the first bad record; LoadReadableFromFile
 * keeps the records before it and reports where it stopped. Documents use the records of a
 * currency container, so currencies are loaded before them and freed after them.
 */
#include "legacy/legacy_files.h"

#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "framework/core/canonical_text.h"
#include "framework/core/file_system.h"
#include "framework/core/money.h"
#include "legacy/legacy_errors.h"
#include "legacy/legacy_payment_documents.h"
#include "legacy/legacy_stream.h"
#include "legacy/legacy_versions.h"
#include "platform/files/file_bounds.h"
#include "platform/textconv/case_mapping.h"
#include "platform/textconv/unicode.h"

namespace {

// The header reader skips this many bytes and the writer puts out as many zeros; the two must
// agree, or the records would be read from the wrong position.
constexpr int kReservedBytes = 8;
// The header keeps the count in 16 bits: without this limit 65536 records would be written as a
// count of 0.
constexpr int kMaxRecords = 0xFFFF;

struct TDefaultCurrency {
    const char* Name;
    const char* Sign;
    const char* ISOCode;
    // The three noun forms follow Polish counting: 1 forint, 2 forinty, 5 forintów.
    const char* Form1;
    const char* Form2to4;
    const char* Form5up;
    // Counted in ten-thousandths: the złoty row has 10000 for a rate of 1, and the forint row
    // 15000 with Denominator 100, that is 1.50 złoty for 100 forints.
    Money Rate;
    int32_t Denominator;
};

// The default list; rates in złoty per Denominator units.
constexpr TDefaultCurrency kDefaultCurrencies[] = {
    {"złoty", "zł", "PLN", "złoty", "złote", "złotych", 10000, 1},
    {"euro", "€", "EUR", "euro", "euro", "euro", 36000, 1},
    {"dolar amerykański", "$", "USD", "dolar amerykański", "dolary amerykańskie",
     "dolarów amerykańskich", 25000, 1},
    {"funt szterling", "", "GBP", "funt szterling", "funty szterlingi", "funtów szterlingów", 56500,
     1},
    {"frank szwajcarski", "", "CHF", "frank szwajcarski", "franki szwajcarskie",
     "franków szwajcarskich", 23000, 1},
    {"forint", "", "HUF", "forint", "forinty", "forintów", 15000, 100},
    {"korona czeska", "", "CZK", "korona czeska", "korony czeskie", "koron czeskich", 1500, 1},
    {"korona duńska", "", "DKK", "korona duńska", "korony duńskie", "koron duńskich", 5000, 1},
    {"korona estońska", "", "EEK", "korona estońska", "korony estońskie", "koron estońskich", 2500,
     1},
    {"korona norweska", "", "NOK", "korona norweska", "korony norweskie", "koron norweskich", 5000,
     1},
    {"korona szwedzka", "", "SEK", "korona szwedzka", "korony szwedzkie", "koron szwedzkich", 4000,
     1},
    {"lew bułgarski", "", "BGN", "lew", "lewy", "lewów", 20000, 1},
    {"lit litewski", "", "LTL", "lit", "lity", "litów", 11000, 1},
    {"łat łotewski", "", "LVL", "łat", "łaty", "łatów", 55000, 1},
    {"lej rumuński", "", "RON", "lej", "leje", "lejów", 12000, 1},
};

// EnglishName is not in the table and keeps its initial value here; a caller that needs it sets it
// afterwards, as BeforeLoad does.
std::unique_ptr<TLegacy_CurrencyData> MakeCurrency(const TDefaultCurrency& entry) {
    auto currency = std::make_unique<TLegacy_CurrencyData>();
    currency->Name = entry.Name;
    currency->Sign = entry.Sign;
    currency->ISOCode = entry.ISOCode;
    currency->NameForm1 = entry.Form1;
    currency->NameForm2to4 = entry.Form2to4;
    currency->NameForm5up = entry.Form5up;
    currency->Rate = entry.Rate;
    currency->Denominator = entry.Denominator;
    return currency;
}

// Data files and archives are both read through here, so one size bound applies to each load from
// disk.
std::string ReadWholeFile(TFileSystem& fileSystem, const std::string& fileName) {
    return fileSystem.ReadFile(fileName, files::kLegacyDataFileMaxBytes);
}

}  // namespace

// ---------------------------------------------------------------- global container

void TLegacy_GlobalContainer::LoadFromFile(TFileSystem& fileSystem, const std::string& fileName) {
    TMemoryStream stream(ReadWholeFile(fileSystem, fileName));
    // An empty file has no version id, so reading its header would fail. Returning here also skips
    // Clear: the records held stay unless LoadEmptyFile replaces them.
    if (stream.Size() == 0) {
        LoadEmptyFile();
        return;
    }
    LoadFromStream(stream);
}

// A bad header still throws, since no record can be read without a version and a count; a bad
// record only ends the loop. The caller therefore has to look at FirstUnread: with 10 records
// announced and the fourth damaged, three stay, FirstUnread is 4 and Announced is 10.
TLegacyReadDamage TLegacy_GlobalContainer::LoadReadableFromFile(TFileSystem& fileSystem,
                                                                const std::string& fileName) {
    TMemoryStream stream(ReadWholeFile(fileSystem, fileName));
    TLegacyReadDamage damage;
    if (stream.Size() == 0) {
        LoadEmptyFile();
        return damage;
    }
    // Clear has to come before BeforeLoad, which may add a built-in record that clearing would
    // remove again.
    Clear();
    BeforeLoad();
    int count = 0;
    int64_t reserved = -1;
    try {
        LoadHeader(stream, count, reserved);
    } catch (const ELegacy_InvalidStreamFormat&) {
        LoadFailed();
        throw;
    }
    damage.Announced = count;
    for (int i = 0; i < count; ++i) {
        if (Legacy_AtEnd(stream)) {
            damage.FirstUnread = i + 1;
            damage.Detail = "the file ends before this record";
            break;
        }
        try {
            std::unique_ptr<TLegacy_BasicDataObject> record = ReadRecord(stream);
            // The pointer is released only after Add has returned, so that a record is still freed
            // here when Add throws.
            Add(record.get());
            record.release();
        } catch (const std::bad_alloc&) {
            // Running out of memory says nothing about the file and must not be reported as
            // damage. This handler has to stand before the next one, which would catch bad_alloc
            // too.
            throw;
        } catch (const std::exception& error) {
            // Records have no length: nothing after a damaged one can be
            // found again.
            damage.FirstUnread = i + 1;
            damage.Detail = error.what();
            break;
        }
    }
    // Reached after an early break as well, so the records kept are finished like those of a whole
    // file.
    AfterReadableLoad();
    // Changed only now because ReadRecord passes FVersion to the records as the layout to read.
    FVersion = std::string(kLegacyNewestVersion);
    return damage;
}

void TLegacy_GlobalContainer::LoadHeader(TStream& stream, int& count, int64_t& reservedPosition) {
    std::string version = Legacy_ReadText(stream);
    if (!Legacy_KnownFileVersion(version))
        throw ELegacy_InvalidStreamFormat();
    // Stored after the check, so an unknown id leaves the previous version in place.
    FVersion = version;
    count = Legacy_ReadU16(stream);
    reservedPosition = -1;
    if (Legacy_RequireFileVersion("FV160QPX07", FVersion)) {
        reservedPosition = static_cast<int64_t>(stream.Position());
        // Checked before the seek, so that a file cut inside the reserved bytes is a format error
        // here and the position does not move beyond the data.
        if (Legacy_BytesLeft(stream) < kReservedBytes)
            throw ELegacy_InvalidStreamFormat();
        stream.Seek(stream.Position() + kReservedBytes);
    }
}

void TLegacy_GlobalContainer::LoadFromStream(TStream& stream, const std::string&) {
    // Size is that of the whole stream, not of the part left, so inside an archive the old records
    // are removed wherever the position stands.
    if (stream.Size() != 0)
        Clear();
    BeforeLoad();
    int count = 0;
    int64_t reserved = -1;
    try {
        LoadHeader(stream, count, reserved);
    } catch (const ELegacy_InvalidStreamFormat&) {
        LoadFailed();
        throw;
    }
    for (int i = 0; i < count; ++i) {
        // Running out of data between two records calls LoadFailed, while an error inside a record
        // passes straight on. A currency container thus ends with the default list in the first
        // case and with the records read so far in the second.
        if (Legacy_AtEnd(stream)) {
            LoadFailed();
            throw ELegacy_InvalidStreamFormat();
        }
        std::unique_ptr<TLegacy_BasicDataObject> record = ReadRecord(stream);
        Add(record.get());
        record.release();
    }
    // May still throw, for a document link that does not fit; FVersion then keeps the header's id.
    AfterLoad();
    FVersion = std::string(kLegacyNewestVersion);
}

void TLegacy_GlobalContainer::SaveToStream(TStream& stream) const {
    // The test for an empty container keeps the count from becoming -1 where the first stored
    // record is 1. With the fifteen default currencies, first is 1 and count 14.
    const int first = GetCount() > 0 ? FirstStoredRecord() : 0;
    const int count = GetCount() - first;
    if (count > kMaxRecords)
        throw std::length_error("An earlier data file holds at most 65535 records.");
    // Has to run before the records are written: the invoice container uses it to refresh the
    // positions that its records store for their links.
    BeforeSave();
    FVersion = std::string(kLegacyNewestVersion);
    Legacy_WriteText(stream, FVersion);
    Legacy_WriteU16(stream, static_cast<uint16_t>(count));
    const unsigned char reserved[kReservedBytes] = {};
    stream.Write(reserved, kReservedBytes);
    for (int i = first; i < GetCount(); ++i)
        GetPointer(i)->SaveToStream(stream);
}

void TLegacy_GlobalContainer::SaveToFile(TFileSystem& fileSystem,
                                         const std::string& fileName) const {
    TMemoryStream stream;
    // Widened before multiplying, so that a large count cannot overflow int. 1000 documents at 750
    // bytes reserve 750000 bytes.
    stream.Reserve(static_cast<uint64_t>(GetCount()) * static_cast<uint64_t>(RecordSizeHint()));
    // The whole file is built in memory first, so an exception from here leaves the file on disk
    // untouched.
    SaveToStream(stream);
    WriteFileAtomically(fileSystem, fileName, stream.Bytes());
}

// ---------------------------------------------------------------- currencies

void TLegacy_CurrencyContainer::SetDefault() {
    // After a failed load the container already holds the złoty added by BeforeLoad; without
    // clearing, it would be there twice.
    Clear();
    for (const TDefaultCurrency& entry : kDefaultCurrencies) {
        std::unique_ptr<TLegacy_CurrencyData> currency = MakeCurrency(entry);
        Add(currency.get());
        currency.release();
    }
}

// The file leaves out record 0, so it is put in before reading and the file's first record lands
// at position 1. This is the counterpart of FirstStoredRecord returning 1 when saving.
void TLegacy_CurrencyContainer::BeforeLoad() {
    std::unique_ptr<TLegacy_CurrencyData> zloty = MakeCurrency(kDefaultCurrencies[0]);
    zloty->EnglishName = "zloty";
    Add(zloty.get());
    zloty.release();
}

// FVersion still holds the header's id here and selects the layout. If reading throws, the
// half-read record is freed and never reaches the container.
std::unique_ptr<TLegacy_BasicDataObject> TLegacy_CurrencyContainer::ReadRecord(TStream& stream) {
    auto currency = std::make_unique<TLegacy_CurrencyData>();
    currency->LoadFromStream(stream, FVersion);
    return currency;
}

// ---------------------------------------------------------------- products, customers

std::unique_ptr<TLegacy_BasicDataObject> TLegacy_ProductContainer::ReadRecord(TStream& stream) {
    auto product = std::make_unique<TLegacy_Product>();
    product->LoadFromStream(stream, FVersion);
    return product;
}

std::unique_ptr<TLegacy_BasicDataObject> TLegacy_CustomerContainer::ReadRecord(TStream& stream) {
    auto entity = std::make_unique<TLegacy_Entity>();
    entity->LoadFromStream(stream, FVersion);
    return entity;
}

// ---------------------------------------------------------------- documents

void TLegacy_InvoiceContainer::Add(TLegacy_BasicDataObject* object) {
    // Stored first, counted second: if the base throws, the counts stay as they were. An object of
    // neither class is held but appears in neither count.
    TLegacy_GlobalContainer::Add(object);
    if (dynamic_cast<TLegacy_BasicInvoice*>(object) != nullptr)
        ++FInvoiceCount;
    else if (dynamic_cast<TLegacy_PaymentDocument*>(object) != nullptr)
        ++FPaymentCount;
}

bool TLegacy_InvoiceContainer::Remove(TLegacy_BasicDataObject* object, bool free) {
    // The base is told not to free the object, because the casts below still need it alive; it is
    // deleted last. An object the base does not remove is neither counted down nor deleted.
    if (!TLegacy_GlobalContainer::Remove(object, false))
        return false;
    if (dynamic_cast<TLegacy_BasicInvoice*>(object) != nullptr)
        --FInvoiceCount;
    else if (dynamic_cast<TLegacy_PaymentDocument*>(object) != nullptr)
        --FPaymentCount;
    if (free)
        delete object;
    return true;
}

void TLegacy_InvoiceContainer::Clear() {
    TLegacy_GlobalContainer::Clear();
    // Set outright instead of counted down, so the counts are right however the base empties the
    // list.
    FInvoiceCount = 0;
    FPaymentCount = 0;
}

void TLegacy_InvoiceContainer::ClearPointers() {
    TLegacy_GlobalContainer::ClearPointers();
    FInvoiceCount = 0;
    FPaymentCount = 0;
}

// Counts from zero, so it does not matter what Add counted before. The class tests must stay the
// same as in Add and Remove, or the counts would drift apart.
void TLegacy_InvoiceContainer::Recount() {
    FInvoiceCount = 0;
    FPaymentCount = 0;
    for (int i = 0; i < GetCount(); ++i) {
        if (dynamic_cast<TLegacy_BasicInvoice*>(GetPointer(i)) != nullptr)
            ++FInvoiceCount;
        else if (dynamic_cast<TLegacy_PaymentDocument*>(GetPointer(i)) != nullptr)
            ++FPaymentCount;
    }
}

// Although const, this writes into the invoices themselves. The positions hold only until a record
// is added before them, removed or moved, so they are taken afresh for each save or copy.
void TLegacy_InvoiceContainer::SaveRelationIndices() const {
    for (int i = 0; i < GetCount(); ++i) {
        auto* invoice = dynamic_cast<TLegacy_BasicInvoice*>(GetPointer(i));
        if (invoice == nullptr)
            continue;
        invoice->CashInIndex = GetIndex(invoice->CashIn);
        invoice->CashOutIndex = GetIndex(invoice->CashOut);
        invoice->RemittanceIndex = GetIndex(invoice->Remittance);
    }
}

bool TLegacy_InvoiceContainer::LinkAt(TLegacy_BasicInvoice& invoice, int slot, int32_t index) {
    // Only the upper bound is tested; both callers skip negative positions, which mean no link.
    if (index >= GetCount())
        return false;
    TLegacy_BasicDataObject* target = GetPointer(index);
    // The dynamic_cast gives null for a record of another class, and the static_cast merely brings
    // both branches to one type. Slots 0 and 1 accept the same class.
    TLegacy_AttachableDocument* document = slot < 2
                                               ? static_cast<TLegacy_AttachableDocument*>(
                                                     dynamic_cast<TLegacy_PaymentReceipt*>(target))
                                               : static_cast<TLegacy_AttachableDocument*>(
                                                     dynamic_cast<TLegacy_RemittanceForm*>(target));
    if (document == nullptr)
        return false;
    invoice.Attach(document);
    return true;
}

std::vector<TLegacyBrokenLink> TLegacy_InvoiceContainer::RestoreRelationsKeepingWhatHolds() {
    std::vector<TLegacyBrokenLink> broken;
    for (int i = 0; i < GetCount(); ++i) {
        auto* invoice = dynamic_cast<TLegacy_BasicInvoice*>(GetPointer(i));
        if (invoice == nullptr)
            continue;
        // Copied first, so the loop works from the stored positions whatever Attach does to the
        // invoice. With 20 records and the positions 7, -1 and 40, slot 0 is tried, slot 1 skipped
        // and 40 reported as broken.
        const int32_t indices[] = {invoice->CashInIndex, invoice->CashOutIndex,
                                   invoice->RemittanceIndex};
        for (int slot = 0; slot < 3; ++slot) {
            if (indices[slot] < 0)
                continue;
            bool linked = false;
            try {
                linked = LinkAt(*invoice, slot, indices[slot]);
            } catch (const EMathError&) {
                // Moving the document from another invoice whose total
                // cannot be computed: Attach left it unlinked from both.
            }
            // After a partial read GetCount covers only the records kept, so links to the lost
            // ones are reported here too.
            if (!linked)
                broken.push_back({i, indices[slot]});
        }
    }
    return broken;
}

// A position may name a record further on in the file, so this can run only when all records are
// in place. It stops at the first link that does not fit; those made before it remain.
void TLegacy_InvoiceContainer::RestoreRelationsFromIndices() {
    for (int i = 0; i < GetCount(); ++i) {
        auto* invoice = dynamic_cast<TLegacy_BasicInvoice*>(GetPointer(i));
        if (invoice == nullptr)
            continue;
        const int32_t indices[] = {invoice->CashInIndex, invoice->CashOutIndex,
                                   invoice->RemittanceIndex};
        for (int slot = 0; slot < 3; ++slot) {
            const int32_t index = indices[slot];
            if (index < 0)
                continue;
            if (!LinkAt(*invoice, slot, index))
                throw ELegacy_InvalidStreamFormat();
        }
    }
}

void TLegacy_InvoiceContainer::TranslateRemittances() {
    // Taken before the loop because each pass may append a form; the new forms are not visited.
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        auto* invoice = dynamic_cast<TLegacy_BasicInvoice*>(GetPointer(i));
        if (invoice == nullptr || invoice->Remittance != nullptr ||
            invoice->GetPayer() == nullptr || invoice->GetPayee() == nullptr)
            continue;
        const TLegacy_OldRemittanceForm& embedded = invoice->OldRemittanceForm;
        auto form = std::make_unique<TLegacy_RemittanceForm>();
        // A value above 1 is not carried over, and the new form keeps its initial one; the same
        // goes for the purpose below.
        if (embedded.PaymentMode <= 1)
            form->PaymentMode = embedded.PaymentMode;
        if (embedded.FormPurpose <= 1)
            form->FormPurpose = embedded.FormPurpose;
        form->PrintWithParent = embedded.PrintWithParent;
        form->Agreement = embedded.Title;
        // A negative amount means that the form takes the invoice's; 0 is an amount of its own and
        // is copied.
        if (embedded.Amount < 0) {
            form->AmountFromParent = 1;
        } else {
            form->AmountFromParent = 0;
            form->Amount = embedded.Amount;
        }
        form->CurrencyRecord = invoice->CurrencyRecord;
        form->RemitterFromParent = 1;
        form->RecipientFromParent = 1;
        form->IssueDate = invoice->IssueDate;
        // Added before it is attached, so the container already holds the form if Attach throws.
        Add(form.get());
        TLegacy_RemittanceForm* added = form.release();
        invoice->Attach(added);
    }
}

void TLegacy_InvoiceContainer::Copy(const TLegacy_InvoiceContainer& source) {
    if (&source == this) {
        Clear();
        return;
    }
    // The originals' pointers lead to the source's payment documents, so links travel as
    // positions: a link to record 5 becomes one to the copy at position 5. This relies on the
    // copies keeping the source's order.
    source.SaveRelationIndices();
    // The copies share the source's currency records, so its list too.
    FCurrencies = source.FCurrencies;
    TLegacy_BasicContainer::Copy(source);
    RestoreRelationsFromIndices();
}

std::unique_ptr<TLegacy_BasicDataObject> TLegacy_InvoiceContainer::ReadRecord(TStream& stream) {
    // The kind byte stands before the record and decides its class, so it is read here and not by
    // the document.
    std::unique_ptr<TLegacy_BasicDocument> document =
        Legacy_CreateDocument(Legacy_ReadByte(stream));
    if (document == nullptr)
        throw ELegacy_InvalidStreamFormat();
    // Has to be set before loading, since the document looks up its currency code in this list
    // while it reads.
    document->CurrencyList = FCurrencies;
    document->LoadFromStream(stream, FVersion);
    return document;
}

void TLegacy_InvoiceContainer::AfterLoad() {
    // Attaching a voucher freezes its amount from the invoice's totals; a
    // total that cannot be computed marks a damaged file like any bad field.
    try {
        RestoreRelationsFromIndices();
    } catch (const EMathError&) {
        throw ELegacy_InvalidStreamFormat();
    }
    Recount();
}

void TLegacy_InvoiceContainer::AfterReadableLoad() {
    // Replaces the list of an earlier load instead of adding to it. Links that fail do not throw
    // here, so the records read stay usable.
    FBrokenLinks = RestoreRelationsKeepingWhatHolds();
    Recount();
}

// ---------------------------------------------------------------- backup archive

void TLegacy_BackupArchive::Clear() {
    // Documents first: they point into the currency container.
    Documents.reset();
    Customers.reset();
    Products.reset();
    Currencies.reset();
}

namespace {

// The four flags in file order: documents, products, customers, currencies.
struct TArchiveHead {
    bool Documents = false;
    bool Products = false;
    bool Customers = false;
    bool Currencies = false;
    TDateTime Time = 0.0;
};

TArchiveHead ReadArchiveHead(TStream& stream) {
    if (Legacy_ReadText(stream) != TLegacy_BackupArchive::kArchiveId)
        throw ELegacy_InvalidStreamFormat();
    TArchiveHead head;
    // Each read moves the stream on one byte, so these lines must keep the file's order. Any value
    // but 1 counts as absent: a 2 gives false.
    head.Documents = Legacy_ReadByte(stream) == 1;
    head.Products = Legacy_ReadByte(stream) == 1;
    head.Customers = Legacy_ReadByte(stream) == 1;
    head.Currencies = Legacy_ReadByte(stream) == 1;
    head.Time = Legacy_ReadDouble(stream);
    return head;
}

}  // namespace

void TLegacy_BackupArchive::LoadFromStream(TStream& stream) {
    Clear();
    const TArchiveHead head = ReadArchiveHead(stream);
    BackupTime = head.Time;
    // With only one of the two flags set, neither container is in the stream, and reading goes
    // straight on to the products.
    if (head.Documents && head.Currencies) {
        Currencies = std::make_unique<TLegacy_CurrencyContainer>();
        Currencies->LoadFromStream(stream);
        // The document container keeps a plain pointer to the currencies, which must therefore
        // outlive it.
        Documents = std::make_unique<TLegacy_InvoiceContainer>(Currencies.get());
        Documents->LoadFromStream(stream);
    }
    if (head.Products) {
        Products = std::make_unique<TLegacy_ProductContainer>();
        Products->LoadFromStream(stream);
    }
    if (head.Customers) {
        Customers = std::make_unique<TLegacy_CustomerContainer>();
        Customers->LoadFromStream(stream);
    }
}

void TLegacy_BackupArchive::LoadFromFile(TFileSystem& fileSystem, const std::string& fileName) {
    // Unlike a data file, an archive has no empty form: a file of 0 bytes fails at the id.
    TMemoryStream stream(ReadWholeFile(fileSystem, fileName));
    LoadFromStream(stream);
}

void TLegacy_BackupArchive::SaveToStream(TStream& stream) const {
    Legacy_WriteText(stream, kArchiveId);
    for (const bool present :
         {Documents != nullptr, Products != nullptr, Customers != nullptr, Currencies != nullptr})
        Legacy_WriteByte(stream, present ? 1 : 0);
    Legacy_WriteDouble(stream, BackupTime);
    // The flags above are written one by one, but these two containers only as a pair, the same
    // condition the reader applies. Currencies go first because the documents need them when read
    // back.
    if (Documents != nullptr && Currencies != nullptr) {
        Currencies->SaveToStream(stream);
        Documents->SaveToStream(stream);
    }
    if (Products != nullptr)
        Products->SaveToStream(stream);
    if (Customers != nullptr)
        Customers->SaveToStream(stream);
}

void TLegacy_BackupArchive::SaveToFile(TFileSystem& fileSystem, const std::string& fileName) const {
    uint64_t hint = 0;
    if (Documents != nullptr)
        hint += static_cast<uint64_t>(Documents->GetCount()) * 750;
    // The casts give the three pointers one common type, which the list in the loop needs. 100
    // documents and 200 customers give 75000 + 50000 = 125000 bytes.
    for (const TLegacy_GlobalContainer* container :
         {static_cast<const TLegacy_GlobalContainer*>(Currencies.get()),
          static_cast<const TLegacy_GlobalContainer*>(Products.get()),
          static_cast<const TLegacy_GlobalContainer*>(Customers.get())}) {
        if (container != nullptr)
            hint += static_cast<uint64_t>(container->GetCount()) * 250;
    }
    TMemoryStream stream;
    stream.Reserve(hint);
    SaveToStream(stream);
    WriteFileAtomically(fileSystem, fileName, stream.Bytes());
}

void TLegacy_BackupArchive::Restore(TLegacy_BackupTable& table, int) {
    // A filled slot in the table acts as the request for that part: where the table holds null,
    // the archive keeps its container. What is handed over leaves null behind, so a second call
    // does not deliver it again.
    if (table.Documents != nullptr && table.Currencies != nullptr && Documents != nullptr &&
        Currencies != nullptr) {
        // Documents must be moved first: the assignment frees the table's old documents while the
        // old currencies they refer to still exist. The new documents' pointers stay valid, as
        // only ownership of the currency container moves.
        table.Documents = std::move(Documents);
        table.Currencies = std::move(Currencies);
    }
    if (table.Customers != nullptr && Customers != nullptr)
        table.Customers = std::move(Customers);
    if (table.Products != nullptr && Products != nullptr)
        table.Products = std::move(Products);
}
