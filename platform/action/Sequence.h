#pragma once
// Sequence: runs its actions one after another. Each part starts when the previous one ends,
// in the same frame, so an instant action after an interval fires in the frame the interval
// finishes, and a sequence of instants fires them all on its first step.
//
// Ownership: the sequence retains its parts.
#include <vector>

#include "action/ActionInterval.h"
#include "base/RefPtr.h"

namespace vt {

class Sequence : public ActionInterval {
public:
    // Sequence::create(a, b, c, nullptr): the parts up to the first null.
    template <typename... More>
    static Sequence* create(FiniteTimeAction* first, More... more) {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(more)...});
    }
    // The parts up to the first null; an empty list makes a sequence that finishes at once.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Sequence* clone() const override;
    // The reversed parts in reverse order; null when a part has no reverse.
    Sequence* reverse() const override;

    const std::vector<RefPtr<FiniteTimeAction>>& getActions() const { return actions_; }

private:
    Sequence() = default;

    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> starts_;  // start time of each part within the sequence
    std::size_t current_ = 0;     // the part running now
    bool currentStarted_ = false;
};

}  // namespace vt
