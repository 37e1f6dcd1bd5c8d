/*
 * Fills one table of libcurl function pointers and starts libcurl the first time get() is called.
 * The build flag picks one of two load() versions: one looks the functions up by name in a shared
 * library, the other takes the addresses of the linked ones. get() then runs global_init and keeps
 * the result, table or null, for the rest of the run.
 */
#include "net/CurlLibrary.h"

#include "base/Log.h"
#ifdef VANTREL_CURL_ON_DEMAND
#include "base/SharedLibrary.h"
#endif

namespace vt {

namespace {

#ifdef VANTREL_CURL_ON_DEMAND
bool load(CurlLibrary& c) {
    // Static, so the library object outlives this call and the pointers taken from it stay usable.
    static SharedLibrary library(VANTREL_CURL_ON_DEMAND, "HTTP requests fail");
    library.find("curl_global_init", c.global_init);
    library.find("curl_easy_init", c.easy_init);
    library.find("curl_easy_setopt", c.easy_setopt);
    library.find("curl_easy_getinfo", c.easy_getinfo);
    library.find("curl_easy_strerror", c.easy_strerror);
    library.find("curl_easy_cleanup", c.easy_cleanup);
    library.find("curl_multi_init", c.multi_init);
    library.find("curl_multi_add_handle", c.multi_add_handle);
    library.find("curl_multi_remove_handle", c.multi_remove_handle);
    library.find("curl_multi_perform", c.multi_perform);
    library.find("curl_multi_info_read", c.multi_info_read);
    library.find("curl_multi_poll", c.multi_poll);
    library.find("curl_multi_wakeup", c.multi_wakeup);
    library.find("curl_multi_cleanup", c.multi_cleanup);
    // One verdict after all lookups. A function added to the table needs a line in both versions
    // of load(), or its pointer stays null.
    return library.isComplete();
}
#else
// The names stand without parentheses, so the function-like macros that curl.h may define for some
// of them do not expand and the real addresses are taken.
bool load(CurlLibrary& c) {
    c.global_init = curl_global_init;
    c.easy_init = curl_easy_init;
    c.easy_setopt = curl_easy_setopt;
    c.easy_getinfo = curl_easy_getinfo;
    c.easy_strerror = curl_easy_strerror;
    c.easy_cleanup = curl_easy_cleanup;
    c.multi_init = curl_multi_init;
    c.multi_add_handle = curl_multi_add_handle;
    c.multi_remove_handle = curl_multi_remove_handle;
    c.multi_perform = curl_multi_perform;
    c.multi_info_read = curl_multi_info_read;
    c.multi_poll = curl_multi_poll;
    c.multi_wakeup = curl_multi_wakeup;
    c.multi_cleanup = curl_multi_cleanup;
    return true;
}
#endif

}  // namespace

const CurlLibrary* CurlLibrary::get() {
    // Made once, by whichever thread comes first; the others wait for it.
    static const CurlLibrary* const library = []() -> const CurlLibrary* {
        static CurlLibrary table;
        // A failure is kept like a success: the static pointer stays null and later calls do not
        // try again.
        if (!load(table))
            return nullptr;
        // Must come before any other libcurl use, and is not thread-safe in every build of
        // libcurl; the static's initialization runs it just once.
        if (table.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            log("CurlLibrary: libcurl did not start; HTTP requests fail");
            return nullptr;
        }
        return &table;
    }();
    return library;
}

}  // namespace vt
