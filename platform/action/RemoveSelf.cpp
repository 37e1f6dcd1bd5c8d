/*
 * Detaches the target from its parent with cleanup, or does nothing without a target.
 */
#include "action/RemoveSelf.h"

#include "scene/Node.h"

namespace vt {

RemoveSelf* RemoveSelf::create() {
    auto* action = new RemoveSelf();
    action->autorelease();
    return action;
}

void RemoveSelf::update(float) {
    if (Node* target = getTarget())
        target->removeFromParentAndCleanup(true);
}

// There are no settings to copy.
RemoveSelf* RemoveSelf::clone() const {
    return create();
}

}  // namespace vt
