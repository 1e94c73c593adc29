#pragma once

// A small request server for tests of the database client and the object
// model: it parses every posted request with the server's own parser, keeps
// the lines, and answers in the real reply protocol (body, check line, FAIL
// form). By default a create answers "id=" with the next id, every other
// action "OK"; a test replaces the answer or queues raw replies. Installing it
// makes DBServer() answer it until it is destroyed.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/network/database_error.h"
#include "framework/network/post_array.h"
#include "framework/network/reply.h"
#include "framework/network/request_server.h"
#include "framework/objects/basic_data_object.h"

class TInProcessServer : public Network::TRequestServer {
  public:
    using TAnswer = std::function<void(const Network::TPostArray&, Network::TReplyWriter&)>;

    TInProcessServer() : FPrevious(SetDBServer(this)) {}
    ~TInProcessServer() override { SetDBServer(FPrevious); }
    TInProcessServer(const TInProcessServer&) = delete;
    TInProcessServer& operator=(const TInProcessServer&) = delete;

    void Process(const std::vector<std::string>& requestLines, std::string& reply) override {
        Requests.push_back(requestLines);
        Network::TPostArray parsed;
        parsed.Parse(requestLines);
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

    void ExecuteQuery(TQueryRequest&) override {
        throw std::logic_error("this test server runs no queries");
    }

    void LoadObject(TBasicDataObject* object) override {
        Loaded.emplace_back(object->TypeId, object->Id);
        const auto stored = Stored.find({object->TypeId, object->Id});
        if (stored == Stored.end())
            throw Network::EDatabaseError("Object does not exist.");
        object->CopyValues(*stored->second, false, true);
    }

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
    // Stored copies the direct load reads, by (type code, id).
    std::map<std::pair<uint32_t, uint32_t>, std::unique_ptr<TBasicDataObject>> Stored;
    std::vector<std::pair<uint32_t, uint32_t>> Loaded;

  private:
    Network::TRequestServer* FPrevious;
};
