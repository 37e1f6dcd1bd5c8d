#pragma once
// FiniteTimeAction: an action with a known duration, so it can be sequenced and repeated.
#include "scene/Action.h"

namespace vt {

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    // Negative durations count as zero.
    void setDuration(float seconds) { duration_ = seconds > 0 ? seconds : 0; }

    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override;

protected:
    FiniteTimeAction() = default;

private:
    float duration_ = 0;
};

}  // namespace vt
