#include "schedule/FrameClock.h"

#include <algorithm>

namespace vt {

float FrameClock::next(double nowSeconds, float interval) {
    float seconds = interval;
    if (!restarts_)
        seconds = std::clamp(float(nowSeconds - last_), 0.0f, LONGEST_FRAME_SECONDS);
    restarts_ = false;
    last_ = nowSeconds;
    return seconds;
}

}  // namespace vt
