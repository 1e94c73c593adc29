#pragma once

// A small request server for tests of the database client and the object
// model: it parses every posted request with the server's own parser, keeps
// the lines, and answers in the real reply protocol (body, check line, FAIL
// form). By default a create answers "id=" with the next id, every other
// action "OK"; a test replaces the answer or queues raw replies. Direct
// queries are answered from tables a test gives per query kind, written into
// the request as the catalogue executor writes them (every column before the
// first row); direct loads copy from the stored objects a test gives. It
// answers the clients and readers it is handed to, nothing else.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/change_stamp.h"
#include "framework/network/database_client.h"
#include "framework/network/database_error.h"
#include "framework/network/post_array.h"
#include "framework/network/query_request.h"
#include "framework/network/reply.h"
#include "framework/network/request_server.h"
#include "framework/objects/basic_data_object.h"

class TInProcessServer : public Network::TRequestServer {
  public:
    using TAnswer = std::function<void(const Network::TPostArray&, Network::TReplyWriter&)>;

    TInProcessServer() = default;
    TInProcessServer(const TInProcessServer&) = delete;
    TInProcessServer& operator=(const TInProcessServer&) = delete;

    void Process(const std::vector<std::string>& requestLines, std::string& reply) override {
        Requests.push_back(requestLines);
        Network::TPostArray parsed;
        parsed.Parse(requestLines);
        if (Network::ActionMayChangeData(parsed.GetInteger("action")))
            Stamp = NewChangeStamp();
        if (!RawReplies.empty()) {
            reply += RawReplies.front();
            RawReplies.pop_front();
            return;
        }
        Network::TReplyWriter writer(reply);
        if (Answer) {
            Answer(parsed, writer);
        } else if (parsed.GetInteger("action") == 4) {
            writer.WriteText("id=" + std::to_string(++LastId));
        } else {
            writer.WriteOK();
        }
    }

    void ExecuteQuery(TQueryRequest& request) override {
        Queries.push_back(request);
        if (QueryAnswer) {
            QueryAnswer(request);
            return;
        }
        const auto table = Tables.find(request.Kind);
        if (table == Tables.end())
            throw Network::EDatabaseError("Unknown query.");
        const TTable& t = table->second;
        request.IdList.insert(request.IdList.end(), t.Ids.begin(), t.Ids.end());
        request.CaptionList.insert(request.CaptionList.end(), t.Captions.begin(), t.Captions.end());
        request.TypeList.insert(request.TypeList.end(), t.Types.begin(), t.Types.end());
        for (const std::vector<std::string>& row : t.Rows)
            request.ValueList.insert(request.ValueList.end(), row.begin(), row.end());
    }

    void LoadObject(TBasicDataObject* object) override {
        Loaded.emplace_back(object->TypeId, object->Id);
        const auto stored = Stored.find({object->TypeId, object->Id});
        if (stored == Stored.end())
            throw Network::EDatabaseError("Object does not exist.");
        object->CopyValues(*stored->second, false, true);
    }

    // Renewed by each request that may change data; a test that changes
    // Tables or Stored itself renews it when what it changed is cached.
    uint64_t ChangeStamp() const override { return Stamp; }

    // The value of the first item of that name in request `index`.
    std::string Value(size_t index, const std::string& name) const {
        Network::TPostArray parsed;
        parsed.Parse(Requests.at(index));
        return parsed.GetString(name);
    }
    int Action(size_t index) const { return std::stoi(Value(index, "action")); }

    std::vector<std::vector<std::string>> Requests;
    std::deque<std::string> RawReplies;  // answered as they stand, first in first out
    TAnswer Answer;
    uint32_t LastId = 0;
    uint64_t Stamp = NewChangeStamp();
    // Stored copies the direct load reads, by (type code, id).
    std::map<std::pair<uint32_t, uint32_t>, std::unique_ptr<TBasicDataObject>> Stored;
    std::vector<std::pair<uint32_t, uint32_t>> Loaded;

    // The answer to a query kind: per column its field id, caption and type
    // code (decimal or UTF-8 texts), then the rows' cells.
    struct TTable {
        std::vector<std::string> Ids;
        std::vector<std::string> Captions;
        std::vector<std::string> Types;
        std::vector<std::vector<std::string>> Rows;
    };
    std::map<int32_t, TTable> Tables;  // a kind without a table fails as unknown
    // When set, answers every query in place of the tables (odd lists, errors).
    std::function<void(TQueryRequest&)> QueryAnswer;
    std::vector<TQueryRequest> Queries;  // each query as it arrived, before the answer
};

// While it lives, `client` posts to `server` (a test's stand-in for the
// database a window or use case was handed); the server before comes back
// at its end.
class TClientServedBy {
  public:
    TClientServedBy(Network::TDatabaseClient& client, Network::TRequestServer& server)
        : FClient(client), FPrevious(client.SetServer(&server)) {}
    ~TClientServedBy() { FClient.SetServer(FPrevious); }
    TClientServedBy(const TClientServedBy&) = delete;
    TClientServedBy& operator=(const TClientServedBy&) = delete;

  private:
    Network::TDatabaseClient& FClient;
    Network::TRequestServer* FPrevious;
};
