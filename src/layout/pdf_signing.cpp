#include "layout/pdf_signing.h"

#include <cstdio>
#include <ctime>

#include "platform/files/file_bounds.h"
#include "platform/pdf/pdf_signer.h"
#include "platform/translation/file_reasons.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/error_reasons.h"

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

std::string SignPDFErrorText(int code, std::time_t certificateLimit) {
    const std::string key = "SignPDFError_" + std::to_string(code);
    if (code == pdf::kSignCertificateExpired || code == pdf::kSignCertificateNotYetValid)
        return GLS_LngStr("PRINTING", key, LocalDate(certificateLimit));
    if (code >= pdf::kSignInputNotFound && code <= pdf::kSignFieldNameBlank)
        return GLS_LngStr("PRINTING", key);
    return GLS_LngStr("PRINTING", "SignPDFError_Undefined");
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
        throw ESignPDFError(SignPDFErrorText(result, certificateLimit));
}
