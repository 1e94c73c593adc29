#include "shell/services/email_service.h"

#include <utility>

#include "shell/services/document_output.h"

namespace {

std::shared_ptr<TEmailService>& RegisteredEmailService() {
    static std::shared_ptr<TEmailService> service;
    return service;
}

}  // namespace

TEmailSender::~TEmailSender() {
    WipeSecret(Password);
}

TEmailService* EmailService() {
    return RegisteredEmailService().get();
}

std::shared_ptr<TEmailService> SetEmailService(std::shared_ptr<TEmailService> service) {
    return std::exchange(RegisteredEmailService(), std::move(service));
}

TRememberedSmtpAccount& RememberedSmtpAccount() {
    static TRememberedSmtpAccount account;
    return account;
}
