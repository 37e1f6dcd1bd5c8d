#include "action/MoveTo.h"

#include "scene/Node.h"

namespace vt {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo();
    action->initWithDuration(duration);
    action->end_ = position;
    action->autorelease();
    return action;
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    Node* target = getTarget();
    if (!target)
        return;
    // The exact end value at t = 1, whatever the rounding of the blend.
    target->setPosition(t == 1 ? end_ : start_ + (end_ - start_) * t);
}

MoveTo* MoveTo::clone() const {
    return create(getDuration(), end_);
}

}  // namespace vt
