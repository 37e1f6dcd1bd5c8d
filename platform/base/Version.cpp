/*
 * Returns the version text the build defines, or the fallback below.
 */
#include "base/Version.h"

#ifndef VANTREL_VERSION
#define VANTREL_VERSION "0.0.0"
#endif

namespace vt {
const char* buildVersion() {
    return VANTREL_VERSION;
}
}  // namespace vt
