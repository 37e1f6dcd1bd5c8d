#pragma once
// FrameClock: the time step of a frame that a real clock drives (a phone's display, a browser's
// animation frames): the seconds since the previous frame, at most LONGEST_FRAME_SECONDS, so a
// stall or a debugger stop is not replayed as game time and a clock stepping back gives none.
// The first frame, and the first after restart() (a pause, frames stepped by hand), has no
// previous one to measure from and lasts one animation interval. Pure arithmetic on the times
// handed in.
#include <optional>

namespace vt {

class FrameClock {
public:
    static constexpr float LONGEST_FRAME_SECONDS = 0.1f;

    // The step of a frame at `nowSeconds` (any monotonic clock).
    float next(double nowSeconds, float interval);
    // For a loop called on every display frame (a browser's animation frames): the step of the
    // game's frame that runs now, or none when the display is faster than the game's rate and
    // this display frame is skipped. Frames keep to a grid of whole intervals, a quarter of one
    // early being near enough (display frames jitter), so a 90, 120 or 144 Hz display runs 60
    // frames a second and a slower one runs a frame on each of its own.
    std::optional<float> tick(double nowSeconds, float interval);
    // The next frame measures afresh.
    void restart() { restarts_ = true; }

private:
    bool restarts_ = true;
    double last_ = 0;
    double due_ = 0;  // where the grid puts the next frame
};

}  // namespace vt
