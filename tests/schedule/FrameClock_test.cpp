// The time step of frames on a real clock: measured between frames, capped, and one interval
// when there is no previous frame to measure from.
#include <gtest/gtest.h>

#include <optional>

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

TEST(FrameClockTest, DisplayFramesRunTheGameAtMostAtItsRateAndTheStepsAddUpToTheTime) {
    struct Case {
        const char* what;
        double hertz;
        int framesRun;  // in the display's first second
    };
    const Case cases[] = {
        {"60 Hz: every display frame", 60, 60},
        {"90 Hz: two of three", 90, 60},
        {"120 Hz: every other one", 120, 60},
        {"144 Hz", 144, 60},
        {"240 Hz", 240, 60},
        {"50 Hz: each of its own", 50, 50},
        {"30 Hz: each of its own", 30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameClock clock;
        int ran = 0;
        double gameTime = 0, lastRun = 0;
        for (int i = 0; i < int(c.hertz); ++i) {
            const double now = i / c.hertz;
            if (std::optional<float> step = clock.tick(500.0 + now, kInterval)) {
                ++ran;
                gameTime += *step;
                lastRun = now;
            }
        }
        EXPECT_NEAR(ran, c.framesRun, 1);
        // The first frame counts one interval; each other one the time since the one before.
        EXPECT_NEAR(gameTime, lastRun + kInterval, 1e-4);
    }
}

TEST(FrameClockTest, DisplayFramesWithJitterOrAStallKeepTheGameAtItsRate) {
    FrameClock clock;
    // 60 Hz display frames that come up to 3 ms early or late each run a frame.
    const double offsets[] = {0, 0.003, -0.003, 0.002, -0.002, 0.003, 0, -0.003};
    int ran = 0;
    for (int i = 0; i < 8; ++i) ran += clock.tick(10.0 + i / 60.0 + offsets[i], kInterval).has_value();
    EXPECT_EQ(ran, 8);
    // After a stall of half a second the step is capped and the grid starts again from there.
    EXPECT_NEAR(*clock.tick(10.6, kInterval), FrameClock::LONGEST_FRAME_SECONDS, 1e-6);
    EXPECT_FALSE(clock.tick(10.6 + 1.0 / 120, kInterval).has_value());
    EXPECT_TRUE(clock.tick(10.6 + 2.0 / 120, kInterval).has_value());
    // A restart runs the next display frame at once.
    clock.restart();
    EXPECT_NEAR(*clock.tick(10.6 + 2.5 / 120, kInterval), kInterval, 1e-6);
}

}  // namespace
}  // namespace vt
