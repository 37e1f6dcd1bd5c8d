/*
 * Runs update(1) once per start: done_ is set before the call and cleared by startWithTarget().
 */
#include "action/ActionInstant.h"

namespace vt {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    if (done_)
        return;
    done_ = true;
    update(1);
}

bool ActionInstant::isDone() const {
    return done_;
}

}  // namespace vt
