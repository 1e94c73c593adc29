/*
 * Sets up the application's storage from one compile-time table with a row per store. The
 * constructor walks the table in order, adds each store to the core with its file, directory and
 * import key, gives it a secondary index where the row names one, and registers the queries once
 * the stores exist. A store is therefore added or changed by editing its row, not the constructor.
 * The default currencies are loaded separately, on request, into a store that the table has
 * already created.
 */
#include "database/store_catalogue.h"

#include <array>
#include <string>
#include <string_view>

#include "database/query_catalogue.h"
#include "framework/core/data_format_ids.h"
#include "resources/embedded_resource.h"

namespace Dbstorage {

namespace {

using namespace ObjectType;

// One store of the catalogue.
struct TStoreCatalogueRow {
    TObjectTypeCode Type;
    // The views point at string literals, which live as long as the program; the constructor
    // copies them into strings for the core.
    std::string_view FileName;  // below the program folder, one backslash
    std::string_view SinceId;   // empty: carried by every data file
    // Zero stands for "none" here and in IndexField, so a field with id 0 can be neither a key nor
    // an index.
    uint32_t KeyField;          // the field a CSV import must supply; 0 for none
    bool HasDirectory;
    TObjectTypeCode DirectoryStore;  // 0 for none
    uint32_t IndexField;             // field of the secondary index; 0 for none
};

// The size must equal the number of rows: one row too many does not compile, while one too few
// leaves a zero-filled row that the constructor would still register as a store. A row may name a
// directory store that comes later, as kCustomer does with kCustomersDirItem.
constexpr std::array<TStoreCatalogueRow, 43> kCatalogue = {{
    {kCustomer, "Data\\customers.dat", "", 422, true, kCustomersDirItem, 0},
    {kCustomersDirItem, "Data\\customersdir.dat", "", 0, false, 0, 0},
    {kProduct, "Data\\products.dat", "", 462, true, kProductsDirItem, 0},
    {kProductsDirItem, "Data\\productsdir.dat", "", 0, false, 0, 0},
    {kCurrency, "Data\\currencies.dat", "", 0, false, 0, 0},
    {kMemoDictItem, "Data\\remarks.dat", "", 0, false, 0, 0},
    {kBasicDocumentData, "Data\\basicdocumentdata.dat", "", 0, false, 0, 0},
    {kBasicDocument, "Data\\basicdocuments.dat", "", 0, false, 0, 0},
    {kBasicInvoiceData, "Data\\basicinvoicedata.dat", "", 0, false, 0, 0},
    {kBasicInvoice, "Data\\basicinvoices.dat", "", 0, false, 0, 0},
    {kPaymentTerms, "Data\\paymentterms.dat", "", 0, false, 0, 0},
    {kSaleDocumentData, "Data\\saledocumentdata.dat", "", 0, false, 0, 0},
    {kSaleDocument, "Data\\saledocuments.dat", "", 0, false, 0, 0},
    {kRegInvoiceRecord, "Data\\reginvoicerecords.dat", "", 0, false, 0, 212},
    {kRegularInvoice, "Data\\regularinvoices.dat", "", 0, false, 0, 0},
    {kRegularInvoiceData, "Data\\regularinvoicedata.dat", "", 0, false, 0, 0},
    {kProductQuantity, "Data\\productquantity.dat", "", 0, false, 0, 0},
    {kReceiptRecord, "Data\\receiptrecords.dat", "", 0, false, 0, 452},
    {kReceipt, "Data\\receipts.dat", "", 0, false, 0, 0},
    {kReceiptData, "Data\\receiptdata.dat", "", 0, false, 0, 0},
    {kMarginInvoiceRecord, "Data\\margininvoicerecords.dat", "", 0, false, 0, 562},
    {kMarginInvoice, "Data\\margininvoices.dat", "", 0, false, 0, 0},
    {kMarginInvoiceData, "Data\\margininvoicedata.dat", "", 0, false, 0, 0},
    // Flagged as keeping a directory, but it has no directory store: clearing
    // its directory objects clears the whole store.
    {kDailyReportData, "Data\\dailyreportdata.dat", "", 0, true, 0, 0},
    {kDailyReport, "Data\\dailyreports.dat", "", 0, false, 0, 0},
    {kDailyRecord, "Data\\dailyrecords.dat", "", 0, false, 0, 582},
    {kCrtDocument, "Data\\crtdocuments.dat", "", 0, false, 0, 0},
    {kCrtDocumentData, "Data\\crtdocumentdata.dat", "", 0, false, 0, 0},
    {kCrtNote, "Data\\crtnotes.dat", "", 0, false, 0, 0},
    {kCrtNoteData, "Data\\crtnotedata.dat", "", 0, false, 0, 0},
    {kRRInvoice, "Data\\rrinvoices.dat", "", 0, false, 0, 0},
    {kRRInvoiceData, "Data\\rrinvoicedata.dat", "", 0, false, 0, 0},
    {kRRInvoiceRecord, "Data\\rrinvoicerecords.dat", "", 0, false, 0, 752},
    {kPaymentDocument, "Data\\paymentdocuments.dat", "", 0, false, 0, 0},
    {kPaymentDocumentData, "Data\\paymentdocumentdata.dat", "", 0, false, 0, 0},
    {kRemittanceFormData, "Data\\remittanceformdata.dat", "", 0, false, 0, 0},
    {kRemittanceForm, "Data\\remittanceforms.dat", "", 0, false, 0, 823},
    {kPaymentReceipt, "Data\\paymentreceipts.dat", "", 0, false, 0, 842},
    {kCrtSubrecord, "Data\\crtsubrecord.dat", "", 0, false, 0, 0},
    {kCrtInvoiceRecord, "Data\\crtinvoicerecord.dat", "", 0, false, 0, 1126},
    {kCrtInvoiceData, "Data\\crtinvoicedata.dat", "", 0, false, 0, 0},
    {kCrtInvoice, "Data\\crtinvoice.dat", "", 0, false, 0, 0},
    // Payments came with the current data-file format.
    {kPayment, "Data\\payments.dat", "FV191VRK11_BCK", 0, false, 0, 1192},
}};

}  // namespace

// MakeStaging builds its storage through this constructor too, so a staging storage has the same
// stores, indexes and queries.
TDBStorage::TDBStorage(TDataFormatIds ids) : TDBStorageCore(ids) {
    for (const TStoreCatalogueRow& row : kCatalogue) {
        // Declared inside the loop so that one store's key bit does not carry over to the next.
        TColsRange keys;
        // One bit per field id, eight to a byte: field 422 sets bit 6 of byte 52, since 52 * 8 + 6
        // = 422.
        if (row.KeyField != 0)
            keys.Bits[row.KeyField / 8] |= static_cast<uint8_t>(1u << (row.KeyField % 8));
        AddStore(row.Type, std::string(row.SinceId), std::string(row.FileName), row.HasDirectory,
                 row.DirectoryStore, keys);
        // The index can be added only after AddStore, because GetStore has to find the store and
        // its result is used without a null check.
        if (row.IndexField != 0)
            GetStore(row.Type)->AddIndex(row.IndexField);
    }
    // Runs after the loop, so the queries are registered on a storage that already holds its whole
    // catalogue.
    RegisterCatalogueQueries(*this);
}

void TDBStorage::LoadDefaultCurrencies() {
    // If reading the resource or loading it throws, NoteChange below is not reached.
    RequireStore(ObjectType::kCurrency)
        .LoadDefaults(resources::EmbeddedResource(kCurrencyDictionaryResource), true);
    // The store fills itself, unseen by the storage.
    NoteChange();
}

}  // namespace Dbstorage
