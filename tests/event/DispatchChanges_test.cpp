// Listeners and nodes that change while an event is being delivered.
#include "EventFixture.h"
#include "event/EventCustom.h"

namespace vt::test {
namespace {

using DispatchChanges = EventFixture;

// Both listeners hear the same event in the order they were added, so each case can remove one
// that is running, still to come or already done. The second round shows who is left.
TEST_F(DispatchChanges, ListenerRemovedDuringDispatchIsNotCalledAgain) {
    struct Case {
        const char* name;
        const char* removedBy;  // "first" removes this listener
        const char* removed;
        Calls firstRound, secondRound;
    };
    // In "a later one", "first" removes "second" before its turn, so even the first round logs
    // only "first". In "an earlier one", "first" has already run when "second" removes it, so the
    // loss shows only in the second round.
    const Case cases[] = {
        {"itself", "first", "first", {"first", "second"}, {"second"}},
        {"a later one", "first", "second", {"first"}, {"first"}},
        {"an earlier one", "second", "first", {"first", "second"}, {"second"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventListenerCustom* listeners[2] = {};
        auto make = [&](const std::string& name) {
            // The name is captured by value because the callback outlives this call. The array is
            // captured by reference because its slots are filled only after make returns; both are
            // set before the first send.
            return dispatcher().addCustomEventListener("e", [this, name, &listeners, &c](EventCustom*) {
                calls.push_back(name);
                if (name == c.removedBy) {
                    dispatcher().removeEventListener(listeners[std::string(c.removed) == "first" ? 0 : 1]);
                }
            });
        };
        listeners[0] = make("first");
        listeners[1] = make("second");
        EXPECT_EQ(sendCustom("e"), c.firstRound);
        EXPECT_EQ(sendCustom("e"), c.secondRound);
        // Drops the surviving listener, whose callback refers to this iteration's array and case.
        dispatcher().removeAllEventListeners();
    }
}

TEST_F(DispatchChanges, ListenerAddedDuringDispatchHearsOnlyLaterEvents) {
    bool added = false;
    dispatcher().addCustomEventListener("e", [this, &added](EventCustom*) {
        calls.push_back("adder");
        // The adder runs in both rounds, and the flag keeps it from registering another listener
        // the second time.
        if (added)
            return;
        added = true;
        // Lower priority than the adder: it would come next if the round picked it up.
        dispatcher().addEventListenerWithFixedPriority(
            EventListenerCustom::create("e", [this](EventCustom*) { calls.push_back("added"); }), 2);
    });
    EXPECT_EQ(sendCustom("e"), (Calls{"adder"}));
    EXPECT_EQ(sendCustom("e"), (Calls{"adder", "added"}));
}

TEST_F(DispatchChanges, TouchListenerRemovingItselfInBeganClaimsNothing) {
    Node* node = addNode(1);
    auto* leaver = listenTouches(node, "leaver", true, true);
    listenTouches(addNode(0), "back", true);
    // Replaces only the began callback; the swallow flag set by listenTouches stays on.
    leaver->onTouchBegan = [this, leaver](Touch*, Event*) {
        calls.push_back("leaver:began");
        dispatcher().removeEventListener(leaver);
        return true;  // claims and swallows, but it is gone
    };
    // The swallow still counts in this round, so "back" is not asked although it would claim. With
    // no claim on either side, the end of the touch reaches nobody.
    EXPECT_EQ(send(Code::BEGAN, touch.get()), (Calls{"leaver:began"}));
    EXPECT_FALSE(leaver->hasClaimed(touch.get()));
    EXPECT_EQ(send(Code::ENDED, touch.get()), Calls{});
}

TEST_F(DispatchChanges, NodeDestroyedByAnEarlierListenerIsSkipped) {
    Node* victim = addNode(0);
    listenTouches(victim, "victim", true);
    auto* killer = listenTouches(addNode(1), "killer");
    killer->onTouchBegan = [this, victim](Touch*, Event*) {
        calls.push_back("killer:began");
        victim->removeFromParent();
        AutoreleasePool::getInstance().clear();  // the last reference goes now
        // Declining the touch matters: a swallowed touch would also keep the victim silent and
        // hide what is tested.
        return false;
    };
    EXPECT_EQ(send(Code::BEGAN, touch.get()), (Calls{"killer:began"}));
    // Only the killer's listener remains; the victim's went with its node.
    EXPECT_EQ(dispatcher().getListenerCount(), 1u);
}

TEST_F(DispatchChanges, ListenerDispatchingAnotherEventInsideACallback) {
    auto* node = listenTouches(addNode(0), "node", true);
    node->onTouchEnded = [this](Touch*, Event*) {
        calls.push_back("node:ended");
        // Calls the dispatcher directly, since sendCustom would clear the log and lose
        // "node:ended".
        dispatcher().dispatchCustomEvent("released");
    };
    dispatcher().addCustomEventListener("released", [this](EventCustom*) { calls.push_back("released"); });
    // The end of a touch goes only to listeners that claimed it, so the touch has to begin first.
    send(Code::BEGAN, touch.get());
    EXPECT_EQ(send(Code::ENDED, touch.get()), (Calls{"node:ended", "released"}));
}

TEST_F(DispatchChanges, CallbackReplacingItselfKeepsRunningSafely) {
    auto* listener = listenTouches(addNode(0), "node", true);
    listener->onTouchMoved = [this, listener](Touch*, Event*) {
        listener->onTouchMoved = nullptr;  // destroys the original function mid-call
        // Reads the captured this after the assignment, which works only if the function being run
        // is kept alive apart from the member.
        calls.push_back("replaced");
    };
    send(Code::BEGAN, touch.get());
    EXPECT_EQ(send(Code::MOVED, touch.get()), (Calls{"replaced"}));
    // The touch is still claimed, but an empty callback is passed over and nothing is logged.
    EXPECT_TRUE(send(Code::MOVED, touch.get()).empty());
}

}  // namespace
}  // namespace vt::test
