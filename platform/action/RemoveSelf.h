#pragma once
// RemoveSelf: removes the target from its parent (with cleanup) at once. The action manager
// keeps the target alive until the frame's stepping is over.
#include "action/ActionInstant.h"

namespace vt {

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();

    void update(float t) override;
    RemoveSelf* clone() const override;

private:
    RemoveSelf() = default;
};

}  // namespace vt
