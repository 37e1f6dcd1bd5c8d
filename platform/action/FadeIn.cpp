/*
 * Fixes the end of FadeTo at 255; the fade begins at the target's current opacity, not at 0.
 */
#include "action/FadeIn.h"

#include "action/FadeOut.h"

namespace vt {

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->initWithDuration(duration, 255);
    action->autorelease();
    return action;
}

FadeIn* FadeIn::clone() const {
    return create(getDuration());
}

// Fades to 0, not back to the opacity before the fade.
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(getDuration());
}

}  // namespace vt
