#include "shell/services/document_output.h"

#include <string.h>

#include <utility>

namespace {

std::shared_ptr<TDocumentOutput>& Registered() {
    static std::shared_ptr<TDocumentOutput> output;
    return output;
}

}  // namespace

void InitPDFParams(TPDFParams& params) {
    params = TPDFParams();
}

TDocumentOutput* DocumentOutput() {
    return Registered().get();
}

std::shared_ptr<TDocumentOutput> SetDocumentOutput(std::shared_ptr<TDocumentOutput> output) {
    return std::exchange(Registered(), std::move(output));
}

std::string& PDFCertificateFile() {
    static std::string file;
    return file;
}

std::string& PDFCertificatePassword() {
    static std::string password;
    return password;
}

void WipeSecret(std::string& secret) {
    if (!secret.empty())
        explicit_bzero(secret.data(), secret.size());
    secret.clear();
}
