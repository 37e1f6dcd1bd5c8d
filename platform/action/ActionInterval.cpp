/*
 * Adds up frame times and feeds update() progress between 0 and 1; the finishing step passes
 * exactly 1, and later steps do nothing until a restart.
 */
#include "action/ActionInterval.h"

#include "base/Log.h"

namespace vt {

bool ActionInterval::initWithDuration(float seconds) {
    setDuration(seconds);
    elapsed_ = 0;
    done_ = false;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

void ActionInterval::step(float dt) {
    if (done_)
        return;
    elapsed_ += dt;
    const double duration = getDuration();
    float t = 1;
    // With non-negative steps a zero duration ends here, before the division. Elapsed 0.5 of 2
    // seconds gives 0.25.
    if (elapsed_ + TIME_EPSILON >= duration) {
        done_ = true;
    } else {
        t = static_cast<float>(elapsed_ / duration);
        if (t < 0)
            t = 0;
    }
    update(t);
}

bool ActionInterval::isDone() const {
    return done_;
}

ActionInterval* ActionInterval::reverse() const {
    log("ActionInterval: this action has no reverse");
    return nullptr;
}

}  // namespace vt
