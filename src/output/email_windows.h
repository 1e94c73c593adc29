#pragma once

// The e-mail windows of the output layer behind the shell's e-mail seam
// (shell/services/email_service.h): the editors' PDF routine reaches the
// send window, the password prompts, the signature options and the SMTP
// sender through TOutputEmailService, and the settings page reaches the
// template editor through the window registry. GUI thread only.

#include <QString>
#include <memory>
#include <string>
#include <utility>

#include "shell/services/email_service.h"

class TRunSession;
class TSendEmailWndEx;

class TOutputEmailService : public TEmailService {
  public:
    // Its senders trust the certificate authorities of `extraAuthoritiesFile`
    // besides the system's (a PEM file; empty: none, as in the program).
    explicit TOutputEmailService(std::string extraAuthoritiesFile = {})
        : FExtraAuthoritiesFile(std::move(extraAuthoritiesFile)) {}

    // The kept TSendEmailWndEx, modal over `owner`; true after Send.
    bool ShowSendEmailWindow(QWidget* owner) override;
    TSendEmailValues GetSendEmailValues() const override;
    // Prepares the send window for a new message: the values, then
    // `templates` (the sending window's settings') with nothing chosen; a default template loads
    // its subject and body (an empty subject of it keeps the given one). The store and sign choices
    // stay as the user left them (a clear SignEnabled clears the sign choice). An attachment path
    // without a folder goes into the folder of the path the window holds, or into the documents
    // folder.
    void SetSendEmailValues(const TSendEmailValues& values, TMessageTemplates& templates) override;
    bool AskSMTPPassword(QWidget* owner, std::string& password) override;
    bool AskCertificatePassword(QWidget* owner, std::string& password) override;
    bool AskSignatureOptions(QWidget* owner, TSignatureOptions& options) override;
    // An Emailer::TEmailer.
    std::unique_ptr<TEmailSender> MakeSender() override;

    // Where the attachment goes: `given` when it names a folder; else `given`
    // in the folder of `held` ("/" paths), or in `documents` when `held` has
    // no folder; `held` when `given` is empty.
    static QString AttachmentPathFor(const QString& given, const QString& held,
                                     const QString& documents);

  private:
    static TSendEmailWndEx* Window();

    std::string FExtraAuthoritiesFile;
};

// Registers the e-mail windows (compose dialogs, preview, template editor
// and name prompt, settings window, password prompt, send windows), and the
// e-mail service in `session`, whose senders trust the authorities of
// `extraAuthoritiesFile` besides the system's (empty, as in the program:
// none). Part of RegisterOutputWindows.
void RegisterEmailWindows(TRunSession& session, std::string extraAuthoritiesFile = {});
