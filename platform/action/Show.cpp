/*
 * Makes the target visible on update, whatever time is passed in; without a target it does
 * nothing. Its reverse is a Hide.
 */
#include "action/Show.h"

#include "action/Hide.h"
#include "scene/Node.h"

namespace vt {

Show* Show::create() {
    auto* action = new Show();
    action->autorelease();
    return action;
}

void Show::update(float) {
    if (Node* target = getTarget())
        target->setVisible(true);
}

Show* Show::clone() const {
    return create();
}

ActionInstant* Show::reverse() const {
    return Hide::create();
}

}  // namespace vt
