/*
 * Adds a decaying sine to 1, so progress swings around the end with shrinking height.
 */
#include "action/EaseElasticOut.h"

#include <cmath>
#include <numbers>

namespace vt {

EaseElasticOut* EaseElasticOut::create(ActionInterval* action) {
    auto* ease = new EaseElasticOut();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

float EaseElasticOut::ease(float t) const {
    // At t = 1 the formula gives about 1.0005, so the ends bypass it to land exactly.
    if (t <= 0 || t >= 1)
        return t;
    constexpr float kPeriod = 0.3f;
    const float twoPi = 2 * std::numbers::pi_v<float>;
    return std::pow(2.0f, -10 * t) * std::sin((t - kPeriod / 4) * twoPi / kPeriod) + 1;
}

}  // namespace vt
