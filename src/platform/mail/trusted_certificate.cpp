/*
 * Loads the X.509 certificates of one PEM or DER file, either to describe them or to add them to
 * an OpenSSL trust store. Both public functions go through LoadCertificates, which gets the whole
 * file from ReadBytes and parses it in memory. A file that cannot be used ends in an
 * ECertificateFile with a fault code. OpenSSL's error queue belongs to the thread, so it is
 * cleared around the parsing and before the throws, leaving no stale entry for later calls.
 */
#include "platform/mail/trusted_certificate.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "platform/files/file_bounds.h"
#include "platform/files/regular_file.h"
#include "platform/files/system_error_text.h"

namespace mail {

namespace {

struct TX509Free {
    void operator()(X509* x) const { X509_free(x); }
};
using TX509 = std::unique_ptr<X509, TX509Free>;

struct TBioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};

// `what` completes the sentence begun with the path and brings its own full stop. The exception
// keeps the default path kind, Regular.
[[noreturn]] void Fail(const std::string& path, const std::string& what,
                       TCertificateFileFault fault) {
    ERR_clear_error();
    throw ECertificateFile("The certificate file \"" + path + "\" " + what, fault);
}

std::string ReadBytes(const std::string& path) {
    std::string bytes;
    files::TPathKind kind = files::TPathKind::Regular;
    if (files::ReadRegularFile(path, files::kCertificateFileMaxBytes, bytes, kind))
        return bytes;
    // Copied at once, since a later library call may overwrite errno.
    const int error = errno;
    // A missing path is left to the errno tests below. This throw is direct because Fail has no
    // parameter to carry `kind`.
    if (kind != files::TPathKind::Regular && kind != files::TPathKind::Missing) {
        ERR_clear_error();
        throw ECertificateFile("The certificate file \"" + path + "\" is not a regular file.",
                               TCertificateFileFault::NotRegularFile, kind);
    }
    // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist either.
    if (error == ENOENT || error == ENOTDIR)
        Fail(path, "does not exist.", TCertificateFileFault::Missing);
    if (error == EFBIG)
        Fail(path, "is too large to be a certificate file.", TCertificateFileFault::TooLarge);
    Fail(path, "cannot be read: " + files::SystemErrorText(error) + ".",
         TCertificateFileFault::Unreadable);
}

std::vector<TX509> LoadCertificates(const std::string& path) {
    const std::string bytes = ReadBytes(path);
    std::vector<TX509> certificates;
    ERR_clear_error();
    // The marker may stand anywhere, so text before the first PEM block does no harm.
    if (bytes.find("-----BEGIN") != std::string::npos) {
        // The BIO reads from `bytes` without copying it, so `bytes` must outlive it.
        std::unique_ptr<BIO, TBioFree> bio(
            BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
        if (!bio)
            Fail(path, "cannot be read.", TCertificateFileFault::Unreadable);
        // PEM_read_bio_X509 passes over blocks of other kinds and stops at
        // the end of the text or at a damaged certificate block.
        while (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr))
            certificates.emplace_back(cert);
    } else if (!bytes.empty()) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        // d2i_X509 moves `p` just past what it parsed, which lets the test below notice trailing
        // bytes.
        TX509 cert(d2i_X509(nullptr, &p, static_cast<long>(bytes.size())));
        // A DER file is one certificate and nothing after it.
        if (cert && p == reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size())
            certificates.push_back(std::move(cert));
    }
    // Even a good PEM file leaves an error queued, because the loop ends on a read that finds no
    // further block.
    ERR_clear_error();
    if (certificates.empty())
        Fail(path, "holds no certificate (PEM or DER).", TCertificateFileFault::NotCertificate);
    return certificates;
}

// Empty for a null name or when no BIO can be made. The RFC 2253 flags print the name's parts in
// reverse order, last one first.
std::string NameText(const X509_NAME* name) {
    std::unique_ptr<BIO, TBioFree> bio(BIO_new(BIO_s_mem()));
    if (!bio || name == nullptr)
        return {};
    // One line, characters beyond ASCII as UTF-8 rather than escaped.
    X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    char* data = nullptr;
    // `data` points into the BIO's own buffer, so the text is copied before the BIO is freed.
    const long size = BIO_get_mem_data(bio.get(), &data);
    return size > 0 ? std::string(data, static_cast<size_t>(size)) : std::string();
}

// Gives 0 for a time that is null or cannot be parsed. The parsed fields are in UTC, hence timegm;
// mktime would shift them by the local time zone.
int64_t Seconds(const ASN1_TIME* time) {
    std::tm tm{};
    if (time == nullptr || ASN1_TIME_to_tm(time, &tm) != 1)
        return 0;
    return static_cast<int64_t>(timegm(&tm));
}

// Digests the DER encoding, so a certificate has the same fingerprint whether its file was PEM or
// DER. Empty when the digest fails; otherwise 32 bytes give 64 digits and 31 colons, 95
// characters.
std::string Sha256(X509* cert) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (X509_digest(cert, EVP_sha256(), digest, &size) != 1)
        return {};
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned int i = 0; i < size; ++i) {
        if (i > 0)
            text += ':';
        // High half first: 0xA7 becomes "A7".
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0f];
    }
    return text;
}

}  // namespace

std::vector<TCertificateInfo> ReadCertificateFile(const std::string& path) {
    std::vector<TCertificateInfo> infos;
    // The names and times are read through pointers the certificate owns; `info` holds only
    // copies, so it stays valid once the certificates are freed.
    for (const TX509& cert : LoadCertificates(path)) {
        TCertificateInfo info;
        info.Subject = NameText(X509_get_subject_name(cert.get()));
        info.Issuer = NameText(X509_get_issuer_name(cert.get()));
        info.Sha256 = Sha256(cert.get());
        info.NotBefore = Seconds(X509_get0_notBefore(cert.get()));
        info.NotAfter = Seconds(X509_get0_notAfter(cert.get()));
        infos.push_back(std::move(info));
    }
    return infos;
}

void TrustCertificateFile(const std::string& path, X509_STORE* store) {
    const std::vector<TX509> certificates = LoadCertificates(path);
    for (const TX509& cert : certificates) {
        // The store takes its own reference (and answers 1 for one it holds
        // already); it fails only when out of memory.
        if (X509_STORE_add_cert(store, cert.get()) != 1)
            Fail(path, "cannot be added to the trusted certificates.",
                 TCertificateFileFault::Unreadable);
    }
}

}  // namespace mail
