/*
 * Drives several actions from one clock: update turns the spawn's progress into elapsed seconds,
 * and those into each part's own progress. finished_ runs parallel to actions_ and keeps a part
 * that has ended from being updated or stopped again in the same run. startWithTarget clears the
 * flags, so it has to come before the updates of each run.
 */
#include "action/Spawn.h"

#include <algorithm>

#include "action/DelayTime.h"
#include "action/Sequence.h"

namespace vt {

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* spawn = new Spawn();
    float longest = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action)
            break;
        spawn->actions_.emplace_back(action);
        longest = std::max(longest, action->getDuration());
    }
    spawn->initWithDuration(longest);
    // Room for the parts' flags now: starting the spawn, again and again, allocates nothing.
    spawn->finished_.assign(spawn->actions_.size(), false);
    spawn->autorelease();
    return spawn;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (auto& action : actions_) {
        action->startWithTarget(target);
        if (!getTarget())
            return;
    }
}

void Spawn::update(float t) {
    const double now = static_cast<double>(t) * getDuration();
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i])
            continue;
        FiniteTimeAction* part = actions_[i].get();
        const double length = part->getDuration();
        // Halfway through a 2 s spawn, now is 1: a 1 s part ends here, while a 2 s part gets 0.5
        // below.
        if (t >= 1 || now + TIME_EPSILON >= length) {
            // Flagged before its last update, since that call may stop the spawn from within and
            // stop() passes over flagged parts.
            finished_[i] = true;
            part->update(1);
            if (!getTarget())
                return;  // stopped from a callback
            part->stop();
            continue;
        }
        part->update(static_cast<float>(std::max(0.0, now / length)));
        if (!getTarget())
            return;
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size() && i < finished_.size(); ++i) {
        if (!finished_[i]) {
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> parts;
    for (const auto& action : actions_) parts.push_back(action->clone());
    return create(parts);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> parts;
    for (const auto& action : actions_) {
        FiniteTimeAction* backwards = action->reverse();
        if (!backwards)
            return nullptr;
        // A shorter part ran at the start; backwards it has to end with the spawn.
        const float lead = getDuration() - action->getDuration();
        // A 1 s part in a 3 s spawn gets a 2 s delay in front, so its reverse runs from 2 s to 3
        // s.
        if (lead > 0)
            backwards = Sequence::create(DelayTime::create(lead), backwards, nullptr);
        parts.push_back(backwards);
    }
    return create(parts);
}

}  // namespace vt
