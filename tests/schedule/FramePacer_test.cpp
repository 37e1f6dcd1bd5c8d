// The desktop loop's pacing on a fake clock of 600 ticks a second (10 ticks a frame at 60 Hz).
#include <gtest/gtest.h>

#include <limits>

#include "schedule/FramePacer.h"

namespace vt {
namespace {

constexpr std::uint64_t kTicks = 600;
constexpr double kFrame = 1.0 / 60;

TEST(FramePacerTest, AtRestTheWaitRunsToTheNextDueFrameAndItsUpdatesAreCaughtUp) {
    struct Case {
        const char* name;
        bool drawn;
        double quiet;
        std::uint64_t until;  // frame at tick 0, asked at tick 2
        bool endsOnInput;
    };
    const double never = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"drawn frame: one frame", true, 3.0, 10, false},
        {"still, nothing said: one frame", false, 0, 10, true},
        {"still, due in 0.5 s: thirty frames on", false, 0.5, 10 + 30 * 10, true},
        {"still, due within a frame", false, 0.01, 10, true},
        {"still, nothing ever due: the longest wait", false, never, 10 + 60 * 10, true},
        {"still, due in 4 s: the longest wait", false, 4.0, 10 + 60 * 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer(kTicks, 0);
        const FramePacer::Wait wait = pacer.next(2, kFrame, c.drawn, c.quiet);
        EXPECT_EQ(wait.until, c.until);
        EXPECT_EQ(wait.endsOnInput, c.endsOnInput);
        // Woken on time: every frame slept over is still to run, and the grid goes on from there.
        const unsigned slept = pacer.woke(wait.until, false);
        EXPECT_EQ(slept, (c.until - 10) / 10);
        EXPECT_EQ(pacer.deadline(), c.until);
    }
}

TEST(FramePacerTest, InputDuringTheWaitRunsAtOnceWithTheFramesBeforeIt) {
    FramePacer pacer(kTicks, 0);
    const FramePacer::Wait wait = pacer.next(2, kFrame, false, 2.0);
    ASSERT_EQ(wait.until, 10u + 60 * 10);
    // Input at tick 255: the frames of ticks 10..240 had nothing due and are caught up (25 of
    // them, less the one that runs now); the next frame's slot starts from the input.
    EXPECT_EQ(pacer.woke(255, true), 24u);
    EXPECT_EQ(pacer.deadline(), 255u);
    // Input before the first slot: nothing to catch up.
    const FramePacer::Wait again = pacer.next(257, kFrame, false, 2.0);
    EXPECT_EQ(again.until, 265u + 60 * 10);
    EXPECT_EQ(pacer.woke(259, true), 0u);
    EXPECT_EQ(pacer.deadline(), 259u);
}

TEST(FramePacerTest, ALateFrameDoesNotWaitAndAStallStartsTheGridAfresh) {
    FramePacer pacer(kTicks, 0);
    // A little late: no wait, the grid keeps its slot.
    FramePacer::Wait wait = pacer.next(13, kFrame, true, 0);
    EXPECT_EQ(wait.until, 13u);
    EXPECT_EQ(pacer.deadline(), 10u);
    // Far behind: the grid restarts from now.
    wait = pacer.next(95, kFrame, false, 1.0);
    EXPECT_EQ(wait.until, 95u);
    EXPECT_EQ(pacer.woke(95, false), 0u);
    EXPECT_EQ(pacer.deadline(), 95u);
    // A wake-up long after the wait (the machine slept): no more frames caught up than the wait
    // allowed, and the grid restarts from the wake-up.
    wait = pacer.next(96, kFrame, false, 0.1);
    EXPECT_EQ(wait.until, 105u + 6 * 10);
    EXPECT_EQ(pacer.woke(5000, false), 6u);
    EXPECT_EQ(pacer.deadline(), 5000u);
}

}  // namespace
}  // namespace vt
