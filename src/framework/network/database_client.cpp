#include "framework/network/database_client.h"

#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "framework/core/text_conversion.h"
#include "framework/core/xml_text.h"
#include "framework/network/reply.h"
#include "framework/network/request_server.h"
#include "framework/network/text_lines.h"
#include "platform/context/application_context.h"

namespace {

std::string JoinWithCrLf(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += Network::kCrLf;
        text += lines[i];
    }
    return text;
}

}  // namespace

namespace Network {

namespace {

// A client alone, for a run that has no database of its own: a test's
// server is put in place through it.
class TBareConnection final : public TDatabaseConnection {
  public:
    TDatabaseClient& Client() override { return FClient; }

  private:
    TDatabaseClient FClient;
};

// The run's one look-up of its database: every accessor of the storage,
// the server and the client reads it here, the owner of the three being
// handed in by the start-up or a test (UseDatabaseConnection), or made by
// the first reader that finds none.
struct TRunConnection {
    std::recursive_mutex making;
    TDatabaseConnection* current = nullptr;
    std::vector<std::unique_ptr<TDatabaseConnection>> kept;
};

TRunConnection& RunConnection() {
    return ApplicationContext().Part<TRunConnection>();
}

}  // namespace

TDatabaseConnection* CurrentDatabaseConnection() {
    TRunConnection& run = RunConnection();
    const std::lock_guard<std::recursive_mutex> lock(run.making);
    return run.current;
}

TDatabaseConnection* UseDatabaseConnection(TDatabaseConnection* connection) {
    TRunConnection& run = RunConnection();
    const std::lock_guard<std::recursive_mutex> lock(run.making);
    TDatabaseConnection* previous = run.current;
    run.current = connection;
    return previous;
}

TDatabaseConnection& FittingDatabaseConnection(
    const std::function<bool(TDatabaseConnection*)>& fits,
    const std::function<std::unique_ptr<TDatabaseConnection>(TDatabaseConnection*)>& make) {
    TRunConnection& run = RunConnection();
    const std::lock_guard<std::recursive_mutex> lock(run.making);
    if (!fits(run.current)) {
        run.kept.push_back(make(run.current));
        run.current = run.kept.back().get();
    }
    return *run.current;
}

void TDatabaseClient::TakeOverFrom(const TDatabaseClient& other) {
    if (other.FServer != nullptr)
        FServer = other.FServer;
    if (other.FUpdateDicts)
        FUpdateDicts = other.FUpdateDicts;
    if (other.FUpdateLists)
        FUpdateLists = other.FUpdateLists;
}

TRequestServer& TDatabaseClient::RequiredServer() const {
    if (FServer == nullptr)
        throw std::logic_error("no request server is installed");
    return *FServer;
}

TRequestServer* TDatabaseClient::SetServer(TRequestServer* server) {
    TRequestServer* previous = FServer;
    FServer = server;
    return previous;
}

void TDatabaseClient::SetMetaHandlers(std::function<void()> updateDicts,
                                      std::function<void()> updateLists) {
    FUpdateDicts = std::move(updateDicts);
    FUpdateLists = std::move(updateLists);
}

std::vector<std::string> TDatabaseClient::Exchange(const TRequest* request) {
    const TRequest& posted = request != nullptr ? *request : FRequest;
    std::vector<std::string> lines;
    posted.WriteLines(lines, -1);

    std::string replyBytes;
    RequiredServer().Process(lines, replyBytes);

    std::optional<TReply> reply = ReadReply(std::move(replyBytes));
    if (!reply)
        throw EDatabaseError(std::string(kMalformedReplyText));
    if (reply->HasMeta)
        ProcessMeta(reply->Meta);
    if (reply->IsFail) {
        FLastError = reply->FailCode;
        throw EDatabaseError(UnicodeToUTF8_2(reply->FailMessage));
    }
    return std::move(reply->Lines);
}

void TDatabaseClient::PostToStrings(std::vector<std::string>& out, const TRequest* request) {
    out = Exchange(request);
}

std::string TDatabaseClient::PostText(const TRequest* request) {
    return JoinWithCrLf(Exchange(request));
}

void TDatabaseClient::ProcessMeta(const std::string& meta) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(meta.data(), meta.size());
    const pugi::xml_node root = document.document_element();
    if (!parsed || !root)
        throw EDatabaseError(std::string(kMalformedReplyText));
    for (const pugi::xml_node& child : root.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::string name = XMLElementName(child);
        if (name == "updatedicts") {
            if (FUpdateDicts)
                FUpdateDicts();
        } else if (name == "updatelists") {
            if (FUpdateLists)
                FUpdateLists();
        }
    }
}

}  // namespace Network

namespace {

// The client of the run's connection, whose server DBServer answers; while
// no connection was given, a bare client without a server is made and kept,
// so that a test below the database library can put its own server in
// place (SetDBServer).
Network::TDatabaseClient& RunClient() {
    if (Network::TDatabaseConnection* current = Network::CurrentDatabaseConnection())
        return current->Client();
    return Network::FittingDatabaseConnection(
               [](Network::TDatabaseConnection* current) { return current != nullptr; },
               [](Network::TDatabaseConnection*) {
                   return std::make_unique<Network::TBareConnection>();
               })
        .Client();
}

}  // namespace

Network::TRequestServer* DBServer() {
    return RunClient().Server();
}

Network::TRequestServer* SetDBServer(Network::TRequestServer* server) {
    return RunClient().SetServer(server);
}
