#pragma once

// The data layer's one way in to the request server: callers fill the
// client's current request, post it, and get the reply's body back. The
// client writes the request lines, hands them to its server, verifies the
// reply (check line, meta block, failure form) and turns a malformed reply or
// a refusal into Network::EDatabaseError. Requests are posted one at a time,
// each on its own: the client never collects requests into a batch.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/stream.h"
#include "framework/network/database_error.h"
#include "framework/network/request.h"

namespace Network {

class TRequestServer;

class TDatabaseClient {
  public:
    // Posts to `server` (not owned; it must outlive its use; null: none
    // yet).
    explicit TDatabaseClient(TRequestServer* server = nullptr) : FServer(server) {}
    virtual ~TDatabaseClient() = default;
    TDatabaseClient(const TDatabaseClient&) = delete;
    TDatabaseClient& operator=(const TDatabaseClient&) = delete;

    // The server the client posts to; null while it has none. SetServer
    // puts another in its place (a test's seam) and gives the one before.
    TRequestServer* Server() const { return FServer; }
    TRequestServer* SetServer(TRequestServer* server);
    // The server the client posts to, for what is read from the same
    // database without a request (an object loaded over the direct path).
    // Throws std::logic_error while the client has none.
    TRequestServer& RequiredServer() const;

    // The current request, reused by every caller in turn: clear it, add the
    // items ("action" first), post it with a null request. Its items stay
    // after the post until the next caller clears them.
    TRequest& Request() { return FRequest; }

    // Posts `request`, or the current request when null; `out` is replaced
    // by the reply body's lines. Throws EDatabaseError: with the server's
    // message for a FAIL reply (LastError then holds its code), with
    // kMalformedReplyText for a reply that does not check out (LastError
    // unchanged). Exceptions thrown by the server pass through.
    virtual void PostToStrings(std::vector<std::string>& out, const TRequest* request = nullptr);
    // As PostToStrings; the body's lines joined with CR LF, no break at the
    // end.
    virtual std::string PostText(const TRequest* request = nullptr);

    // The code of the most recent FAIL reply; 0 until one arrives. Neither a
    // success nor a malformed reply resets it.
    int32_t LastError() const { return FLastError; }

    // What to call when a reply's meta block asks for the dictionaries or the
    // lists to be reloaded; the object model installs both. An empty function
    // ignores the request.
    void SetMetaHandlers(std::function<void()> updateDicts, std::function<void()> updateLists);

  protected:
    // Reads a reply's meta block: each child element of its root, in order,
    // named "updatedicts" or "updatelists" runs the matching handler; other
    // elements are ignored. Throws EDatabaseError with kMalformedReplyText for
    // a block that is not an XML document with a root element.
    virtual void ProcessMeta(const std::string& meta);

  private:
    // One exchange with the server: the body's lines.
    std::vector<std::string> Exchange(const TRequest* request);

    TRequestServer* FServer;
    TRequest FRequest;
    int32_t FLastError = 0;
    std::function<void()> FUpdateDicts;
    std::function<void()> FUpdateLists;
};

}  // namespace Network
