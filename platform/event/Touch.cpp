/*
 * Builds autoreleased touches and keeps one step of location history, in both coordinate spaces,
 * as the finger moves.
 */
#include "event/Touch.h"

namespace vt {

Touch* Touch::create(int id, const Vec2& location, const Vec2& locationInView) {
    auto* touch = new Touch(id, location, locationInView);
    touch->autorelease();
    return touch;
}

Touch::Touch(int id, const Vec2& location, const Vec2& locationInView)
    : id_(id),
      location_(location),
      previousLocation_(location),
      startLocation_(location),
      locationInView_(locationInView),
      previousLocationInView_(locationInView) {}

void Touch::moveTo(const Vec2& location, const Vec2& locationInView) {
    // Saved before the overwrite; in the other order previous would equal current and getDelta()
    // would be zero.
    previousLocation_ = location_;
    previousLocationInView_ = locationInView_;
    location_ = location;
    locationInView_ = locationInView;
}

}  // namespace vt
