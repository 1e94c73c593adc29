#pragma once

// Starts tests/support/http_server.py on 127.0.0.1 with a free port, serving
// one folder, and stops it when the object goes away. A real HTTP peer, so
// client code is tested against the protocol, not a mock of it.

#include <string>

#include "support/loopback_script.h"

namespace testsupport {

class TLoopbackHttpServer {
  public:
    explicit TLoopbackHttpServer(const std::string& folder) : server_("http_server.py", {folder}) {}

    int Port() const { return server_.Port(); }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(Port()) + path;
    }

  private:
    TLoopbackScript server_;
};

}  // namespace testsupport
