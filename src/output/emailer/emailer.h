#pragma once

// The sender of one e-mail message: the body in the program's tag markup is
// turned into HTML, the PDF files are attached, and the message goes to one
// recipient through the user's SMTP server on a worker thread while the GUI
// thread keeps the interface alive and shows progress.
//
// A sender lives for one message: fill the fields (those of TEmailSender),
// call Send once, destroy it. GUI thread only (Send runs the worker itself).

#include <chrono>
#include <cstdint>
#include <string>

#include "shell/services/email_service.h"

class TProgressWnd;

namespace Emailer {

class TEmailer : public TEmailSender {
  public:
    TEmailer();
    ~TEmailer() override;

    // Every occurrence of `from` in `text` is replaced by `to`, searching
    // again from the start after each replacement, so that occurrences a
    // replacement brings together are replaced too. An empty `from` changes
    // nothing; a `to` that holds `from` is replaced in one pass (the
    // repeated form would never end).
    static void ReplaceAll(std::string& text, const std::string& from, const std::string& to);

    // The text for an HTML attribute's value in double quotes: '"', '\'',
    // '&', '<' and '>' become character references.
    static std::string EscapeAttributeValue(const std::string& value);

    // True when `address` begins with "http://" or "https://" (or, with
    // `mailto`, "mailto:"), in any letter case.
    static bool IsAllowedLink(const std::string& address, bool mailto);

    // The complete HTML document (UTF-8) for the markup, in the body font of
    // FontFace and FontSize: well-formed, every entity ended by ";", every
    // element closed in the order it was opened (a closing tag without its
    // opening writes nothing, what is open at the end is closed there). A
    // tag whose value is refused (a colour that is no name or #hex, a size
    // that is no number, a font name with CSS signs, a link that is no web
    // or mail address) writes no element of its own, or a bare <a> for a
    // link. Changes nothing in the sender.
    std::string MarkupToHtml(const std::string& markup) const;

    // Sends the message, reporting to `progress` (shown by the caller, left
    // visible). Returns when the server took the message. Throws
    // std::runtime_error with a translated text of section EMAILER
    // otherwise: InvalidAddress or CannotAttach before any connection,
    // a failed transfer's sentence (FailedConnect, FailedTimeout, FailedTls,
    // FailedLogin, FailedRefused or FailedTooLarge quoting the server's
    // refusal, FailedOverSizeLimit with the message's size and the limit the
    // server announced, or SendingFailed) followed by TechnicalDetails with
    // the transfer's own text, InterruptedOnDemand after the
    // abort button, RemoteHostNoReply when nothing moved for WatchdogPeriod.
    // Returns or throws only after the worker thread has ended. Shows no
    // message box; the password appears in no text.
    void Send(TProgressWnd& progress);
    void Send(TSendEmailProgressWnd& progress) override;

    // Byte size of the whole encoded message of the last Send.
    int64_t MessageSize = 0;
    // The transfer is given up when no byte moved for this long.
    std::chrono::milliseconds WatchdogPeriod{60000};
    // A PEM file of certificate authorities trusted besides the system's
    // (mail::TSmtpAccount::ExtraAuthoritiesFile); empty, as in the program,
    // = none.
    std::string ExtraAuthoritiesFile;
};

}  // namespace Emailer
