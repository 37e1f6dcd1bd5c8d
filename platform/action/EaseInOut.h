#pragma once
// EaseInOut: slow at both ends, fast in the middle.
#include "action/ActionEase.h"

namespace vt {

class EaseInOut : public ActionEase {
public:
    // Null (logged) for a null action.
    static EaseInOut* create(ActionInterval* action, float rate);

    float getRate() const { return rate_; }

protected:
    float ease(float t) const override;
    ActionEase* wrap(ActionInterval* inner) const override { return create(inner, rate_); }

private:
    EaseInOut() = default;
    float rate_ = 2;
};

}  // namespace vt
