#include "database/line_list_queries.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "database/date_filter.h"
#include "database/document_cells.h"
#include "database/document_parts.h"
#include "database/invoice_records.h"
#include "database/query_catalogue.h"
#include "database/record_part.h"
#include "framework/core/canonical_text.h"
#include "framework/core/money.h"
#include "framework/core/text_conversion.h"
#include "framework/network/query_cells.h"
#include "framework/storage/global_container.h"
#include "model/amount_text.h"
#include "model/calc_mode.h"
#include "model/customer.h"
#include "model/payment_terms.h"
#include "model/product.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"
#include "model/sale_document.h"
#include "platform/translation/lookup.h"

namespace Dbstorage {

namespace {

// The texts of the numbers a list writes on every line (the quantities,
// discounts and rates), each as `format` writes it: a year's lines hold a
// handful of distinct values, and writing a double as text is the dearest
// part of a cell.
class TNumberTexts {
  public:
    explicit TNumberTexts(std::string (*format)(double value)) : FFormat(format) {}

    const std::string& Of(double value) {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        TEntry& entry = FEntries[(bits ^ (bits >> 29) ^ (bits >> 47)) % FEntries.size()];
        if (!entry.Used || entry.Bits != bits) {
            entry.Text = FFormat(value);
            entry.Bits = bits;
            entry.Used = true;
        }
        return entry.Text;
    }

  private:
    struct TEntry {
        uint64_t Bits = 0;
        bool Used = false;
        std::string Text;
    };
    std::string (*FFormat)(double value);
    std::array<TEntry, 256> FEntries;
};

std::string CanonicalNumber(double value) {
    return FloatToCanonicalText(value, -1);
}

// The same for prices with their numbers of decimals (CurrencyToStorageText):
// a year's lines repeat the prices of a few thousand products, net and gross,
// and the table holds room for several times as many.
class TPriceTexts {
  public:
    const std::string& Of(Money price, int decimals) {
        // Prices are often whole grosze or złote (multiples of 100 or
        // 10,000): their low bits say little, so the slot comes from the
        // high bits of a multiplicative hash.
        const uint64_t key = static_cast<uint64_t>(price) ^ (static_cast<uint64_t>(decimals) << 59);
        TEntry& entry = FEntries[(key * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits)];
        if (!entry.Used || entry.Price != price || entry.Decimals != decimals) {
            entry.Text = CurrencyToStorageText(price, decimals);
            entry.Price = price;
            entry.Decimals = decimals;
            entry.Used = true;
        }
        return entry.Text;
    }

  private:
    struct TEntry {
        Money Price = 0;
        int Decimals = 0;
        bool Used = false;
        std::string Text;
    };
    static constexpr int kSlotBits = 14;
    std::vector<TEntry> FEntries = std::vector<TEntry>(size_t{1} << kSlotBits);
};

// One row: a document and the line whose cells it carries, with the line's
// calculation context and amounts, worked out once for all its cells. The
// document's own cells read no line: they are written once per document.
struct TLineRow {
    const TRegularInvoiceBase& Document;
    const TRegInvoiceRecordBase* Line;  // null for the document's cells
    const TLineCalcContext* Context;    // the line's (TRegInvoiceRecordBase::Context)
    const TLineAmounts* Amounts;        // ComputeAmounts of the line in that context
    TNumberTexts* Numbers;              // CanonicalNumber
    TNumberTexts* Rates;                // HundredthsToText
    TPriceTexts* Prices;
    const TDBStorage* Storage;  // the one the document is read from
};

// Which kinds have a column: one bit per kind from 32 on.
using TKindMask = uint32_t;
constexpr TKindMask Bit(int32_t kind) {
    return 1u << (kind - QueryKind::kVatInvoiceLines);
}
constexpr TKindMask kRegularKinds = Bit(32) | Bit(33) | Bit(34) | Bit(35);
constexpr TKindMask kAllKinds = kRegularKinds | Bit(36);
constexpr TKindMask kVatDateKinds = Bit(32) | Bit(33) | Bit(35);
constexpr TKindMask kRRKind = Bit(36);

struct TLineColumn {
    int32_t Field;
    int32_t Type;
    std::string_view CaptionKey;
    TKindMask Kinds;
    std::string (*Cell)(const TLineRow& row);
    bool PerLine = false;  // the cell reads the line; else only the document
};

// The column's cell, or none where the amount it shows cannot be computed
// (a document an earlier version kept past the largest amount): one
// document never stops a list. A line without its amounts (Amounts null)
// has no amount cells.
std::string CellOrNone(const TLineColumn& column, const TLineRow& row) {
    if (row.Line != nullptr && row.Amounts == nullptr && column.Field >= 215 && column.Field <= 217)
        return {};
    try {
        return column.Cell(row);
    } catch (const EMathError&) {
        return {};
    }
}

const TBasicDocumentData& DocumentData(const TLineRow& row) {
    return *row.Document.GetData();
}

// A text of the party; empty when the document lacks it.
template <class Read>
std::string PartyText(const TCustomer* party, Read read) {
    return party != nullptr ? read(*party).GetUTF8Text() : std::string();
}
template <class Read>
std::string IssuerText(const TLineRow& row, Read read) {
    return PartyText(DocumentData(row).GetIssuer(), read);
}
template <class Read>
std::string RecipientText(const TLineRow& row, Read read) {
    return PartyText(DocumentData(row).GetRecipient(), read);
}

// The line's product snapshot; every loaded line has one.
const TProduct& LineProduct(const TLineRow& row) {
    return *row.Line->GetProduct();
}

TCalcMode CalcMode(const TLineRow& row) {
    const TBasicInvoiceData* data = row.Document.GetInvoiceData();
    return data != nullptr ? CalcModeOf(data->CalcMode.GetValue()) : kCalcMixed;
}

// A price with the product's own number of decimals; the price the
// document's calculation does not go by (net in a gross invoice, gross in a
// net invoice) shows as zero.
std::string PriceText(const TLineRow& row, bool net) {
    const TProduct& product = LineProduct(row);
    const TCalcMode hiddenIn = net ? kCalcGross : kCalcNet;
    const Money price = CalcMode(row) == hiddenIn
                            ? 0
                            : (net ? product.NetPrice.GetValue() : product.GrossPrice.GetValue());
    return row.Prices->Of(price, product.PriceDecimals.GetValue());
}

const TRRInvoice* AsRR(const TLineRow& row) {
    return dynamic_cast<const TRRInvoice*>(&row.Document);
}

// Fund number 100 stands for no fund.
constexpr uint32_t kNoFund = 100;

std::string FundText(const TLineRow& row) {
    const TRRInvoice* invoice = AsRR(row);
    if (invoice == nullptr || !invoice->GetCompensateFund() || invoice->GetFund() == kNoFund)
        return {};
    return UnicodeToUTF8_2(
        GLS_GetListItemW2("DBALIASES", "RRINVOICE_FUNDS", static_cast<int>(invoice->GetFund())));
}

using namespace ColumnType;
using D = const TBasicDocumentData&;
using C = const TCustomer&;

const TLineColumn kLineColumns[] = {
    {93, kShortText, "BASICDOCUMENTDATA_SERIAL_NO", kAllKinds,
     [](const TLineRow& r) { return DocumentData(r).Number.GetUTF8Text(); }},
    {94, kDate, "BASICDOCUMENTDATA_DATE_OF_ISSUE", kAllKinds,
     [](const TLineRow& r) { return DocumentData(r).IssueDate.GetUTF8Text(); }},
    {99, kDate, "BASICDOCUMENTDATA_DUPLICATE_DATE", kAllKinds,
     [](const TLineRow& r) {
         D data = DocumentData(r);
         return DateToISOText(data.Duplicate.GetValue() ? data.DuplicateDate.GetValue()
                                                        : kNullDate);
     }},
    {138, kDate, "BASICINVOICEDATA_VAT_DATE", kVatDateKinds,
     [](const TLineRow& r) {
         const TBasicInvoiceData* data = r.Document.GetInvoiceData();
         return DateToISOText(data != nullptr ? data->VatDate.GetValue() : kNullDate);
     }},
    {182, kDate, "SALEDOCUMENTDATA_DATE_OF_SALE", kAllKinds,
     [](const TLineRow& r) {
         const TSaleDocumentData* data = r.Document.GetSaleData();
         return DateToISOText(data != nullptr ? data->SaleDate.GetValue() : kNullDate);
     }},
    {156, kCodedText, "BASICINVOICE_CURRENCY", kRegularKinds,
     [](const TLineRow& r) {
         return CurrencyCode(*r.Storage, static_cast<int32_t>(DocumentData(r).Currency.GetValue()));
     }},
    {104, kDouble, "BASICDOCUMENTDATA_EXCHANGE_RATE", kRegularKinds,
     [](const TLineRow& r) {
         return FloatToCanonicalText(DocumentData(r).ExchangeRate.GetValue(), -1);
     }},
    {96, kShortText, "BASICDOCUMENTDATA_AGREEMENT", kAllKinds,
     [](const TLineRow& r) { return DocumentData(r).Agreement.GetUTF8Text(); }},
    {123, kShortText, "BASICDOCUMENT_ISSUER_NAME", kAllKinds,
     [](const TLineRow& r) {
         return IssuerText(
             r, [](C c) -> auto& { return c.Name; });
     }},
    {124, kLongText, "BASICDOCUMENT_ISSUER_ADDRESS", kAllKinds,
     [](const TLineRow& r) {
         return IssuerText(
             r, [](C c) -> auto& { return c.Address; });
     }},
    {125, kShortText, "BASICDOCUMENT_ISSUER_NIP", kAllKinds,
     [](const TLineRow& r) {
         return IssuerText(
             r, [](C c) -> auto& { return c.VatId; });
     }},
    {126, kShortText, "BASICDOCUMENT_RECIPIENT_NAME", kAllKinds,
     [](const TLineRow& r) {
         return RecipientText(
             r, [](C c) -> auto& { return c.Name; });
     }},
    {127, kLongText, "BASICDOCUMENT_RECIPIENT_ADDRESS", kAllKinds,
     [](const TLineRow& r) {
         return RecipientText(
             r, [](C c) -> auto& { return c.Address; });
     }},
    {128, kShortText, "BASICDOCUMENT_RECIPIENT_NIP", kAllKinds,
     [](const TLineRow& r) {
         return RecipientText(
             r, [](C c) -> auto& { return c.VatId; });
     }},
    {129, kShortText, "BASICDOCUMENT_RECIPIENT_PESEL", kRRKind,
     [](const TLineRow& r) {
         return RecipientText(
             r, [](C c) -> auto& { return c.Pesel; });
     }},
    {130, kShortText, "BASICDOCUMENT_RECIPIENT_ACCOUNT", kRRKind,
     [](const TLineRow& r) {
         return RecipientText(
             r, [](C c) -> auto& { return c.BankAccount; });
     }},
    {141, kShortText, "BASICDOCUMENT_RECIPIENT_ID", kRRKind,
     [](const TLineRow& r) {
         return RecipientText(
             r, [](C c) -> auto& { return c.IdNumber; });
     }},
    {142, kShortText, "BASICDOCUMENT_RECIPIENT_ID_ISSUER", kRRKind,
     [](const TLineRow& r) {
         return RecipientText(
             r, [](C c) -> auto& { return c.IdIssuer; });
     }},
    {143, kDate, "BASICDOCUMENT_RECIPIENT_ID_DATE", kRRKind,
     [](const TLineRow& r) {
         return RecipientText(
             r, [](C c) -> auto& { return c.IdDate; });
     }},
    {213, kShortText, "REGINVOICERECORD_PRODUCT", kAllKinds,
     [](const TLineRow& r) { return LineProduct(r).Name.GetUTF8Text(); }, true},
    {214, kDouble, "REGINVOICERECORD_QUANTITY", kAllKinds,
     [](const TLineRow& r) {
         const TProductQuantity* quantity = r.Line->GetQuantity();
         return r.Numbers->Of(quantity != nullptr ? quantity->Quantity.GetValue() : 0.0);
     },
     true},
    {464, kShortText, "PRODUCT_UNIT_TYPE", kAllKinds,
     [](const TLineRow& r) { return LineProduct(r).Unit.GetUTF8Text(); }, true},
    {463, kShortText, "PRODUCT_SYMBOL", kAllKinds,
     [](const TLineRow& r) { return LineProduct(r).StatSymbol.GetUTF8Text(); }, true},
    {465, kDouble, "PRODUCT_DISCOUNT", kAllKinds,
     [](const TLineRow& r) { return r.Numbers->Of(r.Line->DiscountIn(*r.Context) * 100.0); }, true},
    {466, kMoney, "PRODUCT_NET_PRICE", kAllKinds,
     [](const TLineRow& r) { return PriceText(r, true); }, true},
    {467, kMoney, "PRODUCT_GROSS_PRICE", kAllKinds,
     [](const TLineRow& r) { return PriceText(r, false); }, true},
    {468, kDouble, "PRODUCT_TAX_RATE", kAllKinds,
     [](const TLineRow& r) { return r.Rates->Of(LineProduct(r).TaxRate.GetValue()); }, true},
    {215, kMoney, "REGINVOICERECORD_NET_AMOUNT", kAllKinds,
     [](const TLineRow& r) { return AmountCellText(r.Amounts->Net); }, true},
    {216, kMoney, "REGINVOICERECORD_TAX_AMOUNT", kAllKinds,
     [](const TLineRow& r) { return AmountCellText(r.Amounts->Tax); }, true},
    {217, kMoney, "REGINVOICERECORD_GROSS_AMOUNT", kAllKinds,
     [](const TLineRow& r) { return AmountCellText(r.Amounts->Gross); }, true},
    {153, kMoney, "BASICINVOICE_NET_VALUE", kAllKinds,
     [](const TLineRow& r) { return AmountCellText(r.Document.GetNetValue()); }},
    {154, kMoney, "BASICINVOICE_TAX_AMOUNT", kAllKinds,
     [](const TLineRow& r) { return AmountCellText(r.Document.GetTaxAmount()); }},
    {155, kMoney, "BASICINVOICE_GROSS_VALUE", kAllKinds,
     [](const TLineRow& r) { return AmountCellText(r.Document.GetGrossValue()); }},
    {100, kLongText, "BASICDOCUMENTDATA_REMARKS", kAllKinds,
     [](const TLineRow& r) { return DocumentData(r).Remarks.GetUTF8Text(); }},
    {165, kCodedText, "PAYMENTTERMS_MODE", kAllKinds,
     [](const TLineRow& r) {
         const TPaymentTerms* terms = r.Document.GetPaymentTerms();
         return terms != nullptr ? UnicodeToUTF8_2(PaymentModeText(terms->Mode.GetValue()))
                                 : std::string();
     }},
    {164, kDate, "PAYMENTTERMS_DATE", kAllKinds,
     [](const TLineRow& r) { return DateToISOText(ComputeDueDate(r.Document)); }},
    {713, kCodedText, "RRINVOICEDATA_FUND", kRRKind, FundText},
    {740, kMoney, "RRINVOICE_FUND_AMOUNT", kRRKind,
     [](const TLineRow& r) {
         const TRRInvoice* invoice = AsRR(r);
         return AmountCellText(invoice != nullptr ? invoice->GetFundAmount() : 0);
     }},
    {741, kMoney, "RRINVOICE_PAYABLE_AMOUNT", kRRKind,
     [](const TLineRow& r) {
         const TRRInvoice* invoice = AsRR(r);
         return AmountCellText(invoice != nullptr ? invoice->GetPayableAmount() : 0);
     }},
};

// The document kind each of kinds 32 to 35 keeps.
TDocumentKind KeptDocumentKind(int32_t kind) {
    switch (kind) {
        case QueryKind::kVatInvoiceLines:
            return kDocVat;
        case QueryKind::kVatMpInvoiceLines:
            return kDocVatMp;
        case QueryKind::kProFormaLines:
            return kDocProForma;
        default:
            return kDocInternal;
    }
}

// --- Regular invoices read from their stored records ---

// One line's texts as stored and the values its cells show.
struct TLineRecord {
    std::string_view Name;
    std::string_view Unit;
    std::string_view StatSymbol;
    TLineValues Values;
    TLineAmounts Amounts;
};

// What the line lists show of one regular invoice, its texts as stored:
// valid until the stores change.
struct TLineDocument {
    TStoredDocumentData Data;
    TStoredParty Issuer;
    TStoredParty Recipient;
    TDateTime VatDate = kNullDate;
    TDateTime SaleDate = kNullDate;
    uint32_t PaymentMode = 0;
    TDateTime DueDate = kNullDate;  // ComputeDueDate of the terms
    TLineCalcContext Context;
    TDocumentTotals Totals;
    std::vector<TLineRecord> Lines;
};

// Regular invoices read from their records for the line lists, without
// building the document: the head's parts by their links, the lines
// through the line store's owner index, the amounts by the line arithmetic
// the line objects use (ComputeLineAmounts, TRateGroups). A document some
// part of which is kept whole or missing is left to its objects.
class TLineListRecords {
  public:
    enum class TResult { Row, Refused, Objects };

    explicit TLineListRecords(const TDBStorage& storage) {
        const TInvoiceClass& regular = kRegularInvoiceClass;
        FUsable = PrepareInvoiceHead(FHeads, storage, regular) && FData.Prepare(storage) &&
                  FParties.Prepare(storage) && FInvoiceData.Prepare(storage) &&
                  FSaleData.Prepare(storage) && FTerms.Prepare(storage) &&
                  FLinesPart.Prepare(storage, regular.LinesPartType, *regular.LinesPartClass, {}) &&
                  FLines.Prepare(storage, regular);
    }

    bool Usable() const { return FUsable; }
    const TGlobalContainer& Heads() const { return *FHeads.Part.Store; }

    // A hint that the head at the store position is read soon (stages 0 ...
    // TInvoiceRecords::kPrefetchStages - 1 in turn): its record, then its
    // document data, and with `invoiceData` its invoice data.
    void Prefetch(int32_t position, int stage, bool invoiceData) const {
        if (position >= FHeads.Part.Store->Count())
            return;
        const std::string_view head = FHeads.Part.Store->RecordAt(position);
        if (stage == 0) {
            __builtin_prefetch(head.data());
            return;
        }
        if (!FHeads.Part.InPlace(head))
            return;
        FData.Part.Store->PrefetchRecordOfId(FHeads.Link(head, InvoiceHead::DataLink), stage - 1);
        if (invoiceData)
            FInvoiceData.Part.Store->PrefetchRecordOfId(
                FHeads.Link(head, InvoiceHead::InvoiceDataLink), stage - 1);
    }

    // Reads the head at the store position: Refused when the issue date lies
    // outside from ... to (both null admit every date) or the kind is not
    // `kind`; with `allLines` every line, else the first alone (the totals
    // of all of them either way).
    TResult Read(int32_t position, uint32_t kind, TDateTime from, TDateTime to, bool allLines,
                 TLineDocument& document) {
        const std::string_view head = FHeads.Part.Store->RecordAt(position);
        if (head.empty())
            return TResult::Objects;
        FHeads.Part.Open(head);
        const std::string_view dataRecord = FData.Record(FHeads.Link(head, InvoiceHead::DataLink));
        if (dataRecord.empty())
            return TResult::Objects;
        document.Data = FData.Read(dataRecord);
        const TStoredDocumentData& data = document.Data;
        if (!IssuedWithin(data.IssueDate, from, to) || data.Kind != kind)
            return TResult::Refused;

        const std::string_view issuer = FParties.Record(data.IssuerLink);
        const std::string_view recipient = FParties.Record(data.RecipientLink);
        const std::string_view invoiceDataRecord =
            FInvoiceData.Record(FHeads.Link(head, InvoiceHead::InvoiceDataLink));
        const std::string_view saleDataRecord =
            FSaleData.Record(FHeads.Link(head, InvoiceHead::SaleDataLink));
        const uint32_t linesPartId = FHeads.Link(head, InvoiceHead::LinesPartLink);
        if (issuer.empty() || recipient.empty() || invoiceDataRecord.empty() ||
            saleDataRecord.empty() || FLinesPart.Record(linesPartId).empty())
            return TResult::Objects;
        const TStoredSaleData saleData = FSaleData.Read(saleDataRecord);
        const std::string_view termsRecord = FTerms.Record(saleData.TermsLink);
        if (termsRecord.empty())
            return TResult::Objects;
        const TStoredTerms terms = FTerms.Read(termsRecord);
        const TStoredInvoiceData invoiceData = FInvoiceData.Read(invoiceDataRecord);

        document.Issuer = FParties.Read(issuer);
        document.Recipient = FParties.Read(recipient);
        document.VatDate = invoiceData.VatDate;
        document.SaleDate = saleData.SaleDate;
        document.PaymentMode = terms.Mode;
        document.DueDate = terms.DueDateFor(data.IssueDate);
        document.Context =
            TLineCalcContext::Of(CalcSettingsOf(data, invoiceData, document.Recipient.Discount));

        // Every line counts in the totals; the rows take all or the first.
        FGroups.Clear();
        document.Lines.clear();
        const uint32_t count = FLines.Count(linesPartId);
        TStoredProduct line;
        for (uint32_t k = 0; k < count; ++k) {
            if (!FLines.Read(FLines.IdAt(linesPartId, k), line))
                return TResult::Objects;
            const TLineAmounts amounts = ComputeLineAmounts(line.Values, document.Context, false);
            FGroups.Add(line.Values.TaxRate, amounts);
            if (allLines || k == 0)
                document.Lines.push_back(
                    {line.Name, line.Unit, line.StatSymbol, line.Values, amounts});
        }
        document.Totals = SumRateTotals(FGroups.Finished(document.Context, false));
        return TResult::Row;
    }

  private:
    bool FUsable = false;
    THeadPart FHeads;
    TDocumentDataPart FData;
    TPartyPart FParties;
    TInvoiceDataPart FInvoiceData;
    TSaleDataPart FSaleData;
    TTermsPart FTerms;
    TRecordPart FLinesPart;
    TInvoiceLineRecords FLines;
    TRateGroups FGroups;  // reused from document to document
};

// The cell of a document column of a document read from its records, as
// the column's Cell gives it of the loaded document.
std::string RecordDocumentCell(const TDBStorage& storage, int32_t field,
                               const TLineDocument& document) {
    switch (field) {
        case 93:
            return std::string(document.Data.Number);
        case 94:
            return DateToISOText(document.Data.IssueDate);
        case 99:
            return DateToISOText(document.Data.Duplicate ? document.Data.DuplicateDate : kNullDate);
        case 138:
            return DateToISOText(document.VatDate);
        case 182:
            return DateToISOText(document.SaleDate);
        case 156:
            return CurrencyCode(storage, static_cast<int32_t>(document.Data.Currency));
        case 104:
            return FloatToCanonicalText(document.Data.ExchangeRate, -1);
        case 96:
            return std::string(document.Data.Agreement);
        case 123:
            return std::string(document.Issuer.Name);
        case 124:
            return std::string(document.Issuer.Address);
        case 125:
            return std::string(document.Issuer.VatId);
        case 126:
            return std::string(document.Recipient.Name);
        case 127:
            return std::string(document.Recipient.Address);
        case 128:
            return std::string(document.Recipient.VatId);
        case 153:
            return AmountCellText(document.Totals.Net);
        case 154:
            return AmountCellText(document.Totals.Tax);
        case 155:
            return AmountCellText(document.Totals.Gross);
        case 100:
            return std::string(document.Data.Remarks);
        case 165:
            return UnicodeToUTF8_2(PaymentModeText(document.PaymentMode));
        case 164:
            return DateToISOText(document.DueDate);
        default:
            throw std::logic_error("a line list column the records do not hold");
    }
}

// The texts of the numbers a line's cells show.
struct TNumberCaches {
    TNumberTexts* Numbers;  // CanonicalNumber
    TNumberTexts* Rates;    // HundredthsToText
    TPriceTexts* Prices;
};

// Appends the cell of a line column, as the column's Cell gives it of the
// loaded line: the texts as stored and those of the number caches go in
// without a string of their own.
void AppendLineCell(TQueryCells& cells, int32_t field, const TLineDocument& document,
                    const TLineRecord& line, const TNumberCaches& texts) {
    const TLineValues& values = line.Values;
    switch (field) {
        case 213:
            cells.push_back(line.Name);
            return;
        case 214:
            cells.push_back(texts.Numbers->Of(values.Quantity));
            return;
        case 464:
            cells.push_back(line.Unit);
            return;
        case 463:
            cells.push_back(line.StatSymbol);
            return;
        case 465:
            cells.push_back(
                texts.Numbers->Of(document.Context.LineDiscountOf(values.ProductDiscount) * 100.0));
            return;
        case 466:
            cells.push_back(texts.Prices->Of(
                document.Context.Mode == kCalcGross ? 0 : values.NetPrice, values.PriceDecimals));
            return;
        case 467:
            cells.push_back(texts.Prices->Of(
                document.Context.Mode == kCalcNet ? 0 : values.GrossPrice, values.PriceDecimals));
            return;
        case 468:
            cells.push_back(texts.Rates->Of(values.TaxRate));
            return;
        case 215:
            cells.push_back(AmountCellText(line.Amounts.Net));
            return;
        case 216:
            cells.push_back(AmountCellText(line.Amounts.Tax));
            return;
        case 217:
            cells.push_back(AmountCellText(line.Amounts.Gross));
            return;
        default:
            throw std::logic_error("a line list column the records do not hold");
    }
}

}  // namespace

void RegisterLineListQueries(TDBStorage& storage) {
    for (int32_t kind = QueryKind::kVatInvoiceLines; kind <= QueryKind::kRRInvoiceLines; ++kind)
        storage.SetQueryKind(kind, RunInvoiceLinesQuery);
}

namespace {

// The line list read from the loaded documents only, or (`fromRecords`)
// from the records of every regular invoice that can be read so.
void RunInvoiceLines(TDBStorage& storage, TQueryRequest& request, bool fromRecords) {
    const bool rr = request.Kind == QueryKind::kRRInvoiceLines;
    const TKindMask kind = Bit(request.Kind);
    for (const TLineColumn& column : kLineColumns) {
        if ((column.Kinds & kind) != 0)
            storage.AddColumn(request, column.Field, column.Type, ColumnCaption(column.CaptionKey));
    }
    const TPeriod period = PeriodParams(request.Params);
    const bool allLines = request.Params.size() >= 3 && SafeStrToInt(request.Params[2]) != 0;

    TDocumentWalk walk;
    walk.StoreType = rr ? ObjectType::kRRInvoice : ObjectType::kRegularInvoice;
    walk.NewDocument = [&] { return NewWholeObject(walk.StoreType); };
    walk.HeadPasses = [&](const TBasicDataObject& head) {
        return storage.InDateRange(head, period.From, period.To);
    };
    const TDocumentKind documentKind = KeptDocumentKind(request.Kind);
    walk.Accepts = [&](const TBasicDataObject& document) {
        const auto* invoice = dynamic_cast<const TRegularInvoiceBase*>(&document);
        return invoice != nullptr && invoice->GetRecordsList() != nullptr &&
               invoice->GetData() != nullptr && (rr || invoice->GetKind() == documentKind);
    };
    // Room for a row per stored line (or per document): growing the cells
    // over a year's lines moved every one of them again and again.
    const TGlobalContainer* lineStore =
        storage.GetStore(rr ? ObjectType::kRRInvoiceRecord : ObjectType::kRegInvoiceRecord);
    const TGlobalContainer* headStore = storage.GetStore(walk.StoreType);
    const TGlobalContainer* rowStore = allLines ? lineStore : headStore;
    size_t columns = 0;
    for (const TLineColumn& column : kLineColumns)
        columns += (column.Kinds & kind) != 0 ? 1 : 0;
    if (rowStore != nullptr)
        request.ValueList.reserve(request.ValueList.size() +
                                  static_cast<size_t>(rowStore->Count()) * columns);
    std::vector<std::string> documentCells(std::size(kLineColumns));
    TNumberTexts numbers(CanonicalNumber);
    TNumberTexts rates(HundredthsToText);
    TPriceTexts prices;
    walk.AppendRows = [&](const TBasicDataObject& document) {
        const auto& invoice = static_cast<const TRegularInvoiceBase&>(document);
        const TRegularInvoiceRecordsListBase& lines = *invoice.GetRecordsList();
        const int32_t rows =
            allLines ? lines.GetActiveCount() : std::min(1, lines.GetActiveCount());
        bool documentRead = false;
        TLineCalcContext documentContext;
        for (int32_t i = 0; i < rows; ++i) {
            const TRegInvoiceRecordBase* line = lines.GetRecord(i);
            if (line == nullptr || line->GetProduct() == nullptr)
                continue;
            // The document's cells and context, once for all its lines.
            if (!documentRead) {
                const TLineRow documentRow{invoice,  nullptr, nullptr, nullptr,
                                           &numbers, &rates,  &prices, &storage};
                for (size_t c = 0; c < std::size(kLineColumns); ++c) {
                    if ((kLineColumns[c].Kinds & kind) != 0 && !kLineColumns[c].PerLine)
                        documentCells[c] = CellOrNone(kLineColumns[c], documentRow);
                }
                documentContext = TLineCalcContext::Of(&invoice);
                documentRead = true;
            }
            const TLineCalcContext context = line->GetInvoice() == &invoice
                                                 ? documentContext
                                                 : TLineCalcContext::Of(line->GetInvoice());
            TLineAmounts amounts;
            bool computed = true;
            try {
                amounts = line->ComputeAmounts(context, false);
            } catch (const EMathError&) {
                computed = false;
            }
            const TLineRow row{invoice,  line,   &context, computed ? &amounts : nullptr,
                               &numbers, &rates, &prices,  &storage};
            for (size_t c = 0; c < std::size(kLineColumns); ++c) {
                const TLineColumn& column = kLineColumns[c];
                if ((column.Kinds & kind) == 0)
                    continue;
                if (column.PerLine)
                    request.ValueList.push_back(CellOrNone(column, row));
                else
                    request.ValueList.push_back(documentCells[c]);
            }
        }
    };
    // RR invoices, with their recipients' identity and the fund, are read
    // from their objects.
    if (!fromRecords || rr) {
        WalkDocuments(storage, walk);
        return;
    }
    TLineListRecords records(storage);
    if (!records.Usable()) {
        WalkDocuments(storage, walk);
        return;
    }
    // A document some part of which is kept whole or missing is read from
    // its objects, in its place among the others.
    TDocumentWalker walker(storage, walk);
    TLineDocument document;  // reused from document to document
    const TNumberCaches texts{&numbers, &rates, &prices};
    // Each head is read kPrefetchStages steps after its first hint; a dated
    // list refuses most heads by their issue date, so asks for the document
    // data alone.
    constexpr int32_t kPrefetchDistance = 4;
    const bool dated = period.From != kNullDate || period.To != kNullDate;
    const int32_t count = records.Heads().Count();
    for (int32_t i = 0; i < count; ++i) {
        for (int stage = 0; stage < TInvoiceRecords::kPrefetchStages; ++stage)
            records.Prefetch(i + (TInvoiceRecords::kPrefetchStages - stage) * kPrefetchDistance,
                             stage, !dated);
        // A document whose amounts cannot be computed from its records is
        // read from its objects, which show it without them.
        TLineListRecords::TResult result = TLineListRecords::TResult::Objects;
        try {
            result = records.Read(i, StoredKind(documentKind), period.From, period.To, allLines,
                                  document);
        } catch (const EMathError&) {
            result = TLineListRecords::TResult::Objects;
        }
        switch (result) {
            case TLineListRecords::TResult::Row:
                if (document.Lines.empty())
                    break;
                for (size_t c = 0; c < std::size(kLineColumns); ++c) {
                    if ((kLineColumns[c].Kinds & kind) != 0 && !kLineColumns[c].PerLine)
                        documentCells[c] =
                            RecordDocumentCell(storage, kLineColumns[c].Field, document);
                }
                for (const TLineRecord& line : document.Lines) {
                    for (size_t c = 0; c < std::size(kLineColumns); ++c) {
                        const TLineColumn& column = kLineColumns[c];
                        if ((column.Kinds & kind) == 0)
                            continue;
                        if (column.PerLine)
                            AppendLineCell(request.ValueList, column.Field, document, line, texts);
                        else
                            request.ValueList.push_back(documentCells[c]);
                    }
                }
                break;
            case TLineListRecords::TResult::Refused:
                break;
            case TLineListRecords::TResult::Objects:
                walker.Visit(i);
                break;
        }
    }
}

}  // namespace

void RunInvoiceLinesQuery(TDBStorage& storage, TQueryRequest& request) {
    RunInvoiceLines(storage, request, true);
}

void RunInvoiceLinesQueryFromObjects(TDBStorage& storage, TQueryRequest& request) {
    RunInvoiceLines(storage, request, false);
}

}  // namespace Dbstorage
