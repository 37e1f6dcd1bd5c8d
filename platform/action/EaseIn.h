#pragma once
// EaseIn: starts slowly and speeds up: t^rate.
#include "action/ActionEase.h"

namespace vt {

class EaseIn : public ActionEase {
public:
    // Null (logged) for a null action.
    static EaseIn* create(ActionInterval* action, float rate);

    float getRate() const { return rate_; }

protected:
    float ease(float t) const override;
    ActionEase* wrap(ActionInterval* inner) const override { return create(inner, rate_); }

private:
    EaseIn() = default;
    float rate_ = 2;
};

}  // namespace vt
