#pragma once

// Signing a PDF file that this program wrote: an incremental update appended
// to the unchanged file adds an invisible signature field on the first page
// and a detached CMS signature (SHA-256) made with a PKCS#12 certificate.

#include <ctime>
#include <string>

namespace pdf {

// The results of SignFile. The numbers are what callers map to their messages.
enum TSignFileResult : int {
    kSignOk = 1,
    kSignInputNotFound = 2,
    kSignInputUnreadable = 3,  // not PDF, damaged, or cross-reference streams
    kSignInputEncrypted = 4,   // encrypted files are never opened
    kSignCertificateNotFound = 5,
    kSignCertificateInvalid = 6,  // PKCS#12 without a usable certificate
    kSignCertificatePassword = 7,
    kSignCertificateFormat = 8,  // not a PKCS#12 file
    kSignNoPrivateKey = 9,
    kSignOutputNotWritten = 10,
    kSignFailed = 11,
    kSignFieldNameBlank = 12,
    kSignCertificateExpired = 13,         // the signing time is after the certificate's last day
    kSignCertificateNotYetValid = 14,     // the signing time is before its first day
    kSignCertificateNotRegularFile = 15,  // a named pipe, device, socket or folder: never opened
    kSignCertificateTooLarge = 16,        // past files::kPkcs12FileMaxBytes: never read
    kSignInputTooLarge = 17,              // past files::kPdfToSignMaxBytes: never read
};

// All texts are UTF-8.
struct TSignFileParams {
    std::string InputFile;
    std::string InputPassword;  // unused: encrypted input is refused
    std::string FieldName;      // name of the new signature field; must not be blank
    std::string OutputFile;     // may be the input file itself
    std::string CertificateFile;
    std::string CertificatePassword;
    std::string Reason;  // each of these three is left out of the signature when empty
    std::string Location;
    std::string ContactInfo;
    std::time_t SigningTime = 0;  // 0: now; written in the local time zone
};

// Signs InputFile into OutputFile and returns kSignOk, or the first failure
// in this order: field name, input file, certificate (including its dates
// against the signing time), signing, writing. When the certificate is
// expired or not yet valid and certificateLimit is given, it receives the
// date crossed: the certificate's notAfter or notBefore. The
// output is replaced atomically, so a failure never leaves a partial or
// missing output; the input is only read, unless it is the output too.
// Never throws; never writes the certificate password anywhere.
int SignFile(const TSignFileParams& params, std::time_t* certificateLimit = nullptr);

}  // namespace pdf
