#pragma once
// FadeOut: fades the target to full transparency.
#include "action/FadeTo.h"

namespace vt {

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

    FadeOut* clone() const override;
    FadeTo* reverse() const override;

private:
    FadeOut() = default;
};

}  // namespace vt
