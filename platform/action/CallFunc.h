#pragma once
// CallFunc: calls a function once. The function may stop actions (this one included) or
// remove nodes; the action manager keeps everything it runs in alive until it returns.
#include <functional>

#include "action/ActionInstant.h"

namespace vt {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);

    void update(float t) override;
    CallFunc* clone() const override;

private:
    CallFunc() = default;
    std::function<void()> function_;
};

}  // namespace vt
