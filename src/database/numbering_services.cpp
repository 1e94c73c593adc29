#include "database/numbering_services.h"

#include <initializer_list>
#include <string_view>

#include "database/db_server.h"
#include "database/query_catalogue.h"
#include "framework/core/service_request_keys.h"

namespace Network {

namespace {

// Runs the kind with the keys' raw texts as its parameters, then the
// series' other kinds when the request names them, and answers its first
// value, or NULL when it gave none.
void AnswerFirstValue(TDBServer& server, int32_t kind,
                      std::initializer_list<std::string_view> keys) {
    server.RequireKeys(keys);
    TQueryRequest request;
    request.Kind = kind;
    for (const std::string_view key : keys)
        request.Params.push_back(server.Params().GetString(key));
    if (server.Params().Has(RequestKeys::kSeriesDocumentTypes))
        request.Params.push_back(server.Params().GetString(RequestKeys::kSeriesDocumentTypes));
    server.AppStorage().RunQuery(request);
    if (request.ValueList.empty())
        server.WriteNull();
    else
        server.WriteText(std::string_view(request.ValueList.front()));
}

}  // namespace

void NextSeqNoFromTemplate(TDBServer& server) {
    AnswerFirstValue(
        server, Dbstorage::QueryKind::kNextSeqNo,
        {RequestKeys::kDocumentType, RequestKeys::kDocumentDate, RequestKeys::kSeqNoPrefix,
         RequestKeys::kSeqNoSuffix, RequestKeys::kSeqNoPadding});
}

void LastSeqNo(TDBServer& server) {
    AnswerFirstValue(server, Dbstorage::QueryKind::kLastSeqNo, {RequestKeys::kDocumentType});
}

}  // namespace Network
