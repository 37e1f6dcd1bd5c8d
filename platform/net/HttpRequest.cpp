/*
 * Creates requests that the autorelease pool frees unless someone retains them.
 */
#include "net/HttpRequest.h"

namespace vt {

HttpRequest* HttpRequest::create() {
    auto* r = new HttpRequest();
    r->autorelease();
    return r;
}

}  // namespace vt
