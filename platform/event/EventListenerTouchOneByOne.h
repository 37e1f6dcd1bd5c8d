#pragma once
// EventListenerTouchOneByOne: receives each touch on its own.
//
// onTouchBegan decides: returning true claims the touch, and only a claiming listener receives
// that touch's moved, ended and cancelled calls. With swallowing on, a claim also keeps every
// listener behind this one from seeing the touch at all.
// Main thread only.
#include <functional>
#include <vector>

#include "base/RefPtr.h"
#include "event/EventListener.h"
#include "event/Touch.h"

namespace vt {

class Event;

class EventListenerTouchOneByOne : public EventListener {
public:
    static const char* const LISTENER_ID;

    // Autoreleased.
    static EventListenerTouchOneByOne* create();

    // Required; the listener is refused without it.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
    bool isSwallowTouches() const { return swallowTouches_; }

    bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }

    bool hasClaimed(const Touch* touch) const;
    std::size_t getClaimedTouchCount() const { return claimedTouches_.size(); }

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne();
    void claim(Touch* touch);
    void releaseClaim(const Touch* touch);
    void releaseAllClaims() { claimedTouches_.clear(); }

    bool swallowTouches_ = false;
    std::vector<RefPtr<Touch>> claimedTouches_;
};

}  // namespace vt
