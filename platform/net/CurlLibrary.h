#pragma once
// CurlLibrary: the libcurl functions the HTTP transport calls, reached through one table.
//
// Built with VANTREL_CURL_ON_DEMAND (the desktop, where libcurl is a shared library), the first
// get() opens it with dlopen: a run that sends no request (no telemetry URL, a headless test)
// never loads libcurl and the TLS, compression and name libraries under it, which is a fifth of
// the libraries and several milliseconds of every start. Otherwise (the phone's static libcurl)
// the table holds the linked functions.
//
// Thread safety: get() may be called from any thread; the table never changes once made.
#include <curl/curl.h>

namespace vt {

struct CurlLibrary {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;

    // The table, with curl_global_init done once; null when libcurl cannot be loaded or lacks
    // one of the functions (said once in the log).
    static const CurlLibrary* get();
};

}  // namespace vt
