#pragma once
// ActionInstant: an action that does its whole work in one update(1) on its first step.
//
// Including this header also brings in the stock instant actions.
#include "action/FiniteTimeAction.h"

namespace vt {

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    ActionInstant* clone() const override = 0;
    // Most instants are their own reverse.
    ActionInstant* reverse() const override { return clone(); }

protected:
    ActionInstant() = default;

private:
    bool done_ = false;
};

}  // namespace vt

#include "action/CallFunc.h"
#include "action/CallFuncN.h"
#include "action/Hide.h"
#include "action/RemoveSelf.h"
#include "action/Show.h"
