/*
 * Mirrors the power curve; a rate of 2 maps 0.5 to 0.75.
 */
#include "action/EaseOut.h"

#include <cmath>

namespace vt {

float EaseOut::ease(float t) const {
    return 1 - std::pow(1 - t, rate_);
}

}  // namespace vt
