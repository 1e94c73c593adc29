#pragma once

// Sends one encoded message to one recipient over SMTP (libcurl). Blocking:
// run it on a worker thread. The transfer can be stopped from another
// thread through an atomic flag, which is checked several times a second
// while the transfer waits and on every progress step.
//
// TLS is 1.2 or newer only; the server's certificate is always verified
// against the system's trusted certificates (plus the account's trusted
// certificate file and the extra CA file, when set) and its name against the
// host. There is no way to switch verification off.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace mail {

enum class TTlsMode {
    Plain,     // no TLS at all (the user chose it, e.g. a local relay)
    StartTls,  // STARTTLS required after EHLO; never falls back to plain text
    Implicit,  // TLS from the first byte
};

// The TLS mode of a connection: plain without `useTls`; STARTTLS on the
// ports 25 and 587; implicit TLS on every other port.
TTlsMode ChooseTlsMode(bool useTls, int port);

// What kind of failure ended a transfer, for a sentence in the user's
// language before the technical text.
enum class TSmtpFailure {
    Other,
    Timeout,          // the server took the connection, then did not answer in time
    Connect,          // the server was not found or did not take the connection (in time)
    Tls,              // the secure connection could not be set up
    Certificate,      // the server's certificate did not verify (issuer, name, dates)
    CertificateFile,  // the account's trusted certificate file cannot be used
    Login,            // the server refused the login or password
    Refused,          // the server refused the message, giving its reply (ServerReply)
    TooLarge,         // the message is larger than the server takes (SizeLimit when it said)
};

// A failed transfer; the message is libcurl's (and the server's refusal or
// last reply when there is one), never containing the password.
class ESmtpError : public std::runtime_error {
  public:
    explicit ESmtpError(const std::string& text, TSmtpFailure failure = TSmtpFailure::Other,
                        std::string serverReply = {}, uint64_t sizeLimit = 0)
        : std::runtime_error(text),
          FFailure(failure),
          FServerReply(std::move(serverReply)),
          FSizeLimit(sizeLimit) {}
    TSmtpFailure Failure() const { return FFailure; }
    // The server's own reply that refused the transfer, code and text as it
    // sent them (the lines of a reply of several joined by a space), one line
    // of printable characters; empty when the server refused nothing.
    const std::string& ServerReply() const { return FServerReply; }
    // The largest message the server said it takes (its SIZE extension); 0
    // when it said none.
    uint64_t SizeLimit() const { return FSizeLimit; }

  private:
    TSmtpFailure FFailure;
    std::string FServerReply;
    uint64_t FSizeLimit;
};

// The transfer was stopped through the abort flag.
class ESmtpAborted : public ESmtpError {
  public:
    using ESmtpError::ESmtpError;
};

struct TSmtpAccount {
    std::string Host;
    int Port = 25;
    TTlsMode Tls = TTlsMode::Plain;
    std::string Login;     // empty = no authentication
    std::string Password;  // secret
    std::chrono::milliseconds ConnectTimeout{10000};
    // A certificate file trusted for this server besides the system's (see
    // trusted_certificate.h); empty = none. Used only with TLS.
    std::string TrustedCertificateFile;
    // A PEM file of certificate authorities trusted besides the system's
    // for whatever server (the authorities of another machine's store);
    // empty = none, as in the program. Tests name their own authority here.
    // Used only with TLS.
    std::string ExtraAuthoritiesFile;
};

// The phases of a transfer, in the order they come (a phase may be passed
// without being reported when the transfer ends early).
enum class TSmtpPhase {
    Connecting,          // looking up the server and opening the connection
    AwaitingServer,      // connected; the server's greeting and replies before the message
    Sending,             // the message goes out
    AwaitingAcceptance,  // the whole message was taken; the server has not said it accepts it
    Disconnecting,       // accepted; the connection is being closed
};

struct TSmtpCallbacks {
    // Called on the sending thread when the transfer enters a phase; each
    // phase once, in the order of TSmtpPhase.
    std::function<void(TSmtpPhase)> Phase;
    // Called on the sending thread whenever bytes moved (sent, acknowledged
    // or received): the bytes of the message the server has taken so far
    // (sent and acknowledged), never decreasing.
    std::function<void(uint64_t uploaded)> Progress;
    // Raised by another thread to stop the transfer; may be null.
    const std::atomic<bool>* Abort = nullptr;
};

// Sends `message` (CR LF lines, as EncodeMessage writes it) from `from` to
// `to` (bare addresses, already checked). Returns when the server accepted
// it; throws ESmtpAborted when stopped through the flag, ESmtpError on any
// other failure: TSmtpFailure::CertificateFile, before any connection, when
// the account's trusted certificate file cannot be read; TooLarge, before
// any byte of the message is sent, when the server announced a SIZE limit
// the message is over; Refused (TooLarge for a 552), with the server's
// reply, when the server refused the sender, a recipient or the message. An
// address holding a control byte (CR, LF, ...) or an angle bracket is
// refused with ESmtpError before any connection: it would add commands of
// its own to the envelope.
void SendMessage(const TSmtpAccount& account, const std::string& from, const std::string& to,
                 const std::string& message, const TSmtpCallbacks& callbacks);

}  // namespace mail
