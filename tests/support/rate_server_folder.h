#pragma once

// A scratch folder laid out like the bank's rate server (Kursy/xml/ with the
// table directory and table files), filled from the rate-table fixtures, and
// served on loopback by a real HTTP server (HTTPS when given a certificate
// and key). Removed when the object goes.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include "support/loopback_http_server.h"
#include "support/test_paths.h"

namespace testsupport {

class TRateServerFolder {
  public:
    // Serves dir.txt, the A table a073z070413 and the B table b015z070411;
    // over HTTPS with the certificate and key (PEM files) when given.
    explicit TRateServerFolder(const std::string& certFile = {}, const std::string& keyFile = {}) {
        char tmpl[] = "/tmp/zelmora-rates-XXXXXX";
        if (mkdtemp(tmpl) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        root_ = tmpl;
        std::filesystem::create_directories(Tables());
        for (const char* name : {"dir.txt", "a073z070413.xml", "b015z070411.xml"})
            std::filesystem::copy_file(Fixtures() / name, Tables() / name);
        server_ = std::make_unique<TLoopbackHttpServer>(root_.string(), certFile, keyFile);
    }
    ~TRateServerFolder() {
        server_.reset();
        std::filesystem::remove_all(root_);
    }
    TRateServerFolder(const TRateServerFolder&) = delete;
    TRateServerFolder& operator=(const TRateServerFolder&) = delete;

    static std::filesystem::path Fixtures() {
        return std::filesystem::path(ZELMORA_SOURCE_DIR) / "tests/platform/rates/fixtures";
    }
    // The bytes of a fixture file; throws when there is none.
    static std::string Fixture(const std::string& name) {
        std::ifstream in(Fixtures() / name, std::ios::binary);
        if (!in)
            throw std::runtime_error("no fixture " + name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The folder of the directory and the tables.
    std::filesystem::path Tables() const { return root_ / "Kursy" / "xml"; }
    // Puts (or replaces) a file beside the tables.
    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(Tables() / name, std::ios::binary) << bytes;
    }
    // The server address a download is given: scheme, host and port.
    std::string Address() const { return server_->Url(""); }
    const TLoopbackHttpServer& Server() const { return *server_; }

  private:
    std::filesystem::path root_;
    std::unique_ptr<TLoopbackHttpServer> server_;
};

}  // namespace testsupport
