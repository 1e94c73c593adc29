/*
 * Wipes the password in the destructor body, before the string itself is freed.
 */
#include "shell/services/email_service.h"

#include "shell/services/document_output.h"

TEmailSender::~TEmailSender() {
    WipeSecret(Password);
}
