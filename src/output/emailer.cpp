#include "output/emailer.h"

#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "framework/core/text_utils.h"
#include "platform/mail/mail_address.h"
#include "platform/mail/mime_message.h"
#include "platform/mail/smtp_transport.h"
#include "platform/translation/lookup.h"
#include "shell/progress_wnd.h"
#include "shell/services/document_output.h"

namespace Emailer {

namespace {

constexpr char kSection[] = "EMAILER";

std::string Text(const char* key) {
    return GLS_LngStr(kSection, key);
}

std::string Text(const char* key, const std::string& arg) {
    return GLS_LngStr(kSection, key, arg);
}

// A value as it may stand in an error text: one line.
std::string Printable(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return text;
}

std::string TrimBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

[[noreturn]] void InvalidAddress(const std::string& address) {
    throw std::runtime_error(Text("InvalidAddress", Printable(address)));
}

// The whole file, or CannotAttach with its path: a missing or unreadable
// attachment stops the message before anything is sent.
std::string ReadAttachment(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        throw std::runtime_error(Text("CannotAttach", Printable(path)));
    std::ifstream in(path, std::ios::binary);
    std::ostringstream data;
    if (in)
        data << in.rdbuf();
    if (!in || in.bad())
        throw std::runtime_error(Text("CannotAttach", Printable(path)));
    return std::move(data).str();
}

// What the worker and the GUI thread share while a message is sent.
struct TSendState {
    std::atomic<bool> Abort{false};
    std::atomic<int64_t> LastMovement{0};  // steady_clock ticks
    std::atomic<int> Percent{0};
    std::atomic<int> Phase{-1};
    std::atomic<int> Status{-1};  // -1 running, 0 failed, 1 sent, 2 aborted
    std::mutex Lock;
    std::string ErrorText;  // under Lock
    mail::TSmtpFailure Failure = mail::TSmtpFailure::Other;  // under Lock

    void Moved() {
        LastMovement.store(std::chrono::steady_clock::now().time_since_epoch().count());
    }
};

const char* FailureKey(mail::TSmtpFailure failure) {
    switch (failure) {
        case mail::TSmtpFailure::Timeout:
            return "FailedTimeout";
        case mail::TSmtpFailure::Connect:
            return "FailedConnect";
        case mail::TSmtpFailure::Tls:
            return "FailedTls";
        case mail::TSmtpFailure::Login:
            return "FailedLogin";
        case mail::TSmtpFailure::Other:
            break;
    }
    return "SendingFailed";
}

const char* PhaseKey(int phase) {
    switch (static_cast<mail::TSmtpPhase>(phase)) {
        case mail::TSmtpPhase::Connecting:
            return "Connecting";
        case mail::TSmtpPhase::Sending:
            return "Sending";
        case mail::TSmtpPhase::Disconnecting:
            return "Disconnecting";
    }
    return "";
}

}  // namespace

TEmailer::TEmailer() = default;
TEmailer::~TEmailer() = default;

void TEmailer::ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty())
        return;
    if (to.find(from) != std::string::npos) {
        std::string out;
        size_t pos = 0;
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, pos)) {
            out.append(text, pos, at - pos);
            out += to;
            pos = at + from.size();
        }
        out.append(text, pos, std::string::npos);
        text = std::move(out);
        return;
    }
    // Searching again from the start after each replacement finds the
    // occurrence that ends first in the text as it now is. Moving the text
    // byte by byte into `out` (which never holds an occurrence) and pushing
    // each replacement back in front of the rest does the same in one pass.
    std::string out;
    out.reserve(text.size());
    std::string pushedBack;  // reversed: its last byte comes next
    size_t next = 0;
    while (!pushedBack.empty() || next < text.size()) {
        if (!pushedBack.empty()) {
            out.push_back(pushedBack.back());
            pushedBack.pop_back();
        } else {
            out.push_back(text[next++]);
        }
        if (out.size() >= from.size() && out.back() == from.back() &&
            out.compare(out.size() - from.size(), from.size(), from) == 0) {
            out.resize(out.size() - from.size());
            pushedBack.append(to.rbegin(), to.rend());
        }
    }
    text = std::move(out);
}

std::string TEmailer::EscapeAttributeValue(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        if (c == '"')
            out += "&quot;";
        else if (c == '\'')
            out += "&#39;";
        else
            out += c;
    }
    return out;
}

bool TEmailer::IsAllowedLink(const std::string& address, bool mailto) {
    const auto startsWith = [&address](std::string_view scheme) {
        if (address.size() < scheme.size())
            return false;
        for (size_t i = 0; i < scheme.size(); ++i) {
            char c = address[i];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            if (c != scheme[i])
                return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://") || (mailto && startsWith("mailto:"));
}

void TEmailer::ConvertValueTag(std::string& text, const std::string& tag,
                               const std::string& element, const std::string& prefix,
                               const std::string& suffix, bool link) {
    const std::string opening = "[" + tag + "=\"";
    const std::string closing = "\"]";
    // After a conversion at `at` the text before it is unchanged and held no
    // opening, so searching from the start again is searching from there
    // (less the pattern's length, for an opening the new text completes).
    size_t from = 0;
    for (size_t at = text.find(opening, from); at != std::string::npos;
         at = text.find(opening, from)) {
        const size_t valueStart = at + opening.size();
        const size_t end = text.find(closing, valueStart);
        if (end == std::string::npos)
            return;
        const std::string value = prefix + text.substr(valueStart, end - valueStart) + suffix;
        // A value ends its attribute only where the markup says so; a link
        // that would run a script or open anything but a web page or a
        // message keeps its text without being a link.
        const std::string opened =
            link && !IsAllowedLink(value, true)
                ? "<" + element.substr(0, element.find(' ')) + ">"
                : "<" + element + "=\"" + EscapeAttributeValue(value) + "\">";
        text.replace(at, end + closing.size() - at, opened);
        from = at >= opening.size() ? at - opening.size() + 1 : 0;
    }
}

void TEmailer::ConvertImageTags(std::string& text) {
    const std::string opening = "[IMAGE]";
    const std::string closing = "[/IMAGE]";
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, from)) {
        const size_t valueStart = at + opening.size();
        const size_t end = text.find(closing, valueStart);
        if (end == std::string::npos)
            break;
        out.append(text, from, at - from);
        const std::string address = text.substr(valueStart, end - valueStart);
        // A picture comes from the web or not at all: any other address
        // stays as text.
        if (IsAllowedLink(address, false))
            out += "<img src=\"" + EscapeAttributeValue(address) + "\" />";
        else
            out += address;
        from = end + closing.size();
    }
    out.append(text, from, std::string::npos);
    text = std::move(out);
}

std::string TEmailer::MarkupToHtml(const std::string& markup) const {
    std::string text = markup;  // UTF-8 already
    ReplaceAll(text, "&", "[AMP]");
    ReplaceAll(text, "[AMP]", "&amp");
    ReplaceAll(text, "<", "&lt");
    ReplaceAll(text, ">", "&gt");

    text =
        "<html><head><meta http-equiv=\"Content-type\" content=\"text/html; charset=utf-8\" "
        "/></head>"
        "<body style=\"font-family:" +
        FontFace + ";font-size:" + std::to_string(FontSize) + "pt\">" + text + "</body></html>";

    LoneCRToCRLF(text);
    LoneLFToCRLF(text);

    const std::string br = "\r\n";
    for (const char* tag : {"[LI]", "[/LI]", "[OLIST]", "[ULIST]", "[/OLIST]", "[/ULIST]"})
        ReplaceAll(text, br + tag, tag);
    for (const char* tag : {"[/OLIST]", "[/ULIST]"})
        ReplaceAll(text, tag + br, tag);
    for (const char* tag : {"[LEFT]", "[RIGHT]", "[CENTER]", "[JUSTIFY]"})
        ReplaceAll(text, br + tag, tag);
    for (const char* tag : {"[/LEFT]", "[/RIGHT]", "[/CENTER]", "[/JUSTIFY]"})
        ReplaceAll(text, tag + br, tag);

    ReplaceAll(text, br, "<br>");

    static const std::pair<const char*, const char*> kSimpleTags[] = {
        {"[B]", "<b>"},
        {"[/B]", "</b>"},
        {"[U]", "<u>"},
        {"[/U]", "</u>"},
        {"[I]", "<i>"},
        {"[/I]", "</i>"},
        {"[OLIST]", "<ol>"},
        {"[/OLIST]", "</ol>"},
        {"[ULIST]", "<ul>"},
        {"[/ULIST]", "</ul>"},
        {"[LI]", "<li>"},
        {"[/LI]", "</li>"},
        {"[LEFT]", "<p style=\"text-align:left\">"},
        {"[CENTER]", "<p style=\"text-align:center\">"},
        {"[RIGHT]", "<p style=\"text-align:right\">"},
        {"[JUSTIFY]", "<p style=\"text-align:justify\">"},
        {"[/LEFT]", "</p>"},
        {"[/RIGHT]", "</p>"},
        {"[/CENTER]", "</p>"},
        {"[/JUSTIFY]", "</p>"},
    };
    for (const auto& [tag, html] : kSimpleTags)
        ReplaceAll(text, tag, html);

    ConvertValueTag(text, "SIZE", "span style", "font-size:", "pt");
    ReplaceAll(text, "[/SIZE]", "</span>");
    ConvertValueTag(text, "FONT", "span style", "font-family:", "");
    ReplaceAll(text, "[/FONT]", "</span>");
    ConvertValueTag(text, "COLOR", "span style", "color:", "");
    ReplaceAll(text, "[/COLOR]", "</span>");
    ConvertValueTag(text, "URL", "a href", "", "", true);
    ReplaceAll(text, "[/URL]", "</a>");
    ConvertValueTag(text, "EMAIL", "a href", "mailto:", "", true);
    ReplaceAll(text, "[/EMAIL]", "</a>");
    ConvertImageTags(text);
    return text;
}

void TEmailer::Send(TSendEmailProgressWnd& progress) {
    Send(static_cast<TProgressWnd&>(progress));
}

void TEmailer::Send(TProgressWnd& progress) {
    // Everything that can be wrong with the input is found before any
    // connection: nothing is half sent.
    const std::string fromAddress = TrimBlanks(From);
    if (!mail::IsValidMailbox(fromAddress))
        InvalidAddress(From);
    const std::optional<mail::TMailbox> recipient = mail::ParseMailbox(Recipient);
    if (!recipient)
        InvalidAddress(Recipient);
    const std::string replyTo = TrimBlanks(ReplyTo);
    if (!replyTo.empty() && !mail::IsValidMailbox(replyTo))
        InvalidAddress(ReplyTo);

    mail::TMimeMessage message;
    for (size_t i = 0; i < AttachmentPaths.size(); ++i) {
        const std::string& path = AttachmentPaths[i];
        mail::TAttachment attachment;
        attachment.Data = ReadAttachment(path);
        attachment.Name = i < AttachmentNames.size() && !AttachmentNames[i].empty()
                              ? AttachmentNames[i]
                              : std::filesystem::path(path).filename().string();
        attachment.ContentType = "application/pdf";
        message.Attachments.push_back(std::move(attachment));
    }
    message.From = {DescriptiveName, fromAddress};
    message.To = *recipient;
    message.ReplyTo = replyTo;
    message.ReadReceipt = ReturnReceipt;
    message.Priority = Priority == 0   ? mail::TPriority::High
                       : Priority == 2 ? mail::TPriority::Low
                                       : mail::TPriority::Normal;
    message.Subject = Subject;
    message.Mailer = MailAgent;
    message.MessageId = mail::MakeMessageId(fromAddress);
    message.Date = mail::CurrentDateText();
    message.HtmlBody = MarkupToHtml(Content);
    const std::string encoded = mail::EncodeMessage(message);
    message.Attachments.clear();
    MessageSize = static_cast<int64_t>(encoded.size());

    mail::TSmtpAccount account;
    account.Host = TrimBlanks(Host);
    account.Port = Port;
    account.Tls = mail::ChooseTlsMode(UseSSL, Port);
    account.Login = Login;
    account.Password = Password;
    account.ConnectTimeout = std::chrono::milliseconds(ConnectTimeout);

    progress.Reset();
    TSendState state;
    state.Moved();
    const uint64_t size = static_cast<uint64_t>(encoded.size());
    mail::TSmtpCallbacks callbacks;
    callbacks.Abort = &state.Abort;
    callbacks.Phase = [&state](mail::TSmtpPhase phase) {
        state.Phase.store(static_cast<int>(phase));
    };
    callbacks.Progress = [&state, size](uint64_t uploaded) {
        state.Moved();
        if (size > 0)
            state.Percent.store(static_cast<int>(std::min<uint64_t>(100, uploaded * 100 / size)));
    };

    std::thread worker;
    // Whatever happens on this thread, the worker is stopped and joined
    // before the state it uses goes away.
    struct TJoinWorker {
        std::thread& Worker;
        TSendState& State;
        ~TJoinWorker() {
            if (Worker.joinable()) {
                State.Abort.store(true);
                Worker.join();
            }
        }
    } joinWorker{worker, state};
    worker = std::thread([&] {
        try {
            mail::SendMessage(account, fromAddress, recipient->Address, encoded, callbacks);
            state.Status.store(1);
        } catch (const mail::ESmtpAborted&) {
            state.Status.store(2);
        } catch (const mail::ESmtpError& e) {
            {
                std::lock_guard lock(state.Lock);
                state.ErrorText = e.what();
                state.Failure = e.Failure();
            }
            state.Status.store(0);
        } catch (const std::exception& e) {
            {
                std::lock_guard lock(state.Lock);
                state.ErrorText = e.what();
            }
            state.Status.store(0);
        } catch (...) {
            state.Status.store(0);
        }
    });

    // The GUI thread waits in a local event loop, so the window stays alive
    // and the abort button works; a few times a second it passes the abort
    // button on, shows what the worker reached and watches for silence.
    bool watchdogFired = false;
    int shownPhase = -1;
    int shownPercent = -1;
    auto showProgress = [&] {
        if (watchdogFired)
            return;
        // Phases only move forward; each one reached is shown, also when the
        // worker passed it between two looks.
        for (const int phase = state.Phase.load(); shownPhase < phase;) {
            ++shownPhase;
            progress.SetMessage(QString::fromStdString(Text(PhaseKey(shownPhase))));
        }
        const int percent = state.Percent.load();
        if (percent != shownPercent) {
            shownPercent = percent;
            progress.SetPosition(percent);
        }
    };
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(100);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        try {
            if (progress.Aborted())
                state.Abort.store(true);
            showProgress();
            if (state.Status.load() != -1) {
                loop.quit();
                return;
            }
            const auto silent = std::chrono::steady_clock::now().time_since_epoch() -
                                std::chrono::steady_clock::duration(state.LastMovement.load());
            if (!watchdogFired && silent >= WatchdogPeriod) {
                // Stopped cooperatively: the transfer sees the flag within a
                // fraction of a second and the worker ends on its own.
                watchdogFired = true;
                state.Abort.store(true);
                progress.SetMessage(QString::fromStdString(Text("Disconnecting")));
            }
        } catch (...) {
            state.Abort.store(true);
        }
    });
    timer.start();
    loop.exec();
    timer.stop();
    worker.join();
    WipeSecret(account.Password);
    showProgress();

    switch (state.Status.load()) {
        case 1:
            return;
        case 2:
            if (watchdogFired)
                throw std::runtime_error(Text("RemoteHostNoReply"));
            throw std::runtime_error(Text("InterruptedOnDemand"));
        default: {
            if (watchdogFired)
                throw std::runtime_error(Text("RemoteHostNoReply"));
            // What happened, in the interface's language; the transfer's
            // own text after it.
            std::lock_guard lock(state.Lock);
            throw std::runtime_error(Text(FailureKey(state.Failure)) + "\n\n" +
                                     Text("TechnicalDetails", state.ErrorText));
        }
    }
}

std::string& CachedPassword() {
    return RememberedSmtpAccount().Password;
}

std::string& CachedLogin() {
    return RememberedSmtpAccount().Login;
}

std::string& CachedHost() {
    return RememberedSmtpAccount().Host;
}

}  // namespace Emailer
