#pragma once
// FadeIn: fades the target to full opacity.
#include "action/FadeTo.h"

namespace vt {

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

    FadeIn* clone() const override;
    FadeTo* reverse() const override;

private:
    FadeIn() = default;
};

}  // namespace vt
