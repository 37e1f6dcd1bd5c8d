#pragma once
// FrameClock: the time step of a frame that a real clock drives (a phone's display, a browser's
// animation frames): the seconds since the previous frame, at most LONGEST_FRAME_SECONDS, so a
// stall or a debugger stop is not replayed as game time and a clock stepping back gives none.
// The first frame, and the first after restart() (a pause, frames stepped by hand), has no
// previous one to measure from and lasts one animation interval. Pure arithmetic on the times
// handed in.
namespace vt {

class FrameClock {
public:
    static constexpr float LONGEST_FRAME_SECONDS = 0.1f;

    // The step of a frame at `nowSeconds` (any monotonic clock).
    float next(double nowSeconds, float interval);
    // The next frame measures afresh.
    void restart() { restarts_ = true; }

private:
    bool restarts_ = true;
    double last_ = 0;
};

}  // namespace vt
