/*
 * Runs one blocking GET on libcurl and turns its outcome into a returned body or a typed
 * exception. Get prepares an easy handle and gives it to Perform, which drives it through a multi
 * handle of its own so that the cancel flag can be looked at between waits; Get then sorts the
 * result code. Curl holds bare pointers to the sink, the error buffer and the options, so these
 * must outlast the transfer. GlobalInit has to run before the other uses of Curl(), so that a
 * failed load surfaces as EHttpError.
 */
#include "platform/http/http_client.h"

#include "platform/curl/curl_library.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <memory>

namespace http {

namespace {

// How long one wait for the connection may last before the cancel flag is
// looked at again.
constexpr int kPollMilliseconds = 100;

// Shared by Get, which sets the limit, and WriteBody, which fills the rest. The tooLarge flag is
// needed because curl reports the abort only as a general write error.
struct TSink {
    std::string body;
    size_t limit = 0;
    bool tooLarge = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<TSink*>(user);
    const size_t n = size * count;
    // Tested before appending, so the body never grows past the limit. With a limit of 10 and 8
    // bytes held, a chunk of 2 is taken and one of 3 is refused.
    if (sink->body.size() + n > sink->limit) {
        sink->tooLarge = true;
        return 0;  // makes curl abort the transfer
    }
    sink->body.append(data, n);
    return n;
}

bool Cancelled(const std::atomic<bool>* cancel) {
    // No flag means the transfer cannot be cancelled. Relaxed order is enough, as no other data is
    // read on the strength of the flag.
    return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// Curl calls this often while a transfer runs; non-zero ends it at once.
int CheckCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return Cancelled(static_cast<const std::atomic<bool>*>(user)) ? 1 : 0;
}

// Adds the extra CA file to the certificates curl has already loaded from
// the system's store.
CURLcode AddCaFile(CURL*, void* sslContext, void* user) {
    const auto* path = static_cast<const std::string*>(user);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    // The store still belongs to the TLS context and must not be freed here. Any code but CURLE_OK
    // ends the transfer, and Get reports this one as kCertificate.
    if (store == nullptr || X509_STORE_load_file(store, path->c_str()) != 1)
        return CURLE_SSL_CACERT_BADFILE;
    return CURLE_OK;
}

bool StartsWithHttps(const std::string& url) {
    static constexpr std::string_view kScheme = "https://";
    if (url.size() < kScheme.size())
        return false;
    for (size_t i = 0; i < kScheme.size(); ++i) {
        const char c = url[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != kScheme[i])
            return false;
    }
    return true;
}

using curllib::Curl;

// Loads libcurl on the first transfer.
void GlobalInit() {
    try {
        Curl();
    } catch (const curllib::ECurlUnavailable& e) {
        throw EHttpError(e.what());
    }
}

using TEasy = std::unique_ptr<CURL, void (*)(CURL*)>;
using TMulti = std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)>;

// Runs the transfer of `easy` to its end, looking at the cancel flag at
// least every kPollMilliseconds. The transfer's result code.
CURLcode Perform(CURL* easy, const std::atomic<bool>* cancel) {
    TMulti multi(Curl().multi_init(), Curl().multi_cleanup);
    if (!multi || Curl().multi_add_handle(multi.get(), easy) != CURLM_OK)
        return CURLE_OUT_OF_MEMORY;
    // Destroyed before `multi`, since it is declared after it: on every return the easy handle is
    // detached first, and only then is the multi handle cleaned up. The easy handle itself stays
    // with the caller.
    struct TDetach {
        CURLM* multi;
        CURL* easy;
        ~TDetach() { Curl().multi_remove_handle(multi, easy); }
    } detach{multi.get(), easy};

    for (;;) {
        int running = 0;
        if (Curl().multi_perform(multi.get(), &running) != CURLM_OK)
            return CURLE_OUT_OF_MEMORY;
        // Zero means the transfer has ended, well or badly, and its result waits in the message
        // queue. This comes before the cancel test, so a flag set late does not discard a finished
        // transfer.
        if (running == 0)
            break;
        if (Cancelled(cancel))
            return CURLE_ABORTED_BY_CALLBACK;
        // The wait ends early when the connection has something to do, so its length bounds the
        // delay of a cancel and does not slow the transfer.
        if (Curl().multi_poll(multi.get(), nullptr, 0, kPollMilliseconds, nullptr) != CURLM_OK)
            return CURLE_OUT_OF_MEMORY;
    }
    int queued = 0;
    while (CURLMsg* message = Curl().multi_info_read(multi.get(), &queued)) {
        // The result is copied out before the guard detaches the handle, because the message does
        // not outlive that.
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
            return message->data.result;
    }
    return CURLE_RECV_ERROR;
}

}  // namespace

std::string Get(const std::string& url, const TGetOptions& options) {
    GlobalInit();
    if (Cancelled(options.cancel))
        throw EHttpCancelled("The download of " + url + " was cancelled.");
    TEasy curl(Curl().easy_init(), Curl().easy_cleanup);
    if (!curl)
        throw EHttpError("Cannot start an HTTP transfer.");

    TSink sink;
    sink.limit = options.maxBodyBytes;
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    Curl().easy_setopt(c, CURLOPT_URL, url.c_str());
    // Curl knows further schemes, such as file and ftp; the list keeps a URL from reaching them.
    Curl().easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    // What was asked for over https must not continue in the clear.
    Curl().easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR,
                       StartsWithHttps(url) ? "https" : "http,https");
    Curl().easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    // Curl may otherwise use a signal to time out name lookups, which does not go with worker
    // threads.
    Curl().easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Verification is curl's default; stated so that it cannot go unnoticed.
    Curl().easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) {
        Curl().easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, AddCaFile);
        Curl().easy_setopt(c, CURLOPT_SSL_CTX_DATA, &options.caFile);
    }
    // This limit covers the whole transfer, and curl takes 0 as no limit. Connecting gets the same
    // span, as curl would otherwise apply a default of its own.
    Curl().easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
    Curl().easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.timeout.count()));
    Curl().easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
    Curl().easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    Curl().easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    if (options.cancel != nullptr) {
        Curl().easy_setopt(c, CURLOPT_XFERINFOFUNCTION, CheckCancel);
        Curl().easy_setopt(c, CURLOPT_XFERINFODATA, options.cancel);
        // Curl calls the progress function only when this is 0; without it CheckCancel would never
        // run.
        Curl().easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    }

    const CURLcode rc = Perform(c, options.cancel);
    // Tested before the result code, which is only a write error here and would end as kOther.
    if (sink.tooLarge) {
        throw EHttpError("The server sent more data than expected: " + url,
                         EHttpFailure::kTooLarge);
    }
    // The first code comes from CheckCancel or from Perform. The second test covers a transfer
    // that broke in some other way while the flag was set.
    if (rc == CURLE_ABORTED_BY_CALLBACK || (rc != CURLE_OK && Cancelled(options.cancel)))
        throw EHttpCancelled("The download of " + url + " was cancelled.");
    if (rc != CURLE_OK) {
        // Curl does not fill the buffer for every failure; the general text of the code then
        // stands in.
        const std::string detail = errorText[0] ? errorText : Curl().easy_strerror(rc);
        if (rc == CURLE_OPERATION_TIMEDOUT)
            throw EHttpTimeout("Download of " + url + " failed: " + detail);
        // An https URL allows only https in its redirects, so curl refuses a redirect to http with
        // this code. For an http URL the same code falls through to kOther.
        if (rc == CURLE_UNSUPPORTED_PROTOCOL && StartsWithHttps(url))
            throw EHttpError("Download of " + url +
                                 " failed: the server sent it on to an address that is not "
                                 "secure (" +
                                 detail + ").",
                             EHttpFailure::kInsecureRedirect, 0, detail);
        if (rc == CURLE_PEER_FAILED_VERIFICATION || rc == CURLE_SSL_CACERT_BADFILE)
            throw EHttpError("Download of " + url +
                                 " failed: the server's certificate could not be verified (" +
                                 detail + ").",
                             EHttpFailure::kCertificate, 0, detail);
        const EHttpFailure failure = rc == CURLE_COULDNT_RESOLVE_HOST ? EHttpFailure::kHostNotFound
                                     : rc == CURLE_COULDNT_CONNECT ? EHttpFailure::kConnectRefused
                                                                   : EHttpFailure::kOther;
        throw EHttpError("Download of " + url + " failed: " + detail, failure, 0, detail);
    }
    long status = 0;
    Curl().easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // CURLE_OK says only that an answer arrived: a 404 page is a successful transfer to curl, so
    // the status needs its own test.
    if (status < 200 || status > 299) {
        throw EHttpError("Download of " + url + " failed: HTTP status " + std::to_string(status),
                         EHttpFailure::kStatus, status);
    }
    // The move is spelled out because a member of a local object is not moved by a plain return.
    return std::move(sink.body);
}

}  // namespace http
