#pragma once

// The seam through which the object editors reach e-mail: the send-e-mail
// window's values, the SMTP password, certificate password and signature
// windows, and the sender of one message. The output layer, which builds
// those windows and the SMTP sender, registers its implementation in the
// run's session (TRunSession::SetEmailService) at start-up; until then the
// session holds none and callers report that output is not available. GUI
// thread only.
//
// Passwords are secrets: they live in memory only and are never logged,
// shown or written anywhere.

#include <memory>
#include <string>
#include <vector>

class QWidget;
class TMessageTemplates;
class TSendEmailProgressWnd;

// What the send-e-mail window holds (texts UTF-8, trimmed as the window
// gives them).
struct TSendEmailValues {
    std::string Recipient;
    std::string Subject;
    std::string Content;  // the message in the program's tag markup
    bool StoreAttachment = false;
    std::string AttachmentPath;  // where the PDF is kept when StoreAttachment
    bool SignEnabled = true;     // whether signing may be chosen
    bool Sign = false;           // false whenever SignEnabled is false
    // The compose frame's font of the body.
    std::string FontFace;
    int FontSize = 12;  // points
    // The sending values: priority (0 high, 1 normal, 2 low) and the
    // read-receipt request.
    int Priority = 1;
    bool ReturnReceipt = false;
};

// The signature options window's values, trimmed of blanks.
struct TSignatureOptions {
    std::string CertificateFile;
    std::string Reason;
    std::string Location;
    std::string Contact;
};

// One message to one recipient, sent once and destroyed.
class TEmailSender {
  public:
    virtual ~TEmailSender();

    // Sends the message on a worker thread, keeping the GUI alive, and
    // reports progress to `progress` (already shown by the caller). Returns
    // when the server took the message; throws std::exception with a
    // translated reason otherwise. Shows no message box.
    virtual void Send(TSendEmailProgressWnd& progress) = 0;

    std::string Login;
    std::string Password;  // secret; wiped when the sender is destroyed
    std::string From;
    std::string ReplyTo;
    std::string DescriptiveName;
    std::string Host;
    int Port = 25;
    bool UseSSL = false;
    // A certificate file trusted for the server (with UseSSL); empty = none.
    std::string TrustedCertificateFile;
    bool ReturnReceipt = false;
    int Priority = 1;
    std::string FontFace;
    int FontSize = 12;
    std::string Content;
    std::string Recipient;
    std::string Subject;
    int ConnectTimeout = 10000;  // milliseconds
    std::string MailAgent;       // the X-Mailer header; empty = none
    std::vector<std::string> AttachmentPaths;
    // Names the recipient sees, one per path in the same order; empty = the
    // file-name part of each path.
    std::vector<std::string> AttachmentNames;
};

class TEmailService {
  public:
    virtual ~TEmailService() = default;

    // The send-e-mail window, modal over `owner`; true when the user chose to
    // send. The window keeps its values between showings.
    virtual bool ShowSendEmailWindow(QWidget* owner) = 0;
    virtual TSendEmailValues GetSendEmailValues() const = 0;
    // Prepares the window for a message: `values`, and `templates` to choose
    // from (those of the settings of the window that sends).
    virtual void SetSendEmailValues(const TSendEmailValues& values,
                                    TMessageTemplates& templates) = 0;
    // The SMTP password window, modal over `owner`; on true `password` holds
    // the password entered.
    virtual bool AskSMTPPassword(QWidget* owner, std::string& password) = 0;
    // The certificate password window, modal over `owner` (it keeps its last
    // entry); on true `password` holds the password as typed.
    virtual bool AskCertificatePassword(QWidget* owner, std::string& password) = 0;
    // The signature options window, modal over `owner`; on true `options`
    // holds its values.
    virtual bool AskSignatureOptions(QWidget* owner, TSignatureOptions& options) = 0;
    // A new sender with the constructor's values.
    virtual std::unique_ptr<TEmailSender> MakeSender() = 0;
};
