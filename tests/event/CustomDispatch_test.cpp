// Custom events: priority order, user data, the observer, and removal by name.
#include "EventFixture.h"
#include "event/EventCustom.h"

namespace vt::test {
namespace {

using CustomDispatch = EventFixture;

// Makes a listener that appends its name to calls; the caller still has to register it. The list
// is captured by reference and must outlive the listener, while the name is copied.
EventListenerCustom* logging(std::vector<std::string>& calls, const std::string& event,
                             const std::string& name) {
    return EventListenerCustom::create(event, [&calls, name](EventCustom*) { calls.push_back(name); });
}

TEST_F(CustomDispatch, ListenersRunInPriorityOrderWithTheUserData) {
    int payload = 42;
    std::vector<std::pair<std::string, void*>> seen;
    // Each entry pairs "label/event name" with the raw user data pointer. The label is copied into
    // the callback, since the parameter may refer to a temporary that is gone by the time the
    // event is sent.
    auto record = [&seen](const std::string& name) {
        return [&seen, name](EventCustom* event) {
            seen.emplace_back(name + "/" + event->getEventName(), event->getUserData());
        };
    };
    // Registered out of order on purpose, so that the order of the calls can come only from the
    // priorities.
    dispatcher().addEventListenerWithFixedPriority(EventListenerCustom::create("go", record("+3")), 3);
    dispatcher().addCustomEventListener("go", record("+1 first"));
    dispatcher().addEventListenerWithFixedPriority(EventListenerCustom::create("go", record("-2")), -2);
    dispatcher().addEventListenerWithSceneGraphPriority(EventListenerCustom::create("go", record("node")),
                                                        addNode(0));
    dispatcher().addCustomEventListener("go", record("+1 second"));
    dispatcher().addCustomEventListener("other", record("other"));

    dispatcher().dispatchCustomEvent("go", &payload);
    // Negative priorities run first, then listeners tied to a node, then positive ones from low to
    // high. The two added by addCustomEventListener share a priority and keep their order of
    // registration. The pointer arrives unchanged, and the listener for "other" stays silent.
    const std::vector<std::pair<std::string, void*>> expected = {{"-2/go", &payload},
                                                                 {"node/go", &payload},
                                                                 {"+1 first/go", &payload},
                                                                 {"+1 second/go", &payload},
                                                                 {"+3/go", &payload}};
    EXPECT_EQ(seen, expected);
}

TEST_F(CustomDispatch, ObserverSeesEveryEventFirstEvenWithoutListeners) {
    std::vector<std::string> observed;
    int payload = 0;
    dispatcher().setCustomEventObserver([&](const std::string& name, void* data) {
        observed.push_back(name + (data == &payload ? "+data" : ""));
        calls.push_back("observer");
    });
    // Even a priority of -10 does not get ahead of the observer.
    dispatcher().addEventListenerWithFixedPriority(logging(calls, "a", "listener"), -10);

    EXPECT_EQ(sendCustom("a", &payload), (Calls{"observer", "listener"}));
    // Takes the other way in, an event object handed to dispatchEvent. It has no listener and no
    // user data, yet the observer still hears it.
    EventCustom direct("b");
    dispatcher().dispatchEvent(&direct);
    EXPECT_EQ(observed, (std::vector<std::string>{"a+data", "b"}));
}

TEST_F(CustomDispatch, RemovalByListenerNameTargetAndAll) {
    Node* parent = addNode(0);
    Node* child = addNode(0, parent);
    auto* kept = logging(calls, "e", "kept");
    dispatcher().addEventListenerWithFixedPriority(kept, 5);
    dispatcher().addEventListenerWithSceneGraphPriority(logging(calls, "e", "parent"), parent);
    dispatcher().addEventListenerWithSceneGraphPriority(logging(calls, "e", "child"), child);
    dispatcher().addCustomEventListener("gone", [this](EventCustom*) { calls.push_back("gone"); });
    // Node listeners run child before parent, and the fixed priority of 5 comes after both.
    EXPECT_EQ(sendCustom("e"), (Calls{"child", "parent", "kept"}));

    dispatcher().removeCustomEventListeners("gone");
    EXPECT_TRUE(sendCustom("gone").empty());
    EXPECT_FALSE(dispatcher().hasEventListener("gone"));

    dispatcher().removeEventListenersForTarget(parent);  // not recursive: the child keeps its own
    EXPECT_EQ(sendCustom("e"), (Calls{"child", "kept"}));
    // The parent's listener went with the removal above, so it is added again to give the
    // recursive removal two listeners to take.
    dispatcher().addEventListenerWithSceneGraphPriority(logging(calls, "e", "parent"), parent);
    dispatcher().removeEventListenersForTarget(parent, true);
    EXPECT_EQ(sendCustom("e"), (Calls{"kept"}));

    dispatcher().removeEventListener(kept);
    EXPECT_FALSE(kept->isRegistered());
    EXPECT_TRUE(sendCustom("e").empty());
    // Nothing is registered for "e" at this point, so a new listener is needed for
    // removeAllEventListeners to have something to remove.
    dispatcher().addCustomEventListener("e", [this](EventCustom*) { calls.push_back("again"); });
    dispatcher().removeAllEventListeners();
    EXPECT_EQ(dispatcher().getListenerCount(), 0u);
    EXPECT_TRUE(sendCustom("e").empty());
}

// Each refusal is reported by the return value and must leave the dispatcher as it was; the last
// two checks confirm that only the first listener got in.
TEST_F(CustomDispatch, BadRegistrationsAreRefused) {
    auto* once = logging(calls, "e", "once");
    EXPECT_TRUE(dispatcher().addEventListenerWithFixedPriority(once, 1));
    EXPECT_FALSE(dispatcher().addEventListenerWithFixedPriority(once, 2));  // already registered
    // Zero is not a valid fixed priority: that place in the order, between negative and positive,
    // belongs to the node listeners.
    EXPECT_FALSE(dispatcher().addEventListenerWithFixedPriority(logging(calls, "e", "zero"), 0));
    EXPECT_FALSE(
        dispatcher().addEventListenerWithSceneGraphPriority(logging(calls, "e", "nodeless"), nullptr));
    EXPECT_FALSE(dispatcher().addEventListenerWithFixedPriority(nullptr, 1));
    // A touch listener fresh from create has no callbacks set, so it is refused as well.
    EXPECT_FALSE(dispatcher().addEventListenerWithFixedPriority(EventListenerTouchOneByOne::create(), 1));
    EXPECT_EQ(dispatcher().addCustomEventListener("e", nullptr), nullptr);
    // The refused second registration did not disturb the first: "once" is still called, and only
    // one time.
    EXPECT_EQ(sendCustom("e"), (Calls{"once"}));
    EXPECT_EQ(dispatcher().getListenerCount(), 1u);
}

TEST_F(CustomDispatch, TouchListenersDoNotHearCustomEventsOfTheSameId) {
    listenTouches(addNode(0), "touch", true);
    // The event's name is the very id that touch listeners are filed under. Matching by that
    // string alone would hand a custom event to a listener expecting a touch.
    EXPECT_TRUE(sendCustom(EventListenerTouchOneByOne::LISTENER_ID).empty());
}

}  // namespace
}  // namespace vt::test
