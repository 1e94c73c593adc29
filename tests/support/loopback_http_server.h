#pragma once

// Starts tests/support/http_server.py on 127.0.0.1 with a free port, serving
// one folder, and stops it when the object goes away. A real HTTP peer, so
// client code is tested against the protocol, not a mock of it. Given a
// certificate and key (PEM files) it speaks HTTPS instead.

#include <string>
#include <vector>

#include "support/loopback_script.h"

namespace testsupport {

class TLoopbackHttpServer {
  public:
    explicit TLoopbackHttpServer(const std::string& folder, const std::string& certFile = {},
                                 const std::string& keyFile = {})
        : scheme_(certFile.empty() ? "http" : "https"),
          server_("http_server.py", certFile.empty()
                                        ? std::vector<std::string>{folder}
                                        : std::vector<std::string>{folder, certFile, keyFile}) {}

    int Port() const { return server_.Port(); }
    std::string Url(const std::string& path) const {
        return scheme_ + "://127.0.0.1:" + std::to_string(Port()) + path;
    }

  private:
    std::string scheme_;
    TLoopbackScript server_;
};

}  // namespace testsupport
