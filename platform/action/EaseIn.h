#pragma once
// EaseIn: starts slowly and speeds up: t^rate.
#include "action/ActionEase.h"
#include "action/EaseRate.h"

namespace vt {

class EaseIn : public EaseRate<EaseIn> {
protected:
    float ease(float t) const override;

private:
    friend class EaseRate<EaseIn>;
    EaseIn() = default;
};

}  // namespace vt
