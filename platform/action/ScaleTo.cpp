/*
 * Blends each axis separately from the scale read at the start to the end scale.
 */
#include "action/ScaleTo.h"

#include "scene/Node.h"

namespace vt {

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    action->initWithDuration(duration);
    action->endX_ = scaleX;
    action->endY_ = scaleY;
    action->autorelease();
    return action;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    Node* target = getTarget();
    if (!target)
        return;
    // Sets the exact end, since the float blend may miss it slightly.
    if (t == 1) {
        target->setScale(endX_, endY_);
        return;
    }
    // From 1 to 3, t = 0.25 gives 1.5; an eased t of 1.1 gives 3.2, as overshoot is not clamped.
    target->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

ScaleTo* ScaleTo::clone() const {
    return create(getDuration(), endX_, endY_);
}

}  // namespace vt
