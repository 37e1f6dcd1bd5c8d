#pragma once
// EaseOut: starts fast and slows down: 1 - (1 - t)^rate, the mirror of EaseIn.
#include "action/ActionEase.h"

namespace vt {

class EaseOut : public ActionEase {
public:
    // Null (logged) for a null action.
    static EaseOut* create(ActionInterval* action, float rate);

    float getRate() const { return rate_; }

protected:
    float ease(float t) const override;
    ActionEase* wrap(ActionInterval* inner) const override { return create(inner, rate_); }

private:
    EaseOut() = default;
    float rate_ = 2;
};

}  // namespace vt
