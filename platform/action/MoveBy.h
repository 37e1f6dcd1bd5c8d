#pragma once
// MoveBy: moves the target by `delta` from wherever it is when the action starts.
#include "action/ActionInterval.h"
#include "base/Types.h"

namespace vt {

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

private:
    MoveBy() = default;
    Vec2 delta_;
    Vec2 start_;
};

}  // namespace vt
