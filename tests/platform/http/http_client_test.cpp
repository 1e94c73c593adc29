#include "platform/http/http_client.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/loopback_http_server.h"

namespace {

namespace fs = std::filesystem;

class HttpGet : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/zelmora-http-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        folder_ = tmpl;
        std::string binary;
        for (int i = 0; i < 70000; ++i)
            binary += static_cast<char>(i * 7 % 256);
        std::ofstream(folder_ / "table.bin", std::ios::binary) << binary;
        body_ = binary;
        server_ = std::make_unique<testsupport::TLoopbackHttpServer>(folder_.string());
    }
    void TearDown() override {
        server_.reset();
        fs::remove_all(folder_);
    }
    fs::path folder_;
    std::string body_;
    std::unique_ptr<testsupport::TLoopbackHttpServer> server_;
};

TEST_F(HttpGet, ReturnsTheWholeBodyByteForByte) {
    EXPECT_EQ(http::Get(server_->Url("/table.bin")), body_);
}

TEST_F(HttpGet, ReportsStatusTimeOutSizeAndRefusedConnections) {
    try {
        http::Get(server_->Url("/status/404"));
        FAIL() << "a 404 must not pass";
    } catch (const http::EHttpError& e) {
        EXPECT_NE(std::string(e.what()).find("404"), std::string::npos) << e.what();
        EXPECT_EQ(dynamic_cast<const http::EHttpTimeout*>(&e), nullptr);
    }
    EXPECT_THROW(http::Get(server_->Url("/status/500")), http::EHttpError);

    http::TGetOptions quick;
    quick.timeout = std::chrono::milliseconds(300);
    EXPECT_THROW(http::Get(server_->Url("/slow/3"), quick), http::EHttpTimeout);

    http::TGetOptions small;
    small.maxBodyBytes = 1000;
    EXPECT_THROW(http::Get(server_->Url("/table.bin"), small), http::EHttpError);

    // A port nobody listens on: take one from a server that has stopped.
    int closedPort = 0;
    {
        testsupport::TLoopbackHttpServer gone(folder_.string());
        closedPort = gone.Port();
    }
    EXPECT_THROW(http::Get("http://127.0.0.1:" + std::to_string(closedPort) + "/x"),
                 http::EHttpError);
    EXPECT_THROW(http::Get("file:///etc/passwd"), http::EHttpError);
}

}  // namespace
