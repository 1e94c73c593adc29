/*
 * Connects the shell's e-mail interface to the windows of the output layer. RegisterEmailWindows
 * puts window factories into the registry under their class names and installs the service in the
 * session; the service then fetches its windows by the same names, so a name changed in one place
 * must change in the other. For a message, SetSendEmailValues fills the kept send window,
 * ShowSendEmailWindow runs it, and GetSendEmailValues reads back what the user left there.
 */
#include "output/email_windows.h"

#include <QLineEdit>
#include <QStandardPaths>

#include <memory>
#include <string>
#include <utility>

#include "layout/digital_signature_wnd.h"
#include "output/compose_email_dialogs.h"
#include "output/email_settings_wnd.h"
#include "output/emailer/emailer.h"
#include "output/message_templates_wnd.h"
#include "output/send_email_wnd.h"
#include "shell/services/run_session.h"
#include "shell/settings/message_templates.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/qt_texts.h"
#include "shell/toolkit/window_registry.h"

TSendEmailWndEx* TOutputEmailService::Window() {
    return KeptWindow<TSendEmailWndEx>("TSendEmailWndEx");
}

bool TOutputEmailService::ShowSendEmailWindow(QWidget* owner) {
    return ExecOver(*Window(), owner) == QDialog::Accepted;
}

// Reads the window as it stands, whether it was accepted or cancelled, so the caller has to go by
// the result of ShowSendEmailWindow. The texts leave as UTF-8, the encoding SetSendEmailValues
// takes them in.
TSendEmailValues TOutputEmailService::GetSendEmailValues() const {
    const TSendEmailWndEx* window = Window();
    TSendEmailValues values;
    values.Recipient = window->GetRecipientAddress().toStdString();
    values.Subject = window->GetSubject().toStdString();
    values.Content = window->GetContent().toStdString();
    values.StoreAttachment = window->GetStoreAttachment();
    values.AttachmentPath = window->GetAttachmentPath().toStdString();
    values.SignEnabled = window->GetSignEnabled();
    values.Sign = window->GetSign();
    values.FontFace = window->GetFontFace().toStdString();
    values.FontSize = window->GetFontSize();
    values.Priority = window->Priority;
    values.ReturnReceipt = window->ReturnReceipt;
    return values;
}

void TOutputEmailService::SetSendEmailValues(const TSendEmailValues& values,
                                             TMessageTemplates& templates) {
    TSendEmailWndEx* window = Window();
    window->Priority = values.Priority;
    window->ReturnReceipt = values.ReturnReceipt;
    window->SetFontFace(FromUtf8(values.FontFace));
    window->SetFontSize(values.FontSize);
    window->SetRecipientAddress(FromUtf8(values.Recipient));
    window->SetSubject(FromUtf8(values.Subject));
    window->SetContent(FromUtf8(values.Content));
    window->SetTemplates(&templates);
    // The given subject and content must already be set here, because choosing the default
    // template replaces them; without a default template they stay.
    if (const TMessageTemplate* preferred = templates.GetDefault()) {
        window->SelectTemplate(preferred);
        // Only the subject falls back to the given value; the content remains what the template
        // made it.
        if (window->GetSubject().isEmpty())
            window->SetSubject(FromUtf8(values.Subject));
    }
    window->SetSignEnabled(values.SignEnabled);
    // The held path is read before the new one is set, so a bare file name lands in the folder
    // used for the previous message.
    window->SetAttachmentPath(
        AttachmentPathFor(FromUtf8(values.AttachmentPath), window->EAttachmentPath->text(),
                          QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    window->UpdateControls();
}

// With "a.pdf" given and "/out/old.pdf" held, the last slash is at 4, the folder is "/out/" and
// the result "/out/a.pdf". With "old.pdf" held there is no slash, so documents "/docs" gives
// "/docs/a.pdf".
QString TOutputEmailService::AttachmentPathFor(const QString& given, const QString& held,
                                               const QString& documents) {
    // One slash anywhere is enough: a relative "sub/a.pdf" is also returned unchanged.
    if (given.contains('/'))
        return given;
    if (given.isEmpty())
        return held;
    const qsizetype slash = held.lastIndexOf('/');
    QString folder = slash >= 0 ? held.left(slash + 1) : documents;
    // A folder cut from the held path already ends in a slash; the documents folder may not.
    if (!folder.endsWith('/'))
        folder += '/';
    return folder + given;
}

// The caller's string is written only after confirmation; a cancelled prompt leaves it as it was.
// The field is cleared in both cases, and only after it was read, since the window is kept for the
// next prompt.
bool TOutputEmailService::AskSMTPPassword(QWidget* owner, std::string& password) {
    auto* prompt = KeptWindow<TSMTPPasswordWnd>("TSMTPPasswordWnd");
    const bool confirmed = ExecOver(*prompt, owner) == QDialog::Accepted;
    if (confirmed)
        password = prompt->GetPassword().toStdString();
    // The typed password does not stay in the window.
    prompt->EPassword->clear();
    return confirmed;
}

bool TOutputEmailService::AskCertificatePassword(QWidget* owner, std::string& password) {
    return RunCertificatePasswordWnd(owner, password);
}

bool TOutputEmailService::AskSignatureOptions(QWidget* owner, TSignatureOptions& options) {
    return RunSignatureOptionsWnd(owner, "TDigitalSignatureWndEx", options);
}

// Each call makes a new sender owned by the caller. Only the authorities file is filled in here;
// account and message are still to be set.
std::unique_ptr<TEmailSender> TOutputEmailService::MakeSender() {
    auto sender = std::make_unique<Emailer::TEmailer>();
    sender->ExtraAuthoritiesFile = FExtraAuthoritiesFile;
    return sender;
}

void RegisterEmailWindows(TRunSession& session, std::string extraAuthoritiesFile) {
    RegisterWindow("TComposeEmailFontFaceWnd",
                   [] { return std::make_unique<TComposeEmailFontFaceWnd>(); });
    RegisterWindow("TComposeEmailFontSizeWnd",
                   [] { return std::make_unique<TComposeEmailFontSizeWnd>(); });
    RegisterWindow("TComposeEmailImageWnd",
                   [] { return std::make_unique<TComposeEmailImageWnd>(); });
    RegisterWindow("TComposeEmailLinkWnd", [] { return std::make_unique<TComposeEmailLinkWnd>(); });
    RegisterWindow("TComposeEmailMailLinkWnd",
                   [] { return std::make_unique<TComposeEmailMailLinkWnd>(); });
    RegisterWindow("TPreviewEmailWnd", [] { return std::make_unique<TPreviewEmailWnd>(); });
    RegisterWindow("TNewMessageTemplateWnd",
                   [] { return std::make_unique<TNewMessageTemplateWnd>(); });
    RegisterWindow("TMessageTemplatesWnd", [] { return std::make_unique<TMessageTemplatesWnd>(); });
    // This window edits the settings of the window that opens it, so its factory takes the
    // services when it is made.
    RegisterServicesWindow("TEmailSettingsWnd", [](const TApplicationServices& services) {
        return std::make_unique<TEmailSettingsWnd>(services);
    });
    RegisterWindow("TSMTPPasswordWnd", [] { return std::make_unique<TSMTPPasswordWnd>(); });
    RegisterWindow("TSendEmailWnd", [] { return std::make_unique<TSendEmailWnd>(); });
    RegisterWindow("TSendEmailWndEx", [] { return std::make_unique<TSendEmailWndEx>(); });
    session.SetEmailService(std::make_shared<TOutputEmailService>(std::move(extraAuthoritiesFile)));
}
