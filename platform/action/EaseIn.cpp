#include "action/EaseIn.h"

#include <cmath>

namespace vt {

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    auto* ease = new EaseIn();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->rate_ = rate;
    ease->autorelease();
    return ease;
}

float EaseIn::ease(float t) const {
    return std::pow(t, rate_);
}

}  // namespace vt
