#pragma once
// RepeatForever: restarts an interval action each time it ends, until stopped. The time by
// which a round overshoots its end is carried into the next round, so the period never drifts
// whatever the frame length. It never finishes by itself, so it cannot be part of a sequence.
//
// Ownership: retains the inner action.
#include "base/RefPtr.h"
#include "scene/Action.h"

namespace vt {

class ActionInterval;

class RepeatForever : public Action {
public:
    // Null for a null action (logged).
    static RepeatForever* create(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;

    ActionInterval* getInnerAction() const { return inner_.get(); }

private:
    RepeatForever() = default;

    RefPtr<ActionInterval> inner_;
};

}  // namespace vt
