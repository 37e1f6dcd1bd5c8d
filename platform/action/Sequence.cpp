/*
 * Plays parts in order on one timeline. create records when each part starts, and update turns t
 * into seconds, finishes each part already past and then advances the open one. current_ and
 * currentStarted_ carry the place between updates, so startWithTarget must reset them.
 */
#include "action/Sequence.h"

namespace vt {

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* sequence = new Sequence();
    double total = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action)
            break;
        sequence->actions_.emplace_back(action);
        // Durations 1, 0 and 2 give starts 0, 1 and 1, with a total of 3.
        sequence->starts_.push_back(total);
        total += action->getDuration();
    }
    sequence->initWithDuration(static_cast<float>(total));
    sequence->autorelease();
    return sequence;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::update(float t) {
    const double now = static_cast<double>(t) * getDuration();
    while (current_ < actions_.size()) {
        FiniteTimeAction* part = actions_[current_].get();
        if (!currentStarted_) {
            part->startWithTarget(getTarget());
            currentStarted_ = true;
        }
        const double start = starts_[current_];
        const double length = part->getDuration();
        // t >= 1 finishes all remaining parts, even if rounding the total to float leaves now
        // short of the last end.
        if (t >= 1 || now + TIME_EPSILON >= start + length) {
            // Brings the part to its end state before it is stopped, even if the frame skipped
            // most of it.
            part->update(1);
            // A callback in the part may have stopped this sequence.
            if (!getTarget())
                return;
            part->stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        // Ending the previous part within the epsilon can leave now just before this start, hence
        // the clamp to 0.
        double local = length > 0 ? (now - start) / length : 1;
        part->update(static_cast<float>(local < 0 ? 0 : local));
        return;
    }
}

void Sequence::stop() {
    // Finished parts were already stopped in update, so just the open one needs it.
    if (currentStarted_ && current_ < actions_.size())
        actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> parts;
    for (const auto& action : actions_) parts.push_back(action->clone());
    return create(parts);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> parts;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* backwards = (*it)->reverse();
        // Passing a null on to create would silently cut the sequence short there.
        if (!backwards)
            return nullptr;
        parts.push_back(backwards);
    }
    return create(parts);
}

}  // namespace vt
