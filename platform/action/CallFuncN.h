#pragma once
// CallFuncN: calls a function once with the target node.
#include <functional>

#include "action/ActionInstant.h"

namespace vt {

class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);

    void update(float t) override;
    CallFuncN* clone() const override;

private:
    CallFuncN() = default;
    std::function<void(Node*)> function_;
};

}  // namespace vt
