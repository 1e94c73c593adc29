#include "shell/services/email_service.h"

#include <utility>

#include "platform/context/application_context.h"
#include "shell/services/document_output.h"

namespace {

std::shared_ptr<TEmailService>& RegisteredEmailService() {
    struct TPart {
        std::shared_ptr<TEmailService> service{};
    };
    std::shared_ptr<TEmailService>& service = ApplicationContext().Part<TPart>().service;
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
    struct TPart {
        TRememberedSmtpAccount account{};
    };
    TRememberedSmtpAccount& account = ApplicationContext().Part<TPart>().account;
    return account;
}
