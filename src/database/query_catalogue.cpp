/*
 * Fills the storage's table of query kinds and runs a request through the function registered for
 * its kind. RunQuery looks the kind up and hands the request on, and that function appends columns
 * and then cell texts to it. Kinds that list documents share a walk: it passes over heads by id
 * and by a test on the stored head before it loads a document, then tests the loaded document and
 * hands it to the callback that makes rows. The rest turns parameters into periods and id lists,
 * and amounts into cell texts.
 */
#include "database/query_catalogue.h"

#include <algorithm>

#include "database/document_queries.h"
#include "database/invoice_list_queries.h"
#include "database/line_list_queries.h"
#include "database/master_data_queries.h"
#include "database/numbering_queries.h"
#include "database/payment_queries.h"
#include "database/record_id_queries.h"
#include "database/report_and_correction_queries.h"
#include "database/sales_register_query.h"
#include "framework/core/canonical_text.h"
#include "framework/core/text_conversion.h"
#include "framework/objects/memo_dict_item.h"
#include "framework/objects/object_factory.h"
#include "framework/storage/coded_error.h"
#include "platform/translation/lookup.h"

namespace Dbstorage {

// Each kind number holds one function, so a number registered again further down replaces the
// earlier one (SetQueryKind).
void RegisterCatalogueQueries(TDBStorage& storage) {
    using namespace ObjectType;
    storage.SetQueryKind(QueryKind::kPhrases, RunPhrasesQuery);
    storage.SetQueryKind(QueryKind::kCustomers, RunCustomersQuery);
    storage.SetQueryKind(QueryKind::kCustomersCsv, RunCustomersQuery);
    storage.SetQueryKind(QueryKind::kCustomerPick, RunCustomerPickQuery);
    storage.SetQueryKind(QueryKind::kProducts, RunProductsQuery);
    storage.SetQueryKind(QueryKind::kProductPick, RunProductsQuery);
    storage.SetQueryKind(QueryKind::kProductsCsv, RunProductsCsvQuery);
    storage.SetQueryKind(QueryKind::kPriceList, RunPriceListQuery);
    storage.SetQueryKind(QueryKind::kCurrencyDictionary, RunCurrencyDictionaryQuery);
    storage.SetQueryKind(QueryKind::kCurrencies, RunCurrenciesQuery);
    // The braces give the record store, the field of the result column and the indexed owner
    // field. With no caption key the column has an empty caption.
    storage.SetQueryKind(QueryKind::kRegularInvoiceLineIds,
                         RecordIdKind({kRegInvoiceRecord, 211, 212}));
    storage.SetQueryKind(QueryKind::kReceiptLineIds, RecordIdKind({kReceiptRecord, 451, 452}));
    storage.SetQueryKind(QueryKind::kMarginInvoiceLineIds,
                         RecordIdKind({kMarginInvoiceRecord, 561, 562}));
    storage.SetQueryKind(QueryKind::kDailyReportLineIds, RecordIdKind({kDailyRecord, 581, 582}));
    storage.SetQueryKind(QueryKind::kRRInvoiceLineIds, RecordIdKind({kRRInvoiceRecord, 751, 752}));
    storage.SetQueryKind(QueryKind::kCrtInvoiceLineIds,
                         RecordIdKind({kCrtInvoiceRecord, 1121, 1126}));
    storage.SetQueryKind(QueryKind::kPaymentIds, RecordIdKind({kPayment, 1191, 1192}));
    storage.SetQueryKind(QueryKind::kPaymentReceiptIds,
                         RecordIdKind({kPaymentReceipt, 841, 842, "PAYMENTRECEIPT_ID"}));
    storage.SetQueryKind(QueryKind::kRemittanceFormIds,
                         RecordIdKind({kRemittanceForm, 821, 823, "REMITTANCEFORM_ID"}));
    storage.SetQueryKind(QueryKind::kLastSeqNo, RunLastSeqNoQuery);
    storage.SetQueryKind(QueryKind::kNextSeqNo, RunNextSeqNoQuery);

    RegisterDocumentQueries(storage);
    RegisterInvoiceListQueries(storage);
    RegisterPaymentQueries(storage);
    RegisterSalesRegisterQuery(storage);
    RegisterLineListQueries(storage);
    RegisterReportAndCorrectionQueries(storage);
}

WideString ColumnCaption(std::string_view key) {
    if (key.empty())
        return {};
    return UTF8ToUnicode_2(GLS_LngStr("DBALIASES", key));
}

std::string AmountCellText(Money value) {
    return MoneyToCanonicalText(value);
}

std::string AmountCellText(const std::optional<Money>& value) {
    return value ? MoneyToCanonicalText(*value) : std::string();
}

void RunPhrasesQuery(TDBStorage& storage, TQueryRequest& request) {
    storage.AddColumn(request, MemoDictField::kId, ColumnType::kUnsigned,
                      ColumnCaption("MEMODICTITEM_ID"));
    storage.AddColumn(request, MemoDictField::kKind, ColumnType::kUnsigned,
                      ColumnCaption("MEMODICTITEM_DICTID"));
    storage.AddColumn(request, MemoDictField::kPhrase, ColumnType::kLongText,
                      ColumnCaption("MEMODICTITEM_VALUE"));
    // The columns are in place by now, so a store that is not registered gives a result with
    // columns and no rows.
    const TGlobalContainer* store = storage.GetStore(ObjectType::kMemoDictItem);
    if (store == nullptr)
        return;
    std::unique_ptr<TBasicDataObject> scratch;
    for (int32_t i = 0; i < store->Count(); ++i) {
        const auto* phrase = dynamic_cast<const TMemoDictItem*>(store->PeekAt(i, scratch));
        // An object of another class is passed over before any of its values is added, which keeps
        // the list at three values per row.
        if (phrase == nullptr)
            continue;
        request.ValueList.push_back(std::to_string(phrase->Id));
        request.ValueList.push_back(phrase->Kind.GetUTF8Text());
        request.ValueList.push_back(phrase->Phrase.GetUTF8Text());
    }
}

std::unique_ptr<TBasicDataObject> NewWholeObject(int32_t type) {
    std::unique_ptr<TBasicDataObject> object = CreateDataObject(static_cast<uint32_t>(type), false);
    if (object == nullptr)
        throw ECodedError(DbError::kUnknownObjectType);
    return object;
}

TPeriod PeriodParams(const std::vector<std::string>& params) {
    // One date alone is not used: {"2024-03-01"} gives the same open period as an empty list.
    if (params.size() < 2)
        return {};
    return {ISOTextToDate(params[0]), ISOTextToDate(params[1])};
}

// An empty result has two causes: the request has no OnlyObjects, or it names no object of this
// type. A caller has to test OnlyObjects itself, because a walk given an empty list takes nothing.
std::vector<uint32_t> OnlyIdsOf(const TQueryRequest& request, int32_t type) {
    std::vector<uint32_t> ids;
    if (!request.OnlyObjects)
        return ids;
    for (const TObjectKey& key : *request.OnlyObjects) {
        if (key.Type == type)
            ids.push_back(key.Id);
    }
    // unique drops only neighbours that are equal, so the sort comes first: ids 7, 3, 7 become 3,
    // 7. WalkTakes also needs the ascending order for its binary search.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

bool WalkTakes(const TDocumentWalk& walk, uint32_t id) {
    return walk.OnlyIds == nullptr ||
           std::binary_search(walk.OnlyIds->begin(), walk.OnlyIds->end(), id);
}

void WalkDocuments(TDBStorage& storage, const TDocumentWalk& walk) {
    const TGlobalContainer* store = storage.GetStore(walk.StoreType);
    // Has to come before the walker is built, whose constructor dereferences the store.
    if (store == nullptr)
        return;
    TDocumentWalker walker(storage, walk);
    for (int32_t i = 0; i < store->Count(); ++i) {
        if (WalkTakes(walk, store->IdAt(i)))
            walker.Visit(i);
    }
}

// Keeps a reference to the walk, not a copy, so the walk and its callbacks must outlive the
// walker.
TDocumentWalker::TDocumentWalker(TDBStorage& storage, const TDocumentWalk& walk)
    : FStorage(storage), FWalk(walk), FStore(*storage.GetStore(walk.StoreType)) {}

void TDocumentWalker::Visit(int32_t position) {
    // Each head is read into one object of the walk's own, not kept by the
    // store.
    const TBasicDataObject& head = *FStore.PeekAt(position, FHeadScratch);
    if (FWalk.HeadPasses && !FWalk.HeadPasses(head))
        return;
    // Ownership passes to the callback, so each document is built afresh; one that Accepts refuses
    // is freed on return.
    if (FWalk.AdoptRows) {
        std::unique_ptr<TBasicDataObject> document = FWalk.NewDocument();
        document->Id = head.Id;
        FStorage.LoadTree(*document);
        if (!FWalk.Accepts || FWalk.Accepts(*document))
            FWalk.AdoptRows(std::move(document));
        return;
    }
    // Rows that only read their document share one tree, loaded anew for
    // each head: building and freeing a whole document with its lines per
    // row cost a list of all documents more than its rows did.
    if (FReused == nullptr) {
        // Built at the first head that passes, so a walk without one builds no document. The
        // second is never filled here and is given to each reload next to the one being refilled.
        FReused = FWalk.NewDocument();
        FPristine = FWalk.NewDocument();
    }
    FReused->Id = head.Id;
    FStorage.ReloadTree(*FReused, *FPristine);
    // Without AdoptRows the walk must set AppendRows: calling an empty std::function throws.
    if (!FWalk.Accepts || FWalk.Accepts(*FReused))
        FWalk.AppendRows(*FReused);
}

void TDBStorage::RunQuery(TQueryRequest& request) {
    const auto found = FQueryKinds.find(request.Kind);
    if (found == FQueryKinds.end())
        throw ECodedError(DbError::kQueryDoesntExist);
    // A copy: the kind may run other kinds, which must not see it move.
    const TQueryKind run = found->second;
    run(*this, request);
}

TQueryKind TDBStorage::SetQueryKind(int32_t kind, TQueryKind run) {
    TQueryKind previous;
    const auto found = FQueryKinds.find(kind);
    if (found != FQueryKinds.end()) {
        previous = std::move(found->second);
        // emplace leaves an existing key as it is, so the old entry goes first. An empty `run`
        // therefore just removes the kind, and RunQuery then refuses it.
        FQueryKinds.erase(found);
    }
    if (run)
        FQueryKinds.emplace(kind, std::move(run));
    return previous;
}

}  // namespace Dbstorage
