/*
 * Supplies defaults for actions: starting records the target, stopping forgets it, stepping does
 * nothing, and the action reports itself done.
 */
#include "scene/Action.h"

#include "base/Log.h"

namespace vt {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

bool Action::isDone() const {
    return true;
}

Action* Action::reverse() const {
    log("Action: this action has no reverse");
    return nullptr;
}

}  // namespace vt
