/*
 * Sets the rotation to the start angle plus a share of delta_, rather than adding to the current
 * angle.
 */
#include "action/RotateBy.h"

#include "scene/Node.h"

namespace vt {

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* action = new RotateBy();
    action->initWithDuration(duration);
    action->delta_ = degrees;
    action->autorelease();
    return action;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read on each start, so two rounds of 90 degrees from 0 end at 180.
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (Node* target = getTarget())
        target->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::clone() const {
    return create(getDuration(), delta_);
}

RotateBy* RotateBy::reverse() const {
    return create(getDuration(), -delta_);
}

}  // namespace vt
