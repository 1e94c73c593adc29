#pragma once

// A plain HTTP(S) GET for the few downloads the program makes (the central
// bank's exchange-rate tables). Blocking; call it from a worker thread when the
// caller must stay responsive.

#include <chrono>
#include <stdexcept>
#include <string>

namespace http {

// A failed download: no connection, a time-out, or a status other than 2xx.
// The message is fit to be shown to the user.
class EHttpError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The transfer did not end within TGetOptions::timeout.
class EHttpTimeout : public EHttpError {
  public:
    using EHttpError::EHttpError;
};

struct TGetOptions {
    // The whole transfer, connection included, must end within this time.
    std::chrono::milliseconds timeout{30000};
    // Bodies larger than this are refused, so a wrong URL cannot fill memory.
    size_t maxBodyBytes = 16 * 1024 * 1024;
};

// The body of the resource at `url`. Throws EHttpError on any failure
// (EHttpTimeout when time ran out); never returns a partial body.
std::string Get(const std::string& url, const TGetOptions& options = {});

}  // namespace http
