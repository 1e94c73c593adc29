/*
 * Opens libcurl at run time and hands its functions out as a table of pointers. Load opens the
 * library, lets Find fill the table entry by entry, and then initialises curl; the first failure
 * is kept as text. Curl runs Load once and turns a kept failure into an exception for each caller.
 */
#include "platform/curl/curl_library.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace curllib {

namespace {

// The soname of the OpenSSL build of libcurl, the one the headers and the
// TLS callbacks (which take OpenSSL's SSL_CTX) are written for.
constexpr const char* kLibraryName = "libcurl.so.4";

// When Problem is not empty, Library may be partly null and must not be used.
struct TLoaded {
    TCurlLibrary Library{};
    std::string Problem;
};

// F is deduced from the table's member, so the compiler can't notice a name paired with the wrong
// member. Only the first missing function is reported: without curl_multi_poll and
// curl_slist_append, the message names curl_multi_poll.
template <typename F>
void Find(void* handle, const char* name, F& function, std::string& problem) {
    function = reinterpret_cast<F>(dlsym(handle, name));
    if (function == nullptr && problem.empty())
        problem = std::string(kLibraryName) + " has no function " + name;
}

TLoaded Load() {
    TLoaded loaded;
    // Never unloaded: transfers on other threads may use it to the end.
    void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // Read once into a variable, because dlerror clears the error it returns.
        const char* error = dlerror();
        loaded.Problem = "Cannot load " + std::string(kLibraryName) + ": " +
                         (error != nullptr ? error : "unknown error");
        return loaded;
    }
    TCurlLibrary& l = loaded.Library;
    std::string& problem = loaded.Problem;
    Find(handle, "curl_easy_init", l.easy_init, problem);
    Find(handle, "curl_easy_setopt", l.easy_setopt, problem);
    Find(handle, "curl_easy_getinfo", l.easy_getinfo, problem);
    Find(handle, "curl_easy_cleanup", l.easy_cleanup, problem);
    Find(handle, "curl_easy_strerror", l.easy_strerror, problem);
    Find(handle, "curl_multi_init", l.multi_init, problem);
    Find(handle, "curl_multi_add_handle", l.multi_add_handle, problem);
    Find(handle, "curl_multi_remove_handle", l.multi_remove_handle, problem);
    Find(handle, "curl_multi_perform", l.multi_perform, problem);
    Find(handle, "curl_multi_poll", l.multi_poll, problem);
    Find(handle, "curl_multi_info_read", l.multi_info_read, problem);
    Find(handle, "curl_multi_cleanup", l.multi_cleanup, problem);
    Find(handle, "curl_slist_append", l.slist_append, problem);
    Find(handle, "curl_slist_free_all", l.slist_free_all, problem);
    CURLcode (*globalInit)(long) = nullptr;
    Find(handle, "curl_global_init", globalInit, problem);
    // The empty test must come first: globalInit is null when its lookup failed.
    if (problem.empty() && globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        problem = "Cannot initialise " + std::string(kLibraryName) + ".";
    return loaded;
}

}  // namespace

const TCurlLibrary& Curl() {
    // The language runs this initialisation once, with concurrent callers waiting for it. Load
    // returns a failure instead of throwing it, so the failed result is kept and loading is not
    // tried again.
    static const TLoaded loaded = Load();
    if (!loaded.Problem.empty())
        throw ECurlUnavailable(loaded.Problem);
    return loaded.Library;
}

}  // namespace curllib
