#include "net/CurlLibrary.h"

#ifdef VANTREL_CURL_ON_DEMAND
#include <dlfcn.h>
#endif

#include "base/Log.h"

namespace vt {

namespace {

#ifdef VANTREL_CURL_ON_DEMAND
// Each name looked up in `handle`; false when one is missing.
template <typename F>
bool resolve(void* handle, const char* name, F& into) {
    into = reinterpret_cast<F>(dlsym(handle, name));
    if (!into)
        log("CurlLibrary: %s is missing from %s; HTTP requests fail", name, VANTREL_CURL_ON_DEMAND);
    return into != nullptr;
}

bool load(CurlLibrary& c) {
    // Kept open for the life of the process: the worker thread calls into it until exit.
    void* handle = dlopen(VANTREL_CURL_ON_DEMAND, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        log("CurlLibrary: cannot load %s (%s); HTTP requests fail", VANTREL_CURL_ON_DEMAND, dlerror());
        return false;
    }
    return resolve(handle, "curl_global_init", c.global_init) &&
           resolve(handle, "curl_easy_init", c.easy_init) &&
           resolve(handle, "curl_easy_setopt", c.easy_setopt) &&
           resolve(handle, "curl_easy_getinfo", c.easy_getinfo) &&
           resolve(handle, "curl_easy_strerror", c.easy_strerror) &&
           resolve(handle, "curl_easy_cleanup", c.easy_cleanup) &&
           resolve(handle, "curl_multi_init", c.multi_init) &&
           resolve(handle, "curl_multi_add_handle", c.multi_add_handle) &&
           resolve(handle, "curl_multi_remove_handle", c.multi_remove_handle) &&
           resolve(handle, "curl_multi_perform", c.multi_perform) &&
           resolve(handle, "curl_multi_info_read", c.multi_info_read) &&
           resolve(handle, "curl_multi_poll", c.multi_poll) &&
           resolve(handle, "curl_multi_wakeup", c.multi_wakeup) &&
           resolve(handle, "curl_multi_cleanup", c.multi_cleanup);
}
#else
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
        if (!load(table))
            return nullptr;
        if (table.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            log("CurlLibrary: libcurl did not start; HTTP requests fail");
            return nullptr;
        }
        return &table;
    }();
    return library;
}

}  // namespace vt
