// Tags, pausing, and re-entrant changes from inside action callbacks.
#include <vector>

#include "ActionFixture.h"
#include "AllocationCounter.h"
#include "action/ActionInstant.h"
#include "action/ActionInterval.h"

namespace vt::testing {
namespace {

using ActionManagerTest = ActionFixture;

// Two actions share tag 7, so lookup and stop must both settle on the one added first. Stopping a
// then makes the same lookup return b.
TEST_F(ActionManagerTest, TagsFindAndStopTheFirstMatch) {
    Node* node = addNode();
    Action* a = node->runAction(MoveBy::create(1, Vec2(10, 0)));
    Action* b = node->runAction(RotateBy::create(1, 10));
    Action* c = node->runAction(DelayTime::create(1));
    a->setTag(7);
    b->setTag(7);
    c->setTag(8);
    EXPECT_EQ(node->getActionByTag(7), a);
    EXPECT_EQ(node->getActionByTag(9), nullptr);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), b);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    // Six frames are 0.1 s of actions lasting 1 s, so b is still turning. The stop came before the
    // first frame, so the position must be exactly 0.
    frames(6);
    EXPECT_EQ(node->getPositionX(), 0) << "a stopped action still moved the node";
    EXPECT_GT(node->getRotation(), 0);
    // Unlike stopActionByTag this takes every match; c stays because its tag is 8.
    actions().removeAllActionsByTag(7, node);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAction(c);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// A 0.1 s move takes six frames, the first one included. Three frames cover half of the 60 units,
// ten paused frames add nothing, and the last three finish it.
TEST_F(ActionManagerTest, PausedTargetKeepsItsActionsUntilResumed) {
    Node* node = addNode();
    node->runAction(MoveBy::create(0.1f, Vec2(60, 0)));
    frames(3);
    actions().pauseTarget(node);
    EXPECT_TRUE(actions().isTargetPaused(node));
    frames(10);
    // The halfway point comes from summed float steps, hence the tolerance; the finished move is
    // held to 60 itself.
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    actions().resumeTarget(node);
    frames(3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);
}

// An action carries the state of one run on one target. The second runAction must leave b without
// an action and the run on a undisturbed, still ending at 6.
TEST_F(ActionManagerTest, RunningTheSameActionTwiceIsRefused) {
    Node* a = addNode();
    Node* b = addNode();
    Action* move = a->runAction(MoveBy::create(0.1f, Vec2(6, 0)));
    b->runAction(move);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    frames(6);
    EXPECT_FLOAT_EQ(a->getPositionX(), 6);
    EXPECT_EQ(b->getPositionX(), 0);
}

// The stop comes from an action that is itself being stepped. It must end the earlier move, the
// rest of its own sequence and the repeat added after it, all in that frame.
TEST_F(ActionManagerTest, StoppingAllActionsFromInsideACallFunc) {
    Node* node = addNode();
    int later = 0;
    node->runAction(MoveBy::create(0.2f, Vec2(12, 0)));
    node->runAction(Sequence::create(DelayTime::create(0.05f),
                                     CallFunc::create([node] { node->stopAllActions(); }),
                                     CallFunc::create([&] { ++later; }), nullptr));
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.01f), CallFunc::create([&] { ++later; }), nullptr)));
    frames(2);
    // The repeat counts into `later` too, so its total is taken just before the frame that stops
    // everything.
    const int before = later;
    frame();  // 0.05 s: the move (added first) steps, then the sequence stops everything
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(later, before) << "a stopped action ran after the stop";
    // The move covers 12 units in 12 frames, one per frame; it steps before the stop in frame 3,
    // hence 3.
    EXPECT_FLOAT_EQ(node->getPositionX(), 3);
    frames(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), 3);
}

// New actions must wait a frame both on the target being stepped and on one that had no actions
// yet.
TEST_F(ActionManagerTest, CallbackThatAddsActionsStartsThemNextFrame) {
    Node* node = addNode();
    Node* other = addNode();
    int starts = 0;
    node->runAction(CallFunc::create([&] {
        node->runAction(MoveBy::create(1.0f / 60, Vec2(1, 0)));
        other->runAction(CallFunc::create([&] { ++starts; }));
    }));
    frame();
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(starts, 0);
    // The finished CallFunc is gone, so the one action left is the new move.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // The move lasts a single frame, so this step completes it.
    frame();
    EXPECT_FLOAT_EQ(node->getPositionX(), 1);
    EXPECT_EQ(starts, 1);
}

// Targets step in the order they got their first action, so `first` stops the move before it has
// taken even one step.
TEST_F(ActionManagerTest, CallbackThatStopsAnotherTargetsActions) {
    Node* first = addNode();
    Node* second = addNode();
    first->runAction(CallFunc::create([second] { second->stopAllActions(); }));
    second->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
    frame();
    EXPECT_EQ(second->getPositionX(), 0);
    EXPECT_EQ(second->getNumberOfRunningActions(), 0u);
}

// The 0.1 s delay ends in frame 6, where RemoveSelf takes the node out while its own sequence is
// being stepped.
TEST_F(ActionManagerTest, RemoveSelfKeepsTheNodeAliveThroughTheFrameAndStopsTheRest) {
    const long before = Ref::liveObjects();
    Node* node = addNode();
    int after = 0;
    int sibling = 0;
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                     CallFunc::create([&] { ++after; }), nullptr));
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(1.0f / 60), CallFunc::create([&] { ++sibling; }), nullptr)));
    frames(5);
    EXPECT_EQ(root_->getChildrenCount(), 1u);
    frame();
    EXPECT_EQ(root_->getChildrenCount(), 0u);
    EXPECT_EQ(after, 0) << "cleanup must stop the rest of the sequence";
    EXPECT_EQ(Ref::liveObjects(), before) << "the removed node and its actions must be gone after the frame";
    // The repeat counts once a frame and was added after the sequence, so it runs in frames 1 to 5
    // and is stopped before its turn in frame 6.
    EXPECT_EQ(sibling, 5);
}

TEST_F(ActionManagerTest, CallbackThatReleasesItsTargetsLastOwner) {
    const long before = Ref::liveObjects();
    RefPtr<Node> owner = Node::create();
    // This node is not under the root, so it is made running by hand.
    owner->onEnter();
    Node* node = owner.get();
    bool ran = false;
    node->runAction(CallFuncN::create([&](Node* target) {
        EXPECT_EQ(target, node);
        owner = nullptr;  // the manager still holds it
        target->setPosition(1, 1);
        ran = true;
    }));
    frame();
    // Without this check the test would pass even if the callback, and the expectation inside it,
    // never ran.
    EXPECT_TRUE(ran);
    EXPECT_EQ(Ref::liveObjects(), before);
}

TEST_F(ActionManagerTest, ManagerReleasesFinishedActionsAndIdleTargets) {
    const long before = Ref::liveObjects();
    {
        RefPtr<Node> node = Node::create();
        node->onEnter();
        node->runAction(Sequence::create(MoveBy::create(0.05f, Vec2(1, 1)), FadeOut::create(0.05f), nullptr));
        frames(6);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        // The one reference left is the local `node`: neither the manager nor the pool may still
        // hold the idle target.
        EXPECT_EQ(node->getReferenceCount(), 1u);
        node->onExit();
    }
    EXPECT_EQ(Ref::liveObjects(), before);
}

// An action whose stop() starts another action on its target, as a "return home" does.
class Rebound : public ActionInterval {
public:
    static Rebound* create() {
        auto* r = new Rebound();
        // One second outlasts the ten frames the tests step, so stop() is reached through
        // stopAllActions() and not by finishing.
        r->initWithDuration(1);
        r->autorelease();
        return r;
    }
    void stop() override {
        // Read before the base stop(), so the rebound does not depend on the action still having
        // its target afterwards.
        Node* target = getTarget();
        ActionInterval::stop();
        if (target)
            target->runAction(MoveBy::create(0.1f, Vec2(1, 0)));
    }
    Rebound* clone() const override { return create(); }
};

// Each stop() tries to start a move while the target's actions are being removed. Such a move must
// be dropped: if it survived, it would be counted at once and bring the node to 1 within ten
// frames.
TEST_F(ActionManagerTest, StopThatStartsAnActionWhileAllAreRemoved) {
    Node* node = addNode();
    node->runAction(Rebound::create());
    node->runAction(Rebound::create());
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    frames(10);
    EXPECT_EQ(node->getPositionX(), 0);
    // The same from a callback in the middle of a frame.
    node->runAction(Sequence::create(DelayTime::create(0.05f),
                                     CallFunc::create([node] { node->stopAllActions(); }), nullptr));
    node->runAction(Rebound::create());
    // The stop falls in frame 3; the seven frames after it would be enough for a surviving 0.1 s
    // move to show.
    frames(10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPositionX(), 0);
}

// An action whose stop() stops every action of its target, itself being stopped already.
class StopsSiblings : public ActionInterval {
public:
    static StopsSiblings* create(float seconds = 1) {
        auto* a = new StopsSiblings();
        a->initWithDuration(seconds);
        a->autorelease();
        return a;
    }
    void stop() override {
        Node* target = getTarget();
        ActionInterval::stop();
        if (target)
            target->stopAllActions();
    }
    StopsSiblings* clone() const override { return create(getDuration()); }
};

// The last action stops its siblings as well, so stopping the first one leads to stopAllActions()
// being called again from within itself. This must end with nothing running.
TEST_F(ActionManagerTest, StopThatStopsItsTargetsOtherActions) {
    Node* node = addNode();
    Action* first = node->runAction(StopsSiblings::create());
    node->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
    node->runAction(StopsSiblings::create());
    node->stopAction(first);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    frames(6);
    EXPECT_EQ(node->getPositionX(), 0);
    // And when a finished action's stop() does it in the middle of a frame.
    node->runAction(StopsSiblings::create(0.05f));
    // Added after the 0.05 s action, so in frame 3 that one finishes first and its stop() removes
    // the move before its third step.
    node->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
    frames(3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(node->getPositionX(), 10.0f * 2 / 6, 1e-4) << "the move steps in frames 1 and 2 only";
}

// A manager has room for a board's worth of targets from the start: the first time many nodes
// run actions at once (a clear shaking every cell) builds no slots.
TEST_F(ActionManagerTest, AFreshManagerRunsActionsOnManyNewTargetsWithoutAllocating) {
    constexpr int kTargets = 65;
    std::vector<RefPtr<Node>> nodes;
    std::vector<RefPtr<Action>> moves;
    // Nodes and moves are made before the counter exists, so only the manager's own work is
    // measured.
    for (int i = 0; i < kTargets; ++i) {
        nodes.emplace_back(Node::create());
        moves.emplace_back(MoveBy::create(0.1f, Vec2(6, 0)));
    }
    {
        // A separate manager, stepped by hand, has had no targets before; it is built ahead of the
        // counter, so the room it sets aside is not counted.
        ActionManager manager;
        AllocationCounter counter;
        for (int i = 0; i < kTargets; ++i) manager.addAction(moves[i].get(), nodes[i].get(), false);
        manager.update(0.05f);
        EXPECT_EQ(counter.count(), 0u) << "allocations of the first actions of " << kTargets << " targets";
        manager.update(0.05f);
        EXPECT_FLOAT_EQ(nodes[kTargets - 1]->getPositionX(), 6);
        EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(nodes[0].get()), 0u);
    }
}

// A kept spawn (a piece's landing: a move and a scale at once) allocates nothing when it runs,
// its first run included.
TEST_F(ActionManagerTest, AKeptSpawnRunsWithoutAllocating) {
    RefPtr<Node> node(Node::create());
    RefPtr<Action> landing(
        Spawn::create(MoveTo::create(0.1f, Vec2(30, 0)), ScaleTo::create(0.1f, 2), nullptr));
    ActionManager manager;
    for (int run = 0; run < 2; ++run) {
        // Both actions run to absolute values, so without this reset the second run would start at
        // its goal and prove nothing.
        node->setPosition(Vec2(0, 0));
        node->setScale(1);
        AllocationCounter counter;
        manager.addAction(landing.get(), node.get(), false);
        manager.update(0.05f);
        // The steps add up to 0.11 s, past the 0.1 s duration, so the spawn surely finishes and
        // can be added again in the next run. The values must still stop at 30 and 2.
        manager.update(0.06f);
        EXPECT_EQ(counter.count(), 0u) << "run " << run;
        EXPECT_FLOAT_EQ(node->getPositionX(), 30);
        EXPECT_FLOAT_EQ(node->getScale(), 2);
    }
}

}  // namespace
}  // namespace vt::testing
