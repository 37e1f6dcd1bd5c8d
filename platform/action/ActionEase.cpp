/*
 * Plays an inner action along a reshaped time line. The ease keeps the clock itself: each update
 * passes the curve's value to the inner action's update(), whose own step() is not used. Start and
 * stop are handed on as well, and makeEase() picks a stock curve by name.
 */
#include "action/ActionEase.h"

#include "base/Log.h"

namespace vt {

bool ActionEase::initWithAction(ActionInterval* inner) {
    if (!inner) {
        log("ActionEase: no action to ease");
        return false;
    }
    inner_ = inner;
    // Taking over the inner duration means the curve changes the pace, not the length.
    return initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::update(float t) {
    inner_->update(easedProgress(t));
}

void ActionEase::stop() {
    if (getTarget())
        inner_->stop();
    ActionInterval::stop();
}

ActionEase* ActionEase::clone() const {
    ActionEase* copy = wrap(inner_->clone());
    // wrap() is given only the inner action, so the mirroring has to be carried over here.
    if (copy)
        copy->mirrored_ = mirrored_;
    return copy;
}

ActionEase* ActionEase::reverse() const {
    ActionInterval* backwards = inner_->reverse();
    if (!backwards)
        return nullptr;
    ActionEase* copy = wrap(backwards);
    // Flipped, not set, so reversing twice restores the curve. For ease(t) = t * t, progress at
    // 0.25 changes from 0.0625 to 1 - 0.75 * 0.75 = 0.4375.
    if (copy)
        copy->mirrored_ = !mirrored_;
    return copy;
}

ActionEase* makeEase(const std::string& name, ActionInterval* inner) {
    constexpr float kRate = 2;
    // Tested before the null check, so "linear" logs nothing even without an action.
    if (name == "linear")
        return nullptr;
    if (!inner) {
        log("makeEase: no action to ease with \"%s\"", name.c_str());
        return nullptr;
    }
    if (name == "in")
        return EaseIn::create(inner, kRate);
    if (name == "out")
        return EaseOut::create(inner, kRate);
    if (name == "inOut")
        return EaseInOut::create(inner, kRate);
    if (name == "sineIn")
        return EaseSineIn::create(inner);
    if (name == "sineOut")
        return EaseSineOut::create(inner);
    if (name == "backOut")
        return EaseBackOut::create(inner);
    if (name == "bounceOut")
        return EaseBounceOut::create(inner);
    if (name == "elasticOut")
        return EaseElasticOut::create(inner);
    log("makeEase: unknown easing \"%s\"; the motion stays linear", name.c_str());
    return nullptr;
}

}  // namespace vt
