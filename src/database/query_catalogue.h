#pragma once

// The query catalogue: the kinds the application's storage runs for the
// lists, pick windows, CSV lists and reports, and what the kinds share.
//
// Contract of every kind (query_request.h): all columns before any row, then
// exactly one value per column per row, in column order, also where a cell is
// empty. Values are UTF-8 in the canonical form: ids and codes in decimal,
// numbers with "." and no grouping, dates "yyyy-mm-dd", booleans "0"/"1".
// Rows come in store order; nothing is sorted here. A kind may run other
// kinds while it walks (the currency dictionary is built that way), so a kind
// keeps nothing between calls.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/store_catalogue.h"
#include "framework/core/canonical_text.h"
#include "framework/core/money.h"
#include "framework/core/wide_string.h"
#include "framework/network/query_request.h"

namespace Dbstorage {

// Column type codes of query results: the property type codes, and 12 for a
// code or name taken from a dictionary.
namespace ColumnType {
inline constexpr int32_t kBoolean = 1;
inline constexpr int32_t kInteger = 2;
inline constexpr int32_t kUnsigned = 3;  // object ids, links, type codes
inline constexpr int32_t kDouble = 4;
inline constexpr int32_t kMoney = 5;
inline constexpr int32_t kShortText = 6;
inline constexpr int32_t kDateTime = 7;
inline constexpr int32_t kDate = 8;
inline constexpr int32_t kTime = 9;
inline constexpr int32_t kLongText = 10;
inline constexpr int32_t kCodedText = 12;
}  // namespace ColumnType

// The catalogue's query kinds.
namespace QueryKind {
inline constexpr int32_t kPhrases = 1;
inline constexpr int32_t kCustomers = 2;
inline constexpr int32_t kProducts = 3;
inline constexpr int32_t kCustomersCsv = 4;
inline constexpr int32_t kProductsCsv = 5;
inline constexpr int32_t kRegularInvoiceLineIds = 6;
inline constexpr int32_t kCurrencyDictionary = 7;
inline constexpr int32_t kCurrencies = 8;
inline constexpr int32_t kCustomerPick = 9;
inline constexpr int32_t kProductPick = 10;
inline constexpr int32_t kReceiptLineIds = 23;
inline constexpr int32_t kLastSeqNo = 24;
inline constexpr int32_t kNextSeqNo = 25;
inline constexpr int32_t kPriceList = 26;
inline constexpr int32_t kMarginInvoiceLineIds = 27;
inline constexpr int32_t kDailyReportLineIds = 28;
inline constexpr int32_t kRRInvoiceLineIds = 29;
inline constexpr int32_t kCrtInvoiceLineIds = 31;
inline constexpr int32_t kPaymentReceiptIds = 42;
inline constexpr int32_t kRemittanceFormIds = 43;
inline constexpr int32_t kPaymentIds = 51;
}  // namespace QueryKind

// Registers every kind of the catalogue with the storage; its constructor
// calls it. Each kind is one SetQueryKind line here.
void RegisterCatalogueQueries(TDBStorage& storage);

// Kind 1: every stored phrase (store 11), in store order: its id (381), its
// phrase-list number (382) and the phrase (383). Parameters are not read.
void RunPhrasesQuery(TDBStorage& storage, TQueryRequest& request);

// The caption of a column: the key's text in section DBALIASES of the active
// GUI language, looked up anew at each run; an empty key gives no caption.
WideString ColumnCaption(std::string_view key);

// Cell texts of computed values: an amount (whole ten-thousandths) through
// the shortest canonical number, "12.5" for 12.5 and "0" for zero.
std::string AmountCellText(Money value);

// An amount (or the totals) a document derives, or none when it cannot be
// computed (a document an earlier version kept past the largest amount):
// one document never stops a list, whose cell then has no value.
template <class TCompute>
auto AmountOrNone(TCompute&& compute) -> std::optional<decltype(compute())> {
    try {
        return compute();
    } catch (const EMathError&) {
        return std::nullopt;
    }
}
// AmountCellText of the amount; an empty cell for none.
std::string AmountCellText(const std::optional<Money>& value);

// The cells of `count` amounts a document derives together (`amounts`
// computes them), appended to `values`: each AmountCellText, or `count`
// empty cells when they cannot be computed.
template <class TValues, class TAmounts>
void AppendAmountCells(TValues& values, size_t count, TAmounts&& amounts) {
    std::vector<Money> computed;
    try {
        computed = amounts();
    } catch (const EMathError&) {
        computed.clear();
    }
    for (size_t i = 0; i < count; ++i)
        values.push_back(computed.size() == count ? AmountCellText(computed[i]) : std::string());
}

// The issue-date period of the document kinds: parameters 0 and 1
// ("YYYY-MM-DD") when the list holds both, else the null dates that admit
// every document (TDBStorage::InDateRange).
struct TPeriod {
    TDateTime From = kNullDate;
    TDateTime To = kNullDate;
};
TPeriod PeriodParams(const std::vector<std::string>& params);

// A new object of the type with all its parts, for the storage to fill.
// Throws ECodedError 12 when the object factory builds no such object.
std::unique_ptr<TBasicDataObject> NewWholeObject(int32_t type);

// The walk that the document kinds share over one store.
struct TDocumentWalk {
    // The store of the kind's head objects.
    int32_t StoreType = 0;
    // A new, empty document of the kind's class with all its parts.
    std::function<std::unique_ptr<TBasicDataObject>()> NewDocument;
    // Tested on the stored head before anything is loaded (the date range);
    // empty: every head passes.
    std::function<bool(const TBasicDataObject& head)> HeadPasses;
    // Tested on the loaded document (document type, flags); empty: all pass.
    std::function<bool(const TBasicDataObject& document)> Accepts;
    // Appends the document's row or rows.
    std::function<void(const TBasicDataObject& document)> AppendRows;
    // Used instead of AppendRows when set: takes the document over, so that
    // it can hand it on to an object that frees it together with itself.
    std::function<void(std::unique_ptr<TBasicDataObject> document)> AdoptRows;
    // When set, the ids (ascending) of the only heads walked; the others are
    // passed over as if refused.
    const std::vector<uint32_t>* OnlyIds = nullptr;
};

// The ids, ascending and each once, of the request's OnlyObjects of the type.
std::vector<uint32_t> OnlyIdsOf(const TQueryRequest& request, int32_t type);
// Whether a walk takes the head of the id (OnlyIds unset, or holding it).
bool WalkTakes(const TDocumentWalk& walk, uint32_t id);

// Walks the store by position from 0 to its count - 1; each head that
// passes is loaded whole (parts and lines), filtered and handed to
// AppendRows (or given to AdoptRows). For AppendRows one document serves the
// whole walk, reloaded for each head (TDBStorageCore::ReloadTree): it holds
// exactly what a fresh document would, provided that Accepts and AppendRows
// only read it and keep no pointer into it. AdoptRows gets a fresh document
// for each head. Everything is freed when the walk ends, also by an
// exception. A store that is not registered gives no rows.
void WalkDocuments(TDBStorage& storage, const TDocumentWalk& walk);

// One step of WalkDocuments at a time, for a list that reads most heads
// another way and only some through their documents: Visit(position) does
// for the head at the position what the walk does for it. The store must be
// registered and not change while the walker lives.
class TDocumentWalker {
  public:
    TDocumentWalker(TDBStorage& storage, const TDocumentWalk& walk);
    void Visit(int32_t position);

  private:
    TDBStorage& FStorage;
    const TDocumentWalk& FWalk;
    const TGlobalContainer& FStore;
    std::unique_ptr<TBasicDataObject> FReused;
    std::unique_ptr<TBasicDataObject> FPristine;
    std::unique_ptr<TBasicDataObject> FHeadScratch;
};

}  // namespace Dbstorage
