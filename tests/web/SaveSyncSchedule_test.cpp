#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "backends/web/SaveSyncSchedule.h"

namespace vt {
namespace {

constexpr double kDelay = SaveSyncSchedule::DELAY;

TEST(SaveSyncSchedule, ABurstOfWritesSharesOneCopyThatALaterWriteDoesNotPostpone) {
    SaveSyncSchedule schedule;
    EXPECT_TRUE(schedule.isIdle());
    EXPECT_FALSE(schedule.nextStart());
    schedule.fileWritten(10.0);
    schedule.fileWritten(10.1);
    schedule.fileWritten(10.2);
    ASSERT_TRUE(schedule.nextStart());
    EXPECT_DOUBLE_EQ(*schedule.nextStart(), 10.0 + kDelay);
    EXPECT_FALSE(schedule.startIfDue(10.0 + kDelay - 0.01));
    EXPECT_TRUE(schedule.startIfDue(10.0 + kDelay));
    EXPECT_TRUE(schedule.isRunning());
    EXPECT_FALSE(schedule.startIfDue(11.0));  // one copy at a time
    schedule.finished(true, 11.0);
    EXPECT_TRUE(schedule.isIdle());
    EXPECT_FALSE(schedule.startIfDue(20.0));  // the burst is in
}

TEST(SaveSyncSchedule, WritesDuringACopyMakeOneMoreRightAfterIt) {
    SaveSyncSchedule schedule;
    schedule.fileWritten(0.0);
    ASSERT_TRUE(schedule.startIfDue(kDelay));
    schedule.fileWritten(kDelay + 0.01);
    schedule.fileWritten(kDelay + 0.02);
    EXPECT_FALSE(schedule.nextStart());  // nothing starts while one runs
    EXPECT_FALSE(schedule.isIdle());
    schedule.finished(true, kDelay + 0.05);
    ASSERT_TRUE(schedule.nextStart());
    EXPECT_DOUBLE_EQ(*schedule.nextStart(), kDelay + 0.05);
    EXPECT_TRUE(schedule.startIfDue(kDelay + 0.05));
    schedule.finished(true, kDelay + 0.1);
    EXPECT_TRUE(schedule.isIdle());
}

TEST(SaveSyncSchedule, GoingOutOfSightCopiesAtOnceOrRightAfterTheRunningCopy) {
    SaveSyncSchedule schedule;
    schedule.fileWritten(5.0);
    schedule.pageHidden(5.01);
    EXPECT_TRUE(schedule.startIfDue(5.01));
    schedule.pageHidden(5.02);  // hidden again while it runs: one more after it
    schedule.finished(true, 5.3);
    EXPECT_TRUE(schedule.startIfDue(5.3));
    schedule.finished(true, 5.4);
    // Hidden with nothing written still copies: an earlier copy may have failed.
    schedule.pageHidden(6.0);
    EXPECT_TRUE(schedule.startIfDue(6.0));
}

TEST(SaveSyncSchedule, AFailedCopyWaitsForTheNextWriteOrHide) {
    SaveSyncSchedule schedule;
    schedule.fileWritten(0.0);
    ASSERT_TRUE(schedule.startIfDue(kDelay));
    schedule.finished(false, 0.5);
    EXPECT_TRUE(schedule.isFailing());
    EXPECT_FALSE(schedule.nextStart());  // not repeated on its own: a full store would fail forever
    EXPECT_FALSE(schedule.startIfDue(100.0));
    schedule.fileWritten(100.0);
    EXPECT_TRUE(schedule.startIfDue(100.0 + kDelay));
    EXPECT_TRUE(schedule.isFailing());  // until a copy succeeds
    schedule.finished(true, 100.5);
    EXPECT_FALSE(schedule.isFailing());
    EXPECT_TRUE(schedule.isIdle());
}

// A player who saves every 0.1 s for ten seconds, with copies that take `copySeconds`: every
// write is in a copy that ends within a second of it.
TEST(SaveSyncSchedule, EveryWriteIsCopiedWithinASecond) {
    for (const double copySeconds : {0.01, 0.2, 0.5}) {
        SCOPED_TRACE(copySeconds);
        SaveSyncSchedule schedule;
        std::vector<double> writes;
        struct Copy {
            double start, end;
        };
        std::vector<Copy> copies;
        std::optional<double> runningSince;
        for (int tick = 0; tick <= 2000; ++tick) {  // 20 s in steps of 10 ms
            const double now = tick * 0.01;
            if (runningSince && now >= *runningSince + copySeconds) {
                schedule.finished(true, now);
                copies.push_back({*runningSince, now});
                runningSince.reset();
            }
            if (tick % 10 == 0 && now < 10.0) {
                schedule.fileWritten(now);
                writes.push_back(now);
            }
            if (schedule.startIfDue(now))
                runningSince = now;
        }
        ASSERT_FALSE(runningSince);
        for (const double w : writes) {
            bool covered = false;
            for (const Copy& c : copies) covered = covered || (c.start >= w && c.end <= w + 1.0);
            EXPECT_TRUE(covered) << "write at " << w;
        }
    }
}

}  // namespace
}  // namespace vt
