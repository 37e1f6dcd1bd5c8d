#pragma once
// Repeat: runs an action `times` times back to back; a new round starts in the frame the
// previous one ends.
//
// Ownership: retains the inner action.
#include "action/ActionInterval.h"
#include "base/RefPtr.h"

namespace vt {

class Repeat : public ActionInterval {
public:
    // Null for a null action (logged).
    static Repeat* create(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Repeat* clone() const override;
    Repeat* reverse() const override;

    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

private:
    Repeat() = default;

    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned completed_ = 0;
    bool innerRunning_ = false;
};

}  // namespace vt
