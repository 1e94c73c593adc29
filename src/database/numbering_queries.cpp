#include "database/numbering_queries.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/document_data_fields.h"
#include "framework/core/canonical_text.h"
#include "framework/core/running_number.h"
#include "framework/core/text_utils.h"
#include "framework/network/query_request.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/typed_properties.h"
#include "framework/storage/coded_error.h"
#include "model/base_document.h"
#include "model/sale_document.h"
#include "platform/translation/lookup.h"

namespace Dbstorage {

namespace {

// The document kind of parameter 0, or 0 when it names no kind.
uint32_t DocumentKindParam(const TQueryRequest& request) {
    const auto kind = static_cast<uint32_t>(SafeStrToInt(request.Params[0]));
    return DocumentKindOf(kind) ? kind : 0;
}

// The kinds numbered in one series with `kind`: itself and those of the
// ";"-separated list in parameter `at` when the request has one. A list
// entry that names no kind refuses the request: a number must not be
// proposed from a series taken for another.
std::vector<uint32_t> SeriesKinds(const TQueryRequest& request, size_t at, uint32_t kind) {
    std::vector<uint32_t> kinds = {kind};
    if (request.Params.size() <= at)
        return kinds;
    const std::string& list = request.Params[at];
    size_t begin = 0;
    while (begin <= list.size()) {
        size_t end = list.find(';', begin);
        if (end == std::string::npos)
            end = list.size();
        const std::string entry = list.substr(begin, end - begin);
        begin = end + 1;
        if (entry.empty())
            continue;
        const auto other = static_cast<uint32_t>(SafeStrToInt(entry));
        if (!DocumentKindOf(other))
            throw ECodedError(DbError::kInvalidRequest);
        if (std::find(kinds.begin(), kinds.end(), other) == kinds.end())
            kinds.push_back(other);
    }
    return kinds;
}

// Reads the kind and number of every stored document data part: from its
// record in place, or from the object when it is kept whole. A walk over a
// year's documents reads two values of each; filling an object per record
// would cost more than the walk.
class TKindAndNumberReader {
  public:
    explicit TKindAndNumberReader(const TGlobalContainer& store) : FStore(store) {
        FLayout = store.Layout();
        if (FLayout == nullptr)
            return;
        const std::unique_ptr<TBasicDataObject> probe =
            CreateDataObject(static_cast<uint32_t>(store.Type()), true);
        FKind = FLayout->PositionOf(kKindField);
        FNumber = FLayout->PositionOf(kNumberField);
        FInPlace =
            dynamic_cast<const TBasicDocumentData*>(probe.get()) != nullptr && FKind >= 0 &&
            FNumber >= 0 &&
            FLayout->Field(static_cast<size_t>(FKind)).Form == TRecordLayout::TForm::Fixed4 &&
            FLayout->Field(static_cast<size_t>(FNumber)).Form == TRecordLayout::TForm::Text1;
    }

    // The number of the data part at the position when it is of one of the
    // kinds.
    std::optional<std::string_view> NumberOfKind(int32_t position,
                                                 const std::vector<uint32_t>& kinds) {
        const auto wanted = [&kinds](uint32_t kind) {
            return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
        };
        const std::string_view record = FInPlace ? FStore.RecordAt(position) : std::string_view();
        if (record.empty()) {
            const auto* data =
                dynamic_cast<const TBasicDocumentData*>(FStore.PeekAt(position, FScratch));
            if (data == nullptr || !wanted(data->Kind.GetValue()))
                return std::nullopt;
            return data->Number.UTF8Bytes();
        }
        if (!wanted(FLayout->Fixed<uint32_t>(record, static_cast<size_t>(FKind))))
            return std::nullopt;
        return FLayout->ValueBytes(record, static_cast<size_t>(FNumber));
    }

  private:
    const TGlobalContainer& FStore;
    const TRecordLayout* FLayout = nullptr;
    bool FInPlace = false;
    int32_t FKind = -1;
    int32_t FNumber = -1;
    std::unique_ptr<TBasicDataObject> FScratch;
};

// Why no next number is proposed: it would be longer than a document number
// holds.
std::string NumberingAtItsEndText() {
    return GLS_LngStr("DBSERVER", "ERROR_NUMBERING_AT_ITS_END",
                      std::to_string(TVarcharProperty::kMaxBytes));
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
    const std::vector<uint32_t> kinds = SeriesKinds(request, 1, kind);
    const TGlobalContainer& store = RequireDocumentDataStore(storage);
    TKindAndNumberReader reader(store);
    for (int32_t i = store.Count() - 1; i >= 0; --i) {
        if (const std::optional<std::string_view> number = reader.NumberOfKind(i, kinds)) {
            request.ValueList.emplace_back(*number);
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
    const std::vector<uint32_t> kinds = SeriesKinds(request, 5, kind);
    const TDateTime date = ISOTextToDate(request.Params[1]);
    const std::string prefix = storage.ExpandSeqNoTemplate(request.Params[2], date);
    const std::string suffix = storage.ExpandSeqNoTemplate(request.Params[3], date);
    const int32_t width = SafeStrToInt(request.Params[4]);
    const TGlobalContainer& store = RequireDocumentDataStore(storage);
    // The running numbers are compared as digits: a stored number of any
    // length counts as what it says, so the next is above every one in use.
    std::string highest;
    TKindAndNumberReader reader(store);
    std::string number;
    for (int32_t i = 0; i < store.Count(); ++i) {
        const std::optional<std::string_view> stored = reader.NumberOfKind(i, kinds);
        if (!stored)
            continue;
        number.assign(*stored);
        if (!storage.SeqNoMatches(number, prefix, suffix))
            continue;
        std::string running = storage.SeqNoOf(number, prefix, suffix);
        if (RunningNumberBelow(highest, running))
            highest = std::move(running);
    }
    const std::string next = NextRunningNumber(highest);
    const size_t digits = std::max(next.size(), static_cast<size_t>(std::max(width, 0)));
    // A document number keeps what fits its field; a longer one would be
    // stored cut, perhaps as a number in use.
    if (prefix.size() + digits + suffix.size() > TVarcharProperty::kMaxBytes)
        throw ECodedError(DbError::kEmptyQueryResult, NumberingAtItsEndText());
    request.ValueList.push_back(
        prefix + PadLeft(WideString(next.begin(), next.end()), u'0', width > 0 ? width : 0) +
        suffix);
}

}  // namespace Dbstorage
