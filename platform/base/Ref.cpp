/*
 * Counts references per object and live objects overall. autorelease() adds no reference: the
 * pool's later release() gives up one the caller already had.
 */
#include "Ref.h"

#include "Assert.h"
#include "AutoreleasePool.h"

namespace vt {

namespace {
long gLiveObjects = 0;
}

Ref::Ref() {
    ++gLiveObjects;
}

Ref::~Ref() {
    --gLiveObjects;
}

void Ref::retain() {
    VT_ASSERT(refCount_ > 0, "retain on a released object");
    ++refCount_;
}

void Ref::release() {
    VT_ASSERT(refCount_ > 0, "release on a released object");
    // Nothing may touch the object after this delete.
    if (--refCount_ == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

long Ref::liveObjects() {
    return gLiveObjects;
}

}  // namespace vt
