#pragma once
// EaseInOut: slow at both ends, fast in the middle.
#include "action/ActionEase.h"
#include "action/EaseRate.h"

namespace vt {

class EaseInOut : public EaseRate<EaseInOut> {
protected:
    float ease(float t) const override;

private:
    friend class EaseRate<EaseInOut>;
    EaseInOut() = default;
};

}  // namespace vt
