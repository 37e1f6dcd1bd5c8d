/*
 * Blends opacity from the value read in startWithTarget to end_, so update relies on the start
 * having run first.
 */
#include "action/FadeTo.h"

#include <cmath>

#include "scene/Node.h"

namespace vt {

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    auto* action = new FadeTo();
    action->initWithDuration(duration, opacity);
    action->autorelease();
    return action;
}

bool FadeTo::initWithDuration(float duration, std::uint8_t opacity) {
    end_ = opacity;
    return ActionInterval::initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    Node* target = getTarget();
    if (!target)
        return;
    // From 200 to 100, t = 0.25 gives 175; from 0 to 255, an eased t of 1.1 gives 280.5, which is
    // clamped to 255.
    float value = start_ + (static_cast<float>(end_) - start_) * t;
    // Eased progress may overshoot; opacity cannot.
    value = std::fmin(255.0f, std::fmax(0.0f, std::round(value)));
    // The clamp must come before this cast: converting an out-of-range float to uint8_t is
    // undefined.
    target->setOpacity(static_cast<std::uint8_t>(value));
}

FadeTo* FadeTo::clone() const {
    return create(getDuration(), end_);
}

}  // namespace vt
