/*
 * Opens the library in the constructor and looks names up on request; after a failed open each
 * lookup yields null without logging again.
 */
#include "base/SharedLibrary.h"

#include <dlfcn.h>

#include "base/Log.h"

namespace vt {

SharedLibrary::SharedLibrary(const char* soname, const char* without) : soname_(soname), without_(without) {
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        log("SharedLibrary: cannot load %s (%s); %s", soname, dlerror(), without);
}

void* SharedLibrary::symbol(const char* name) {
    if (!handle_)
        return nullptr;
    void* found = dlsym(handle_, name);
    // Only the first missing name is logged.
    if (!found && !missing_)
        log("SharedLibrary: %s has no %s; %s", soname_, name, without_);
    missing_ = missing_ || !found;
    return found;
}

}  // namespace vt
