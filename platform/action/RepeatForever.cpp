#include "action/RepeatForever.h"

#include "action/ActionInterval.h"
#include "base/Log.h"

namespace vt {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        log("RepeatForever: no action given");
        return nullptr;
    }
    auto* repeat = new RepeatForever();
    repeat->inner_ = action;
    repeat->autorelease();
    return repeat;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    inner_->step(dt);
    // A zero-length round would loop forever within one frame: one round per frame then.
    while (getTarget() && inner_->isDone()) {
        const float surplus = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(getTarget());
        if (inner_->getDuration() <= 0)
            return;
        // Stepping by the surplus may finish the new round too (a frame longer than a round).
        inner_->step(surplus > 0 ? surplus : 0);
    }
}

void RepeatForever::stop() {
    if (getTarget())
        inner_->stop();
    Action::stop();
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_->clone());
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* backwards = inner_->reverse();
    return backwards ? create(backwards) : nullptr;
}

}  // namespace vt
