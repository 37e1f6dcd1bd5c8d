// Keys: presses and releases reach keyboard listeners in priority order, a stopped key goes no
// further, and a screen that is not running (or is paused) hears nothing.
#include "EventFixture.h"
#include "event/EventKeyboard.h"
#include "event/EventListenerKeyboard.h"

namespace vt::test {
namespace {

using KeyboardDispatch = EventFixture;
using Key = EventKeyboard::KeyCode;

// Returns a listener that is not yet registered, so the caller picks its priority or node. The log
// is held by reference and must outlive the listener; TearDown removes the listeners while the
// fixture's log still exists.
EventListenerKeyboard* logging(std::vector<std::string>& calls, const std::string& name, bool stops = false) {
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&calls, name, stops](Key key, Event* event) {
        // An entry is the name, the phase and the key's number, with an "r" at the end for a
        // repeated press. Releases carry no such mark.
        calls.push_back(name + ":down" + std::to_string(int(key)) +
                        (static_cast<EventKeyboard*>(event)->isRepeat() ? "r" : ""));
        if (stops)
            event->stopPropagation();
    };
    listener->onKeyReleased = [&calls, name](Key key, Event*) {
        calls.push_back(name + ":up" + std::to_string(int(key)));
    };
    return listener;
}

TEST_F(KeyboardDispatch, PressesAndReleasesGoInPriorityOrderUntilOneStopsThem) {
    Node* back = addNode(1);
    Node* front = addNode(2);
    // Registered out of order on purpose: the expected sequence has to come from -5, then the
    // scene graph front to back, then 5.
    dispatcher().addEventListenerWithFixedPriority(logging(calls, "late"), 5);
    dispatcher().addEventListenerWithSceneGraphPriority(logging(calls, "back"), back);
    dispatcher().addEventListenerWithSceneGraphPriority(logging(calls, "front"), front);
    dispatcher().addEventListenerWithFixedPriority(logging(calls, "early"), -5);
    auto* touches = EventListenerTouchOneByOne::create();
    // The comma operator logs first and then yields true, since push_back returns nothing. "touch"
    // is missing from the expected calls because key events do not go to touch listeners.
    touches->onTouchBegan = [this](Touch*, Event*) { return calls.push_back("touch"), true; };
    dispatcher().addEventListenerWithFixedPriority(touches, 1);

    // The second argument tells a press from a release, the third marks a repeat.
    EventKeyboard escape(Key::ESCAPE, true), repeat(Key::ESCAPE, true, true), up(Key::ESCAPE, false);
    dispatcher().dispatchEvent(&escape);
    dispatcher().dispatchEvent(&repeat);
    dispatcher().dispatchEvent(&up);
    const std::string esc = std::to_string(int(Key::ESCAPE));
    // The three events are sent without clearing the log between them, so it holds three groups of
    // four.
    EXPECT_EQ(calls, (Calls{"early:down" + esc, "front:down" + esc, "back:down" + esc, "late:down" + esc,
                            "early:down" + esc + "r", "front:down" + esc + "r", "back:down" + esc + "r",
                            "late:down" + esc + "r", "early:up" + esc, "front:up" + esc, "back:up" + esc,
                            "late:up" + esc}));

    calls.clear();
    // At z 3 the stopper comes before "front" and "back" but after the fixed priority -5. So
    // "early" still hears the key, while "front", "back" and "late" do not.
    dispatcher().addEventListenerWithSceneGraphPriority(logging(calls, "stopper", true), addNode(3));
    EventKeyboard space(Key::SPACE, true);
    dispatcher().dispatchEvent(&space);
    EXPECT_EQ(calls, (Calls{"early:down" + std::to_string(int(Key::SPACE)),
                            "stopper:down" + std::to_string(int(Key::SPACE))}));
}

TEST_F(KeyboardDispatch, AScreenThatIsNotRunningOrPausedHearsNoKeys) {
    Node* paused = addNode(1);
    dispatcher().addEventListenerWithSceneGraphPriority(logging(calls, "paused"), paused);
    dispatcher().pauseEventListenersForTarget(paused);
    // No parent owns this node, so the RefPtr keeps it alive; it never enters a running scene.
    RefPtr<Node> offScreen = Node::create();
    dispatcher().addEventListenerWithSceneGraphPriority(logging(calls, "off"), offScreen.get());
    // This node is running and not paused, so the press stays silent only because the listener has
    // no callback for it.
    auto* onlyReleases = EventListenerKeyboard::create();
    onlyReleases->onKeyReleased = [this](Key, Event*) { calls.push_back("release"); };
    dispatcher().addEventListenerWithSceneGraphPriority(onlyReleases, addNode(2));
    // A keyboard listener with neither callback set is refused at registration.
    EXPECT_FALSE(dispatcher().addEventListenerWithFixedPriority(EventListenerKeyboard::create(), 1));

    // The second event is a release, which the last listener would log for a real key; for NONE it
    // is not called.
    EventKeyboard press(Key::KEY_M, true), none(Key::NONE, false);
    dispatcher().dispatchEvent(&press);
    dispatcher().dispatchEvent(&none);
    EXPECT_TRUE(calls.empty());
    // Takes the listener off while its node still exists.
    dispatcher().removeEventListenersForTarget(offScreen.get());
}

}  // namespace
}  // namespace vt::test
