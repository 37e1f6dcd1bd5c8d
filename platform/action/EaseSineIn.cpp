/*
 * Eases progress with 1 - cos over a quarter turn, so 0.5 gives about 0.29.
 */
#include "action/EaseSineIn.h"

#include <cmath>
#include <numbers>

namespace vt {

EaseSineIn* EaseSineIn::create(ActionInterval* action) {
    auto* ease = new EaseSineIn();
    if (!ease->initWithAction(action)) {
        // Not autoreleased yet, so it is deleted directly.
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

float EaseSineIn::ease(float t) const {
    return 1 - std::cos(t * std::numbers::pi_v<float> / 2);
}

}  // namespace vt
