// Frame-exact timing of interval actions, sequences, spawns and repeats at 1/60 s.
#include <cmath>
#include <vector>

#include "ActionFixture.h"
#include "action/ActionInstant.h"
#include "action/ActionInterval.h"

namespace vt::testing {
namespace {

using TimingTest = ActionFixture;

TEST_F(TimingTest, SequenceCallbackFiresInTheFrameTheMoveEnds) {
    Node* node = addNode();
    int firedIn = 0;
    // Callbacks run while a frame is being stepped, before frameNumber_ counts it, so adding 1
    // gives the number of the current frame, counted from 1.
    node->runAction(Sequence::create(MoveTo::create(0.2f, Vec2(120, 60)),
                                     CallFunc::create([&] { firedIn = frameNumber_ + 1; }), nullptr));
    frames(6);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
    // Eleven frames in, the move is one short of its end and the callback must still be waiting;
    // the next frame does both.
    frames(5);
    EXPECT_EQ(firedIn, 0) << "fired before frame 12";
    EXPECT_LT(node->getPositionX(), 120);
    frame();
    EXPECT_EQ(firedIn, 12);
    EXPECT_EQ(node->getPosition(), Vec2(120, 60));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(TimingTest, DurationsEndOnTheFirstFrameThatReachesThem) {
    struct Case {
        float seconds;
        int lastFrame;
    };
    // A duration between two frames ends on the later one: 0.21 s is 12.6 frames, so 13. Whole
    // ones must not slip by a frame through float sums, so 0.2 s ends on 12, and a zero duration
    // still takes one frame.
    const Case cases[] = {{0, 1},      {1.0f / 60, 1}, {0.2f, 12}, {0.21f, 13},
                          {0.25f, 15}, {0.5f, 30},     {1, 60},    {2.5f, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        Node* node = addNode();
        node->runAction(DelayTime::create(c.seconds));
        int frame = 0;
        // The limit keeps an action that never ends from hanging the test; the longest case needs
        // 150 frames.
        while (node->getNumberOfRunningActions() > 0 && frame < 1000) {
            // The local counter hides the fixture's method of the same name, hence this->.
            this->frame();
            ++frame;
        }
        EXPECT_EQ(frame, c.lastFrame);
    }
}

TEST_F(TimingTest, InstantsAroundIntervalsFireInTheRightFrames) {
    Node* node = addNode();
    std::vector<int> fired;
    // Makes a new callback at each use, since the sequence needs four separate ones. They refer to
    // the test's own list, which outlives the 20 frames.
    auto mark = [&] { return CallFunc::create([&] { fired.push_back(frameNumber_ + 1); }); };
    node->runAction(
        Sequence::create({mark(), DelayTime::create(0.1f), mark(), mark(), DelayTime::create(0.1f), mark()}));
    frames(20);
    // Two neighbouring instants share frame 6 with the end of the first delay, and the second
    // delay starts there without losing a frame.
    EXPECT_EQ(fired, (std::vector<int>{1, 6, 6, 12}));
}

// Expected frames of the n-th end of a period: the first frame whose time reaches it, with the
// periods taken as the decimal values they are written as (0.3f is a hair above 0.3).
std::vector<int> expectedTicks(double period, int frameCount) {
    std::vector<int> ticks;
    // Ends only because f grows with n, so the period must be above zero.
    for (int n = 1;; ++n) {
        // Taking off a thousandth of a frame absorbs the float's excess: 0.3f gives 18.0000007
        // frames, which would otherwise round up to 19. Real fractions still round up: 0.11 s
        // gives 6.6, 13.2 and 19.8, so frames 7, 14 and 20.
        int f = static_cast<int>(std::ceil(n * period * 60 - 1e-3));
        if (f > frameCount)
            return ticks;
        ticks.push_back(f);
    }
}

TEST_F(TimingTest, RepeatForeverKeepsItsPeriodOver1000Frames) {
    for (float period : {0.25f, 0.3f, 0.11f, 0.05f, 0.7f}) {
        SCOPED_TRACE(period);
        Node* node = addNode();
        std::vector<int> ticks;
        // The time by which a round overshoots its end has to count towards the next one. With
        // 0.11 s, starting each round afresh would tick at 7, 14 and 21 where 20 is expected, and
        // the error would grow.
        node->runAction(RepeatForever::create(
            Sequence::create(DelayTime::create(period),
                             CallFunc::create([&] { ticks.push_back(frameNumber_ + 1); }), nullptr)));
        frames(1000);
        EXPECT_EQ(ticks, expectedTicks(period, frameNumber_)) << "drift";
        // The callback refers to this round's ticks, which is about to go out of scope, so the
        // action must not run on. The counter then restarts so that the next period counts from
        // frame 1.
        node->stopAllActions();
        frameNumber_ = 0;
    }
}

TEST_F(TimingTest, RepeatForeverMoveAdvancesByTheFrameTimeOverall) {
    Node* node = addNode();
    // 0.3 s rounds of 30 units: 100 units per second, whatever the round boundaries.
    node->runAction(RepeatForever::create(MoveBy::create(0.3f, Vec2(30, 0))));
    frames(1000);
    // A frame moves the node about 1.67 units, so the tolerance is far too small to hide a single
    // frame lost or doubled at a round's end.
    EXPECT_NEAR(node->getPositionX(), 1000.0f / 60 * 100, 0.05f);
}

TEST_F(TimingTest, SpawnLastsAsLongAsItsLongestPart) {
    Node* node = addNode();
    int calledIn = 0;
    // The parts end in frames 12, 30 and 1.
    node->runAction(Spawn::create(MoveBy::create(0.2f, Vec2(10, 0)), RotateBy::create(0.5f, 90),
                                  CallFunc::create([&] { calledIn = frameNumber_ + 1; }), nullptr));
    frame();
    EXPECT_EQ(calledIn, 1);
    frames(11);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_LT(node->getRotation(), 90);
    // This makes 29 frames in all, one before the rotation ends.
    frames(17);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "ended before its longest part";
    frame();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(node->getRotation(), 90);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
}

TEST_F(TimingTest, RepeatRunsRoundsBackToBack) {
    Node* node = addNode();
    int calls = 0;
    // Each round is 6 frames with its callback in the last of them, so the calls fall in frames 6,
    // 12 and 18. A frame lost between rounds would leave the third call missing at 18.
    node->runAction(Repeat::create(
        Sequence::create(MoveBy::create(0.1f, Vec2(5, 0)), CallFunc::create([&] { ++calls; }), nullptr), 3));
    frames(6);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5);
    frames(11);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frame();
    EXPECT_EQ(calls, 3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 15);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Rounds without duration use up no time, so all four fit into one frame, and the later frames
// must not fire them again.
TEST_F(TimingTest, RepeatOfAnInstantFiresEveryRoundInTheFirstFrame) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 4));
    frame();
    EXPECT_EQ(calls, 4);
    frames(3);
    EXPECT_EQ(calls, 4);
}

// A custom interval action: sees each progress value and its stop.
class Probe : public ActionInterval {
public:
    // The list and the counter belong to the caller and have to outlive the action and its clones.
    static Probe* create(float d, std::vector<float>* seen, int* stops) {
        auto* p = new Probe();
        p->initWithDuration(d);
        p->seen_ = seen;
        p->stops_ = stops;
        p->autorelease();
        return p;
    }
    void update(float t) override { seen_->push_back(t); }
    // Counts the stop, then lets the base class do its own part.
    void stop() override {
        ++*stops_;
        ActionInterval::stop();
    }
    // The clone writes to the same list and counter, so a test sees the two actions' records added
    // together.
    Probe* clone() const override { return create(getDuration(), seen_, stops_); }

private:
    std::vector<float>* seen_ = nullptr;
    int* stops_ = nullptr;
};

TEST_F(TimingTest, CustomIntervalSeesEvenProgressEndingAtExactlyOne) {
    Node* node = addNode();
    std::vector<float> seen;
    int stops = 0;
    node->runAction(Probe::create(0.2f, &seen, &stops));
    // Three frames more than the action needs, so a late update or a second stop would show.
    frames(15);
    ASSERT_EQ(seen.size(), 12u);
    // The first value is 1/12 and not 0: the first frame already advances the action.
    for (std::size_t i = 0; i + 1 < seen.size(); ++i) EXPECT_NEAR(seen[i], (i + 1) / 12.0f, 1e-5f) << i;
    EXPECT_EQ(seen.back(), 1.0f);
    EXPECT_EQ(stops, 1);
}

TEST_F(TimingTest, CustomIntervalCloneRunsIndependently) {
    Node* a = addNode();
    Node* b = addNode();
    std::vector<float> seen;
    int stops = 0;
    Probe* probe = Probe::create(0.1f, &seen, &stops);
    a->runAction(probe);
    frames(3);
    b->runAction(probe->clone());
    frames(10);
    // Six updates from each action. The clone is taken when the original is 3 frames in and must
    // start from the beginning; carrying on from there would give only 9.
    EXPECT_EQ(seen.size(), 12u);
    EXPECT_EQ(stops, 2);
}

TEST_F(TimingTest, ActionsOfANodeThatIsNotRunningWaitForItsEntry) {
    RefPtr<Node> offstage = Node::create();
    offstage->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
    // Longer than the 6 frame move, which would be over if time counted for a node off the stage.
    frames(10);
    EXPECT_EQ(offstage->getPositionX(), 0);
    root_->addChild(offstage.get());
    // Exactly the move's own length after entry, so the waiting time was neither used nor lost.
    frames(6);
    EXPECT_FLOAT_EQ(offstage->getPositionX(), 10);
}

}  // namespace
}  // namespace vt::testing
