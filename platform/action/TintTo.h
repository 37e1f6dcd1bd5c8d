#pragma once
// TintTo: changes the target's colour to (r, g, b) from its colour at the start.
#include <cstdint>

#include "action/ActionInterval.h"
#include "base/Types.h"

namespace vt {

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;

private:
    TintTo() = default;
    Color3B end_;
    Color3B start_;
};

}  // namespace vt
