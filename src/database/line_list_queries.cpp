#include "database/line_list_queries.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "database/query_catalogue.h"
#include "framework/core/canonical_text.h"
#include "framework/core/text_conversion.h"
#include "framework/network/query_cells.h"
#include "model/amount_text.h"
#include "model/payment_terms.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"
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
// a year's lines repeat the prices of a few thousand products.
class TPriceTexts {
  public:
    const std::string& Of(Money price, int decimals) {
        const uint64_t key = static_cast<uint64_t>(price);
        TEntry& entry = FEntries[(key ^ (key >> 17) ^ (static_cast<uint64_t>(decimals) << 7)) %
                                 FEntries.size()];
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
    std::vector<TEntry> FEntries = std::vector<TEntry>(4096);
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

std::string Utf8(const WideString& text) {
    return UnicodeToUTF8_2(text);
}

const TBasicDocumentData& Data(const TLineRow& row) {
    return *row.Document.GetData();
}

// A text of the party; empty when the document lacks it.
template <class Read>
std::string PartyText(const TCustomer* party, Read read) {
    return party != nullptr ? read(*party).GetUTF8Text() : std::string();
}
template <class Read>
std::string IssuerText(const TLineRow& row, Read read) {
    return PartyText(Data(row).GetIssuer(), read);
}
template <class Read>
std::string RecipientText(const TLineRow& row, Read read) {
    return PartyText(Data(row).GetRecipient(), read);
}

// The line's product snapshot; every loaded line has one.
const TProduct& Product(const TLineRow& row) {
    return *row.Line->GetProduct();
}

uint32_t CalcMode(const TLineRow& row) {
    const TBasicInvoiceData* data = row.Document.GetInvoiceData();
    return data != nullptr ? data->CalcMode.GetValue() : kCalcMixed;
}

// A price with the product's own number of decimals; the price the
// document's calculation does not go by (net in a gross invoice, gross in a
// net invoice) shows as zero.
std::string PriceText(const TLineRow& row, bool net) {
    const TProduct& product = Product(row);
    const uint32_t hiddenIn = net ? kCalcGross : kCalcNet;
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
    return Utf8(
        GLS_GetListItemW2("DBALIASES", "RRINVOICE_FUNDS", static_cast<int>(invoice->GetFund())));
}

using namespace ColumnType;
using D = const TBasicDocumentData&;
using C = const TCustomer&;

const TLineColumn kColumns[] = {
    {93, kShortText, "BASICDOCUMENTDATA_SERIAL_NO", kAllKinds,
     [](const TLineRow& r) { return Data(r).Number.GetUTF8Text(); }},
    {94, kDate, "BASICDOCUMENTDATA_DATE_OF_ISSUE", kAllKinds,
     [](const TLineRow& r) { return Data(r).IssueDate.GetUTF8Text(); }},
    {99, kDate, "BASICDOCUMENTDATA_DUPLICATE_DATE", kAllKinds,
     [](const TLineRow& r) {
         D data = Data(r);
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
         return CurrencyCaptionById(static_cast<int32_t>(Data(r).Currency.GetValue()));
     }},
    {104, kDouble, "BASICDOCUMENTDATA_EXCHANGE_RATE", kRegularKinds,
     [](const TLineRow& r) { return FloatToCanonicalText(Data(r).ExchangeRate.GetValue(), -1); }},
    {96, kShortText, "BASICDOCUMENTDATA_AGREEMENT", kAllKinds,
     [](const TLineRow& r) { return Data(r).Agreement.GetUTF8Text(); }},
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
     [](const TLineRow& r) { return Product(r).Name.GetUTF8Text(); }, true},
    {214, kDouble, "REGINVOICERECORD_QUANTITY", kAllKinds,
     [](const TLineRow& r) {
         const TProductQuantity* quantity = r.Line->GetQuantity();
         return r.Numbers->Of(quantity != nullptr ? quantity->Quantity.GetValue() : 0.0);
     },
     true},
    {464, kShortText, "PRODUCT_UNIT_TYPE", kAllKinds,
     [](const TLineRow& r) { return Product(r).Unit.GetUTF8Text(); }, true},
    {463, kShortText, "PRODUCT_SYMBOL", kAllKinds,
     [](const TLineRow& r) { return Product(r).StatSymbol.GetUTF8Text(); }, true},
    {465, kDouble, "PRODUCT_DISCOUNT", kAllKinds,
     [](const TLineRow& r) { return r.Numbers->Of(r.Line->DiscountIn(*r.Context) * 100.0); }, true},
    {466, kMoney, "PRODUCT_NET_PRICE", kAllKinds,
     [](const TLineRow& r) { return PriceText(r, true); }, true},
    {467, kMoney, "PRODUCT_GROSS_PRICE", kAllKinds,
     [](const TLineRow& r) { return PriceText(r, false); }, true},
    {468, kDouble, "PRODUCT_TAX_RATE", kAllKinds,
     [](const TLineRow& r) { return r.Rates->Of(Product(r).TaxRate.GetValue()); }, true},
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
     [](const TLineRow& r) { return Data(r).Remarks.GetUTF8Text(); }},
    {165, kCodedText, "PAYMENTTERMS_MODE", kAllKinds,
     [](const TLineRow& r) {
         const TPaymentTerms* terms = r.Document.GetPaymentTerms();
         return terms != nullptr ? Utf8(PaymentModeText(terms->Mode.GetValue())) : std::string();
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
uint32_t DocumentKindOf(int32_t kind) {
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

}  // namespace

void RegisterLineListQueries(TDBStorage& storage) {
    for (int32_t kind = QueryKind::kVatInvoiceLines; kind <= QueryKind::kRRInvoiceLines; ++kind)
        storage.SetQueryKind(kind, RunInvoiceLinesQuery);
}

void RunInvoiceLinesQuery(TDBStorage& storage, TQueryRequest& request) {
    const bool rr = request.Kind == QueryKind::kRRInvoiceLines;
    const TKindMask kind = Bit(request.Kind);
    for (const TLineColumn& column : kColumns) {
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
    const uint32_t documentKind = DocumentKindOf(request.Kind);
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
    for (const TLineColumn& column : kColumns)
        columns += (column.Kinds & kind) != 0 ? 1 : 0;
    if (rowStore != nullptr)
        request.ValueList.reserve(request.ValueList.size() +
                                  static_cast<size_t>(rowStore->Count()) * columns);
    std::vector<std::string> documentCells(std::size(kColumns));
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
                                           &numbers, &rates,  &prices};
                for (size_t c = 0; c < std::size(kColumns); ++c) {
                    if ((kColumns[c].Kinds & kind) != 0 && !kColumns[c].PerLine)
                        documentCells[c] = kColumns[c].Cell(documentRow);
                }
                documentContext = TLineCalcContext::Of(&invoice);
                documentRead = true;
            }
            const TLineCalcContext context = line->GetInvoice() == &invoice
                                                 ? documentContext
                                                 : TLineCalcContext::Of(line->GetInvoice());
            const TLineAmounts amounts = line->ComputeAmounts(context, false);
            const TLineRow row{invoice, line, &context, &amounts, &numbers, &rates, &prices};
            for (size_t c = 0; c < std::size(kColumns); ++c) {
                const TLineColumn& column = kColumns[c];
                if ((column.Kinds & kind) == 0)
                    continue;
                if (column.PerLine)
                    request.ValueList.push_back(column.Cell(row));
                else
                    request.ValueList.push_back(documentCells[c]);
            }
        }
    };
    WalkDocuments(storage, walk);
}

}  // namespace Dbstorage
