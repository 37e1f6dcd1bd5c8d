/*
 * Joins two mirrored power curves that meet at 0.5 for positive rates.
 */
#include "action/EaseInOut.h"

#include <cmath>

namespace vt {

float EaseInOut::ease(float t) const {
    if (t < 0.5f)
        return 0.5f * std::pow(2 * t, rate_);
    return 1 - 0.5f * std::pow(2 * (1 - t), rate_);
}

}  // namespace vt
