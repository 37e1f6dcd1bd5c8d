#pragma once
// EaseRate: an easing shaped by one exponent, the rate (EaseIn, EaseOut, EaseInOut). `Self`
// gives the curve; creating, the rate and wrapping another action the same way are here.
// Included by the easings' headers after ActionEase.h, which includes them after its class.
#include "action/ActionEase.h"

namespace vt {

template <typename Self>
class EaseRate : public ActionEase {
public:
    // Null (logged) for a null action.
    static Self* create(ActionInterval* action, float rate) {
        auto* ease = new Self();
        if (!ease->initWithAction(action)) {
            delete ease;
            return nullptr;
        }
        ease->rate_ = rate;
        ease->autorelease();
        return ease;
    }

    float getRate() const { return rate_; }

protected:
    EaseRate() = default;
    ActionEase* wrap(ActionInterval* inner) const override { return create(inner, rate_); }

    float rate_ = 2;
};

}  // namespace vt
