#pragma once
// ActionEase: runs an inner interval action with its progress reshaped by an easing curve.
// Subclasses give the curve (ease) and how to wrap another action the same way (wrap);
// cloning and reversing then come for free: the reverse plays the reversed inner action on the
// mirrored curve, so it retraces the original motion exactly.
//
// Ownership: retains the inner action.
// Including this header also brings in the stock easing actions.
#include <string>

#include "action/ActionInterval.h"
#include "base/RefPtr.h"

namespace vt {

class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    ActionEase* clone() const override;
    ActionEase* reverse() const override;

    ActionInterval* getInnerAction() const { return inner_.get(); }
    // The curve as played: t in [0, 1] to eased progress (may leave [0, 1] for overshoots).
    float easedProgress(float t) const { return mirrored_ ? 1 - ease(1 - t) : ease(t); }

protected:
    ActionEase() = default;
    // False (logged) for a null inner action.
    bool initWithAction(ActionInterval* inner);
    virtual float ease(float t) const = 0;
    // A new autoreleased ease of the same kind and parameters around `inner`.
    virtual ActionEase* wrap(ActionInterval* inner) const = 0;

private:
    RefPtr<ActionInterval> inner_;
    bool mirrored_ = false;
};

// The easing named in layout files around `inner`: "in", "out", "inOut" (rate 2), "sineIn",
// "sineOut", "backOut", "bounceOut", "elasticOut". Null for "linear" (no easing needed) and,
// with a log line, for an unknown name or a null action.
ActionEase* makeEase(const std::string& name, ActionInterval* inner);

}  // namespace vt

#include "action/EaseBackOut.h"
#include "action/EaseBounceOut.h"
#include "action/EaseElasticOut.h"
#include "action/EaseIn.h"
#include "action/EaseInOut.h"
#include "action/EaseOut.h"
#include "action/EaseSineIn.h"
#include "action/EaseSineOut.h"
