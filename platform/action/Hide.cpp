/*
 * Makes the target invisible on update, or does nothing without a target.
 */
#include "action/Hide.h"

#include "action/Show.h"
#include "scene/Node.h"

namespace vt {

Hide* Hide::create() {
    auto* action = new Hide();
    action->autorelease();
    return action;
}

void Hide::update(float) {
    if (Node* target = getTarget())
        target->setVisible(false);
}

Hide* Hide::clone() const {
    return create();
}

// Gives a Show whatever the target's visibility was before hiding.
ActionInstant* Hide::reverse() const {
    return Show::create();
}

}  // namespace vt
