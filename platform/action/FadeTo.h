#pragma once
// FadeTo: changes the target's opacity to `opacity` from its opacity at the start.
#include <cstdint>

#include "action/ActionInterval.h"

namespace vt {

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

    std::uint8_t getEndOpacity() const { return end_; }

protected:
    FadeTo() = default;
    bool initWithDuration(float duration, std::uint8_t opacity);

private:
    std::uint8_t end_ = 255;
    std::uint8_t start_ = 255;
};

}  // namespace vt

// The two fixed-end fades come with it.
#include "action/FadeIn.h"
#include "action/FadeOut.h"
