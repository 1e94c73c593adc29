#include "database/sales_register_query.h"

#include <array>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "database/correction_records.h"
#include "database/date_filter.h"
#include "database/invoice_records.h"
#include "database/query_catalogue.h"
#include "framework/core/canonical_text.h"
#include "framework/core/document_dates.h"
#include "framework/core/money.h"
#include "framework/core/text_conversion.h"
#include "framework/core/text_utils.h"
#include "framework/network/query_cells.h"
#include "model/base_document.h"
#include "model/regular_invoice.h"
#include "model/sales_register.h"
#include "platform/textconv/unicode.h"

namespace Dbstorage {

namespace {

using namespace ColumnType;

struct TRegisterColumn {
    int32_t Field;  // a property of TSalesRegisterRecord
    int32_t Type;
    std::string_view CaptionKey;
};

constexpr std::array<TRegisterColumn, 13> kColumns = {{
    {864, kShortText, "SALESREGISTERRECORD_SERIAL_NO"},
    {865, kDate, "SALESREGISTERRECORD_DATE_OF_ISSUE"},
    {866, kDate, "SALESREGISTERRECORD_DATE_OF_SALE"},
    {867, kShortText, "SALESREGISTERRECORD_CUSTOMER_NAME"},
    {868, kShortText, "SALESREGISTERRECORD_CUSTOMER_ADDRESS"},
    {869, kShortText, "SALESREGISTERRECORD_CUSTOMER_NIP"},
    {874, kMoney, "SALESREGISTERRECORD_TOTAL_NET"},
    {875, kMoney, "SALESREGISTERRECORD_TOTAL_TAX"},
    {876, kMoney, "SALESREGISTERRECORD_TOTAL_GROSS"},
    {870, kCodedText, "SALESREGISTERRECORD_TAX_RATE"},
    {871, kMoney, "SALESREGISTERRECORD_NET_VALUE"},
    {872, kMoney, "SALESREGISTERRECORD_TAX_AMOUNT"},
    {873, kMoney, "SALESREGISTERRECORD_GROSS_VALUE"},
}};

// The stores walked, each with the field that holds its documents' date of
// sale: the sale data of a regular invoice, the reported day of a daily
// report, the corrected invoice's date of sale in a correction invoice.
struct TRegisterStore {
    int32_t Type;
    int32_t SaleDateField;
};
constexpr std::array<TRegisterStore, 3> kStores = {{
    {ObjectType::kRegularInvoice, 182},
    {ObjectType::kDailyReport, 622},
    {ObjectType::kCrtInvoice, 644},
}};

constexpr uint32_t kHomeCurrency = 1;

// The selection of the register's dialog.
struct TRegisterSelection {
    TDateTime From = kNullDate;
    TDateTime To = kNullDate;
    bool Kinds[5] = {};        // VAT, VAT MP, daily report, correction, internal
    bool Territories[3] = {};  // domestic, intra-Community, export
    // The documents without a VAT date in place of the period's.
    bool Undated = false;
};

bool Flag(const std::string& text) {
    return SafeStrToInt(text) != 0;
}

// All ten are read by index, so a shorter list throws std::out_of_range.
TRegisterSelection ReadSelection(const std::vector<std::string>& params) {
    TRegisterSelection selection;
    for (size_t i = 0; i < 5; ++i)
        selection.Kinds[i] = Flag(params.at(2 + i));
    for (size_t i = 0; i < 3; ++i)
        selection.Territories[i] = Flag(params.at(7 + i));
    selection.From = ISOTextToDate(params.at(0));
    selection.To = ISOTextToDate(params.at(1));
    selection.Undated = params.size() > 10 && Flag(params[10]);
    return selection;
}

// Whether a document of this VAT date belongs to the selection: a day
// within its period, or (Undated) no date a date field shows, which puts
// the document in no period at all.
bool VatDateIn(TDateTime vatDate, const TRegisterSelection& selection) {
    if (selection.Undated)
        return !IsShownDate(vatDate);
    const TDateTime day = DateOnly(vatDate);
    return IsShownDate(day) && day >= DateOnly(selection.From) && day <= DateOnly(selection.To);
}

// The slot of selection.Kinds that decides whether documents of a kind enter
// the register; none for a kind the register never lists.
std::optional<size_t> SelectionSlotOf(TDocumentKind kind) {
    switch (kind) {
        case kDocVat:
            return 0;
        case kDocVatMp:
            return 1;
        case kDocDailyReport:
            return 2;
        case kDocCorrectionInvoice:
            return 3;
        case kDocInternal:
            return 4;
        case kDocVatRR:
        case kDocCorrectionNote:
        case kDocProForma:
        case kDocReceipt:
        case kDocMargin:
        case kDocKP:
        case kDocKW:
        case kDocRemittance:
            return std::nullopt;
    }
    return std::nullopt;
}

// `kind` is the stored number.
bool KindSelected(const TRegisterSelection& selection, uint32_t kind) {
    const std::optional<size_t> slot = SelectionSlotOf(static_cast<TDocumentKind>(kind));
    return slot && selection.Kinds[*slot];
}

// The value of the date field in the document or one of its parts (lists
// aside); the null date when none has it.
TDateTime FindDate(const TBasicDataObject& object, int32_t field) {
    if (const auto* date = dynamic_cast<const TDateProperty*>(object.GetProperty(field)))
        return date->GetValue();
    for (int32_t i = 0; i < object.GetChildCount(); ++i) {
        const TBasicDataObject& child = *object.GetChildAt(i);
        if (child.IsObjectList())
            continue;
        const TDateTime found = FindDate(child, field);
        if (found != kNullDate)
            return found;
    }
    return kNullDate;
}

// Whether the VAT date of the document's invoice data lies in the period.
bool VatDateSelected(const TBasicInvoiceData& invoiceData, const TRegisterSelection& selection) {
    return VatDateIn(invoiceData.VatDate.GetValue(), selection);
}

// Whether the document enters the register at all.
bool Enters(const TBasicInvoice& document, const TRegisterSelection& selection) {
    const TBasicDocumentData* data = document.GetData();
    const TBasicInvoiceData* invoiceData = document.GetInvoiceData();
    if (data == nullptr || invoiceData == nullptr || data->Duplicate.GetValue())
        return false;
    const uint32_t currency = data->Currency.GetValue();
    if (currency != kHomeCurrency &&
        (data->RecalcCurrency.GetValue() != kHomeCurrency || !data->Recalculate.GetValue()))
        return false;
    if (!KindSelected(selection, data->Kind.GetValue()))
        return false;
    const uint32_t territory = invoiceData->Territoriality.GetValue();
    if (territory >= std::size(selection.Territories) || !selection.Territories[territory])
        return false;
    return VatDateSelected(*invoiceData, selection);
}

// A test on the stored head that passes every document whose stored invoice
// data has its VAT date in the period, and those it cannot tell about: a
// register covers a month or a quarter of a year's documents, and loading
// only those whole saves loading the rest. Empty when the store's documents
// keep no invoice data of their own.
std::function<bool(const TBasicDataObject&)> VatDatePrefilter(TDBStorage& storage, int32_t type,
                                                              const TRegisterSelection& selection) {
    const std::unique_ptr<TBasicDataObject> probe = NewWholeObject(type);
    const auto* invoice = dynamic_cast<const TBasicInvoice*>(probe.get());
    const TBasicInvoiceData* probeData = invoice != nullptr ? invoice->GetInvoiceData() : nullptr;
    if (probeData == nullptr)
        return {};
    const TGlobalContainer* dataStore = storage.GetStore(probeData->TypeId);
    const int32_t link = probeData->LinkColumn;
    if (dataStore == nullptr)
        return {};
    // Each head's data part is read into one object of the filter's own.
    auto scratch = std::make_shared<std::unique_ptr<TBasicDataObject>>();
    return [dataStore, link, &selection, scratch](const TBasicDataObject& head) {
        const TObjectProperty* property = head.GetProperty(link);
        if (property == nullptr)
            return true;
        const auto* data = dynamic_cast<const TBasicInvoiceData*>(
            dataStore->Peek(PropertyIdValue(*property), *scratch));
        return data == nullptr || VatDateSelected(*data, selection);
    };
}

// What the register shows of one document, from its loaded objects or its
// records alike.
struct TRegisterDocument {
    std::string Number;  // the stored bytes
    TDateTime IssueDate = kNullDate;
    TDateTime SaleDate = kNullDate;
    // Well-formed UTF-8 (as the texts' wide form gives it back); empty for a
    // document without a recipient.
    std::string CustomerName;
    std::string CustomerAddress;
    std::string CustomerVatId;
    TBasicInvoice::TTotals Totals;
    std::vector<TBasicInvoice::TRateValues> Rates;
    // False for a document whose amounts in the home currency cannot be
    // computed (kept so by an earlier version: a rate that takes them past
    // the largest amount): it has one row, with its number, dates and
    // customer and no amounts, so that the register is made and shows it.
    bool Valued = true;
};

// The register's cells, row after row, written into the reply as the
// documents come. One record of the register's list serves every row: its
// properties turn the values into cell texts exactly as a record per row
// would, without building and freeing a record of sixteen properties per
// row. A document's number, dates, customer and totals are the same on each
// of its rate rows, so their texts are made once per document.
class TRegisterCells {
  public:
    TRegisterCells(TSalesRegisterRecordsList& records, TQueryCells& cells) : FCells(cells) {
        auto made = std::make_unique<TSalesRegisterRecord>();
        if (!records.AddItem(made.get()))
            throw std::logic_error("the sales register's list refuses its records");
        FRecord = made.release();
    }

    // One row per rate of the document, in the document's rate order; none
    // for a document without rates; one without amounts for a document not
    // valued.
    void AddDocument(const TRegisterDocument& document) {
        if (document.Valued && document.Rates.empty())
            return;
        TSalesRegisterRecord& record = *FRecord;
        record.Number.SetUTF8Text(document.Number);
        record.IssueDate = document.IssueDate;
        record.SaleDate = document.SaleDate;
        // Each on one line of the register, every line break a blank, and
        // whole: a name or address is no shorter in the register than on
        // its document.
        record.CustomerName.SetUTF8Text(ReplaceLineBreaks(document.CustomerName, " "));
        record.CustomerAddress.SetUTF8Text(ReplaceLineBreaks(document.CustomerAddress, " "));
        record.CustomerVatId.SetUTF8Text(document.CustomerVatId);
        record.TotalNet = document.Totals.Net;
        record.TotalTax = document.Totals.Tax;
        record.TotalGross = document.Totals.Gross;
        for (size_t c = 0; c < kColumns.size(); ++c) {
            if (!PerRate(kColumns[c].Field))
                FDocumentCells[c] = CellOf(kColumns[c].Field);
        }
        if (!document.Valued) {
            for (size_t c = 0; c < kColumns.size(); ++c)
                FCells.push_back(kColumns[c].Type == kMoney || PerRate(kColumns[c].Field)
                                     ? std::string()
                                     : FDocumentCells[c]);
            return;
        }
        for (const TBasicInvoice::TRateValues& rate : document.Rates) {
            record.TaxRate = rate.Rate;
            record.NetValue = rate.Net;
            record.TaxAmount = rate.Tax;
            record.GrossValue = rate.Gross;
            for (size_t c = 0; c < kColumns.size(); ++c) {
                const int32_t field = kColumns[c].Field;
                if (field == kTaxRateField)
                    FCells.push_back(RateCell());
                else if (PerRate(field))
                    FCells.push_back(CellOf(field));
                else
                    FCells.push_back(FDocumentCells[c]);
            }
        }
    }

    // Room for the cells of about this many more rows.
    void Reserve(size_t rows) {
        FCells.reserve(FCells.size() + rows * kColumns.size(), kBytesPerCell);
    }

  private:
    static constexpr int32_t kTaxRateField = 870;
    // About what a register's cell takes: dates, amounts and short numbers,
    // and the customers' names and addresses.
    static constexpr size_t kBytesPerCell = 16;

    // The text of the record's rate: a register holds a handful of rates,
    // each written as text once.
    const std::string& RateCell() {
        const double rate = FRecord->TaxRate.GetValue();
        for (const auto& [known, text] : FRateCells) {
            if (std::memcmp(&known, &rate, sizeof rate) == 0)
                return text;
        }
        return FRateCells.emplace_back(rate, CellOf(kTaxRateField)).second;
    }

    // Whether the column's value is the rate's (the others are the
    // document's, repeated on each of its rows).
    static bool PerRate(int32_t field) { return field >= 870 && field <= 873; }
    std::string CellOf(int32_t field) const { return FRecord->GetProperty(field)->GetUTF8Text(); }

    TSalesRegisterRecord* FRecord;  // owned by the register's list
    std::array<std::string, kColumns.size()> FDocumentCells;
    TQueryCells& FCells;
    std::vector<std::pair<double, std::string>> FRateCells;
};

// The document's totals in the home currency. A regular invoice's totals
// are the sums of its rates' values, both from one walk over its lines:
// summing the rates saves working out every line a second time.
TBasicInvoice::TTotals DocumentTotals(const TBasicInvoice& document, bool home,
                                      const std::vector<TBasicInvoice::TRateValues>& rates) {
    if (!home)
        return {document.GetRecalcNetValue(), document.GetRecalcTaxAmount(),
                document.GetRecalcGrossValue()};
    if (typeid(document) != typeid(TRegularInvoice))
        return document.GetTotals();
    TBasicInvoice::TTotals totals;
    for (const TBasicInvoice::TRateValues& rate : rates) {
        totals.Net = MoneySum(totals.Net, rate.Net);
        totals.Tax = MoneySum(totals.Tax, rate.Tax);
        totals.Gross = MoneySum(totals.Gross, rate.Gross);
    }
    return totals;
}

// The register's values of a loaded document that enters it.
void DocumentValues(const TBasicInvoice& document, int32_t saleDateField,
                    TRegisterDocument& values) {
    const TBasicDocumentData& data = *document.GetData();
    const bool home = data.Currency.GetValue() == kHomeCurrency;
    // Every rate's values and the totals, each worked out once per document.
    values.Valued = true;
    try {
        values.Rates = document.GetRateValues(!home);
        if (values.Rates.empty())
            return;
        values.Totals = DocumentTotals(document, home, values.Rates);
    } catch (const EMathError&) {
        values.Valued = false;
        values.Rates.clear();
        values.Totals = {};
    }
    values.Number = data.Number.GetUTF8Text();
    values.IssueDate = data.IssueDate.GetValue();
    values.SaleDate = FindDate(document, saleDateField);
    const TCustomer* customer = document.GetRecipient();
    values.CustomerName = customer != nullptr ? UnicodeToUTF8_2(customer->Name.GetText()) : "";
    values.CustomerAddress =
        customer != nullptr ? UnicodeToUTF8_2(customer->Address.GetText()) : "";
    values.CustomerVatId = customer != nullptr ? UnicodeToUTF8_2(customer->VatId.GetText()) : "";
}

// The same of a document read from its records. The totals are the sums of
// the rates' values, as the documents' own totals are.
void RecordValues(const TRegisterRow& row, TRegisterDocument& values) {
    values.Valued = true;
    values.Rates.clear();
    values.Totals = {};
    for (const TRateTotals& rate : row.Rates) {
        const TBasicInvoice::TRateValues& added =
            row.SecondCurrency ? values.Rates.emplace_back(TBasicInvoice::TRateValues{
                                     rate.Rate, rate.RecalcNet, rate.RecalcTax, rate.RecalcGross})
                               : values.Rates.emplace_back(TBasicInvoice::TRateValues{
                                     rate.Rate, rate.Net, rate.Tax, rate.Gross});
        values.Totals.Net = MoneySum(values.Totals.Net, added.Net);
        values.Totals.Tax = MoneySum(values.Totals.Tax, added.Tax);
        values.Totals.Gross = MoneySum(values.Totals.Gross, added.Gross);
    }
    values.Number.assign(row.Number);
    values.IssueDate = row.IssueDate;
    values.SaleDate = row.SaleDate;
    // The recipient's texts as their wide form gives them back.
    const auto wellFormed = [](std::string& out, std::string_view stored) {
        out.clear();
        textconv::AppendWellFormedUtf8(out, stored);
    };
    wellFormed(values.CustomerName, row.RecipientName);
    wellFormed(values.CustomerAddress, row.RecipientAddress);
    wellFormed(values.CustomerVatId, row.RecipientVatId);
}

// Whether the register takes the head's values; `secondCurrency` set for a
// document in another currency (recalculated into the home one).
bool HeadEnters(const TRegisterHead& head, const TRegisterSelection& selection,
                bool& secondCurrency) {
    if (head.Duplicate)
        return false;
    if (head.Currency != kHomeCurrency &&
        (head.RecalcCurrency != kHomeCurrency || !head.Recalculate))
        return false;
    if (!KindSelected(selection, head.Kind))
        return false;
    if (head.Territory >= std::size(selection.Territories) ||
        !selection.Territories[head.Territory])
        return false;
    secondCurrency = head.Currency != kHomeCurrency;
    return true;
}

// The register read from the loaded documents only, or (`fromRecords`) from
// the records of every regular invoice, daily report and correction invoice
// that can be read so.
void RunRegister(TDBStorage& storage, TQueryRequest& request, bool fromRecords) {
    for (const TRegisterColumn& column : kColumns)
        storage.AddColumn(request, column.Field, column.Type, ColumnCaption(column.CaptionKey));
    const TRegisterSelection selection = ReadSelection(request.Params);

    const TSalesRegister salesRegister;
    TRegisterCells cells(*salesRegister.GetRecords(), request.ValueList);
    // Room for two rates a document of the stores: untouched room costs no
    // memory, and growing the cells moves every one of them again.
    size_t documents = 0;
    for (const TRegisterStore& store : kStores) {
        if (const TGlobalContainer* found = storage.GetStore(store.Type))
            documents += static_cast<size_t>(found->Count());
    }
    cells.Reserve(documents * 2);
    TRegisterDocument values;  // reused from document to document
    const auto vatDateIn = [&selection](TDateTime vatDate) {
        return VatDateIn(vatDate, selection);
    };
    const auto enters = [&selection](const TRegisterHead& head, bool& secondCurrency) {
        return HeadEnters(head, selection, secondCurrency);
    };
    for (const TRegisterStore& store : kStores) {
        TDocumentWalk walk;
        walk.StoreType = store.Type;
        walk.NewDocument = [type = store.Type] { return NewWholeObject(type); };
        walk.HeadPasses = VatDatePrefilter(storage, store.Type, selection);
        walk.Accepts = [&](const TBasicDataObject& document) {
            const auto* invoice = dynamic_cast<const TBasicInvoice*>(&document);
            return invoice != nullptr && Enters(*invoice, selection);
        };
        walk.AppendRows = [&](const TBasicDataObject& document) {
            DocumentValues(static_cast<const TBasicInvoice&>(document), store.SaleDateField,
                           values);
            cells.AddDocument(values);
        };
        if (!fromRecords) {
            WalkDocuments(storage, walk);
            continue;
        }
        // A document some part of which is kept whole or missing is read
        // from its objects, in its place among the others.
        const auto readRecords = [&](auto& records, const auto& prefetch) {
            if (!records.Usable()) {
                WalkDocuments(storage, walk);
                return;
            }
            TDocumentWalker walker(storage, walk);
            TRegisterRow row;
            // Each head's invoice data is asked for some heads before it is
            // read: most heads are refused by their VAT date alone.
            constexpr int32_t kPrefetchDistance = 4;
            const int32_t count = records.Heads().Count();
            for (int32_t i = 0; i < count; ++i) {
                for (int stage = 0; stage < TInvoiceRecords::kPrefetchStages; ++stage)
                    prefetch(i + (TInvoiceRecords::kPrefetchStages - stage) * kPrefetchDistance,
                             stage);
                // A document whose amounts cannot be computed is read from
                // its objects, which give it a row without them.
                TInvoiceRecords::TResult result = TInvoiceRecords::TResult::Objects;
                try {
                    result = records.ReadRegister(i, vatDateIn, enters, row);
                    if (result == TInvoiceRecords::TResult::Row)
                        RecordValues(row, values);
                } catch (const EMathError&) {
                    result = TInvoiceRecords::TResult::Objects;
                }
                switch (result) {
                    case TInvoiceRecords::TResult::Row:
                        cells.AddDocument(values);
                        break;
                    case TInvoiceRecords::TResult::Refused:
                        break;
                    case TInvoiceRecords::TResult::Objects:
                        walker.Visit(i);
                        break;
                }
            }
        };
        if (store.Type == ObjectType::kCrtInvoice) {
            TCorrectionRecords records(storage);
            readRecords(records, [&records](int32_t position, int stage) {
                records.Prefetch(position, stage);
            });
        } else if (const TInvoiceClass* invoiceClass = InvoiceClassOf(store.Type)) {
            TInvoiceRecords records(storage, *invoiceClass);
            readRecords(records, [&records](int32_t position, int stage) {
                records.Prefetch(position, stage, TInvoiceRecords::TPrefetched::InvoiceData);
            });
        } else {
            WalkDocuments(storage, walk);
        }
    }
}

}  // namespace

void RegisterSalesRegisterQuery(TDBStorage& storage) {
    storage.SetQueryKind(QueryKind::kSalesRegister, RunSalesRegisterQuery);
}

void RunSalesRegisterQuery(TDBStorage& storage, TQueryRequest& request) {
    RunRegister(storage, request, true);
}

void RunSalesRegisterQueryFromObjects(TDBStorage& storage, TQueryRequest& request) {
    RunRegister(storage, request, false);
}

}  // namespace Dbstorage
