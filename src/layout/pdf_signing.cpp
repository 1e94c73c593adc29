#include "layout/pdf_signing.h"

#include <cstdio>
#include <ctime>

#include "platform/files/file_bounds.h"
#include "platform/pdf/pdf_signer.h"
#include "platform/pdf/signing_identity.h"
#include "platform/translation/file_reasons.h"
#include "platform/translation/lookup.h"
#include "shell/services/error_reasons.h"

namespace {

std::string LocalDate(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return text;
}

}  // namespace

std::string SignPDFErrorText(int code, std::time_t certificateLimit,
                             const std::string& certificateFile, const std::string& pdfFile) {
    const std::string key = "SignPDFError_" + std::to_string(code);
    switch (code) {
        case pdf::kSignCertificateExpired:
        case pdf::kSignCertificateNotYetValid:
            return GLS_LngStr("PRINTING", key, LocalDate(certificateLimit));
        case pdf::kSignCertificateNotFound:
        case pdf::kSignCertificateInvalid:
        case pdf::kSignCertificatePassword:
        case pdf::kSignCertificateFormat:
        case pdf::kSignNoPrivateKey:
            return GLS_LngStr("PRINTING", key, certificateFile);
        case pdf::kSignInputNotFound:
        case pdf::kSignInputUnreadable:
        case pdf::kSignInputEncrypted:
        case pdf::kSignOutputNotWritten:
            return GLS_LngStr("PRINTING", key, pdfFile);
        case pdf::kSignFailed:
        case pdf::kSignFieldNameBlank:
            return GLS_LngStr("PRINTING", key);
        default:
            return GLS_LngStr("PRINTING", "SignPDFError_Undefined");
    }
}

std::string CertificateFileProblem(const std::string& certificateFile) {
    switch (pdf::CheckPkcs12File(certificateFile)) {
        case pdf::TIdentityResult::Ok:
            return {};
        case pdf::TIdentityResult::TooLarge:
            return translation::TooLargeFileText(certificateFile, files::kPkcs12FileMaxBytes);
        case pdf::TIdentityResult::NotRegularFile:
        case pdf::TIdentityResult::FileNotFound:
            if (const std::string problem = RegularFileProblem(certificateFile); !problem.empty())
                return problem;
            return SignPDFErrorText(pdf::kSignCertificateNotFound, 0, certificateFile);
        case pdf::TIdentityResult::Invalid:
        case pdf::TIdentityResult::WrongPassword:
        case pdf::TIdentityResult::UnknownFormat:
        case pdf::TIdentityResult::NoPrivateKey:
            break;
    }
    return SignPDFErrorText(pdf::kSignCertificateFormat, 0, certificateFile);
}

void SignPDF(const TPDFSignatureParams& params) {
    pdf::TSignFileParams sign;
    sign.InputFile = params.InputFile;
    sign.InputPassword = params.InputPassword;
    sign.FieldName = params.FieldName;
    sign.OutputFile = params.OutputFile;
    sign.CertificateFile = params.CertificateFile;
    sign.CertificatePassword = params.CertificatePassword;
    sign.Reason = params.Reason;
    sign.Location = params.Location;
    sign.ContactInfo = params.Contact;
    std::time_t certificateLimit = 0;
    const int result = pdf::SignFile(sign, &certificateLimit);
    WipeSecret(sign.CertificatePassword);
    WipeSecret(sign.InputPassword);
    if (result == pdf::kSignCertificateTooLarge)
        throw ESignPDFError(
            translation::TooLargeFileText(params.CertificateFile, files::kPkcs12FileMaxBytes));
    if (result == pdf::kSignInputTooLarge)
        throw ESignPDFError(
            translation::TooLargeFileText(params.InputFile, files::kPdfToSignMaxBytes));
    if (result == pdf::kSignCertificateNotRegularFile) {
        if (const std::string problem = RegularFileProblem(params.CertificateFile);
            !problem.empty())
            throw ESignPDFError(problem);
    }
    if (result != pdf::kSignOk)
        throw ESignPDFError(SignPDFErrorText(
            result, certificateLimit, params.CertificateFile,
            result == pdf::kSignOutputNotWritten ? params.OutputFile : params.InputFile));
}
