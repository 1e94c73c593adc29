#pragma once

// Regular invoices, receipts, margin invoices, daily reports and RR invoices
// read from their stored records, without building the document: the head's
// parts found by their links, the lines through the line store's owner
// index, every value read by its field's position in the store's record
// layout. The amounts come from the same line
// arithmetic the line objects use (ComputeLineAmounts and the rate grouping
// of TRateGroups for item lines, GrossPricedLineAmount for gross-priced
// ones), so a list read this way shows exactly what the loaded documents
// give.
//
// A document some part of which is kept whole (an object handed out by
// pointer), or is missing, cannot be read here: the caller reads that one
// from its objects.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "database/document_parts.h"
#include "database/query_catalogue.h"
#include "database/record_part.h"
#include "database/store_catalogue.h"
#include "framework/core/canonical_text.h"
#include "framework/core/money.h"
#include "model/document_digest.h"
#include "model/document_types.h"
#include "model/item_line.h"

namespace Dbstorage {

// What the document lists show of one invoice.
struct TInvoiceRow {
    int32_t Type = 0;  // the head's type code
    uint32_t Id = 0;
    uint32_t Kind = 0;
    uint32_t PrintedBy = 0;
    std::string_view Number;  // the stored bytes; valid until the stores change
    bool Duplicate = false;
    TDateTime IssueDate = kNullDate;
    std::string_view RecipientName;  // as Number
    uint32_t Currency = 0;
    // Only when the payment state is asked for.
    bool Terms = false;  // a sale document: the payment mode and due date apply
    uint32_t PaymentMode = 0;
    TDateTime DueDate = kNullDate;  // GetDocumentDueDate
    bool PaymentInfoKept = false;
    Money Paid = 0;       // 0 while no payment information is kept
    Money Remaining = 0;  // as Paid
    TDocumentTotals Totals;
    // RR invoices only: the issuer's name (stored bytes, as Number), the
    // fund contribution and the payable amount (TRRInvoice).
    std::string_view IssuerName;
    Money FundAmount = 0;
    Money PayableAmount = 0;
    // ProductsCell of the document.
    std::string Products;
};

// Where a class of invoices keeps its lines, and how their amounts add up.
struct TInvoiceClass {
    int32_t HeadType;
    const std::type_info* HeadClass;
    // The part that holds the line list, by the head's link to it.
    int32_t LinesPartLink;
    int32_t LinesPartType;
    const std::type_info* LinesPartClass;
    // The lines, filed under the part's id in their owner field.
    int32_t LineType;
    const std::type_info* LineClass;
    int32_t LineOwnerField;
    int32_t ProductLink;
    int32_t QuantityLink;
    // Gross-priced lines (receipts): the total is the sum of the lines'
    // gross amounts and no tax; else item lines grouped by rate.
    bool GrossPriced;
    // An RR invoice: the balance payments settle is the absolute gross total
    // negated unless the supplier prints it (RRBalanceAmount), else the
    // absolute gross total; and the row names the issuer and the fund
    // contribution kept in the lines part.
    bool RRBalance;
    // A sale document: a recipient and payment terms. A daily report has
    // neither: its row names no one, its lines take no recipient's discount
    // and its terms read "not applicable".
    bool Sale;
    // Where the date of sale is kept: this field of the part that holds the
    // lines (a daily report's reported day), or with 0 the sale data part's
    // field 182 (a sale document).
    int32_t LinesPartSaleDate;
};
// Regular invoices (store 15), receipts (19), margin invoices (22), daily
// reports (25) and RR invoices (32).
extern const TInvoiceClass kRegularInvoiceClass;
extern const TInvoiceClass kReceiptClass;
extern const TInvoiceClass kMarginInvoiceClass;
extern const TInvoiceClass kDailyReportClass;
extern const TInvoiceClass kRRInvoiceClass;
// The class of the head store's documents; null for the other stores.
const TInvoiceClass* InvoiceClassOf(int32_t headType);

// The links of the head of a class of invoices, in the order THeadPart
// reads them (PrepareInvoiceHead): the sale data's only for a sale document.
namespace InvoiceHead {
enum : size_t { DataLink, InvoiceDataLink, LinesPartLink, SaleDataLink };
}
bool PrepareInvoiceHead(THeadPart& head, const TDBStorage& storage,
                        const TInvoiceClass& invoiceClass);

// The lines of a class of invoices read from their records: each line's
// product snapshot and quantity, the lines of a part found through the line
// store's owner index.
class TInvoiceLineRecords {
  public:
    bool Prepare(const TDBStorage& storage, const TInvoiceClass& invoiceClass);
    // The number of lines filed under the part's id, and the id of the k-th.
    uint32_t Count(uint32_t linesPartId) const { return FIndex->Count(linesPartId); }
    uint32_t IdAt(uint32_t linesPartId, uint32_t k) const { return FIndex->IdAt(linesPartId, k); }
    // The line's product snapshot, its quantity in Values.Quantity; false
    // when the line, its product or its quantity is not a record.
    bool Read(uint32_t lineId, TStoredProduct& line);

  private:
    TRecordPart FLines;  // the product's and the quantity's links
    TProductPart FProducts;
    TQuantityPart FQuantities;
    const TObjectIndex* FIndex = nullptr;
};

// The values the VAT sales register tests a document by before it reads
// the document's lines.
struct TRegisterHead {
    uint32_t Kind = 0;
    bool Duplicate = false;
    uint32_t Currency = 0;
    bool Recalculate = false;
    uint32_t RecalcCurrency = 0;
    uint32_t Territory = 0;
    TDateTime VatDate = kNullDate;  // as stored, not cut to the day
};

// The register's values of a document's data part and invoice data part.
TRegisterHead RegisterHeadOf(const TStoredDocumentData& data,
                             const TStoredInvoiceData& invoiceData);

// What the VAT sales register shows of one document.
struct TRegisterRow {
    std::string_view Number;  // the stored bytes; valid until the stores change
    TDateTime IssueDate = kNullDate;
    TDateTime SaleDate = kNullDate;
    // The recipient's texts as stored (not checked to be well-formed); all
    // three empty for a document that names no recipient.
    std::string_view RecipientName;
    std::string_view RecipientAddress;
    std::string_view RecipientVatId;
    // Every rate of the lines, highest first, finished (TRateGroups), with
    // the second-currency values only when the register's test asked.
    std::vector<TRateTotals> Rates;
    bool SecondCurrency = false;  // the rates' second-currency values apply
};

class TInvoiceRecords {
  public:
    enum class TResult {
        Row,      // the row is filled
        Refused,  // the document is outside the period or the kinds
        Objects,  // not readable from records: read the document's objects
    };

    // The stores of the storage; valid while they are not changed.
    TInvoiceRecords(const TDBStorage& storage, const TInvoiceClass& invoiceClass);

    // Whether the stores keep their records in the layouts read here (the
    // classes and value forms this reader knows, the owner indexes of the
    // lines and payments); false: read every document from its objects.
    bool Usable() const { return FUsable; }
    const TGlobalContainer& Heads() const { return *FHeads.Part.Store; }

    // Reads the head at the store position. Refused when the issue date lies
    // outside from ... to (TDBStorage::InDateRange; both null admit every
    // date) or the kind is not one of `kinds` (null: every kind); the
    // payment values only when `payments` is set.
    TResult Read(int32_t position, const TDocumentTypes* kinds, TDateTime from, TDateTime to,
                 bool payments, TInvoiceRow& row);

    // Reads the head at the store position for the VAT sales register:
    // Refused when `vatDateIn` refuses the stored VAT date (nothing else of
    // the document read yet) or `enters` refuses the head's values
    // (VatDate among them); `enters` sets `secondCurrency` when the
    // register shows the document's second-currency amounts. Objects as
    // Read. Not for the gross-priced classes, whose lines have no rate
    // groups: Objects for every head.
    TResult ReadRegister(
        int32_t position, const std::function<bool(TDateTime vatDate)>& vatDateIn,
        const std::function<bool(const TRegisterHead& head, bool& secondCurrency)>& enters,
        TRegisterRow& row);

    // A hint that the head at the store position is read soon: a walk
    // gives the stages 0 ... kPrefetchStages - 1 in turn, some heads apart,
    // so that the loads of the head's record and of its parts' records
    // overlap those of the heads read before. `parts` tells which parts are
    // asked for after the head. Changes nothing that Read gives; a position
    // beyond the store is passed over.
    static constexpr int kPrefetchStages = 4;
    enum class TPrefetched {
        InvoiceData,  // the invoice data alone (VAT date)
        Data,         // the document data (issue date, kind)
        Totals,       // and the invoice data
        Payments,     // and the sale data (payment terms)
    };
    void Prefetch(int32_t position, int stage, TPrefetched parts) const;

  private:
    // The calculation values of the document's records, all three read (the
    // recipient's Discount 0 for a document that names none).
    TCalcSettings Settings(const TStoredDocumentData& data, const TStoredInvoiceData& invoiceData,
                           const TStoredParty& recipient) const {
        return CalcSettingsOf(data, invoiceData, recipient.Discount);
    }
    // Sums the amounts of the lines filed under the regular data part in
    // FGroups (item lines) or `grossPriced`, the second-currency amounts
    // when asked, and appends each line's product name and a line break to
    // `products` when given; false when a line, its product or quantity is
    // not a record.
    bool ReadLines(uint32_t linesPartId, const TLineCalcContext& context, bool withRecalc,
                   Money& grossPriced, std::string* products);
    // The issuer's name and the fund columns of an RR invoice, its totals
    // read; false as ReadLines.
    bool ReadRRValues(const TStoredDocumentData& data, uint32_t linesPartId, TInvoiceRow& row);
    // The payment columns; false as ReadLines.
    // The head's record is open.
    bool ReadPayments(std::string_view head, uint32_t invoiceDataId, TInvoiceRow& row);

    const TInvoiceClass& FClass;
    bool FUsable = false;
    THeadPart FHeads;
    TDocumentDataPart FData;
    TPartyPart FRecipients;
    TInvoiceDataPart FInvoiceData;
    TSaleDataPart FSaleData;
    TTermsPart FTerms;
    TRecordPart FLinesPart;  // the values it keeps besides the lines
    TInvoiceLineRecords FLines;
    TRecordPart FPayments;
    const TObjectIndex* FPaymentIndex = nullptr;
    // The cash vouchers of an invoice data part, which count in its one
    // figure of what is paid (InvoiceStanding): their heads, kinds and
    // amounts.
    const TObjectIndex* FVoucherIndex = nullptr;
    THeadPart FVoucherHeads;
    TDocumentDataPart FVoucherData;
    TRecordPart FVoucherAmounts;
    TRateGroups FGroups;        // reused from document to document
    double FQuantitySum = 0.0;  // of the lines ReadLines read last, added in order
};

// Walks the head store of the class by position: each head read from its
// records (TInvoiceRecords::Read) gives its row to `appendRow`, each that
// cannot be goes through the walk's steps (TDocumentWalker). False, nothing
// done, when the stores' records cannot be read: the caller then walks the
// documents.
bool WalkInvoiceRecords(TDBStorage& storage, const TInvoiceClass& invoiceClass,
                        const TDocumentWalk& walk, const TDocumentTypes* kinds, TDateTime from,
                        TDateTime to, bool payments,
                        const std::function<void(const TInvoiceRow& row)>& appendRow);

}  // namespace Dbstorage
