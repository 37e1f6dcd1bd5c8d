#pragma once
// MoveTo: moves the target to `position` (parent space) from wherever it starts.
#include "action/ActionInterval.h"
#include "base/Types.h"

namespace vt {

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;

private:
    MoveTo() = default;
    Vec2 end_;
    Vec2 start_;
};

}  // namespace vt
