#pragma once
// Intrusive reference counting shared by every scene-graph object.
//
// A new object starts with one reference, owned by whoever made it. `create()` factories hand
// it to the autorelease pool, so the caller receives an object that lives until the end of the
// frame unless something (a parent node, a RefPtr) retains it.
// Main thread only: counts are not atomic.

namespace vt {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; the object deletes itself when none is left.
    void release();
    // Schedules one release() for the next drain of the autorelease pool.
    Ref* autorelease();
    unsigned getReferenceCount() const { return refCount_; }

    // Objects alive right now; tests use it to prove nothing leaks.
    static long liveObjects();

protected:
    Ref();

private:
    unsigned refCount_ = 1;
};

}  // namespace vt
