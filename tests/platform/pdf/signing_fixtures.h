#pragma once

// Material for signing tests and benchmarks, made at run time so that no key
// is ever committed: a throw-away folder, a test CA with a signer and their
// PKCS#12 files, PDFs written by Qt, and the command-line checkers.

#include <QJsonObject>
#include <set>
#include <string>
#include <vector>

namespace pdftest {

// Runs a shell command; returns its exit code and its output (standard output,
// and standard error too when withErrors).
int RunCommand(const std::string& command, std::string* output = nullptr, bool withErrors = true);

// Quotes a path for the shell.
std::string Quote(const std::string& text);

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// The names in a folder.
std::set<std::string> FilesIn(const std::string& folder);

// A fresh folder under the system temporary folder, removed with its contents.
class TTempDir {
  public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// The test certificates, made once per process: a CA, a signer certified by
// it, and PKCS#12 files of the signer in several forms. Every file but
// NoPassword and the Polish one has the password "tajne hasło".
struct TTestCertificates {
    std::string Folder;
    std::string CaCertificate;   // PEM
    std::string Modern;          // AES-256, SHA-256 MAC
    std::string Legacy;          // -legacy: RC2-40 certificate bag, 3DES key
    std::string TripleDes;       // 3DES bags, SHA-1 MAC
    std::string PolishPassword;  // password kPolishPassword
    std::string NoPassword;      // exported with an empty password
    std::string NoKey;           // certificate only
    std::string NoCertificate;   // key only
    std::string CannotSign;      // an X25519 key: a key agreement key, no signatures
    std::string Expired;         // valid 2020-01-01 12:00 to 2025-03-01 12:00 UTC
    std::string NotYetValid;     // valid 2040-01-01 12:00 to 2045-01-01 12:00 UTC
    std::string LongLived;       // valid 2020-01-01 12:00 to 2040-01-01 12:00 UTC
    std::string NssDatabase;     // "sql:<folder>" trusting the CA
};
inline constexpr const char* kPassword = "tajne hasło";
inline constexpr const char* kPolishPassword = "Zażółć gęślą jaźń";

const TTestCertificates& TestCertificates();

// A PDF of the given objects, numbered from 1 (object 1 is the catalog), with
// a classic cross-reference table and trailer.
std::string BuildPdf(const std::vector<std::string>& objects);

// The output of pdfsig checking path against the test CA.
std::string CheckSignatures(const std::string& path);

// The objects of a PDF as qpdf reads them ("obj:7 0 R" -> {"value": ...}),
// strings decoded ("u:Kraków"). Empty when qpdf fails.
QJsonObject QpdfObjects(const std::string& path);

// Writes a PDF through Qt's PDF writer: pageCount A4 pages with Polish text.
void WriteQtPdf(const std::string& path, int pageCount = 1);

}  // namespace pdftest
