#include "output/emailer/emailer.h"

#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "framework/core/text_utils.h"
#include "platform/files/file_bounds.h"
#include "platform/files/regular_file.h"
#include "platform/mail/mail_address.h"
#include "platform/mail/mime_message.h"
#include "platform/mail/smtp_transport.h"
#include "platform/translation/file_reasons.h"
#include "platform/translation/lookup.h"
#include "shell/services/document_output.h"
#include "shell/toolkit/progress_wnd.h"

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

// The sentence of `key` naming the server (its name and port) and, where
// the sentence has a third place, `more`.
std::string ServerText(const char* key, const mail::TSmtpAccount& account,
                       const std::string& more = {}) {
    const auto& args = GLS_StrArgsA(Printable(account.Host), std::to_string(account.Port), more);
    return GLS_LngStr(kSection, key, args, 3);
}

// A span of time as the messages give it: whole seconds ("10 s"), else
// milliseconds ("1500 ms").
std::string SecondsText(std::chrono::milliseconds span) {
    return span.count() % 1000 == 0 ? std::to_string(span.count() / 1000) + " s"
                                    : std::to_string(span.count()) + " ms";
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
    std::string data;
    files::TPathKind kind = files::TPathKind::Regular;
    if (!files::ReadRegularFile(path, files::kAttachmentMaxBytes, data, kind)) {
        if (kind == files::TPathKind::Regular && errno == EFBIG)
            throw std::runtime_error(
                translation::TooLargeFileText(Printable(path), files::kAttachmentMaxBytes));
        throw std::runtime_error(Text("CannotAttach", Printable(path)));
    }
    return data;
}

// What the worker and the GUI thread share while a message is sent.
struct TSendState {
    std::atomic<bool> Abort{false};
    std::atomic<int64_t> LastMovement{0};  // steady_clock ticks
    std::atomic<int> Percent{0};
    std::atomic<int> Phase{-1};
    std::atomic<int> Status{-1};  // -1 running, 0 failed, 1 sent, 2 aborted
    std::mutex Lock;
    std::string ErrorText;                                   // under Lock
    mail::TSmtpFailure Failure = mail::TSmtpFailure::Other;  // under Lock
    std::string ServerReply;                                 // under Lock
    uint64_t SizeLimit = 0;                                  // under Lock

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
        case mail::TSmtpFailure::Certificate:
            return "FailedCertificate";
        case mail::TSmtpFailure::CertificateFile:
            return "FailedCertificateFile";
        case mail::TSmtpFailure::Login:
            return "FailedLogin";
        case mail::TSmtpFailure::Refused:
            return "FailedRefused";
        case mail::TSmtpFailure::TooLarge:
            return "FailedTooLarge";
        case mail::TSmtpFailure::Other:
            break;
    }
    return "SendingFailed";
}

// A count of bytes as the messages give it: its digits in groups of three
// ("32 911 bytes").
std::string BytesText(uint64_t bytes) {
    std::string digits = std::to_string(bytes);
    for (size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, "\u00a0");
    return Text("SizeBytes", digits);
}

// Why the transfer failed, in the interface's language, naming the server;
// the server's own reason, when it gave one, is quoted in it.
std::string FailureSentence(const TSendState& state, const mail::TSmtpAccount& account,
                            uint64_t messageSize) {
    switch (state.Failure) {
        case mail::TSmtpFailure::CertificateFile:
            return Text(FailureKey(state.Failure), Printable(account.TrustedCertificateFile));
        case mail::TSmtpFailure::TooLarge:
            // The limit the server announced says by how much.
            if (state.SizeLimit > 0 && messageSize > state.SizeLimit)
                return GLS_LngStr(
                    kSection, "FailedOverSizeLimit",
                    GLS_StrArgsA(BytesText(messageSize), Printable(account.Host),
                                 std::to_string(account.Port), BytesText(state.SizeLimit)),
                    4);
            return ServerText("FailedTooLarge", account, Printable(state.ServerReply));
        case mail::TSmtpFailure::Refused:
            return ServerText("FailedRefused", account, Printable(state.ServerReply));
        default:
            return ServerText(FailureKey(state.Failure), account,
                              SecondsText(account.ConnectTimeout));
    }
}

const char* PhaseKey(int phase) {
    switch (static_cast<mail::TSmtpPhase>(phase)) {
        case mail::TSmtpPhase::Connecting:
            return "Connecting";
        case mail::TSmtpPhase::AwaitingServer:
            return "AwaitingServer";
        case mail::TSmtpPhase::Sending:
            return "Sending";
        case mail::TSmtpPhase::AwaitingAcceptance:
            return "AwaitingAcceptance";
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
        switch (c) {
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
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

namespace {

// The tags of the markup and what each becomes. A tag with a value
// ([COLOR="red"]) has a check of the value and its HTML made from it.
struct TMarkupTag {
    const char* Name;
    const char* Open;   // for a tag without a value
    const char* Close;  // what its closing tag writes
};

constexpr TMarkupTag kPlainTags[] = {
    {"B", "<b>", "</b>"},
    {"U", "<u>", "</u>"},
    {"I", "<i>", "</i>"},
    {"OLIST", "<ol>", "</ol>"},
    {"ULIST", "<ul>", "</ul>"},
    {"LI", "<li>", "</li>"},
    {"LEFT", "<div style=\"text-align:left\">", "</div>"},
    {"CENTER", "<div style=\"text-align:center\">", "</div>"},
    {"RIGHT", "<div style=\"text-align:right\">", "</div>"},
    {"JUSTIFY", "<div style=\"text-align:justify\">", "</div>"},
};

constexpr const char* kValueTags[] = {"SIZE", "FONT", "COLOR", "URL", "EMAIL"};

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A colour is a name ("red", "DarkBlue") or "#" with 3 or 6 hexadecimal
// digits; anything else (a url(), a second declaration) is refused.
bool IsColour(std::string_view value) {
    if (!value.empty() && value.front() == '#') {
        const std::string_view digits = value.substr(1);
        return (digits.size() == 3 || digits.size() == 6) &&
               std::all_of(digits.begin(), digits.end(), IsHexDigit);
    }
    return !value.empty() && value.size() <= 32 &&
           std::all_of(value.begin(), value.end(), IsAsciiLetter);
}

// A size in points: 1 to 3 digits, at most one decimal point.
bool IsPointSize(std::string_view value) {
    size_t digits = 0;
    bool point = false;
    for (char c : value) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && !point && digits > 0)
            point = true;
        else
            return false;
    }
    return digits > 0 && digits <= 5 && value.back() != '.';
}

// A font name: letters (any script), digits, blanks, '-' and '_'; no sign
// that would end the declaration or start another.
bool IsFontName(std::string_view value) {
    if (value.empty() || value.size() > 64)
        return false;
    return std::none_of(value.begin(), value.end(), [](char c) {
        return c == ';' || c == ':' || c == '(' || c == ')' || c == '{' || c == '}' || c == '"' ||
               c == '\'' || c == '\\' || c == '<' || c == '>' || c == '/' || c == '&' ||
               static_cast<unsigned char>(c) < 0x20;
    });
}

void AppendEscapedText(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\n':
                out += "<br>";
                break;
            default:
                out += c;
        }
    }
}

// Writes the markup as HTML with every element closed in the order it was
// opened: a closing tag with no opening of its kind writes nothing, one
// that closes an element opened before others closes those first and opens
// them again after it, and what is open at the end is closed there.
class THtmlWriter {
  public:
    explicit THtmlWriter(std::string& out) : FOut(out) {}

    void Open(std::string name, std::string open, std::string close) {
        FOut += open;
        FOpen.push_back({std::move(name), std::move(open), std::move(close)});
    }
    void Close(std::string_view name) {
        size_t at = FOpen.size();
        while (at > 0 && FOpen[at - 1].Name != name)
            --at;
        if (at == 0)
            return;  // nothing of its kind is open
        for (size_t i = FOpen.size(); i > at - 1; --i)
            FOut += FOpen[i - 1].Close;
        std::vector<TElement> reopened(FOpen.begin() + static_cast<std::ptrdiff_t>(at),
                                       FOpen.end());
        FOpen.resize(at - 1);
        for (TElement& element : reopened) {
            FOut += element.Open;
            FOpen.push_back(std::move(element));
        }
    }
    void CloseAll() {
        while (!FOpen.empty()) {
            FOut += FOpen.back().Close;
            FOpen.pop_back();
        }
    }

  private:
    struct TElement {
        std::string Name, Open, Close;
    };
    std::string& FOut;
    std::vector<TElement> FOpen;
};

}  // namespace

std::string TEmailer::MarkupToHtml(const std::string& markup) const {
    // Every line break is one LF from here on.
    std::string text = markup;  // UTF-8 already
    ReplaceAll(text, "\r\n", "\n");
    std::replace(text.begin(), text.end(), '\r', '\n');
    // Lists and paragraphs break lines themselves: the breaks typed around
    // their tags would add empty lines.
    for (const char* tag : {"[LI]", "[/LI]", "[OLIST]", "[ULIST]", "[/OLIST]", "[/ULIST]"})
        ReplaceAll(text, std::string("\n") + tag, tag);
    for (const char* tag : {"[/OLIST]", "[/ULIST]"})
        ReplaceAll(text, std::string(tag) + "\n", tag);
    for (const char* tag : {"[LEFT]", "[RIGHT]", "[CENTER]", "[JUSTIFY]"})
        ReplaceAll(text, std::string("\n") + tag, tag);
    for (const char* tag : {"[/LEFT]", "[/RIGHT]", "[/CENTER]", "[/JUSTIFY]"})
        ReplaceAll(text, std::string(tag) + "\n", tag);

    std::string body;
    THtmlWriter html(body);
    const std::string_view view(text);
    size_t plain = 0;  // start of the text not written yet
    size_t at = 0;
    const auto flush = [&](size_t end) {
        AppendEscapedText(body, view.substr(plain, end - plain));
    };
    while ((at = view.find('[', at)) != std::string_view::npos) {
        const std::string_view rest = view.substr(at);
        size_t used = 0;  // bytes of the tag taken; 0: not a tag
        if (rest.starts_with("[AMP]")) {
            flush(at);
            body += "&amp;";
            used = 5;
        } else if (rest.starts_with("[IMAGE]")) {
            const size_t end = view.find("[/IMAGE]", at + 7);
            if (end != std::string_view::npos) {
                flush(at);
                const std::string address(view.substr(at + 7, end - at - 7));
                // A picture comes from the web or not at all: any other
                // address stays as text.
                if (IsAllowedLink(address, false))
                    body += "<img src=\"" + EscapeAttributeValue(address) + "\">";
                else
                    AppendEscapedText(body, address);
                used = end + 8 - at;
            }
        } else {
            const bool closing = rest.size() > 1 && rest[1] == '/';
            for (const TMarkupTag& tag : kPlainTags) {
                const std::string whole = std::string(closing ? "[/" : "[") + tag.Name + "]";
                if (!rest.starts_with(whole))
                    continue;
                flush(at);
                if (closing)
                    html.Close(tag.Name);
                else
                    html.Open(tag.Name, tag.Open, tag.Close);
                used = whole.size();
                break;
            }
            for (const char* name : kValueTags) {
                if (used != 0)
                    break;
                if (closing) {
                    const std::string whole = std::string("[/") + name + "]";
                    if (rest.starts_with(whole)) {
                        flush(at);
                        html.Close(name);
                        used = whole.size();
                    }
                    continue;
                }
                const std::string opening = std::string("[") + name + "=\"";
                if (!rest.starts_with(opening))
                    continue;
                // The value runs to the first `"]`; without one the tag is
                // text.
                const size_t end = rest.find("\"]", opening.size());
                if (end == std::string_view::npos)
                    break;
                flush(at);
                const std::string value(rest.substr(opening.size(), end - opening.size()));
                const std::string tagName = name;
                std::string open;
                std::string close = "</span>";
                if (tagName == "SIZE" && IsPointSize(value)) {
                    open = "<span style=\"font-size:" + value + "pt\">";
                } else if (tagName == "FONT" && IsFontName(value)) {
                    open = "<span style=\"font-family:" + EscapeAttributeValue(value) + "\">";
                } else if (tagName == "COLOR" && IsColour(value)) {
                    open = "<span style=\"color:" + value + "\">";
                } else if (tagName == "URL" || tagName == "EMAIL") {
                    // A link that would run a script or open anything but a
                    // web page or a message keeps its text without being
                    // a link.
                    const std::string address = tagName == "EMAIL" ? "mailto:" + value : value;
                    open = IsAllowedLink(address, true)
                               ? "<a href=\"" + EscapeAttributeValue(address) + "\">"
                               : "<a>";
                    close = "</a>";
                } else {
                    // A refused value: its text keeps the surrounding look,
                    // and its closing tag closes nothing else.
                    open.clear();
                    close.clear();
                }
                html.Open(tagName, open, close);
                used = end + 2;
            }
        }
        if (used == 0) {
            ++at;  // a bracket that opens no tag is text
            continue;
        }
        at += used;
        plain = at;
    }
    flush(view.size());
    html.CloseAll();

    return "<!DOCTYPE html><html><head><meta http-equiv=\"Content-type\" content=\"text/html; "
           "charset=utf-8\"></head><body style=\"font-family:" +
           (IsFontName(FontFace) ? EscapeAttributeValue(FontFace) : std::string("sans-serif")) +
           ";font-size:" + std::to_string(FontSize) + "pt\">" + body + "</body></html>";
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

    // A certificate file that names a pipe or a device, or is far larger
    // than a certificate, is refused before the transfer starts, with the
    // reason, as the settings refuse it.
    if (!TrustedCertificateFile.empty()) {
        files::TPathKind kind = files::TPathKind::Regular;
        if (!files::IsRegularFileWithin(TrustedCertificateFile, files::kCertificateFileMaxBytes,
                                        kind)) {
            if (kind != files::TPathKind::Regular && kind != files::TPathKind::Missing)
                throw std::runtime_error(
                    Text("FailedCertificateFile", Printable(TrustedCertificateFile)) + "\n\n" +
                    translation::NotRegularFileText(TrustedCertificateFile, kind));
            if (kind == files::TPathKind::Regular)
                throw std::runtime_error(
                    Text("FailedCertificateFile", Printable(TrustedCertificateFile)) + "\n\n" +
                    translation::TooLargeFileText(TrustedCertificateFile,
                                                  files::kCertificateFileMaxBytes));
        }
    }

    mail::TSmtpAccount account;
    account.Host = TrimBlanks(Host);
    account.Port = Port;
    account.Tls = mail::ChooseTlsMode(UseSSL, Port);
    account.TrustedCertificateFile = TrustedCertificateFile;
    account.ExtraAuthoritiesFile = ExtraAuthoritiesFile;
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
                state.ServerReply = e.ServerReply();
                state.SizeLimit = e.SizeLimit();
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

    // What happened, naming the server, in the interface's language; the
    // transfer's own text after it.
    switch (state.Status.load()) {
        case 1:
            return;
        case 2:
            if (watchdogFired)
                throw std::runtime_error(
                    ServerText("RemoteHostNoReply", account, SecondsText(WatchdogPeriod)));
            throw std::runtime_error(Text("InterruptedOnDemand"));
        default: {
            if (watchdogFired)
                throw std::runtime_error(
                    ServerText("RemoteHostNoReply", account, SecondsText(WatchdogPeriod)));
            std::lock_guard lock(state.Lock);
            throw std::runtime_error(FailureSentence(state, account, size) + "\n\n" +
                                     Text("TechnicalDetails", state.ErrorText));
        }
    }
}

}  // namespace Emailer
