#pragma once
// Show: shows the target at once.
#include "action/ActionInstant.h"

namespace vt {

class Show : public ActionInstant {
public:
    static Show* create();

    void update(float t) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;

private:
    Show() = default;
};

}  // namespace vt
