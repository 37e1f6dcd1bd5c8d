#pragma once
// FramePacer: when a windowed loop runs its next frame. Frames sit on a grid of whole intervals
// in the clock's ticks. After a frame that drew nothing the loop may sleep over every frame in
// which the game has nothing due, waking early on input; the updates of the frames slept over
// are then run at once, before the frame at the wake-up, so timers count the same frames as
// when every frame runs. Pure arithmetic on the ticks handed in (no clock of its own).
#include <cstdint>

namespace vt {

class FramePacer {
public:
    // The longest sleep in one go: a bound on how late anything the game did not announce (a
    // result posted from another thread, say) is seen.
    static constexpr double LONGEST_QUIET_WAIT = 1.0;

    struct Wait {
        std::uint64_t until = 0;   // tick to wake at; not after now: no wait
        bool endsOnInput = false;  // input may end the wait early
    };

    FramePacer(std::uint64_t ticksPerSecond, std::uint64_t now);

    // After a frame at `now`: the wait before the next one. `secondsQuiet` is how long the game
    // has nothing due (0: the next frame may change something); it counts only after a frame
    // that drew nothing.
    Wait next(std::uint64_t now, double interval, bool drawn, double secondsQuiet);
    // The wait ended at `now`, early when `byInput`: the number of frames slept over whose
    // updates are still to run, each one interval long.
    unsigned woke(std::uint64_t now, bool byInput);
    std::uint64_t deadline() const { return deadline_; }

private:
    std::uint64_t ticksPerSecond_;
    std::uint64_t deadline_;
    std::uint64_t interval_ = 0;
    std::uint64_t sleptFrom_ = 0;  // the last frame's slot, when sleeping over frames
    unsigned skippable_ = 0;       // frames the current wait may sleep over
};

}  // namespace vt
