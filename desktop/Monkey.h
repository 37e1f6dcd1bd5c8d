#pragma once
// Monkey: random input for soak runs. Sends touches (down, moves, up, cancel, now and then with
// a second finger) and life-cycle notifications (background, foreground) through the runtime,
// with a few frames between them, anywhere on the screen but mostly over the tray and the
// board, so games really happen. Repeatable for a seed (its own random source). Main thread.
#include <cstdint>
#include <functional>
#include <random>

#include "base/Types.h"

namespace vt {
class HeadlessRuntime;
}

class Monkey {
public:
    // Steps one frame; false ends the run.
    using StepFrame = std::function<bool()>;

    // `runtime` must outlive the monkey.
    Monkey(vt::HeadlessRuntime& runtime, std::uint64_t seed, StepFrame step);

    // Sends `events` events; false when the run ended first.
    bool run(long events);

    long eventsSent() const { return events_; }
    long framesStepped() const { return frames_; }

private:
    enum class Kind { Down, Move, Up, Cancel, Background, Foreground };
    Kind chooseKind();
    vt::Vec2 choosePoint();
    void send(Kind kind);
    int randomInt(int lo, int hi);

    vt::HeadlessRuntime& runtime_;
    StepFrame step_;
    std::mt19937_64 random_;
    long events_ = 0;
    long frames_ = 0;
    vt::Vec2 finger_;
    bool fingerDown_ = false;
    int fingerId_ = 1;
};
