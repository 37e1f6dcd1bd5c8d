#pragma once
// Touch: one finger on the screen, from the moment it goes down until it lifts or is cancelled.
//
// Locations are in design units with the origin at the bottom-left of the design area (what
// nodes use); the location in view is the raw frame point in pixels, origin top-left. The view
// that tracks the finger owns the touch and moves it; listeners only read it.
// Main thread only.
#include "base/Ref.h"
#include "base/Types.h"

namespace vt {

class Touch : public Ref {
public:
    // A new finger: start, previous and current location are all `location`. Autoreleased.
    static Touch* create(int id, const Vec2& location, const Vec2& locationInView);
    Touch(int id, const Vec2& location, const Vec2& locationInView);

    // The finger moved: the current location becomes the previous one.
    void moveTo(const Vec2& location, const Vec2& locationInView);

    int getID() const { return id_; }
    const Vec2& getLocation() const { return location_; }
    const Vec2& getPreviousLocation() const { return previousLocation_; }
    const Vec2& getStartLocation() const { return startLocation_; }
    // Current minus previous location.
    Vec2 getDelta() const { return location_ - previousLocation_; }
    const Vec2& getLocationInView() const { return locationInView_; }
    const Vec2& getPreviousLocationInView() const { return previousLocationInView_; }

private:
    int id_;
    Vec2 location_, previousLocation_, startLocation_;
    Vec2 locationInView_, previousLocationInView_;
};

}  // namespace vt
