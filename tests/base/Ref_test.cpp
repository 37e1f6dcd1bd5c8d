/*
 * Follows reference counts from creation to destruction, through manual retain and release, the
 * autorelease pool and RefPtr handles. Each test counts destructor runs in a local integer and
 * drains the shared pool itself with clear(), so the moment of death can be checked step by step.
 */
#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "base/Ref.h"
#include "base/RefPtr.h"

namespace {

// Adds one to the caller's counter when destroyed, so that integer must outlive the object.
struct Counted : vt::Ref {
    explicit Counted(int* deaths) : deaths_(deaths) {}
    ~Counted() override { ++*deaths_; }
    int* deaths_;
};

TEST(Ref, AutoreleasedObjectDiesAtDrainUnlessRetained) {
    int deaths = 0;
    auto* kept = new Counted(&deaths);
    auto* dropped = new Counted(&deaths);
    kept->autorelease();
    dropped->autorelease();
    kept->retain();
    // The kept object goes from 2 references to 1 here; the dropped one goes from 1 to 0 and dies.
    vt::AutoreleasePool::getInstance().clear();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(deaths, 2);
}

TEST(Ref, RefPtrHoldsAndReleases) {
    int deaths = 0;
    long before = vt::Ref::liveObjects();
    {
        // The handle adds its own reference to the one the pool will give back, so the count is 2
        // until the drain and 1 after it.
        vt::RefPtr<Counted> a(static_cast<Counted*>((new Counted(&deaths))->autorelease()));
        vt::AutoreleasePool::getInstance().clear();
        EXPECT_EQ(deaths, 0);
        vt::RefPtr<Counted> b = a;
        EXPECT_EQ(a->getReferenceCount(), 2u);
        a = nullptr;
        EXPECT_EQ(b->getReferenceCount(), 1u);
    }
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(vt::Ref::liveObjects(), before);
}

TEST(Ref, AdoptTakesOverTheFreshReference) {
    int deaths = 0;
    {
        auto held = vt::RefPtr<Counted>::adopt(new Counted(&deaths));
        EXPECT_EQ(held->getReferenceCount(), 1u);  // not retained a second time
        vt::RefPtr<Counted> copy = held;
        EXPECT_EQ(held->getReferenceCount(), 2u);
    }
    EXPECT_EQ(deaths, 1);  // the last handle gave the adopted reference back
    EXPECT_FALSE(vt::RefPtr<Counted>::adopt(nullptr));
}

TEST(Ref, DestructorThatAutoreleasesWaitsForNextDrain) {
    int deaths = 0;
    struct Chain : vt::Ref {
        explicit Chain(Counted* next) : next_(next) {}
        ~Chain() override { next_->autorelease(); }
        Counted* next_;
    };
    auto* tail = new Counted(&deaths);
    (new Chain(tail))->autorelease();
    // This drain destroys the Chain, whose destructor puts the tail into the pool while the pool
    // is being emptied. The tail must stay for the following drain and not be released in this
    // one.
    vt::AutoreleasePool::getInstance().clear();
    EXPECT_EQ(deaths, 0);
    vt::AutoreleasePool::getInstance().clear();
    EXPECT_EQ(deaths, 1);
}

}  // namespace
