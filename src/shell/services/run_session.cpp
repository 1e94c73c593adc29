/*
 * Keeps the state of one run in plain members. The protection reason doubles as the guard flag: an
 * empty text means the data file may be written. Registering an output or e-mail service swaps the
 * shared pointer and hands back the old one, so a caller can restore it.
 */
#include "shell/services/run_session.h"

#include <utility>

#include "shell/services/document_output.h"
#include "shell/services/email_service.h"

TRunSession::TRunSession() = default;

// The wiping runs before the members are destroyed, while the strings still hold their characters.
TRunSession::~TRunSession() {
    ForgetPDFCertificate();
    WipeSecret(FSmtpAccount.Password);
}

void TRunSession::SetDataFileProtected(const std::string& reason) {
    FProtectionReason = reason;
}

bool TRunSession::IsDataFileProtected() const {
    return !FProtectionReason.empty();
}

const std::string& TRunSession::DataFileProtectionReason() const {
    return FProtectionReason;
}

bool TRunSession::DataFolderWriteFailed() const {
    return FWriteFailed;
}

void TRunSession::SetDataFolderWriteFailed(bool failed) {
    FWriteFailed = failed;
}

TDocumentOutput* TRunSession::DocumentOutput() const {
    return FOutput.get();
}

std::shared_ptr<TDocumentOutput> TRunSession::SetDocumentOutput(
    std::shared_ptr<TDocumentOutput> output) {
    return std::exchange(FOutput, std::move(output));
}

TEmailService* TRunSession::EmailService() const {
    return FEmail.get();
}

std::shared_ptr<TEmailService> TRunSession::SetEmailService(
    std::shared_ptr<TEmailService> service) {
    return std::exchange(FEmail, std::move(service));
}

std::string& TRunSession::PDFCertificateFile() {
    return FCertificateFile;
}

std::string& TRunSession::PDFCertificatePassword() {
    return FCertificatePassword;
}

void TRunSession::ForgetPDFCertificate() {
    // Wiped rather than cleared, since clearing a string can leave its characters in memory.
    WipeSecret(FCertificatePassword);
    FCertificateFile.clear();
}

TRememberedSmtpAccount& TRunSession::SmtpAccount() {
    return FSmtpAccount;
}
