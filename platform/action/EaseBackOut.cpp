/*
 * Shapes progress with a cubic that passes 1 before returning to it.
 */
#include "action/EaseBackOut.h"

#include <cmath>
#include <numbers>

namespace vt {

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    auto* ease = new EaseBackOut();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

float EaseBackOut::ease(float t) const {
    constexpr float kOvershoot = 1.70158f;
    // u runs from -1 to 0, giving exactly 1 at the end; t = 0.5 gives 0.25 * 0.35079 + 1, about
    // 1.088.
    const float u = t - 1;
    return u * u * ((kOvershoot + 1) * u + kOvershoot) + 1;
}

}  // namespace vt
