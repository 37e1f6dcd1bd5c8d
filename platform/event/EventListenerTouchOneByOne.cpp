/*
 * Keeps the touches a listener has claimed, which decides whether the dispatcher sends it the rest
 * of a touch. Claims go by the touch object's address, so the same object must be used from
 * beginning to end.
 */
#include "event/EventListenerTouchOneByOne.h"

#include <algorithm>

namespace vt {

const char* const EventListenerTouchOneByOne::LISTENER_ID = "__touch_one_by_one";

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

EventListenerTouchOneByOne::EventListenerTouchOneByOne()
    : EventListener(Type::TOUCH_ONE_BY_ONE, LISTENER_ID) {}

bool EventListenerTouchOneByOne::hasClaimed(const Touch* touch) const {
    return std::any_of(claimedTouches_.begin(), claimedTouches_.end(),
                       [touch](const RefPtr<Touch>& claimed) { return claimed.get() == touch; });
}

void EventListenerTouchOneByOne::claim(Touch* touch) {
    // A repeated claim changes nothing, so a touch is held at most once.
    if (!hasClaimed(touch))
        claimedTouches_.emplace_back(touch);
}

void EventListenerTouchOneByOne::releaseClaim(const Touch* touch) {
    // Does nothing when the touch was not claimed, so the dispatcher can call it on every touch
    // listener.
    std::erase_if(claimedTouches_, [touch](const RefPtr<Touch>& claimed) { return claimed.get() == touch; });
}

}  // namespace vt
