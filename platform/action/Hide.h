#pragma once
// Hide: hides the target at once.
#include "action/ActionInstant.h"

namespace vt {

class Hide : public ActionInstant {
public:
    static Hide* create();

    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;

private:
    Hide() = default;
};

}  // namespace vt
