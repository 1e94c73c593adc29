#include "platform/mail/smtp_transport.h"

#include "platform/curl/curl_library.h"
#include "platform/mail/trusted_certificate.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace mail {

namespace {

using curllib::Curl;

// `connected`: the connection to the server was made (whatever followed).
TSmtpFailure FailureOf(CURLcode result, bool connected) {
    switch (result) {
        case CURLE_OPERATION_TIMEDOUT:
            // Connected, the server said nothing in time (no greeting, no
            // answer); else the connection itself was never taken.
            return connected ? TSmtpFailure::Timeout : TSmtpFailure::Connect;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
            return TSmtpFailure::Connect;
        case CURLE_PEER_FAILED_VERIFICATION:
            return TSmtpFailure::Certificate;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_USE_SSL_FAILED:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
            return TSmtpFailure::Tls;
        case CURLE_LOGIN_DENIED:
            return TSmtpFailure::Login;
        default:
            return TSmtpFailure::Other;
    }
}

// Loads libcurl on the first transfer.
void GlobalInit() {
    try {
        Curl();
    } catch (const curllib::ECurlUnavailable& e) {
        throw ESmtpError(e.what());
    }
}

struct TTransfer {
    const std::string* Message = nullptr;
    size_t Position = 0;
    // The last phase reported; phases only move forward.
    int Phase = -1;
    CURL* Easy = nullptr;
    curl_socket_t Socket = CURL_SOCKET_BAD;  // the connection's, once made
    uint64_t LastUploaded = 0;               // of the message, taken by the server
    curl_off_t LastHanded = -1;
    int LastQueued = -1;
    std::string LastReply;
    // The server's latest refusal (a 4xx or 5xx reply), its lines joined.
    std::string Refusal;
    bool RefusalOpen = false;  // a reply of several lines still coming
    // The limit the server's SIZE extension announced; 0 for none.
    uint64_t SizeLimit = 0;
    // The message was held back: it is over that limit.
    bool TooLarge = false;
    std::string ExtraCa;
    std::string TrustedFile;  // the account's
    const TSmtpCallbacks* Callbacks = nullptr;

    bool AbortRequested() const { return Callbacks->Abort != nullptr && Callbacks->Abort->load(); }

    // Reports `phase` when the transfer has not been there yet.
    void Enter(TSmtpPhase phase) {
        if (static_cast<int>(phase) <= Phase)
            return;
        Phase = static_cast<int>(phase);
        if (Callbacks->Phase)
            Callbacks->Phase(phase);
    }
};

size_t ReadMessage(char* buffer, size_t size, size_t count, void* user) {
    auto* t = static_cast<TTransfer*>(user);
    // A server that said how much it takes is not sent more: it would read
    // it all only to refuse it, or cut it short.
    if (t->Position == 0 && t->SizeLimit > 0 && t->Message->size() > t->SizeLimit) {
        t->TooLarge = true;
        return CURL_READFUNC_ABORT;
    }
    t->Enter(TSmtpPhase::Sending);
    if (t->AbortRequested())
        return CURL_READFUNC_ABORT;
    const size_t n = std::min(size * count, t->Message->size() - t->Position);
    std::copy_n(t->Message->data() + t->Position, n, buffer);
    t->Position += n;
    return n;
}

// What counts as progress is what the server took: the bytes handed to the
// socket less those still waiting in its send queue (not yet acknowledged).
// Counting the bytes handed over alone would see a small message vanish
// into the kernel's buffers at once and then, while the server is still
// reading it, nothing move at all.
void ReportMovement(TTransfer* t) {
    curl_off_t handed = 0;
    Curl().easy_getinfo(t->Easy, CURLINFO_SIZE_UPLOAD_T, &handed);
    int queued = 0;
    if (t->Socket != CURL_SOCKET_BAD && ioctl(t->Socket, SIOCOUTQ, &queued) != 0)
        queued = 0;
    if (handed == t->LastHanded && queued == t->LastQueued)
        return;
    t->LastHanded = handed;
    t->LastQueued = queued;
    const uint64_t taken = handed > queued ? static_cast<uint64_t>(handed - queued) : 0;
    t->LastUploaded = std::max(t->LastUploaded, std::min<uint64_t>(taken, t->Message->size()));
    if (t->Callbacks->Progress)
        t->Callbacks->Progress(t->LastUploaded);
    // The server has every byte (the end mark included, which the read
    // function hands over with the rest): what remains is its answer.
    if (t->Phase >= static_cast<int>(TSmtpPhase::Sending) && t->LastUploaded >= t->Message->size())
        t->Enter(TSmtpPhase::AwaitingAcceptance);
}

int TransferInfo(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<TTransfer*>(user);
    ReportMovement(t);
    return t->AbortRequested() ? 1 : 0;
}

// The reply code of a reply line ("552-..." or "552 ..."), 0 when the line
// begins otherwise.
int ReplyCode(const std::string& line) {
    if (line.size() < 3 || !std::isdigit(static_cast<unsigned char>(line[0])) ||
        !std::isdigit(static_cast<unsigned char>(line[1])) ||
        !std::isdigit(static_cast<unsigned char>(line[2])) ||
        (line.size() > 3 && line[3] != ' ' && line[3] != '-'))
        return 0;
    return std::stoi(line.substr(0, 3));
}

// Keeps what a failure is explained by: the latest refusal (4xx or 5xx,
// every line of it) and the SIZE limit of the EHLO reply ("250-SIZE 1000";
// "SIZE" alone or "SIZE 0" says there is none).
void NoteReply(TTransfer& t, const std::string& line) {
    const int code = ReplyCode(line);
    const std::string text = line.size() > 4 ? line.substr(4) : std::string();
    if (code == 250) {
        std::string word = text.substr(0, text.find(' '));
        std::transform(word.begin(), word.end(), word.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (word == "SIZE" && text.size() > 5) {
            const std::string digits = text.substr(5, text.find_first_not_of("0123456789", 5) - 5);
            if (!digits.empty() && digits.size() <= 18)
                t.SizeLimit = std::stoull(digits);
        }
    }
    const bool refusal = code >= 400 && code <= 599;
    if (refusal && !t.RefusalOpen)
        t.Refusal = line.substr(0, 3);
    if (refusal && !text.empty())
        t.Refusal += " " + text;
    t.RefusalOpen = refusal && line.size() > 3 && line[3] == '-';
}

// Only the server's replies are looked at (never what we send: it holds the
// credentials); the last one explains a failure, and each counts as
// movement for the caller's watchdog.
int Debug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    if (type != CURLINFO_HEADER_IN)
        return 0;
    auto* t = static_cast<TTransfer*>(user);
    std::string line(data, size);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    t->LastReply = line;
    NoteReply(*t, line);
    if (t->Callbacks->Progress)
        t->Callbacks->Progress(t->LastUploaded);
    return 0;
}

void ResetOnClose(curl_socket_t socket) {
    const linger reset{1, 0};
    setsockopt(socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
}

int RememberSocket(void* user, curl_socket_t socket, curlsocktype) {
    static_cast<TTransfer*>(user)->Socket = socket;
    return CURL_SOCKOPT_OK;
}

// A connection attempt that lost (another address answered first) must not
// leave its closed socket number behind.
//
// A connection closed because of the abort flag is reset, not closed in
// order: what still waits in the send queue (possibly the end of the
// message) is dropped instead of reaching the server.
int CloseSocket(void* user, curl_socket_t socket) {
    auto* t = static_cast<TTransfer*>(user);
    if (t->Socket == socket)
        t->Socket = CURL_SOCKET_BAD;
    if (t->AbortRequested())
        ResetOnClose(socket);
    return close(socket);
}

CURLcode AddExtraCa(CURL*, void* sslContext, void* user) {
    auto* t = static_cast<TTransfer*>(user);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    if (!t->ExtraCa.empty() && X509_STORE_load_file(store, t->ExtraCa.c_str()) != 1)
        return CURLE_SSL_CACERT_BADFILE;
    if (!t->TrustedFile.empty()) {
        try {
            TrustCertificateFile(t->TrustedFile, store);
        } catch (const ECertificateFile&) {
            return CURLE_SSL_CACERT_BADFILE;
        }
    }
    return CURLE_OK;
}

bool IsValidHost(const std::string& host) {
    if (host.empty() || host.size() > 253)
        return false;
    for (const char ch : host) {
        const auto c = static_cast<unsigned char>(ch);
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '_' || c >= 0x80))
            return false;
    }
    return true;
}

// An envelope address goes into an SMTP command line as it stands: a line
// break in it would end that command and start another of the sender's
// choosing, and any other control byte has no place in an address.
bool IsValidEnvelopeAddress(const std::string& address) {
    for (const char ch : address) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f || c == '<' || c == '>')
            return false;
    }
    return true;
}

// An address as it may stand in an error text: one line.
std::string Printable(std::string text) {
    for (char& c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7f)
            c = ' ';
    }
    return text;
}

void Scrub(std::string& text, const std::string& secret) {
    if (secret.size() < 3)
        return;
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at))
        text.replace(at, secret.size(), "***");
}

using TEasy = std::unique_ptr<CURL, void (*)(CURL*)>;
using TMulti = std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)>;
using TList = std::unique_ptr<curl_slist, void (*)(curl_slist*)>;

}  // namespace

TTlsMode ChooseTlsMode(bool useTls, int port) {
    if (!useTls)
        return TTlsMode::Plain;
    if (port == 25 || port == 587)
        return TTlsMode::StartTls;
    return TTlsMode::Implicit;
}

void SendMessage(const TSmtpAccount& account, const std::string& from, const std::string& to,
                 const std::string& message, const TSmtpCallbacks& callbacks) {
    if (!IsValidHost(account.Host))
        throw ESmtpError("The SMTP server name \"" + account.Host + "\" is not valid.");
    if (account.Port < 1 || account.Port > 65535)
        throw ESmtpError("The SMTP port " + std::to_string(account.Port) + " is not valid.");
    for (const std::string* address : {&from, &to}) {
        if (!IsValidEnvelopeAddress(*address))
            throw ESmtpError("The e-mail address \"" + Printable(*address) +
                             "\" holds a line break or another character no address has.");
    }
    if (account.Tls != TTlsMode::Plain && !account.TrustedCertificateFile.empty()) {
        // Read once before connecting, so that a file that went missing is
        // named as such rather than as a failed handshake.
        try {
            ReadCertificateFile(account.TrustedCertificateFile);
        } catch (const ECertificateFile& e) {
            throw ESmtpError(e.what(), TSmtpFailure::CertificateFile);
        }
    }
    GlobalInit();

    TTransfer transfer;
    transfer.Message = &message;
    transfer.Callbacks = &callbacks;
    if (account.Tls != TTlsMode::Plain) {
        transfer.ExtraCa = account.ExtraAuthoritiesFile;
        transfer.TrustedFile = account.TrustedCertificateFile;
    }

    const std::string host =
        account.Host.find(':') != std::string::npos ? "[" + account.Host + "]" : account.Host;
    const std::string url =
        std::string(account.Tls == TTlsMode::Implicit ? "smtps://" : "smtp://") + host + ":" +
        std::to_string(account.Port);
    const std::string mailFrom = "<" + from + ">";
    TList recipients(Curl().slist_append(nullptr, ("<" + to + ">").c_str()), Curl().slist_free_all);
    char errorText[CURL_ERROR_SIZE] = {};
    // The handles go first when this function ends: they may still use the
    // texts and the error buffer above while closing the connection.
    TEasy easy(Curl().easy_init(), Curl().easy_cleanup);
    TMulti multi(Curl().multi_init(), Curl().multi_cleanup);
    if (!easy || !multi)
        throw ESmtpError("Cannot start an SMTP transfer.");
    CURL* c = easy.get();
    transfer.Easy = c;

    Curl().easy_setopt(c, CURLOPT_URL, url.c_str());
    Curl().easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    Curl().easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                       static_cast<long>(account.ConnectTimeout.count()));
    Curl().easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    Curl().easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    Curl().easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.c_str());
    Curl().easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    Curl().easy_setopt(c, CURLOPT_UPLOAD, 1L);
    Curl().easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
    Curl().easy_setopt(c, CURLOPT_READFUNCTION, ReadMessage);
    Curl().easy_setopt(c, CURLOPT_READDATA, &transfer);
    Curl().easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    Curl().easy_setopt(c, CURLOPT_XFERINFOFUNCTION, TransferInfo);
    Curl().easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    Curl().easy_setopt(c, CURLOPT_SOCKOPTFUNCTION, RememberSocket);
    Curl().easy_setopt(c, CURLOPT_SOCKOPTDATA, &transfer);
    Curl().easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, CloseSocket);
    Curl().easy_setopt(c, CURLOPT_CLOSESOCKETDATA, &transfer);
    Curl().easy_setopt(c, CURLOPT_VERBOSE, 1L);
    Curl().easy_setopt(c, CURLOPT_DEBUGFUNCTION, Debug);
    Curl().easy_setopt(c, CURLOPT_DEBUGDATA, &transfer);
    if (!account.Login.empty()) {
        Curl().easy_setopt(c, CURLOPT_USERNAME, account.Login.c_str());
        Curl().easy_setopt(c, CURLOPT_PASSWORD, account.Password.c_str());
    }
    if (account.Tls != TTlsMode::Plain) {
        Curl().easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        Curl().easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        Curl().easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        Curl().easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!transfer.ExtraCa.empty() || !transfer.TrustedFile.empty()) {
            Curl().easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, AddExtraCa);
            Curl().easy_setopt(c, CURLOPT_SSL_CTX_DATA, &transfer);
        }
    }

    transfer.Enter(TSmtpPhase::Connecting);
    Curl().multi_add_handle(multi.get(), c);
    // Our own loop instead of curl_easy_perform: the abort flag is looked at
    // at least every 100 ms whatever state the transfer is in. A transfer
    // that has a connection is never simply dropped: taken off mid-message,
    // libcurl would still end the message and the server would deliver it
    // cut short. Its socket is shut down for reading instead, so that the
    // transfer fails, and reset when closed, so that nothing more reaches
    // the server. (While libcurl waits for the server's last reply it looks
    // at the flag once a second.)
    int running = 1;
    bool shutDown = false;
    bool dropped = false;
    while (running > 0) {
        if (Curl().multi_perform(multi.get(), &running) != CURLM_OK || running == 0)
            break;
        if (transfer.AbortRequested() && !shutDown) {
            if (transfer.Socket == CURL_SOCKET_BAD) {
                dropped = true;  // not connected yet: nothing was said
                break;
            }
            ResetOnClose(transfer.Socket);
            shutdown(transfer.Socket, SHUT_RD);
            shutDown = true;
        }
        Curl().multi_poll(multi.get(), nullptr, 0, 100, nullptr);
        ReportMovement(&transfer);
        // Connected (with TLS, the handshake is part of the server's turn):
        // the wait from here on is the server's.
        if (curl_off_t connected = 0;
            Curl().easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connected) == CURLE_OK &&
            connected > 0)
            transfer.Enter(TSmtpPhase::AwaitingServer);
    }
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    if (!dropped) {
        int left = 0;
        while (CURLMsg* msg = Curl().multi_info_read(multi.get(), &left))
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == c)
                result = msg->data.result;
    }
    if (result == CURLE_OK)
        transfer.Enter(TSmtpPhase::Disconnecting);
    curl_off_t connectTime = 0;
    const bool connected =
        Curl().easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connectTime) == CURLE_OK &&
        connectTime > 0;
    Curl().multi_remove_handle(multi.get(), c);

    if (result == CURLE_OK)
        return;
    if (transfer.TooLarge)
        throw ESmtpError("The message has " + std::to_string(message.size()) +
                             " bytes; the server takes at most " +
                             std::to_string(transfer.SizeLimit) + ".",
                         TSmtpFailure::TooLarge, {}, transfer.SizeLimit);
    if (dropped || result == CURLE_ABORTED_BY_CALLBACK || transfer.AbortRequested())
        throw ESmtpAborted("The transfer was stopped.");
    {
        std::string text = errorText[0] ? errorText : Curl().easy_strerror(result);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        // The server's refusal explains more than its goodbye after it.
        const std::string& reply =
            !transfer.Refusal.empty() ? transfer.Refusal : transfer.LastReply;
        if (!reply.empty() && text.find(reply) == std::string::npos)
            text += " (" + reply + ")";
        Scrub(text, account.Password);
        std::string refusal = transfer.Refusal;
        Scrub(refusal, account.Password);
        TSmtpFailure failure = FailureOf(result, connected);
        if (failure == TSmtpFailure::Other && !refusal.empty())
            failure =
                refusal.compare(0, 3, "552") == 0 ? TSmtpFailure::TooLarge : TSmtpFailure::Refused;
        throw ESmtpError(text, failure, refusal, transfer.SizeLimit);
    }
}

}  // namespace mail
