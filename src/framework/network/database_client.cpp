/*
 * Carries a request to the server and returns the body of its reply. Both posting calls run
 * through Exchange, which writes the request as lines, lets the server fill a byte string, parses
 * that, and acts on the meta block before it looks at the failure flag. The body comes back only
 * when all of these steps succeed.
 */
#include "framework/network/database_client.h"

#include <pugixml.hpp>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "framework/core/text_conversion.h"
#include "framework/core/xml_text.h"
#include "framework/network/reply.h"
#include "framework/network/request_server.h"
#include "framework/network/text_lines.h"

namespace {

std::string JoinWithCrLf(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        // An empty last line still shows as a closing break: {"a", ""} gives "a" and one break,
        // while no lines and a single empty line both give an empty text.
        if (i > 0)
            text += Network::kCrLf;
        text += lines[i];
    }
    return text;
}

}  // namespace

namespace Network {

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
    // Runs ahead of the failure check, so a refused request can trigger reloads too. A meta block
    // that does not parse throws here, before FLastError is set.
    if (reply->HasMeta)
        ProcessMeta(reply->Meta);
    if (reply->IsFail) {
        // Stored before the throw, so whoever catches the exception can already read the code.
        FLastError = reply->FailCode;
        throw EDatabaseError(UnicodeToUTF8_2(reply->FailMessage));
    }
    return std::move(reply->Lines);
}

void TDatabaseClient::PostToStrings(std::vector<std::string>& out, const TRequest* request) {
    // Assigned only once Exchange has returned: a throw leaves the caller's lines untouched.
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
            // An exception from a handler leaves through Exchange, and the caller gets no body.
            if (FUpdateLists)
                FUpdateLists();
        }
    }
}

}  // namespace Network
