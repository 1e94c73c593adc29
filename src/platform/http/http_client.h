#pragma once

// A plain HTTP(S) GET for the few downloads the program makes (the central
// bank's exchange-rate tables). Blocking; call it from a worker thread when the
// caller must stay responsive, and give it a cancel flag to end it early.
//
// HTTPS peers are verified: the certificate chain against the system's CA
// store (plus TGetOptions::caFile) and the host name against the certificate.
// A transfer that began over https never follows a redirect to plain http.

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>

namespace http {

// What kind of failure ended a download, for a caller that tells the user
// in words of its own.
enum class EHttpFailure {
    kOther,             // a broken transfer: the message says more
    kHostNotFound,      // the server's name could not be looked up
    kConnectRefused,    // nothing took the connection at the server's address
    kStatus,            // the server answered with a status other than 2xx
    kTimeout,           // TGetOptions::timeout ran out
    kCancelled,         // TGetOptions::cancel was set
    kCertificate,       // the server's certificate could not be verified
    kInsecureRedirect,  // an https transfer was sent on to a plain address
    kTooLarge,          // the body was above TGetOptions::maxBodyBytes
};

// A failed download: no connection, a refused certificate, a time-out, a
// cancel, or a status other than 2xx. The message is fit to be shown to the
// user who reads English; Failure(), Status() and Detail() say the same in
// parts.
class EHttpError : public std::runtime_error {
  public:
    explicit EHttpError(const std::string& message, EHttpFailure failure = EHttpFailure::kOther,
                        long status = 0, std::string detail = {})
        : std::runtime_error(message),
          failure_(failure),
          status_(status),
          detail_(std::move(detail)) {}

    EHttpFailure Failure() const { return failure_; }
    // The HTTP status of a kStatus failure; 0 otherwise.
    long Status() const { return status_; }
    // The transfer library's own account of a kOther failure (may be empty).
    const std::string& Detail() const { return detail_; }

  private:
    EHttpFailure failure_;
    long status_;
    std::string detail_;
};

// The transfer did not end within TGetOptions::timeout.
class EHttpTimeout : public EHttpError {
  public:
    explicit EHttpTimeout(const std::string& message)
        : EHttpError(message, EHttpFailure::kTimeout) {}
};

// TGetOptions::cancel was set while the transfer ran (or before it began).
class EHttpCancelled : public EHttpError {
  public:
    explicit EHttpCancelled(const std::string& message)
        : EHttpError(message, EHttpFailure::kCancelled) {}
};

struct TGetOptions {
    // The whole transfer, connection included, must end within this time.
    std::chrono::milliseconds timeout{30000};
    // Bodies larger than this are refused, so a wrong URL cannot fill memory.
    size_t maxBodyBytes = 16 * 1024 * 1024;
    // A PEM file of further CA certificates trusted besides the system's
    // store (a private CA, or a test CA); empty for none.
    std::string caFile;
    // When set (by any thread) the transfer ends within a fraction of a
    // second with EHttpCancelled. Not owned; must outlive the call.
    const std::atomic<bool>* cancel = nullptr;
};

// The body of the resource at `url` (http or https only). Throws EHttpError
// on any failure (EHttpTimeout when time ran out, EHttpCancelled when
// cancelled); never returns a partial body.
std::string Get(const std::string& url, const TGetOptions& options = {});

}  // namespace http
