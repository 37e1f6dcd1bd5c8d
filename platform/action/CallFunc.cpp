/*
 * Holds a function and calls it on update; an empty function makes update do nothing.
 */
#include "action/CallFunc.h"

namespace vt {

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc();
    action->function_ = std::move(function);
    action->autorelease();
    return action;
}

void CallFunc::update(float) {
    if (function_)
        function_();
}

// Copies the function object, including anything captured by value.
CallFunc* CallFunc::clone() const {
    return create(function_);
}

}  // namespace vt
