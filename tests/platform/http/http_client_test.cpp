/*
 * Runs real downloads against loopback servers and checks the body returned or the kind of
 * exception thrown. The base fixture writes one binary file to a temporary folder and serves it
 * over plain http; the derived fixture adds servers that hold certificates of a test CA and
 * options that trust that CA. Failures are told apart by exception type, and by message text where
 * one type covers several causes.
 */
#include "platform/http/http_client.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/loopback_http_server.h"
#include "support/silent_peer.h"
#include "support/test_certificates.h"

namespace {

namespace fs = std::filesystem;

class HttpGet : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/zelmora-http-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        folder_ = tmpl;
        std::string binary;
        // 7 shares no factor with 256, so the bytes run through all 256 values, zero, CR and LF
        // among them. A body cut at a zero byte or changed at line ends would not compare equal.
        for (int i = 0; i < 70000; ++i)
            binary += static_cast<char>(i * 7 % 256);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the server starts.
        std::ofstream(folder_ / "table.bin", std::ios::binary) << binary;
        body_ = binary;
        server_ = std::make_unique<testsupport::TLoopbackHttpServer>(folder_.string());
    }
    void TearDown() override {
        // The server goes first because it serves from the folder removed next.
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
        // A 404 must be a plain error; callers that treat a time-out differently would otherwise
        // misread it.
        EXPECT_EQ(dynamic_cast<const http::EHttpTimeout*>(&e), nullptr);
    }
    EXPECT_THROW(http::Get(server_->Url("/status/500")), http::EHttpError);

    http::TGetOptions quick;
    quick.timeout = std::chrono::milliseconds(300);
    EXPECT_THROW(http::Get(server_->Url("/slow/3"), quick), http::EHttpTimeout);

    // The body is 70000 bytes, so a limit of 1000 must end in an error and not in a shortened
    // body.
    http::TGetOptions small;
    small.maxBodyBytes = 1000;
    EXPECT_THROW(http::Get(server_->Url("/table.bin"), small), http::EHttpError);

    // A port nobody listens on: take one from a server that has stopped.
    int closedPort = 0;
    {
        // The inner block destroys this server before the request below, which frees its port.
        testsupport::TLoopbackHttpServer gone(folder_.string());
        closedPort = gone.Port();
    }
    EXPECT_THROW(http::Get("http://127.0.0.1:" + std::to_string(closedPort) + "/x"),
                 http::EHttpError);
    EXPECT_THROW(http::Get("file:///etc/passwd"), http::EHttpError);
}

TEST_F(HttpGet, FollowsRedirectsWithinPlainHttp) {
    EXPECT_EQ(http::Get(server_->Url("/redirect?to=/table.bin")), body_);
}

TEST_F(HttpGet, ACancelEndsARunningTransferAtOnce) {
    std::atomic<bool> cancel{false};
    http::TGetOptions options;
    options.cancel = &cancel;
    // A server that never answers; the cancel comes once it has the
    // connection, however slowly that came. Ignored, the transfer would end
    // at its time limit instead, as a time-out.
    testsupport::TSilentPeer silent;
    // EXPECT_THROW catches whatever Get throws, so the join below is reached even when the check
    // fails. A std::thread destroyed while still joinable would terminate the program.
    std::thread canceller([&] {
        silent.WaitFor(1, 0);
        cancel = true;
    });
    EXPECT_THROW(http::Get(silent.Address("http") + "/x", options), http::EHttpCancelled);
    canceller.join();
    // The cancel ended the transfer: the server saw its connection end, and
    // no second attempt came.
    EXPECT_TRUE(silent.WaitFor(1, 1));
    EXPECT_EQ(silent.Taken(), 1);

    // Already set: no transfer at all.
    EXPECT_THROW(http::Get(server_->Url("/table.bin"), options), http::EHttpCancelled);
    // The same options work again once the flag is cleared, so a cancel leaves nothing behind in
    // them.
    cancel = false;
    EXPECT_EQ(http::Get(server_->Url("/table.bin"), options), body_);
}

// HTTPS against loopback servers holding certificates of a test CA.
class HttpsGet : public HttpGet {
  protected:
    // One set of certificates serves the whole suite, while the folder and the plain http server
    // of the base fixture are made anew for each test.
    static void SetUpTestSuite() { certificates_ = new testsupport::TTestCertificates; }
    static void TearDownTestSuite() {
        delete certificates_;
        certificates_ = nullptr;
    }
    // A server of the folder with the named certificate of the test set.
    std::unique_ptr<testsupport::TLoopbackHttpServer> Serve(const std::string& certificate) {
        return std::make_unique<testsupport::TLoopbackHttpServer>(
            folder_.string(), certificates_->CertFile(certificate),
            certificates_->KeyFile(certificate));
    }
    // Trust is given per request through caFile; a request with default options does not know the
    // test CA.
    http::TGetOptions Trusting() const {
        http::TGetOptions options;
        options.caFile = certificates_->CaFile();
        return options;
    }
    static testsupport::TTestCertificates* certificates_;
};

testsupport::TTestCertificates* HttpsGet::certificates_ = nullptr;

TEST_F(HttpsGet, FetchesFromAServerTheTrustedCaVouchesFor) {
    const auto server = Serve("server");
    // Without this check a server that fell back to plain http would let the download below pass
    // with no certificate involved.
    ASSERT_EQ(server->Url("/").substr(0, 8), "https://");
    EXPECT_EQ(http::Get(server->Url("/table.bin"), Trusting()), body_);
}

TEST_F(HttpsGet, RefusesCertificatesThatDoNotVerify) {
    const struct {
        const char* certificate;
        bool trustTestCa;
        const char* why;
    } cases[] = {
        {"server", false, "the system's store alone does not know the test CA"},
        {"selfsigned", true, "no trusted CA signed it"},
        {"otherhost", true, "issued for another host name"},
    };
    for (const auto& c : cases) {
        const auto server = Serve(c.certificate);
        // The first row uses default options, so the certificate that verifies in the test above
        // is refused here for want of the CA alone.
        const http::TGetOptions options = c.trustTestCa ? Trusting() : http::TGetOptions{};
        try {
            http::Get(server->Url("/table.bin"), options);
            ADD_FAILURE() << c.why << ": the download must be refused";
        } catch (const http::EHttpError& e) {
            // EHttpError also stands for bad statuses and refused connections, so the text has to
            // show that the certificate was the cause.
            EXPECT_NE(std::string(e.what()).find("certificate could not be verified"),
                      std::string::npos)
                << c.why << ": " << e.what();
        }
    }
}

TEST_F(HttpsGet, NeverFollowsARedirectFromHttpsToPlainHttp) {
    const auto server = Serve("server");
    // The same file over https is followed; the plain http copy is not.
    EXPECT_EQ(http::Get(server->Url("/redirect?to=/table.bin"), Trusting()), body_);
    try {
        // server_ is the base fixture's plain http server on the same folder. The target would
        // deliver the right bytes, so the refusal can come only from the change of scheme.
        http::Get(server->Url("/redirect?to=" + server_->Url("/table.bin")), Trusting());
        FAIL() << "a redirect to plain http must be refused";
    } catch (const http::EHttpError& e) {
        EXPECT_NE(std::string(e.what()).find("not secure"), std::string::npos) << e.what();
    }
}

}  // namespace
