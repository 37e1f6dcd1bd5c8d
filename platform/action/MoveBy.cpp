/*
 * Sets the position to the start plus a share of delta_, so position changes made elsewhere
 * between updates are overwritten.
 */
#include "action/MoveBy.h"

#include "scene/Node.h"

namespace vt {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new MoveBy();
    action->initWithDuration(duration);
    action->delta_ = delta;
    action->autorelease();
    return action;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read again on each start, so a repeated move continues from where the previous round ended.
    start_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (Node* target = getTarget())
        target->setPosition(start_ + delta_ * t);
}

MoveBy* MoveBy::clone() const {
    return create(getDuration(), delta_);
}

MoveBy* MoveBy::reverse() const {
    return create(getDuration(), -delta_);
}

}  // namespace vt
