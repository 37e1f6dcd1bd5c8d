/*
 * Eases progress with sin over a quarter turn, so 0.5 gives about 0.71.
 */
#include "action/EaseSineOut.h"

#include <cmath>
#include <numbers>

namespace vt {

EaseSineOut* EaseSineOut::create(ActionInterval* action) {
    auto* ease = new EaseSineOut();
    if (!ease->initWithAction(action)) {
        // Deleted directly because autorelease has not been called yet.
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

float EaseSineOut::ease(float t) const {
    return std::sin(t * std::numbers::pi_v<float> / 2);
}

}  // namespace vt
