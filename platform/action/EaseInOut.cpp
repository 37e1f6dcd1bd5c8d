#include "action/EaseInOut.h"

#include <cmath>

namespace vt {

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    auto* ease = new EaseInOut();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->rate_ = rate;
    ease->autorelease();
    return ease;
}

float EaseInOut::ease(float t) const {
    if (t < 0.5f)
        return 0.5f * std::pow(2 * t, rate_);
    return 1 - 0.5f * std::pow(2 * (1 - t), rate_);
}

}  // namespace vt
