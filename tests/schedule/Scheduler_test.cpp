// Per-frame updates, keyed timers, pausing, re-entrant unscheduling and posts from threads.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "../WasmSkip.h"
#include "../action/ActionFixture.h"
#include "action/ActionInterval.h"

namespace vt::testing {
namespace {

using SchedulerTest = ActionFixture;

// A node that records its per-frame updates into a shared log.
class Ticker : public Node {
public:
    // The new node is autoreleased, so it must be given a parent to outlive the pool. The log is
    // borrowed: the vector has to live as long as updates can run.
    static Ticker* create(std::vector<std::string>* log, std::string name) {
        auto* t = new Ticker();
        t->init();
        t->log_ = log;
        t->name_ = std::move(name);
        t->autorelease();
        return t;
    }
    // The name is logged before the hook runs, so the log shows the order of updates even when the
    // hook schedules or removes nodes.
    void update(float dt) override {
        log_->push_back(name_);
        lastDt = dt;
        if (onUpdate)
            onUpdate();
    }
    std::function<void()> onUpdate;
    float lastDt = 0;

private:
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

TEST_F(SchedulerTest, ScheduleOnceFiresOnceInTheFrameItsDelayEnds) {
    Node* node = addNode();
    std::vector<int> firedIn;
    float argument = 0;
    node->scheduleOnce(
        [&](float dt) {
            // During a callback frameNumber_ still counts only the finished frames, so the current
            // one is one more.
            firedIn.push_back(frameNumber_ + 1);
            argument = dt;
        },
        0.5f, "once");
    // 29 frames are 0.483 s, just short of the delay. The 71 after them pass the due frame, 0.5 x
    // 60 = 30, and leave room for a wrong second run to show up.
    frames(29);
    EXPECT_TRUE(firedIn.empty());
    frames(71);
    EXPECT_EQ(firedIn, std::vector<int>{30});
    EXPECT_NEAR(argument, 0.5f, 1e-4);
    EXPECT_FALSE(scheduler().isScheduled("once", node));
}

TEST_F(SchedulerTest, RepeatingTimersFollowDelayIntervalAndCount) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        std::vector<int> frames;
    };
    // The repeat count is the number of runs after the first, so 3 gives four. A delay replaces
    // the first interval: 0.25 s is frame 15, then every 6 frames. An interval of 0 runs in each
    // frame.
    const Case cases[] = {
        {0.1f, 3, 0, {6, 12, 18, 24}},
        {0.1f, 2, 0.25f, {15, 21, 27}},
        {0, 4, 0, {1, 2, 3, 4, 5}},
        {0.05f, Scheduler::REPEAT_FOREVER, 0, {3, 6, 9, 12, 15, 18, 21, 24, 27, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        Node* node = addNode();
        std::vector<int> fired;
        // Numbering starts again so that each case counts its frames from 1.
        frameNumber_ = 0;
        scheduler().schedule([&](float) { fired.push_back(frameNumber_ + 1); }, node, c.interval, c.repeat,
                             c.delay, false, "tick");
        frames(30);
        EXPECT_EQ(fired, c.frames);
        // The callback holds a reference to this pass's `fired`, and the last case repeats
        // forever, so the timer must go before the vector does.
        scheduler().unscheduleAllForTarget(node);
    }
}

TEST_F(SchedulerTest, CallbackGetsTheTimeSinceItsLastRun) {
    Node* node = addNode();
    std::vector<float> args;
    node->schedule([&](float dt) { args.push_back(dt); }, 0.1f, "t");
    frames(12);
    ASSERT_EQ(args.size(), 2u);
    EXPECT_NEAR(args[0], 0.1f, 1e-5);
    EXPECT_NEAR(args[1], 0.1f, 1e-5);
}

TEST_F(SchedulerTest, StallRunsATimerOnceInsteadOfBursting) {
    Node* node = addNode();
    int runs = 0;
    node->schedule([&](float) { ++runs; }, 0.1f, "t");
    // One second spans ten intervals, but the timer runs once and the surplus is dropped. The
    // countdown restarts there: five frames (0.083 s) are too few, the sixth reaches 0.1 s.
    frame(1.0f);
    EXPECT_EQ(runs, 1);
    frames(5);
    EXPECT_EQ(runs, 1);
    frame();
    EXPECT_EQ(runs, 2);
}

TEST_F(SchedulerTest, UnscheduleFromInsideCallbacks) {
    Node* node = addNode();
    int self = 0, victim = 0;
    node->schedule(
        [&](float) {
            if (++self == 3)
                node->unschedule("self");
        },
        0, "self");
    // Scheduled after "killer" so it would run later in the same frame.
    node->schedule([&](float) { node->unschedule("victim"); }, 0.1f, "killer");
    // Both timers fall due in frame 6. The victim is removed in that same frame before its turn,
    // so it must not run even once.
    node->schedule([&](float) { ++victim; }, 0.1f, "victim");
    frames(20);
    EXPECT_EQ(self, 3);
    EXPECT_EQ(victim, 0);
    EXPECT_FALSE(scheduler().isScheduled("self", node));
    EXPECT_TRUE(scheduler().isScheduled("killer", node));
}

TEST_F(SchedulerTest, OnceTimerMayScheduleItsOwnKeyAgain) {
    Node* node = addNode();
    std::vector<int> fired;
    // The function captures itself by reference to schedule itself again, so it has to outlive its
    // timers. Its key must count as free while it runs, or the new timer would be ignored as a
    // duplicate. The third run schedules nothing, which ends the chain.
    std::function<void(float)> again = [&](float) {
        fired.push_back(frameNumber_ + 1);
        if (fired.size() < 3)
            node->scheduleOnce(again, 0.1f, "again");
    };
    node->scheduleOnce(again, 0.1f, "again");
    frames(30);
    EXPECT_EQ(fired, (std::vector<int>{6, 12, 18}));
}

TEST_F(SchedulerTest, ReschedulingAnExistingKeyKeepsItsCountdown) {
    Node* node = addNode();
    int first = 0, second = 0;
    node->scheduleOnce([&](float) { ++first; }, 0.2f, "k");
    frames(6);
    // The key is still in use at frame 6, so the first callback and its due frame 12 stand. Had
    // this call restarted the countdown, neither callback would have run by frame 12.
    node->scheduleOnce([&](float) { ++second; }, 0.2f, "k");
    frames(6);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenOrderOfScheduling) {
    std::vector<std::string> log;
    Ticker* a = Ticker::create(&log, "a");
    Ticker* b = Ticker::create(&log, "b");
    Ticker* c = Ticker::create(&log, "c");
    Ticker* d = Ticker::create(&log, "d");
    for (Node* n :
         {static_cast<Node*>(a), static_cast<Node*>(b), static_cast<Node*>(c), static_cast<Node*>(d)})
        root_->addChild(n);
    // Lower numbers run first, and plain scheduleUpdate() counts as 0, which puts d between b and
    // a. The tie at 5 goes to a, scheduled before c.
    a->scheduleUpdateWithPriority(5);
    b->scheduleUpdateWithPriority(-1);
    c->scheduleUpdateWithPriority(5);
    d->scheduleUpdate();
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "d", "a", "c"}));
    EXPECT_FLOAT_EQ(a->lastDt, kFrame);

    // Changing a priority moves it; scheduling from inside an update waits a frame.
    log.clear();
    Ticker* e = Ticker::create(&log, "e");
    root_->addChild(e);
    // Both new priorities lie before b's -1, a part of the order this frame has already passed. So
    // e does not run yet, and a, which has left its old slot at 5, misses the frame altogether.
    b->onUpdate = [&] {
        e->scheduleUpdateWithPriority(-5);
        a->scheduleUpdateWithPriority(-2);
    };
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "d", "c"}));
    // Without its hook b no longer reschedules the others, and the next frame shows the settled
    // order: -5, -2, -1, 0, 5.
    b->onUpdate = nullptr;
    log.clear();
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"e", "a", "b", "d", "c"}));
}

TEST_F(SchedulerTest, UnscheduleUpdateFromAnotherUpdateTakesEffectAtOnce) {
    std::vector<std::string> log;
    Ticker* a = Ticker::create(&log, "a");
    Ticker* b = Ticker::create(&log, "b");
    root_->addChild(a);
    root_->addChild(b);
    a->scheduleUpdate();
    b->scheduleUpdate();
    // b's last owner lets go: cleanup unschedules it and it dies in the middle of the update.
    bool removed = false;
    // The flag keeps the second frame from touching b, whose pointer is no longer valid once it
    // has been removed.
    a->onUpdate = [&] {
        if (!removed)
            b->removeFromParent();
        removed = true;
    };
    frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a"}));
}

TEST_F(SchedulerTest, PausedTargetsNeitherUpdateNorCountTime) {
    std::vector<std::string> log;
    Ticker* node = Ticker::create(&log, "n");
    root_->addChild(node);
    node->scheduleUpdate();
    int fired = 0;
    node->scheduleOnce([&](float) { ++fired; }, 0.1f, "once");
    // Three of the six frames that 0.1 s takes pass before the pause. The 30 paused frames count
    // for nothing, so the timer needs three more after resuming. The update log likewise ends at 3
    // + 3 = 6.
    frames(3);
    scheduler().pauseTarget(node);
    EXPECT_TRUE(scheduler().isTargetPaused(node));
    frames(30);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(log.size(), 3u);
    scheduler().resumeTarget(node);
    frames(2);
    EXPECT_EQ(fired, 0);
    frame();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(log.size(), 6u);
}

TEST_F(SchedulerTest, UnscheduleAllForTargetLeavesOthers) {
    Node* a = addNode();
    Node* b = addNode();
    int ra = 0, rb = 0;
    a->schedule([&](float) { ++ra; }, 0, "x");
    a->scheduleOnce([&](float) { ++ra; }, 0, "y");
    // The same key as a's first timer: keys belong to their target, so clearing a leaves this one
    // running.
    b->schedule([&](float) { ++rb; }, 0, "x");
    a->unscheduleAllCallbacks();
    frames(3);
    EXPECT_EQ(ra, 0);
    EXPECT_EQ(rb, 3);
}

TEST_F(SchedulerTest, UpdateStepsTheActionsBeforeNodeUpdates) {
    std::vector<std::string> log;
    Ticker* node = Ticker::create(&log, "n");
    root_->addChild(node);
    // A value the node does not reach, so an update that did not run would not pass for one that
    // did.
    float seenX = -1;
    node->onUpdate = [&] { seenX = node->getPositionX(); };
    node->scheduleUpdate();
    // 6 units over 0.1 s is 1 unit a frame. The update sees 1 only if the action has been stepped
    // first; otherwise it would still see 0.
    node->runAction(MoveBy::create(0.1f, Vec2(6, 0)));
    frame();
    EXPECT_FLOAT_EQ(seenX, 1);
}

TEST_F(SchedulerTest, FunctionsPostedFromThreadsRunOnTheNextUpdateInOrder) {
    VANTREL_SKIP_ON_WASM("threads");
    constexpr int kThreads = 4, kEach = 500;
    // These vectors have no lock: the posted functions that fill them are expected to run on the
    // main thread, which is also the one that reads them. Only the counter for runs elsewhere
    // needs to be atomic.
    std::vector<int> seen[kThreads];
    std::atomic<int> offMain{0};
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // t and i are copied because the function runs later, when the loop has moved on.
                // The rest is held by reference and lives until the end of the test.
                scheduler().performFunctionInMainThread([&, t, i] {
                    if (std::this_thread::get_id() != mainThread)
                        ++offMain;
                    seen[t].push_back(i);
                });
            }
        });
    }
    // Frames run while the threads post; whatever arrives waits for the next update.
    while (true) {
        frame();
        bool all = true;
        for (int t = 0; t < kThreads; ++t) all = all && seen[t].size() == kEach;
        // The limit on frames turns a lost post into a failed check below instead of an endless
        // loop.
        if (all || frameNumber_ > 100000)
            break;
    }
    // A std::thread must be joined before it is destroyed, or the program terminates. The frame
    // after this runs whatever was still queued when the loop ended.
    for (auto& thread : threads) thread.join();
    frame();
    EXPECT_EQ(offMain.load(), 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kEach));
        // Order is promised only among the posts of one thread, so each thread has its own list
        // and nothing is compared between them.
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i) << "out of order";
    }
}

TEST_F(SchedulerTest, PostedFunctionWaitsForUpdateAndPostsDuringItWaitAFrame) {
    int runs = 0;
    // Adding 10 in the inner function tells the two runs apart: 1 after the first frame means the
    // inner one is still waiting, 11 after the second that each ran once.
    scheduler().performFunctionInMainThread([&] {
        ++runs;
        scheduler().performFunctionInMainThread([&] { runs += 10; });
    });
    // Posting from the main thread does not run the function on the spot either; it waits for the
    // update.
    EXPECT_EQ(runs, 0);
    frame();
    EXPECT_EQ(runs, 1);
    frame();
    EXPECT_EQ(runs, 11);
}

}  // namespace
}  // namespace vt::testing
