// Touch delivery: who is asked first, who may claim, who hears the rest of a claimed touch.
#include "EventFixture.h"

namespace vt::test {
namespace {

using TouchDispatch = EventFixture;

TEST_F(TouchDispatch, FrontMostNodeIsAskedFirstThenDrawingOrderBackwards) {
    // Drawn: back(-1), scene, a[f(-1), a, e], b, front(2). Asked in the reverse order, with
    // negative fixed priorities before and positive ones after the scene graph.
    Node* back = addNode(-1);
    // Children with a negative z are drawn before their parent and the others after it, so asking
    // backwards gives e, a, f for this subtree. The same rule puts the scene itself between b and
    // back.
    Node* a = addNode(0);
    Node* f = addNode(-1, a);
    Node* e = addNode(0, a);
    Node* b = addNode(0);  // same z as a, arrived later: drawn later
    Node* front = addNode(2);
    // The order of registration differs from the expected one, and no listener claims, so each is
    // asked in both rounds.
    listenTouches(b, "b");
    listenTouches(scene.get(), "scene");
    listenTouches(front, "front");
    listenTouches(back, "back");
    listenTouches(a, "a");
    listenTouches(e, "e");
    listenTouches(f, "f");
    listenTouchesFixed(3, "+3");
    listenTouchesFixed(1, "+1");
    listenTouchesFixed(-1, "-1");
    listenTouchesFixed(-5, "-5");

    EXPECT_EQ(send(Code::BEGAN, touch.get()),
              (Calls{"-5:began", "-1:began", "front:began", "b:began", "e:began", "a:began", "f:began",
                     "scene:began", "back:began", "+1:began", "+3:began"}));

    // A new z-order brings a node to the front; equal z then goes by the latest change.
    back->setLocalZOrder(2);
    // Now front, back and a share z 2. Front has had it longest and a received it last, so the
    // drawing order is front, back, a, and asking starts with a's subtree. Back is no longer
    // behind the scene, which therefore comes last of the nodes.
    a->setLocalZOrder(2);
    EXPECT_EQ(send(Code::BEGAN, touch.get()),
              (Calls{"-5:began", "-1:began", "e:began", "a:began", "f:began", "back:began", "front:began",
                     "b:began", "scene:began", "+1:began", "+3:began"}));
}

TEST_F(TouchDispatch, SwallowingClaimHidesTheTouchFromListenersBehind) {
    struct Case {
        bool frontClaims, frontSwallows;
        Calls expected;
    };
    const Case cases[] = {
        {true, true, {"front:began"}},
        {true, false, {"front:began", "back:began"}},
        {false, true, {"front:began", "back:began"}},  // swallowing needs a claim
        {false, false, {"front:began", "back:began"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "claims " << c.frontClaims << " swallows " << c.frontSwallows);
        Node* backNode = addNode(0);
        Node* frontNode = addNode(1);
        listenTouches(backNode, "back", true);
        listenTouches(frontNode, "front", c.frontClaims, c.frontSwallows);
        EXPECT_EQ(send(Code::BEGAN, touch.get()), c.expected);
        // Ends the claim, because the next case begins the same touch again.
        send(Code::CANCELLED, touch.get());
        // Nodes taken out of the scene hear nothing, so the listeners of this case do not add to
        // the next one's log.
        scene->removeAllChildren();
    }
}

TEST_F(TouchDispatch, OnlyClaimingListenersHearTheRestOfTheTouch) {
    // Both ways of finishing a touch must reach the same listeners and release their claims.
    for (Code finish : {Code::ENDED, Code::CANCELLED}) {
        const std::string last = finish == Code::ENDED ? ":ended" : ":cancelled";
        // Front and back claim without swallowing, which lets the round go on to the last node.
        // The middle one is asked too, but declines and hears no later phase.
        auto* front = listenTouches(addNode(3), "front", true);
        listenTouches(addNode(2), "middle", false);
        auto* back = listenTouches(addNode(1), "back", true);

        EXPECT_EQ(send(Code::BEGAN, touch.get()), (Calls{"front:began", "middle:began", "back:began"}));
        EXPECT_TRUE(front->hasClaimed(touch.get()));
        EXPECT_EQ(send(Code::MOVED, touch.get()), (Calls{"front:moved", "back:moved"}));
        EXPECT_EQ(send(finish, touch.get()), (Calls{"front" + last, "back" + last}));
        // The claim ended with the touch: further phases reach no one.
        EXPECT_EQ(front->getClaimedTouchCount() + back->getClaimedTouchCount(), 0u);
        EXPECT_TRUE(send(Code::MOVED, touch.get()).empty());
        scene->removeAllChildren();
    }
}

TEST_F(TouchDispatch, ListenersClaimTheirOwnTouchesByLocation) {
    // Two buttons side by side; each claims touches inside its half only.
    auto halfListener = [this](Node* node, const std::string& name, float minX, float maxX) {
        auto* listener = listenTouches(node, name, true, true);
        // Replaces the began callback that would claim everywhere; the moved and ended ones from
        // listenTouches stay. The range is half open, so x = 100 belongs to "right" alone.
        listener->onTouchBegan = [this, name, minX, maxX](Touch* t, Event*) {
            calls.push_back(name + ":began");
            return t->getLocation().x >= minX && t->getLocation().x < maxX;
        };
    };
    // The higher z makes "left" the first to be asked for both touches.
    halfListener(addNode(1), "left", 0, 100);
    halfListener(addNode(0), "right", 100, 200);
    RefPtr<Touch> onLeft = Touch::create(1, Vec2(50, 5), Vec2(50, 5));
    RefPtr<Touch> onRight = Touch::create(2, Vec2(150, 5), Vec2(150, 5));

    // At x = 50 "left" claims and swallows the touch, so "right" is not asked. At x = 150 "left"
    // logs the question but declines, and "right" claims.
    EXPECT_EQ(send(Code::BEGAN, onLeft.get()), (Calls{"left:began"}));
    EXPECT_EQ(send(Code::BEGAN, onRight.get()), (Calls{"left:began", "right:began"}));
    onRight->moveTo(Vec2(60, 5), Vec2(60, 5));  // a drag across stays with its owner
    // At x = 60 the touch lies in the left half, but the location is checked only when a touch
    // begins; after that the claim decides.
    EXPECT_EQ(send(Code::MOVED, onRight.get()), (Calls{"right:moved"}));
    // Each touch has its own claim, so ending one leaves the other with its owner.
    EXPECT_EQ(send(Code::ENDED, onLeft.get()), (Calls{"left:ended"}));
    EXPECT_EQ(send(Code::ENDED, onRight.get()), (Calls{"right:ended"}));
}

TEST_F(TouchDispatch, HiddenStoppedPausedOrDisabledListenersGetNothing) {
    struct Case {
        const char* name;
        // Plain function pointers suffice because the lambdas below capture nothing; the fixture's
        // dispatcher() can be called from them because it is static.
        void (*hide)(Node* node, Node* parent, EventListener* listener);
        void (*show)(Node* node, Node* parent, EventListener* listener);
    };
    const Case cases[] = {
        {"invisible node", [](Node* n, Node*, EventListener*) { n->setVisible(false); },
         [](Node* n, Node*, EventListener*) { n->setVisible(true); }},
        {"invisible ancestor", [](Node*, Node* p, EventListener*) { p->setVisible(false); },
         [](Node*, Node* p, EventListener*) { p->setVisible(true); }},
        {"not running", [](Node* n, Node*, EventListener*) { n->onExit(); },
         [](Node* n, Node*, EventListener*) { n->onEnter(); }},
        {"paused", [](Node* n, Node*, EventListener*) { dispatcher().pauseEventListenersForTarget(n); },
         [](Node* n, Node*, EventListener*) { dispatcher().resumeEventListenersForTarget(n); }},
        {"disabled", [](Node*, Node*, EventListener* l) { l->setEnabled(false); },
         [](Node*, Node*, EventListener* l) { l->setEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = addNode(0);
        Node* node = addNode(0, parent);
        auto* listener = listenTouches(node, "node", true);
        c.hide(node, parent, listener);
        EXPECT_TRUE(send(Code::BEGAN, touch.get()).empty());
        // No claim was made while the listener was hidden, so the end of the touch has nobody to
        // go to.
        EXPECT_TRUE(send(Code::ENDED, touch.get()).empty());
        c.show(node, parent, listener);
        // Showing it again is enough: the listener kept its registration, so it needs no new one.
        EXPECT_EQ(send(Code::BEGAN, touch.get()), (Calls{"node:began"}));
        // Releases the claim before the next case starts the same touch.
        send(Code::ENDED, touch.get());
        scene->removeAllChildren();
    }
}

TEST_F(TouchDispatch, NodeOutsideAnyRunningSceneGetsNothing) {
    RefPtr<Node> loose = Node::create();
    // Registration itself succeeds for a node outside the scene; it is the delivery that depends
    // on the node running.
    listenTouches(loose.get(), "loose", true);
    EXPECT_TRUE(send(Code::BEGAN, touch.get()).empty());
    // Done while the RefPtr still holds the node.
    dispatcher().removeEventListenersForTarget(loose.get());
}

TEST_F(TouchDispatch, ClaimSurvivesHidingButNotLeavingTheScene) {
    Node* hidden = addNode(0);
    listenTouches(hidden, "hidden", true);
    send(Code::BEGAN, touch.get());
    // Visibility counts when a touch begins, not for the phases that follow a claim.
    hidden->setVisible(false);
    // A button hidden while held must still hear the release, or it stays pressed.
    EXPECT_EQ(send(Code::ENDED, touch.get()), (Calls{"hidden:ended"}));

    // The RefPtr keeps the node alive after it leaves its parent, so the silence below comes from
    // leaving the scene and not from being destroyed.
    RefPtr<Node> leaving = addNode(1);
    auto* listener = listenTouches(leaving.get(), "leaving", true);
    send(Code::BEGAN, touch.get());
    leaving->removeFromParent();
    EXPECT_TRUE(send(Code::ENDED, touch.get()).empty());
    // The claim is gone as well, although the listener never heard the end of the touch.
    EXPECT_FALSE(listener->hasClaimed(touch.get()));
    dispatcher().removeEventListenersForTarget(leaving.get());
}

TEST_F(TouchDispatch, StopPropagationEndsTheBeganRound) {
    auto* front = listenTouches(addNode(1), "front");
    listenTouches(addNode(0), "back");
    front->onTouchBegan = [this](Touch*, Event* event) {
        calls.push_back("front:began");
        event->stopPropagation();
        // Nothing is claimed, so only the stop can explain why "back" is not asked.
        return false;
    };
    EXPECT_EQ(send(Code::BEGAN, touch.get()), (Calls{"front:began"}));
}

TEST_F(TouchDispatch, CurrentTargetIsTheListenersNode) {
    Node* node = addNode(0);
    auto* listener = listenTouches(node, "node", true);
    EventTarget* seen = nullptr;
    listener->onTouchBegan = [&seen](Touch*, Event* event) {
        seen = event->getCurrentTarget();
        return true;
    };
    send(Code::BEGAN, touch.get());
    // The cast gives both sides the same pointer type, so the comparison is between addresses of
    // the same base.
    EXPECT_EQ(seen, static_cast<EventTarget*>(node));
}

TEST_F(TouchDispatch, DisabledDispatcherDeliversNothing) {
    listenTouches(addNode(0), "node", true);
    dispatcher().setEnabled(false);
    EXPECT_TRUE(send(Code::BEGAN, touch.get()).empty());
    // The listener survives the disabled period and hears the next touch without being added
    // again.
    dispatcher().setEnabled(true);
    EXPECT_EQ(send(Code::BEGAN, touch.get()), (Calls{"node:began"}));
}

// Uses no fixture, as a touch can be tested without a scene or a dispatcher.
TEST(Touch, MovesKeepStartPreviousAndDelta) {
    RefPtr<Touch> t = Touch::create(7, Vec2(1, 2), Vec2(1, 100));
    // Before any move the previous location equals the current one.
    EXPECT_EQ(t->getDelta(), Vec2::ZERO);
    t->moveTo(Vec2(4, 6), Vec2(4, 96));
    t->moveTo(Vec2(5, 9), Vec2(5, 93));
    EXPECT_EQ(t->getID(), 7);
    EXPECT_EQ(t->getStartLocation(), Vec2(1, 2));
    EXPECT_EQ(t->getPreviousLocation(), Vec2(4, 6));
    EXPECT_EQ(t->getLocation(), Vec2(5, 9));
    // Measured from the previous location, (5, 9) - (4, 6), and not from the start, which would
    // give (4, 7).
    EXPECT_EQ(t->getDelta(), Vec2(1, 3));
    // The view coordinates are the second argument of each move and keep a previous value of their
    // own.
    EXPECT_EQ(t->getLocationInView(), Vec2(5, 93));
    EXPECT_EQ(t->getPreviousLocationInView(), Vec2(4, 96));
    // There is no TearDown here, so the test empties the autorelease pool itself.
    AutoreleasePool::getInstance().clear();
}

}  // namespace
}  // namespace vt::test
