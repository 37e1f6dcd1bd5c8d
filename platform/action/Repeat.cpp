/*
 * Maps overall progress onto rounds of one inner action. update turns t into seconds, finishes
 * each round already past and then advances the open one. completed_ and innerRunning_ carry the
 * place between updates, so startWithTarget must reset them.
 */
#include "action/Repeat.h"

#include "base/Log.h"

namespace vt {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        log("Repeat: no action given");
        return nullptr;
    }
    auto* repeat = new Repeat();
    repeat->inner_ = action;
    repeat->times_ = times;
    repeat->initWithDuration(action->getDuration() * static_cast<float>(times));
    repeat->autorelease();
    return repeat;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    innerRunning_ = false;
}

void Repeat::update(float t) {
    const double now = static_cast<double>(t) * getDuration();
    const double length = inner_->getDuration();
    while (completed_ < times_) {
        if (!innerRunning_) {
            inner_->startWithTarget(getTarget());
            innerRunning_ = true;
        }
        const double roundStart = completed_ * length;
        // A long frame can close several rounds: with 1 s rounds, going from 0.5 to 2.5 ends
        // rounds 0 and 1, then opens round 2 at 0.5. t >= 1 closes the rest whatever the rounding.
        if (t >= 1 || now + TIME_EPSILON >= roundStart + length) {
            inner_->update(1);
            if (!getTarget())
                return;  // stopped from a callback
            inner_->stop();
            innerRunning_ = false;
            ++completed_;
            continue;
        }
        // The epsilon may end a round slightly early, leaving now just before the next round's
        // start; that negative progress becomes 0.
        double local = length > 0 ? (now - roundStart) / length : 1;
        inner_->update(static_cast<float>(local < 0 ? 0 : local));
        return;
    }
}

void Repeat::stop() {
    if (innerRunning_)
        inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

Repeat* Repeat::clone() const {
    return create(inner_->clone(), times_);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* backwards = inner_->reverse();
    return backwards ? create(backwards, times_) : nullptr;
}

}  // namespace vt
