/*
 * Answers requests about stored documents: whether a number is already taken in a series, which
 * documents hold it, their deletion, date ranges, counts, years of issue, and the invoice behind
 * an invoice data part. RegisterDocumentServices binds the handlers to the server's action codes.
 * The number handlers take their kinds from RequestedSeriesKinds, get matching data parts from the
 * document-data query, and go from a data part back to its head with FindDocumentByData. The
 * range, count and year handlers share one walk, ForEachDocumentData. Nothing is kept between
 * requests, so an answer reflects the storage as it stands when asked.
 */
#include "database/document_requests.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "database/document_data_fields.h"
#include "database/document_queries.h"
#include "framework/core/canonical_text.h"
#include "framework/core/service_request_keys.h"
#include "framework/network/query_cells.h"
#include "framework/network/query_request.h"
#include "framework/network/request_keys.h"
#include "framework/objects/object_factory.h"
#include "framework/storage/coded_error.h"
#include "framework/storage/reverse_index.h"
#include "model/base_document.h"
#include "model/sale_document.h"

namespace Network {

namespace {

using Dbstorage::ECodedError;
namespace DbError = Dbstorage::DbError;
using namespace ObjectType;

// Where a document's head may be found from its data part, in search order.
constexpr std::array<int32_t, 9> kDocumentStores = {
    kRegularInvoice, kReceipt,    kMarginInvoice,  kDailyReport,    kCrtNote,
    kRRInvoice,      kCrtInvoice, kPaymentReceipt, kRemittanceForm,
};
// The stores of the heads that own an invoice data part; for equal values
// the later store wins.
constexpr std::array<int32_t, 5> kInvoiceStores = {
    kRegularInvoice, kRRInvoice, kMarginInvoice, kReceipt, kCrtInvoice,
};

// The values of one row of the document-data list.
constexpr size_t kDocumentDataValues = 4;

// Gives 0 both when the object has no such property and when the link itself holds 0, so callers
// can take 0 as "no part linked".
uint32_t LinkValue(const TBasicDataObject& object, int32_t fieldId) {
    const TObjectProperty* link = object.GetProperty(fieldId);
    return link != nullptr ? Dbstorage::PropertyIdValue(*link) : 0;
}

// The id of the data part of the stored document; 0 when it is not stored.
uint32_t OwnDataId(const Dbstorage::TDBStorage& storage, int32_t type, uint32_t id) {
    const Dbstorage::TGlobalContainer* store = storage.GetStore(type);
    std::unique_ptr<TBasicDataObject> scratch;
    // An id of 0 is turned away before the store is asked. The scratch pointer is declared ahead
    // of the head so that it outlives it, should the object be held there.
    const TBasicDataObject* head = store != nullptr && id != 0 ? store->Peek(id, scratch) : nullptr;
    return head != nullptr ? LinkValue(*head, kDocumentDataLink) : 0;
}

// The kind of the stored document's data part; 0 when it is not stored.
uint32_t OwnKind(const Dbstorage::TDBStorage& storage, int32_t type, uint32_t id) {
    // Two hops: the head's link gives the id of the data part, and the data part gives the kind. A
    // failure at either hop ends in 0, which RequestedSeqNoKind turns into an invalid-request
    // error.
    const uint32_t dataId = OwnDataId(storage, type, id);
    const Dbstorage::TGlobalContainer* store = storage.GetStore(kBasicDocumentData);
    if (dataId == 0 || store == nullptr)
        return 0;
    std::unique_ptr<TBasicDataObject> scratch;
    // The cast of a null pointer is null too, so this one test covers both a missing part and an
    // object of another class.
    const auto* data = dynamic_cast<const TBasicDocumentData*>(store->Peek(dataId, scratch));
    return data != nullptr ? data->Kind.GetValue() : 0;
}

// Reads the number, type and id that the three number handlers have in common. The kinds are
// resolved as an argument of the search, so a bad kind throws before the query runs. The result
// names data parts, not document heads; handlers that need a head must look it up.
std::vector<TDBServer::TObjectCoordinates> OthersWithRequestedSeqNo(TDBServer& server) {
    server.RequireKeys({RequestKeys::kReferentialSeqNo, RequestKeys::kReferentialObjectType,
                        RequestKeys::kReferentialDocumentId});
    const TPostArray& params = server.Params();
    const auto id = static_cast<uint32_t>(params.GetInteger(RequestKeys::kReferentialDocumentId));
    const int32_t type = params.GetInteger(RequestKeys::kReferentialObjectType);
    return FindOtherDocumentsWithSeqNo(server.AppStorage(), id, type,
                                       params.GetString(RequestKeys::kReferentialSeqNo),
                                       RequestedSeriesKinds(server.AppStorage(), params, type, id));
}

// Decides on data parts alone and looks up no head, so a part whose head is gone still gives a
// yes, while OtherDocumentsWithSeqNo leaves that part out.
void IsSeqNoUsedElsewhere(TDBServer& server) {
    if (OthersWithRequestedSeqNo(server).empty())
        server.WriteNo();
    else
        server.WriteYes();
}

// The documents (type ";" id, one a line) that bear the number in the kind's
// series; data parts without a head are left out, as deleting leaves them.
void OtherDocumentsWithSeqNo(TDBServer& server) {
    std::string text;
    for (const TDBServer::TObjectCoordinates& data : OthersWithRequestedSeqNo(server)) {
        const TDBServer::TObjectCoordinates document =
            FindDocumentByData(server.AppStorage(), data.Id);
        if (document.TypeId == 0 || document.Id == 0)
            continue;
        // The separator goes in front of an entry once there is text, so a skipped part leaves no
        // blank line and the reply has no trailing line break. Ids 7 and 9 in store 15 give
        // "15;7", CR LF, "15;9".
        if (!text.empty())
            text += "\r\n";
        text += std::to_string(document.TypeId) + ";" + std::to_string(document.Id);
    }
    server.WriteText(text);
}

// The list of matches is complete before the first deletion, so deleting does not disturb the
// loop. The head is searched for anew at each step and so reflects the deletions already made. OK
// is also the answer when nothing matched.
void DeleteOtherDocumentsWithSeqNo(TDBServer& server) {
    for (const TDBServer::TObjectCoordinates& data : OthersWithRequestedSeqNo(server)) {
        const TDBServer::TObjectCoordinates document =
            FindDocumentByData(server.AppStorage(), data.Id);
        if (document.TypeId != 0 && document.Id != 0)
            server.AppStorage().Delete(document.TypeId, document.Id);
    }
    server.WriteOK();
}

// Calls `visit` with the date of issue of every stored document data part
// whose kind is a sale kind (`sale`) or a payment-document kind; with a
// kind other than 0, only of the parts of that kind.
template <class F>
void ForEachDocumentData(const Dbstorage::TDBStorage& storage, bool sale, F visit,
                         uint32_t onlyKind = 0) {
    // A storage without this store is reported as a failed query, so that a count of 0 or an empty
    // range is not given for data that could not be read.
    const Dbstorage::TGlobalContainer* store = storage.GetStore(kBasicDocumentData);
    if (store == nullptr)
        throw ECodedError(DbError::kQueryFailed);
    // The single-kind filter narrows the family and does not replace it: a payment-document kind
    // asked for in the sale count still fails the second test, and the count is 0.
    const auto wanted = [sale, onlyKind](uint32_t kind) {
        if (onlyKind != 0 && kind != onlyKind)
            return false;
        return sale ? IsInvoiceKind(static_cast<TDocumentKind>(kind))
                    : IsPaymentDocKind(static_cast<TDocumentKind>(kind));
    };
    // The register counts the stored documents after every change of its
    // rows: records are read in place (two values each), objects kept whole
    // through their class.
    const Dbstorage::TRecordLayout* layout = store->Layout();
    // A position of -1 means the field cannot be read in place, and stays so when there is no
    // layout or the probe is of another class.
    int32_t kindField = -1;
    int32_t issuedField = -1;
    if (layout != nullptr) {
        const std::unique_ptr<TBasicDataObject> probe = CreateDataObject(kBasicDocumentData, true);
        if (dynamic_cast<const TBasicDocumentData*>(probe.get()) != nullptr) {
            kindField = layout->PositionOf(Dbstorage::kKindField);
            issuedField = layout->PositionOf(Dbstorage::kIssueDateField);
        }
    }
    // The positions are tested before they are cast, since -1 as a size_t would be a huge index.
    // The forms must match because the loop reads the kind as a uint32_t and the issue date as a
    // TDateTime directly from the record; with any other form the walk goes through objects
    // instead.
    const bool inPlace = kindField >= 0 && issuedField >= 0 &&
                         layout->Field(static_cast<size_t>(kindField)).Form ==
                             Dbstorage::TRecordLayout::TForm::Fixed4 &&
                         layout->Field(static_cast<size_t>(issuedField)).Form ==
                             Dbstorage::TRecordLayout::TForm::Date;
    std::unique_ptr<TBasicDataObject> scratch;
    for (int32_t i = 0; i < store->Count(); ++i) {
        // The choice is made entry by entry: an empty view sends this entry down the object path,
        // even when its neighbours are read from records.
        const std::string_view record = inPlace ? store->RecordAt(i) : std::string_view();
        if (!record.empty()) {
            if (wanted(layout->Fixed<uint32_t>(record, static_cast<size_t>(kindField))))
                visit(layout->Fixed<TDateTime>(record, static_cast<size_t>(issuedField)));
            continue;
        }
        const auto* data = dynamic_cast<const TBasicDocumentData*>(store->PeekAt(i, scratch));
        if (data != nullptr && wanted(data->Kind.GetValue()))
            visit(data->IssueDate.GetValue());
    }
}

// Replies with two lines, the earliest and the latest day of issue. If no document of the family
// is dated, both lines are the text of the null date.
void WriteDateRange(TDBServer& server, bool sale) {
    TDateTime first = kNullDate;
    TDateTime last = kNullDate;
    ForEachDocumentData(server.AppStorage(), sale, [&](TDateTime issued) {
        // The visitor has its own copy of the value, so cutting off the time of day changes
        // nothing stored. It has to come before the comparisons, which work on whole days.
        TDateProperty::TruncateToDate(issued);
        // A document without a date of issue says nothing about the range;
        // taken as a date it would pull the first date back to 1899.
        if (issued == kNullDate)
            return;
        // The null date doubles as "none seen yet", which works because undated documents have
        // already returned. Issue days 5, 2 and 9 March move the first from 5 to 2 and the last
        // from 5 to 9.
        if (first == kNullDate || issued < first)
            first = issued;
        if (last == kNullDate || issued > last)
            last = issued;
    });
    server.WriteText(DateToISOText(first) + "\r\n" + DateToISOText(last));
}

// The count of the stored documents; with a document kind in the request,
// of the documents of that kind only.
void WriteCount(TDBServer& server, bool sale) {
    uint32_t kind = 0;
    // Despite the key's name, the value is compared with the kind of the data part, not with a
    // store type. Negative values are raised to 0, which means no filter; cast directly, -1 would
    // become 4294967295 and act as a filter.
    if (server.Params().Has(RequestKeys::kDocumentType))
        kind = static_cast<uint32_t>(
            std::max<int32_t>(0, server.Params().GetInteger(RequestKeys::kDocumentType)));
    uint32_t count = 0;
    // The date is ignored, so undated documents are counted here although the range and the years
    // pass over them.
    ForEachDocumentData(
        server.AppStorage(), sale, [&](TDateTime) { ++count; }, kind);
    server.WriteText(std::to_string(count));
}

// The years in which stored sale documents were issued, ascending, one a
// line; documents without a date of issue count in no year.
void WriteSaleDocumentYears(TDBServer& server) {
    // The set both drops repeats and sorts: issue years 2021, 2019, 2021 come out as 2019 and
    // 2021.
    std::set<int> years;
    ForEachDocumentData(server.AppStorage(), true, [&](TDateTime issued) {
        TDateProperty::TruncateToDate(issued);
        if (issued == kNullDate)
            return;
        int year = 0, month = 0, day = 0;
        DecodeDate(issued, year, month, day);
        years.insert(year);
    });
    std::string text;
    for (const int year : years) {
        if (!text.empty())
            text += "\r\n";
        text += std::to_string(year);
    }
    server.WriteText(text);
}

// The id in the request is that of an invoice data part, not of a payment document. When no
// invoice links to it, the reply keeps its "type;id" form with the empty coordinates.
void ParentOfPaymentDocument(TDBServer& server) {
    server.RequireKeys({Keys::kId});
    const TDBServer::TObjectCoordinates invoice = FindInvoiceByInvoiceData(
        server.AppStorage(), static_cast<uint32_t>(server.Params().GetInteger(Keys::kId)));
    server.WriteText(std::to_string(invoice.TypeId) + ";" + std::to_string(invoice.Id));
}

}  // namespace

std::vector<TDBServer::TObjectCoordinates> FindOtherDocumentsWithSeqNo(
    Dbstorage::TDBStorage& storage, uint32_t documentId, int32_t documentType,
    const std::string& number, uint32_t kind) {
    // The braces make a vector holding this one kind; parentheses would make one of that many
    // zeros. A kind of 0 leads to an empty result.
    return FindOtherDocumentsWithSeqNo(storage, documentId, documentType, number,
                                       std::vector<uint32_t>{kind});
}

// Runs the document-data query for the given kinds and keeps the rows with the same number, except
// the document's own. Documents flagged as duplicates are dropped by the query, so they never
// count as a clash.
std::vector<TDBServer::TObjectCoordinates> FindOtherDocumentsWithSeqNo(
    Dbstorage::TDBStorage& storage, uint32_t documentId, int32_t documentType,
    const std::string& number, const std::vector<uint32_t>& kinds) {
    std::vector<TDBServer::TObjectCoordinates> found;
    std::set<std::string> kindTexts;
    std::string kindList;
    for (const uint32_t kind : kinds) {
        if (kind == 0)
            continue;
        // Kinds are kept as text because the query returns its cells as text and they can then be
        // matched without parsing. Kinds 1 and 3 give the set "1", "3" and the list "1;3".
        kindTexts.insert(std::to_string(kind));
        kindList += (kindList.empty() ? "" : ";") + std::to_string(kind);
    }
    // With no usable kind nothing could match, so the walk over the stored data parts is spared.
    if (kindTexts.empty())
        return found;
    TQueryRequest query;
    query.Kind = Dbstorage::QueryKind::kDocumentData;
    // The list of the series' kinds: documents of the others never take part.
    query.Params.push_back(kindList);
    storage.RunQuery(query);
    // For a document not yet stored this is 0, so its number is compared with the whole list, as a
    // new document needs.
    const uint32_t ownDataId = OwnDataId(storage, documentType, documentId);

    const TQueryCells& values = query.ValueList;
    // Cells lie flat, four to a row: type code, data part id, kind, number. The bound keeps the
    // read at row + 3 inside the list: with 8 values the rows start at 0 and 4. Numbers are
    // compared exactly, so case and blanks matter.
    for (size_t row = 0; row + kDocumentDataValues <= values.size(); row += kDocumentDataValues) {
        if (values[row + 3] != number || kindTexts.count(std::string(values[row + 2])) == 0)
            continue;
        const auto dataId = static_cast<uint32_t>(SafeStrToInt(std::string(values[row + 1])));
        if (dataId == ownDataId)
            continue;
        found.push_back({kBasicDocumentData, dataId});
    }
    return found;
}

// A kind named in the request takes precedence, but it must be a known one and belong to the
// requested document type. Without it the stored document's own kind is used, so a request about
// an unsaved document has to name its kind or it is rejected.
uint32_t RequestedSeqNoKind(const Dbstorage::TDBStorage& storage, const TPostArray& params,
                            int32_t documentType, uint32_t documentId) {
    if (params.Has(RequestKeys::kReferentialDocumentKind)) {
        const int32_t kind = params.GetInteger(RequestKeys::kReferentialDocumentKind);
        const std::optional<TDocumentKind> known =
            kind > 0 ? DocumentKindOf(static_cast<uint32_t>(kind)) : std::nullopt;
        // Both sides are widened to 64 bits before comparing, so a negative type from the request
        // cannot equal a large unsigned code through conversion.
        if (!known || static_cast<int64_t>(DocumentKindToTypeId(*known)) !=
                          static_cast<int64_t>(documentType))
            throw ECodedError(DbError::kInvalidRequest);
        return static_cast<uint32_t>(kind);
    }
    const uint32_t kind = OwnKind(storage, documentType, documentId);
    if (kind == 0)
        throw ECodedError(DbError::kInvalidRequest);
    return kind;
}

std::vector<uint32_t> RequestedSeriesKinds(const Dbstorage::TDBStorage& storage,
                                           const TPostArray& params, int32_t documentType,
                                           uint32_t documentId) {
    // The document's own kind comes first and is present whether or not the list repeats it. The
    // further kinds need only be known ones; they are not checked against the document type, so a
    // series may span several types.
    std::vector<uint32_t> kinds = {RequestedSeqNoKind(storage, params, documentType, documentId)};
    if (!params.Has(RequestKeys::kSeriesDocumentTypes))
        return kinds;
    std::vector<WideString> entries;
    SplitText(u';', params.GetWideString(RequestKeys::kSeriesDocumentTypes), entries);
    for (const WideString& entry : entries) {
        // Empty entries are passed over, so a trailing ";" does no harm, while one unknown kind
        // rejects the whole request. Own kind 1 with the list "1;3;3" gives 1 and 3.
        if (entry.empty())
            continue;
        const auto kind = static_cast<uint32_t>(SafeStrToInt(entry));
        if (!DocumentKindOf(kind))
            throw ECodedError(DbError::kInvalidRequest);
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            kinds.push_back(kind);
    }
    return kinds;
}

// Searches the stores one head at a time and stops at the first match, so the order of
// kDocumentStores decides if two heads share a part. The cost grows with the number of stored
// documents, and a caller looping over parts pays it for each one.
TDBServer::TObjectCoordinates FindDocumentByData(const Dbstorage::TDBStorage& storage,
                                                 uint32_t dataId) {
    for (int32_t type : kDocumentStores) {
        const Dbstorage::TGlobalContainer* store = storage.GetStore(type);
        if (store == nullptr)
            continue;
        std::unique_ptr<TBasicDataObject> scratch;
        for (int32_t i = 0; i < store->Count(); ++i) {
            const TBasicDataObject* head = store->PeekAt(i, scratch);
            const TObjectProperty* link = head->GetProperty(kDocumentDataLink);
            // A head without the link property is taken to speak for its whole store; the break
            // leaves that store only, and the search goes on with the next.
            if (link == nullptr)
                break;
            if (Dbstorage::PropertyIdValue(*link) == dataId)
                return {type, head->Id};
        }
    }
    return {};
}

// Adds the five stores to one index, so a single Find covers them. Changing the order of
// kInvoiceStores can change which invoice is found for a shared data part.
void BuildInvoiceDataIndex(Dbstorage::TReverseSimpleIndex& index) {
    for (int32_t type : kInvoiceStores)
        index.Build(type, kInvoiceDataLink);
}

// Builds a complete index for a single lookup and discards it. Code with many ids to resolve does
// better to fill one index with BuildInvoiceDataIndex and call Find on it repeatedly.
TDBServer::TObjectCoordinates FindInvoiceByInvoiceData(const Dbstorage::TDBStorage& storage,
                                                       uint32_t invoiceDataId) {
    Dbstorage::TReverseSimpleIndex index(storage);
    BuildInvoiceDataIndex(index);
    const TBasicDataObject* invoice = index.Find(invoiceDataId);
    if (invoice == nullptr)
        return {};
    // The type is taken from the invoice itself, since the index spans several stores. Both values
    // are copied out before the index goes away.
    return {invoice->TypeId, invoice->Id};
}

// Must run before the server can answer these actions. Range and count handlers serve two actions
// each: the small lambdas fix the flag, true for sale documents and false for payment documents.
void RegisterDocumentServices(TDBServer& server) {
    server.SetExtendedAction(ExAction::kIsSeqNoUsedElsewhere, IsSeqNoUsedElsewhere);
    server.SetExtendedAction(ExAction::kDeleteOtherDocumentsWithSeqNo,
                             DeleteOtherDocumentsWithSeqNo);
    server.SetExtendedAction(ExAction::kOtherDocumentsWithSeqNo, OtherDocumentsWithSeqNo);
    server.SetExtendedAction(ExAction::kSaleDocumentsDateRange,
                             [](TDBServer& s) { WriteDateRange(s, true); });
    server.SetExtendedAction(ExAction::kSaleDocumentCount,
                             [](TDBServer& s) { WriteCount(s, true); });
    server.SetExtendedAction(ExAction::kSaleDocumentYears, WriteSaleDocumentYears);
    server.SetExtendedAction(ExAction::kPaymentDocumentsDateRange,
                             [](TDBServer& s) { WriteDateRange(s, false); });
    server.SetExtendedAction(ExAction::kPaymentDocumentCount,
                             [](TDBServer& s) { WriteCount(s, false); });
    server.SetExtendedAction(ExAction::kParentOfPaymentDocument, ParentOfPaymentDocument);
}

}  // namespace Network
