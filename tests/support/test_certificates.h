#pragma once

// Certificates for HTTPS tests, made by the openssl tool at test time in a
// scratch folder (removed with the object): a test CA, a server certificate
// it signed for 127.0.0.1, one it signed for another host name, and a
// self-signed one for 127.0.0.1 that no CA vouches for.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace testsupport {

class TTestCertificates {
  public:
    TTestCertificates() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zelmora-certs-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a folder for the test certificates");
        folder_ = pattern;
        try {
            const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
            Run("openssl req -x509" + key + " -days 2 -subj '/CN=Zelmora Test CA'" +
                " -addext basicConstraints=critical,CA:TRUE" +
                " -addext keyUsage=critical,keyCertSign,cRLSign -keyout " + Path("ca.key") +
                " -out " + CaFile());
            Signed("server", "IP:127.0.0.1");
            Signed("otherhost", "DNS:elsewhere.example");
            Run("openssl req -x509" + key + " -days 2 -subj '/CN=127.0.0.1'" +
                " -addext subjectAltName=IP:127.0.0.1 -keyout " + Path("selfsigned.key") +
                " -out " + Path("selfsigned.pem"));
        } catch (...) {
            // The destructor does not run for a half-made object.
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
            throw;
        }
    }
    ~TTestCertificates() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TTestCertificates(const TTestCertificates&) = delete;
    TTestCertificates& operator=(const TTestCertificates&) = delete;

    // The test CA's certificate (PEM).
    std::string CaFile() const { return Path("ca.pem"); }
    // Certificate and key of a server: "server" (the CA's, for 127.0.0.1),
    // "otherhost" (the CA's, for another name), "selfsigned".
    std::string CertFile(const std::string& name) const { return Path(name + ".pem"); }
    std::string KeyFile(const std::string& name) const { return Path(name + ".key"); }

  private:
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    static void Run(const std::string& command) {
        if (system((command + " >/dev/null 2>&1").c_str()) != 0)
            throw std::runtime_error("command failed: " + command);
    }

    void Signed(const std::string& name, const std::string& altName) const {
        std::ofstream(Path(name + ".ext"))
            << "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\nsubjectAltName=" << altName
            << "\n";
        Run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj '/CN=" +
            name + "' -keyout " + Path(name + ".key") + " -out " + Path(name + ".csr"));
        Run("openssl x509 -req -days 2 -in " + Path(name + ".csr") + " -CA " + CaFile() +
            " -CAkey " + Path("ca.key") + " -CAcreateserial -extfile " + Path(name + ".ext") +
            " -out " + Path(name + ".pem"));
    }

    std::filesystem::path folder_;
};

}  // namespace testsupport
