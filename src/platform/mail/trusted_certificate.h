#pragma once

// A certificate file the user names as trusted for the mail server: the
// server's own certificate (self-signed) or that of the authority that
// issued it (a company's own CA). It is trusted in addition to the system's
// certificates; the server is still verified, and its name still checked.
//
// What the settings show of the file and what a transfer trusts come from
// the same reading, so the fingerprint shown is the certificate trusted.

#include <openssl/types.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/files/regular_file.h"

namespace mail {

// One certificate of the file.
struct TCertificateInfo {
    std::string Subject;  // one line, UTF-8 ("CN=Mail,O=Firma")
    std::string Issuer;
    std::string Sha256;     // of the DER form: 32 bytes as "AB:CD:...", upper case
    int64_t NotBefore = 0;  // validity, seconds since 1970-01-01 UTC
    int64_t NotAfter = 0;
};

enum class TCertificateFileFault {
    Missing,         // no file of that name
    NotRegularFile,  // a named pipe, device, socket or folder: never opened
    Unreadable,      // no permission, a read error
    TooLarge,        // far bigger than any certificate file
    NotCertificate,  // holds no certificate (PEM or DER) that OpenSSL reads
};

class ECertificateFile : public std::runtime_error {
  public:
    ECertificateFile(const std::string& text, TCertificateFileFault fault,
                     files::TPathKind kind = files::TPathKind::Regular)
        : std::runtime_error(text), FFault(fault), FKind(kind) {}
    TCertificateFileFault Fault() const { return FFault; }
    // What the path names for NotRegularFile.
    files::TPathKind PathKind() const { return FKind; }

  private:
    TCertificateFileFault FFault;
    files::TPathKind FKind;
};

// Every certificate of the file at `path`, in file order: a PEM file with
// one or more CERTIFICATE blocks (other blocks, e.g. a key, are passed over)
// or one DER certificate. Never empty; throws ECertificateFile (with the
// path and the fault in English) when the file cannot be used.
std::vector<TCertificateInfo> ReadCertificateFile(const std::string& path);

// Adds every certificate of the file to `store` as a trust anchor. Throws
// ECertificateFile as ReadCertificateFile, before anything is added.
void TrustCertificateFile(const std::string& path, X509_STORE* store);

}  // namespace mail
