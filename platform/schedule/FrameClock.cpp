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

std::optional<float> FrameClock::tick(double nowSeconds, float interval) {
    if (!restarts_ && nowSeconds < due_ - interval * 0.25)
        return std::nullopt;
    // The grid starts afresh after a restart, or once frames fall more than one behind it.
    const bool regrid = restarts_ || nowSeconds > due_ + interval;
    due_ = (regrid ? nowSeconds : due_) + interval;
    return next(nowSeconds, interval);
}

}  // namespace vt
