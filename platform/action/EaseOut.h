#pragma once
// EaseOut: starts fast and slows down: 1 - (1 - t)^rate, the mirror of EaseIn.
#include "action/ActionEase.h"
#include "action/EaseRate.h"

namespace vt {

class EaseOut : public EaseRate<EaseOut> {
protected:
    float ease(float t) const override;

private:
    friend class EaseRate<EaseOut>;
    EaseOut() = default;
};

}  // namespace vt
