#include "layout/pdf_signing.h"

#include "platform/pdf/pdf_signer.h"
#include "platform/translation/lookup.h"

std::string SignPDFErrorText(int code) {
    if (code >= pdf::kSignInputNotFound && code <= pdf::kSignFieldNameBlank)
        return GLS_LngStr("PRINTING", "SignPDFError_" + std::to_string(code));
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
    const int result = pdf::SignFile(sign);
    WipeSecret(sign.CertificatePassword);
    WipeSecret(sign.InputPassword);
    if (result != pdf::kSignOk)
        throw ESignPDFError(SignPDFErrorText(result));
}
