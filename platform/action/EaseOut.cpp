#include "action/EaseOut.h"

#include <cmath>

namespace vt {

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    auto* ease = new EaseOut();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->rate_ = rate;
    ease->autorelease();
    return ease;
}

float EaseOut::ease(float t) const {
    return 1 - std::pow(1 - t, rate_);
}

}  // namespace vt
