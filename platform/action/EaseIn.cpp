/*
 * Raises progress to rate_; a rate of 2 maps 0.5 to 0.25.
 */
#include "action/EaseIn.h"

#include <cmath>

namespace vt {

float EaseIn::ease(float t) const {
    return std::pow(t, rate_);
}

}  // namespace vt
