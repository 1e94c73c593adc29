#pragma once

// libcurl, loaded when a transfer first needs it rather than with the
// program: it brings a score of libraries of its own (TLS, LDAP, SSH,
// Kerberos...) whose loading and relocation every start would otherwise pay
// before its first line runs, for downloads and e-mail that most sessions
// never make. The functions are called through this table; curl's own
// headers give the types and constants.

#include <curl/curl.h>

#include <stdexcept>

namespace curllib {

struct TCurlLibrary {
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    void (*easy_cleanup)(CURL*);
    const char* (*easy_strerror)(CURLcode);
    CURLM* (*multi_init)();
    CURLMcode (*multi_add_handle)(CURLM*, CURL*);
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
    CURLMcode (*multi_perform)(CURLM*, int*);
    CURLMcode (*multi_poll)(CURLM*, struct curl_waitfd[], unsigned int, int, int*);
    CURLMsg* (*multi_info_read)(CURLM*, int*);
    CURLMcode (*multi_cleanup)(CURLM*);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
};

// libcurl could not be loaded or initialised; the message says why.
class ECurlUnavailable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The library, loaded and globally initialised (curl_global_init with
// CURL_GLOBAL_DEFAULT) on the first call, from any thread; later calls
// answer the same table. Throws ECurlUnavailable, on every call, when the
// library or one of its functions cannot be found or its initialisation
// fails.
const TCurlLibrary& Curl();

}  // namespace curllib
