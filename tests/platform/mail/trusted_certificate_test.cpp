#include "platform/mail/trusted_certificate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "support/loopback_smtp_server.h"
#include "support/scratch_folder.h"

namespace {

using mail::ECertificateFile;
using mail::TCertificateFileFault;

// What the openssl tool prints for a command (stderr dropped).
std::string Output(const std::string& command) {
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return {};
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, n);
    pclose(pipe);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// The value after "=" of the openssl tool's one-line answer.
std::string After(const std::string& line) {
    const size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

std::string OpensslFingerprint(const std::string& pem) {
    return After(Output("openssl x509 -in '" + pem + "' -noout -fingerprint -sha256"));
}

// "2026-12-15 10:20:00Z" as openssl writes a validity date.
std::string OpensslDate(const std::string& pem, const char* which) {
    return After(Output("openssl x509 -in '" + pem + "' -noout -dateopt iso_8601 -" + which));
}

std::string IsoDate(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%SZ", &tm);
    return text;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class TrustedCertificate : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { certs_ = new testsupport::TTestCertificates; }
    static void TearDownTestSuite() {
        delete certs_;
        certs_ = nullptr;
    }
    static testsupport::TTestCertificates* certs_;
    TScratchFolder folder_;
};

testsupport::TTestCertificates* TrustedCertificate::certs_ = nullptr;

TEST_F(TrustedCertificate, FingerprintValidityAndNamesAreTheCertificatesOwn) {
    for (const char* name : {"ca", "server", "selfsigned"}) {
        SCOPED_TRACE(name);
        const std::string pem = certs_->Path(std::string(name) + ".pem");
        const auto certificates = mail::ReadCertificateFile(pem);
        ASSERT_EQ(certificates.size(), 1u);
        const mail::TCertificateInfo& c = certificates[0];
        const std::string fingerprint = OpensslFingerprint(pem);
        ASSERT_EQ(fingerprint.size(), 32u * 3 - 1) << fingerprint;
        EXPECT_EQ(c.Sha256, fingerprint);
        EXPECT_EQ(IsoDate(c.NotBefore), OpensslDate(pem, "startdate"));
        EXPECT_EQ(IsoDate(c.NotAfter), OpensslDate(pem, "enddate"));
        // The test certificates are made for two days.
        EXPECT_EQ(c.NotAfter - c.NotBefore, 2 * 24 * 3600);
    }
    const auto ca = mail::ReadCertificateFile(certs_->Path("ca.pem"));
    EXPECT_EQ(ca[0].Subject, "CN=Zelmora Test CA");
    EXPECT_EQ(ca[0].Issuer, "CN=Zelmora Test CA");
    const auto server = mail::ReadCertificateFile(certs_->Path("server.pem"));
    EXPECT_EQ(server[0].Subject, "CN=server");
    EXPECT_EQ(server[0].Issuer, "CN=Zelmora Test CA");
}

TEST_F(TrustedCertificate, DerAndBundlesReadAsThePemTheyHold) {
    const std::string der = folder_.Path("server.der");
    ASSERT_EQ(std::system(("openssl x509 -in '" + certs_->Path("server.pem") +
                           "' -outform der -out '" + der + "'")
                              .c_str()),
              0);
    const auto fromDer = mail::ReadCertificateFile(der);
    ASSERT_EQ(fromDer.size(), 1u);
    EXPECT_EQ(fromDer[0].Sha256, OpensslFingerprint(certs_->Path("server.pem")));

    // A file with the key between the certificates (as some servers keep
    // them): the key is passed over, the certificates come in file order.
    const std::string bundle = folder_.Path("bundle.pem");
    Write(bundle, ReadAll(certs_->Path("server.pem")) + ReadAll(certs_->Path("server.key")) +
                      ReadAll(certs_->Path("ca.pem")));
    const auto fromBundle = mail::ReadCertificateFile(bundle);
    ASSERT_EQ(fromBundle.size(), 2u);
    EXPECT_EQ(fromBundle[0].Subject, "CN=server");
    EXPECT_EQ(fromBundle[1].Subject, "CN=Zelmora Test CA");
}

TEST_F(TrustedCertificate, FilesThatCannotBeUsedAreRefusedByWhatIsWrong) {
    const std::string pem = ReadAll(certs_->Path("ca.pem"));
    std::string damaged = pem;
    damaged[damaged.size() / 2] = '!';
    const std::string der = folder_.Path("ca.der");
    ASSERT_EQ(std::system(("openssl x509 -in '" + certs_->Path("ca.pem") + "' -outform der -out '" +
                           der + "'")
                              .c_str()),
              0);
    Write(folder_.Path("empty.pem"), "");
    Write(folder_.Path("text.pem"), "not a certificate\n");
    Write(folder_.Path("damaged.pem"), damaged);
    Write(folder_.Path("der-and-more.der"), ReadAll(der) + "more");
    Write(folder_.Path("huge.pem"), std::string(5 * 1024 * 1024, 'A'));
    const struct {
        std::string path;
        TCertificateFileFault fault;
    } cases[] = {
        {folder_.Path("nowhere.pem"), TCertificateFileFault::Missing},
        {folder_.Path("nowhere/ca.pem"), TCertificateFileFault::Missing},
        {folder_.Path(""), TCertificateFileFault::NotRegularFile},  // the folder itself
        {folder_.Path("empty.pem"), TCertificateFileFault::NotCertificate},
        {folder_.Path("text.pem"), TCertificateFileFault::NotCertificate},
        {certs_->Path("server.key"), TCertificateFileFault::NotCertificate},
        {folder_.Path("damaged.pem"), TCertificateFileFault::NotCertificate},
        {folder_.Path("der-and-more.der"), TCertificateFileFault::NotCertificate},
        {folder_.Path("huge.pem"), TCertificateFileFault::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            mail::ReadCertificateFile(c.path);
            ADD_FAILURE() << "read as a certificate";
        } catch (const ECertificateFile& e) {
            EXPECT_EQ(e.Fault(), c.fault) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
        }
    }
}

}  // namespace
