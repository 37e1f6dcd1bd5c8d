/*
 * Passes the target to a stored function, skipping the call when the function is empty or no
 * target is set.
 */
#include "action/CallFuncN.h"

namespace vt {

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    auto* action = new CallFuncN();
    action->function_ = std::move(function);
    action->autorelease();
    return action;
}

void CallFuncN::update(float) {
    if (function_ && getTarget())
        function_(getTarget());
}

CallFuncN* CallFuncN::clone() const {
    return create(function_);
}

}  // namespace vt
