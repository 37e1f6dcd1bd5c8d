#pragma once
// DelayTime: does nothing for a while; the spacer of sequences.
#include "action/ActionInterval.h"

namespace vt {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

    DelayTime* clone() const override;
    DelayTime* reverse() const override;

private:
    DelayTime() = default;
};

}  // namespace vt
