#include "database/numbering_queries.h"

#include <algorithm>
#include <string>

#include "framework/core/canonical_text.h"
#include "framework/core/text_utils.h"
#include "framework/network/query_request.h"
#include "framework/storage/coded_error.h"
#include "model/base_document.h"
#include "model/sale_document.h"

namespace Dbstorage {

namespace {

// The document kind of parameter 0, or 0 when it names no kind.
uint32_t DocumentKindParam(const TQueryRequest& request) {
    const auto kind = static_cast<uint32_t>(SafeStrToInt(request.Params[0]));
    return DocumentKindToTypeId(kind) != 0 ? kind : 0;
}

const TBasicDocumentData* DataOfKind(const TGlobalContainer& store, int32_t position,
                                     uint32_t kind) {
    const auto* data = dynamic_cast<const TBasicDocumentData*>(store.GetItem(position));
    return data != nullptr && data->Kind.GetValue() == kind ? data : nullptr;
}

// Every stored document's data part; its store is registered by every
// application storage, so the refusal only guards a damaged catalogue.
const TGlobalContainer& RequireDocumentDataStore(const TDBStorage& storage) {
    const TGlobalContainer* store = storage.GetStore(ObjectType::kBasicDocumentData);
    if (store == nullptr)
        throw ECodedError(DbError::kQueryFailed);
    return *store;
}

}  // namespace

void RunLastSeqNoQuery(TDBStorage& storage, TQueryRequest& request) {
    if (request.Params.empty())
        throw ECodedError(DbError::kInvalidRequest);
    const uint32_t kind = DocumentKindParam(request);
    if (kind == 0)
        return;
    const TGlobalContainer& store = RequireDocumentDataStore(storage);
    for (int32_t i = store.Count() - 1; i >= 0; --i) {
        if (const TBasicDocumentData* data = DataOfKind(store, i, kind)) {
            request.ValueList.push_back(data->Number.GetUTF8Text());
            return;
        }
    }
}

void RunNextSeqNoQuery(TDBStorage& storage, TQueryRequest& request) {
    if (request.Params.size() < 5)
        throw ECodedError(DbError::kInvalidRequest);
    const uint32_t kind = DocumentKindParam(request);
    if (kind == 0)
        return;
    const TDateTime date = ISOTextToDate(request.Params[1]);
    const std::string prefix = storage.ExpandSeqNoTemplate(request.Params[2], date);
    const std::string suffix = storage.ExpandSeqNoTemplate(request.Params[3], date);
    const int32_t width = SafeStrToInt(request.Params[4]);
    const TGlobalContainer& store = RequireDocumentDataStore(storage);
    uint32_t highest = 0;
    for (int32_t i = 0; i < store.Count(); ++i) {
        const TBasicDocumentData* data = DataOfKind(store, i, kind);
        if (data == nullptr)
            continue;
        const std::string number = data->Number.GetUTF8Text();
        if (storage.SeqNoMatches(number, prefix, suffix))
            highest = std::max(highest, storage.SeqNoOf(number, prefix, suffix));
    }
    // SeqNoOf stays within the signed range, so the next number cannot wrap.
    const std::string next = std::to_string(highest + 1);
    request.ValueList.push_back(
        prefix + PadLeft(WideString(next.begin(), next.end()), u'0', width > 0 ? width : 0) +
        suffix);
}

}  // namespace Dbstorage
