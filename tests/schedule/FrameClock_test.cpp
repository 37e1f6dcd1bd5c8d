// The time step of frames on a real clock: measured between frames, capped, and one interval
// when there is no previous frame to measure from.
#include <gtest/gtest.h>

#include "schedule/FrameClock.h"

namespace vt {
namespace {

constexpr float kInterval = 1.0f / 60;

TEST(FrameClockTest, StepsAreTheClocksAdvanceCappedAndNeverNegative) {
    struct Case {
        const char* what;
        double advance;  // before the frame
        float expected;
    };
    const Case cases[] = {
        {"first frame: one interval, whatever the clock says", 5.0, kInterval},
        {"a 120 Hz display", 1.0 / 120, 1.0f / 120},
        {"a 144 Hz display", 1.0 / 144, 1.0f / 144},
        {"two dropped frames at 60 Hz", 3.0 / 60, 3.0f / 60},
        {"just under the cap", 0.099, 0.099f},
        {"a stall is capped", 2.5, FrameClock::LONGEST_FRAME_SECONDS},
        {"a clock stepping back gives no time", -1.0, 0.0f},
        {"and the next step measures from there", 1.0 / 60, 1.0f / 60},
    };
    FrameClock clock;
    double now = 1000.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        now += c.advance;
        EXPECT_NEAR(clock.next(now, kInterval), c.expected, 1e-5);
    }
}

TEST(FrameClockTest, ARestartForgetsThePreviousFrame) {
    FrameClock clock;
    clock.next(10.0, kInterval);
    clock.next(10.05, kInterval);
    clock.restart();
    EXPECT_NEAR(clock.next(40.0, kInterval), kInterval, 1e-6) << "a pause of 30 s is not game time";
    EXPECT_NEAR(clock.next(40.02, kInterval), 0.02f, 1e-5);
}

}  // namespace
}  // namespace vt
