#pragma once
// RotateBy: turns the target by `degrees` (clockwise) from its rotation at the start.
#include "action/ActionInterval.h"

namespace vt {

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

private:
    RotateBy() = default;
    float delta_ = 0;
    float start_ = 0;
};

}  // namespace vt
