#include "schedule/FramePacer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vt {

FramePacer::FramePacer(std::uint64_t ticksPerSecond, std::uint64_t now)
    : ticksPerSecond_(std::max<std::uint64_t>(1, ticksPerSecond)), deadline_(now) {}

FramePacer::Wait FramePacer::next(std::uint64_t now, double interval, bool drawn, double secondsQuiet) {
    interval_ = std::max<std::uint64_t>(1, std::uint64_t(std::max(0.0, interval) * double(ticksPerSecond_)));
    skippable_ = 0;
    // Deadlines advance by whole intervals, so a late wake-up is made up by the next frame
    // instead of slowing the game down.
    const std::uint64_t slot = deadline_;
    deadline_ += interval_;
    if (now >= deadline_) {
        // A little late: no sleep, the next frame catches up. More than a frame behind (a slow
        // frame, a stop in a debugger): start afresh from now rather than race to catch up.
        deadline_ = now - deadline_ < interval_ ? deadline_ : now;
        return {now, false};
    }
    if (drawn)
        return {deadline_, false};
    // Nothing moved: sleep over the frames in which nothing is due. A frame whose update makes
    // something due is the one woken for.
    const double quiet = std::isfinite(secondsQuiet) ? std::min(secondsQuiet, LONGEST_QUIET_WAIT)
                         : secondsQuiet > 0          ? LONGEST_QUIET_WAIT
                                                     : 0;
    if (quiet > 0)
        skippable_ = unsigned(std::floor(quiet * double(ticksPerSecond_) / double(interval_)));
    sleptFrom_ = slot;
    return {deadline_ + skippable_ * interval_, true};
}

unsigned FramePacer::woke(std::uint64_t now, bool byInput) {
    const unsigned skippable = std::exchange(skippable_, 0);
    if (now <= sleptFrom_)
        return 0;
    // Slots that passed before the frame about to run, at most those the wait was allowed.
    const auto passed = std::uint64_t((now - sleptFrom_) / interval_);
    const unsigned slept = unsigned(std::min<std::uint64_t>(skippable, passed > 0 ? passed - 1 : 0));
    if (byInput) {
        // Input runs at once; the frame grid starts again from it.
        deadline_ = now;
    } else {
        deadline_ += std::uint64_t(slept) * interval_;
        if (now >= deadline_ + interval_)
            deadline_ = now;
    }
    return slept;
}

}  // namespace vt
