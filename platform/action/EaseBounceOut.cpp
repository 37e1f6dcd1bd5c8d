/*
 * Picks one of four parabolas by progress and shifts t to the centre of that arc.
 */
#include "action/EaseBounceOut.h"

#include <cmath>
#include <numbers>

namespace vt {

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) {
    auto* ease = new EaseBounceOut();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

float EaseBounceOut::ease(float t) const {
    // Four parabolic arcs of falling heights.
    constexpr float k = 7.5625f;
    if (t < 1 / 2.75f)
        return k * t * t;
    if (t < 2 / 2.75f) {
        // The arc's low point is 0.75 at 1.5 / 2.75. At its edges, 0.5 / 2.75 away, k * t * t adds
        // 0.25, so it meets its neighbours at 1.
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

}  // namespace vt
