#pragma once

// The signer's key and certificates, taken from a password-protected PKCS#12
// file, and the detached CMS signature made with them.

#include <ctime>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace pdf {

enum class TIdentityResult {
    Ok,
    FileNotFound,    // the file cannot be opened
    NotRegularFile,  // a named pipe, device, socket or folder: never opened
    Invalid,         // PKCS#12, but no usable certificate in it, or the key does not match it
    WrongPassword,   // the password does not open it
    UnknownFormat,   // not a PKCS#12 file
    NoPrivateKey,    // no private key in it
    TooLarge,        // larger than any PKCS#12 file (files::kPkcs12FileMaxBytes): never read
};

struct TSigningIdentity {
    struct TKeyFree {
        void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    };
    struct TCertFree {
        void operator()(X509* c) const { X509_free(c); }
    };
    struct TChainFree {
        void operator()(STACK_OF(X509) * s) const { sk_X509_pop_free(s, X509_free); }
    };
    std::unique_ptr<EVP_PKEY, TKeyFree> Key;
    std::unique_ptr<X509, TCertFree> Certificate;
    std::unique_ptr<STACK_OF(X509), TChainFree> Chain;  // further certificates; may be null
};

// Whether the file at `path` is a PKCS#12 file, looked at without its
// password: Ok, or FileNotFound, NotRegularFile, TooLarge or UnknownFormat
// (as LoadPkcs12 would find them before it asks for the password).
TIdentityResult CheckPkcs12File(const std::string& path);

// Opens a PKCS#12 file with a UTF-8 password. An empty password also opens
// files made with no password at all. Files protected with older algorithms
// (RC2, 3DES) are opened too. The password is neither kept nor logged.
TIdentityResult LoadPkcs12(const std::string& path, const std::string& password,
                           TSigningIdentity& identity);

// The first and last moments (UTC, to the second) at which the certificate
// is valid. False when either date cannot be read.
bool CertificateValidity(const TSigningIdentity& identity, std::time_t& notBefore,
                         std::time_t& notAfter);

// A detached CMS SignedData (SHA-256, the whole chain included) over the
// concatenation of the parts, in DER. Empty when OpenSSL refuses, e.g. for a
// key that cannot sign.
std::string SignDetached(const TSigningIdentity& identity,
                         std::initializer_list<std::string_view> parts);

}  // namespace pdf
