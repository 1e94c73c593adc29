/*
 * Reads a PKCS#12 file into a key, a certificate and its chain, and signs bytes with them through
 * OpenSSL. The password-free check and the full load share one bounded reader, so they agree on
 * which files are missing, too large or of another format. Loading then tests the password against
 * the MAC, parses the contents, if need be a second time with the legacy algorithms, and matches
 * the key with the certificate. Signing expects an identity that was loaded with the result Ok.
 */
#include "platform/pdf/signing_identity.h"

#include <algorithm>
#include <cerrno>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>

#include "platform/files/file_bounds.h"
#include "platform/files/regular_file.h"

namespace pdf {

namespace {

struct TBioFree {
    void operator()(BIO* b) const { BIO_free_all(b); }
};
struct TPkcs12Free {
    void operator()(PKCS12* p) const { PKCS12_free(p); }
};
struct TCmsFree {
    void operator()(CMS_ContentInfo* c) const { CMS_ContentInfo_free(c); }
};

// Older certificate files encrypt their bags with RC2 or DES, which OpenSSL 3
// keeps in its "legacy" provider. Loading it by name stops the default provider
// from loading on its own, so both are loaded, once, and stay until exit.
class TLegacyProviders {
  public:
    TLegacyProviders()
        : legacy_(OSSL_PROVIDER_load(nullptr, "legacy")),
          default_(OSSL_PROVIDER_load(nullptr, "default")) {}
    ~TLegacyProviders() {
        if (default_)
            OSSL_PROVIDER_unload(default_);
        if (legacy_)
            OSSL_PROVIDER_unload(legacy_);
    }
    TLegacyProviders(const TLegacyProviders&) = delete;
    TLegacyProviders& operator=(const TLegacyProviders&) = delete;
    bool Loaded() const { return legacy_ && default_; }

  private:
    OSSL_PROVIDER* legacy_;
    OSSL_PROVIDER* default_;
};

bool LoadLegacyProviders() {
    // Built on the first call, once even when several threads arrive together; a failed load is
    // remembered and not tried again.
    static const TLegacyProviders providers;
    return providers.Loaded();
}

// The null check is needed because ASN1_TIME_to_tm takes null to mean the current time. The fields
// it fills are in UTC, hence timegm and not mktime, which would apply the local zone.
bool ToTimeT(const ASN1_TIME* time, std::time_t& result) {
    std::tm tm{};
    if (!time || ASN1_TIME_to_tm(time, &tm) != 1)
        return false;
    result = ::timegm(&tm);
    return true;
}

}  // namespace

namespace {

// The PKCS#12 structure of the file at `path`, read bounded; null with
// `result` saying why when there is none.
std::unique_ptr<PKCS12, TPkcs12Free> ReadPkcs12(const std::string& path, TIdentityResult& result) {
    std::string bytes;
    files::TPathKind kind = files::TPathKind::Regular;
    if (!files::ReadRegularFile(path, files::kPkcs12FileMaxBytes, bytes, kind)) {
        // errno is looked at before any other call can change it. A regular file that fails for
        // another reason, such as missing permission, is reported as not found.
        if (kind != files::TPathKind::Regular && kind != files::TPathKind::Missing)
            result = TIdentityResult::NotRegularFile;
        else if (kind == files::TPathKind::Regular && errno == EFBIG)
            result = TIdentityResult::TooLarge;
        else
            result = TIdentityResult::FileNotFound;
        return nullptr;
    }
    // Set ahead of the parse, so that each early return below reports an unknown format.
    result = TIdentityResult::UnknownFormat;
    if (bytes.empty())
        return nullptr;
    // The BIO reads straight from `bytes` without a copy, so `bytes` must outlive it.
    std::unique_ptr<BIO, TBioFree> bio(
        BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
    // This decodes only the outer structure, which needs no password; the bags inside stay
    // encrypted.
    std::unique_ptr<PKCS12, TPkcs12Free> p12(bio ? d2i_PKCS12_bio(bio.get(), nullptr) : nullptr);
    if (!p12) {
        // OpenSSL's error queue belongs to the thread; an entry left here could be taken for the
        // failure of a later call.
        ERR_clear_error();
        return nullptr;
    }
    result = TIdentityResult::Ok;
    return p12;
}

}  // namespace

TIdentityResult CheckPkcs12File(const std::string& path) {
    TIdentityResult result = TIdentityResult::Ok;
    // The returned structure is freed at once; only `result` matters here.
    ReadPkcs12(path, result);
    return result;
}

TIdentityResult LoadPkcs12(const std::string& path, const std::string& password,
                           TSigningIdentity& identity) {
    TIdentityResult read = TIdentityResult::Ok;
    const std::unique_ptr<PKCS12, TPkcs12Free> p12 = ReadPkcs12(path, read);
    if (!p12)
        return read;

    // A file exported with no password is opened by an empty one: the MAC
    // then takes either the empty text or none at all.
    const char* pass = password.c_str();
    if (PKCS12_mac_present(p12.get())) {
        if (!PKCS12_verify_mac(p12.get(), pass, -1)) {
            if (!password.empty() || !PKCS12_verify_mac(p12.get(), nullptr, 0)) {
                ERR_clear_error();
                return TIdentityResult::WrongPassword;
            }
            // PKCS#12 derives different keys from an empty text and from no password, so the parse
            // gets the form that the MAC accepted.
            pass = nullptr;
        }
    }

    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    // Starts as null so that PKCS12_parse allocates a new stack instead of appending to an
    // existing one.
    STACK_OF(X509)* chain = nullptr;
    bool parsed = PKCS12_parse(p12.get(), pass, &key, &cert, &chain) == 1;
    if (!parsed) {
        ERR_clear_error();
        // The legacy providers are loaded only after a first failure, so files with current
        // algorithms never bring them in.
        if (LoadLegacyProviders())
            parsed = PKCS12_parse(p12.get(), pass, &key, &cert, &chain) == 1;
    }
    if (!parsed) {
        ERR_clear_error();
        // With a MAC the password has already been proved right, so the contents are at fault.
        // Without one, a failed parse is put down to the password.
        return PKCS12_mac_present(p12.get()) ? TIdentityResult::Invalid
                                             : TIdentityResult::WrongPassword;
    }
    // Ownership passes to `identity` before the checks, so the early returns leak nothing. They
    // can leave it partly filled, so it is usable only after Ok.
    identity.Key.reset(key);
    identity.Certificate.reset(cert);
    identity.Chain.reset(chain);
    if (!identity.Key)
        return TIdentityResult::NoPrivateKey;
    if (!identity.Certificate)
        return TIdentityResult::Invalid;
    if (X509_check_private_key(identity.Certificate.get(), identity.Key.get()) != 1) {
        ERR_clear_error();
        return TIdentityResult::Invalid;
    }
    return TIdentityResult::Ok;
}

std::string SignDetached(const TSigningIdentity& identity,
                         std::initializer_list<std::string_view> parts) {
    // CMS_PARTIAL keeps the structure open until CMS_dataFinal, so the signer and chain can be
    // added first. CMS_BINARY prevents line-end conversion, which would change the digest of a
    // PDF. CMS_DETACHED leaves the document out of the result.
    constexpr unsigned kFlags = CMS_DETACHED | CMS_BINARY | CMS_PARTIAL | CMS_NOSMIMECAP;
    std::unique_ptr<CMS_ContentInfo, TCmsFree> cms(
        CMS_sign(nullptr, nullptr, nullptr, nullptr, kFlags));
    bool ok = cms && CMS_add1_signer(cms.get(), identity.Certificate.get(), identity.Key.get(),
                                     EVP_sha256(), kFlags) != nullptr;
    if (ok && identity.Chain) {
        // The signer's own certificate is already in, added by CMS_add1_signer. The add1 calls
        // take their own references, so `identity` keeps its objects.
        for (int i = 0; ok && i < sk_X509_num(identity.Chain.get()); ++i)
            ok = CMS_add1_cert(cms.get(), sk_X509_value(identity.Chain.get(), i)) == 1;
    }
    // The parts are fed through the digest one after the other, so the
    // document is never copied into one buffer.
    if (ok) {
        BIO* sink = CMS_dataInit(cms.get(), nullptr);
        ok = sink != nullptr;
        for (std::string_view part : parts) {
            while (ok && !part.empty()) {
                // BIO_write takes an int length, so a part goes in pieces of at most 1 MiB: 2.5
                // MiB takes three writes.
                const int chunk = static_cast<int>(std::min<std::size_t>(part.size(), 1 << 20));
                ok = BIO_write(sink, part.data(), chunk) == chunk;
                part.remove_prefix(static_cast<std::size_t>(chunk));
            }
        }
        // The sink is freed after a failed write too, but the signature is computed only when
        // every byte went through.
        if (sink) {
            (void)BIO_flush(sink);
            ok = ok && CMS_dataFinal(cms.get(), sink) == 1;
            BIO_free_all(sink);
        }
    }
    std::string der;
    if (ok) {
        // A null pointer makes i2d_CMS_ContentInfo allocate the buffer, which must be released
        // with OPENSSL_free.
        unsigned char* out = nullptr;
        const int len = i2d_CMS_ContentInfo(cms.get(), &out);
        if (len > 0)
            der.assign(reinterpret_cast<const char*>(out), static_cast<std::size_t>(len));
        OPENSSL_free(out);
    }
    ERR_clear_error();
    return der;
}

// On false, `notBefore` may already have been written, so neither output counts.
bool CertificateValidity(const TSigningIdentity& identity, std::time_t& notBefore,
                         std::time_t& notAfter) {
    const X509* certificate = identity.Certificate.get();
    return certificate && ToTimeT(X509_get0_notBefore(certificate), notBefore) &&
           ToTimeT(X509_get0_notAfter(certificate), notAfter);
}

}  // namespace pdf
