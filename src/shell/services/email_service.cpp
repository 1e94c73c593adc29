#include "shell/services/email_service.h"

#include <utility>

#include "shell/services/document_output.h"
#include "shell/services/run_session.h"

TEmailSender::~TEmailSender() {
    WipeSecret(Password);
}

TEmailService* EmailService() {
    return RunSession().EmailService();
}

std::shared_ptr<TEmailService> SetEmailService(std::shared_ptr<TEmailService> service) {
    return RunSession().SetEmailService(std::move(service));
}

TRememberedSmtpAccount& RememberedSmtpAccount() {
    return RunSession().SmtpAccount();
}
