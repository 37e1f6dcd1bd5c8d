/*
 * Fixes the end of FadeTo at 0; the fade begins at the target's current opacity, not at 255.
 */
#include "action/FadeOut.h"

#include "action/FadeIn.h"

namespace vt {

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    action->initWithDuration(duration, 0);
    action->autorelease();
    return action;
}

FadeOut* FadeOut::clone() const {
    return create(getDuration());
}

// Fades to 255, not back to the opacity before the fade.
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(getDuration());
}

}  // namespace vt
